#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs SheetJS (npm xlsx) into the build dir where it is missing, then runs the benchmark;
# the workbook is written beside it once (named for its content, so a changed one is written anew).
set -euo pipefail
here="$BENCH_BUILD_DIR/bench/workbook-read"
if [[ ! -f "$here/node/node_modules/xlsx/package.json" ]]; then
  mkdir -p "$here/node"
  npm install --prefix "$here/node" --no-audit --no-fund --silent xlsx >/dev/null
fi
exec "$BENCH_BIN" "$here/million-shared-strings.xlsx" "$here/node/node_modules/xlsx" "$@"
