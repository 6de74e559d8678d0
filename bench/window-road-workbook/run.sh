#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the writer's 1,000,000-row table once into the build dir, as an Access file and as a
# workbook, then runs the benchmark on both.
set -euo pipefail
source "$BENCH_ROOT/bench/common/write_million_table.sh"
here="$BENCH_BUILD_DIR/bench/window-road-workbook"
write_million_table "$here/million.mdb"
if [[ ! -f "$here/million.xlsx" ]]; then
  echo "writing the 1,000,000-row table to $here/million.xlsx..." >&2
  # Written under another name first, so a broken run leaves no half file behind.
  "$BENCH_BUILD_DIR/tools/xlsx-fixtures/xlsx-fixtures" --bench-1m "$here/million.part.xlsx"
  mv "$here/million.part.xlsx" "$here/million.xlsx"
fi
exec "$BENCH_BIN" "$here/million.mdb" "$here/million.xlsx" "$@"
