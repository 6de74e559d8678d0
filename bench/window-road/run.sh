#!/usr/bin/env bash
# Writes the writer's 1,000,000-row table once into the build dir, then runs the benchmark on it.
set -euo pipefail
database="$BENCH_BUILD_DIR/bench/window-road/million.mdb"
if [[ ! -f "$database" ]]; then
  echo "window-road: writing the 1,000,000-row table..." >&2
  # Written under another name first, so a broken run leaves no half file behind.
  "$BENCH_BUILD_DIR/tools/accesswriter/access-write" --bench-1m "$database.part"
  mv "$database.part" "$database"
fi
exec "$BENCH_BIN" "$database" "$@"
