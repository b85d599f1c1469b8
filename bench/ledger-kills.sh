#!/usr/bin/env bash
# 1,000 random kills over the ledger operations that move slips from tenancies into their
# building (CI runs 100 of them): run by hand once scripts/test has built build/test.
# TAVELIN_KILL_SEED=<seed> replays a run; TAVELIN_LEDGER_KILLS=<n> sets another count.
set -euo pipefail
cd "$(dirname "$0")/../build/test"
export TAVELIN_LEDGER_KILLS=${TAVELIN_LEDGER_KILLS:-1000} TZ=JST-9 LANG=C.UTF-8 LC_ALL=C.UTF-8
exec tests/tests_ledger --gtest_filter='MoneyMoveKillTest.RandomKills*'
