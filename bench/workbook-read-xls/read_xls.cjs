// SPDX-License-Identifier: GPL-3.0-or-later
// node read_xls.cjs FILE RUNS: SheetJS reading the workbook with its defaults, the least CPU
// time of RUNS runs in seconds (inside node, so its start-up is not counted; CPU time, as the
// machine is shared and wall time mostly measures the queue for a core), and its cell count.
const XLSX = require("xlsx");

const runs = Number(process.argv[3] || 3);
let best = Infinity;
let cells = 0;
for (let i = 0; i < runs; ++i) {
  const start = process.cpuUsage();
  const book = XLSX.readFile(process.argv[2]);
  const used = process.cpuUsage(start);
  const seconds = (used.user + used.system) / 1e6;
  best = Math.min(best, seconds);
  const sheet = book.Sheets[book.SheetNames[0]];
  cells = Object.keys(sheet).filter((key) => key[0] !== "!").length;
}
console.log(`${best} ${cells}`);
