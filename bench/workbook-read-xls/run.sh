#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs npm xlsx (SheetJS) into the build tree where missing, has it write the benchmark's
# workbook once, then runs the benchmark, which times SheetJS reading the same file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
node_dir="$BENCH_BUILD_DIR/workbook-read-xls-node"
if [[ ! -d "$node_dir/node_modules/xlsx" ]]; then
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent xlsx@0.18.5 >&2
fi
export NODE_PATH="$node_dir/node_modules"
file="$BENCH_BUILD_DIR/workbook-read-xls.xls"
if [[ ! -f "$file" ]]; then
  node "$here/make_xls.cjs" "$file.tmp"
  mv "$file.tmp" "$file"
fi
exec "$BENCH_BIN" "$file" "$here/read_xls.cjs" "$@"
