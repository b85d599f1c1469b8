#!/usr/bin/env node
// Builds tests/bank/data/zengin-sample.csv, a small bank and branch code list in the
// layout of the public list the bank master imports (bank code, branch code, reading,
// name, kind 1 bank / 2 branch; code page 932, CR LF), from the npm package zengin-code.
//
//   npm install --prefix /tmp/zengin zengin-code
//   node tests/bank/make_zengin_fixture.js /tmp/zengin/node_modules/zengin-code \
//       > tests/bank/data/zengin-sample.csv
//
// With --all after the path it writes every bank and branch of the package instead (about
// 1,200 banks and 30,000 branches), the list the import benchmark reads:
//
//   node tests/bank/make_zengin_fixture.js /tmp/zengin/node_modules/zengin-code --all \
//       > /tmp/zengin-all.csv
//   TAVELIN_ZENGIN_LIST=/tmp/zengin-all.csv build/bench/bench/tavelin_bench \
//       --benchmark_filter=BankImport
//
// The package is installed outside the repository; only this script and its small output
// are kept.
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');

const pkg = process.argv[2];
if (!pkg) {
  process.stderr.write('usage: make_zengin_fixture.js PATH/TO/node_modules/zengin-code\n');
  process.exit(2);
}
const banks = require(path.resolve(pkg));

// A few city banks (codes with leading zeros) and a few larger codes, the first branches of
// each in code order: enough to see codes lose their zeros and branches find their bank.
const all = process.argv[3] === '--all';
const chosen = all ? Object.keys(banks).sort()
                   : ['0001', '0005', '0009', '0010', '0017', '1000', '2010'];
const branchesPerBank = all ? Infinity : 4;

const lines = [];
for (const code of chosen) {
  const bank = banks[code];
  if (!bank) throw new Error(`bank ${code} is not in the package`);
  lines.push(`${bank.code},000,"${bank.kana}","${bank.name}",1`);
  const branchCodes = Object.keys(bank.branches).sort().slice(0, branchesPerBank);
  for (const b of branchCodes) {
    const branch = bank.branches[b];
    lines.push(`${bank.code},${branch.code},"${branch.kana}","${branch.name}",2`);
  }
}
const text = lines.map((l) => l + '\r\n').join('');
process.stdout.write(execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text }));
