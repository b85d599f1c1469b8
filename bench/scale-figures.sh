#!/usr/bin/env bash
# The large agency's figures on one data folder, each benchmark that reads the process's
# memory in a process of its own, with the load of the machine before each:
#     bench/scale-figures.sh FOLDER [BUILD]     (BUILD: build/bench by default)
# FOLDER is made by `tavelin-fixture FOLDER 1000 20000` (or 4000 80000); the first start
# brings it up to the day. TAVELIN_SCALE_REPS sets the repetitions of the timed starts and
# searches (3).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath "$1")
bench=${2:-build/bench}/bench/tavelin_bench
reps=${TAVELIN_SCALE_REPS:-3}
export TAVELIN_SCALE_DATA=$folder
# The program's one-instance lock lives there: a run beside another started program (a
# journey, another benchmark) starts all the same.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
run() {
    echo "== $1 (load $(cut -d' ' -f1-3 /proc/loadavg))"
    "$bench" --benchmark_filter="$1" "${@:2}" 2>&1 | grep -E '^BM_|ERROR'
}
run 'BM_ScaleStartWithRefreshNothingToWrite' --benchmark_repetitions="$reps"
run 'BM_ScaleSearchAfterStart' --benchmark_repetitions="$reps"
run 'BM_ScaleSearchInTheProgram/0/'
run 'BM_ScaleSearchInTheProgram/1/'
run 'BM_ScaleMemoryAfterWalks'
run 'BM_ScaleTableOverEveryBuilding/0/'
run 'BM_ScaleTableOverEveryBuilding/1/'
run 'BM_ScaleBillingLedgerEveryBuilding'
run 'BM_ScaleRunOverEveryRoom/0/'
run 'BM_ScaleRunOverEveryRoom/1/'
run 'BM_ScaleBulkWindow'
# Needs the folder's tenancies given debit accounts (tavelin-fixture --debit).
run 'BM_ScaleDebitRun/0/'
run 'BM_ScaleDebitRun/1/'
run 'BM_ScaleDebitRun/2/'
echo "== done (load $(cut -d' ' -f1-3 /proc/loadavg))"
