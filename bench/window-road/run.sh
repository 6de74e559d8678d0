#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the writer's 1,000,000-row table once into the build dir, then runs the benchmark on it.
set -euo pipefail
source "$BENCH_ROOT/bench/common/write_million_table.sh"
database="$BENCH_BUILD_DIR/bench/window-road/million.mdb"
write_million_table "$database"
exec "$BENCH_BIN" "$database" "$@"
