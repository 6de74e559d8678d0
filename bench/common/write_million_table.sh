# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by a benchmark's run.sh: writes the Access writer's 1,000,000 x 5 table "Bench" to
# $1 unless it is there already.
write_million_table() {
  local database="$1"
  [[ -f "$database" ]] && return 0
  echo "writing the 1,000,000-row table to $database..." >&2
  mkdir -p "$(dirname "$database")"
  # Written under another name first, so a broken run leaves no half file behind.
  "$BENCH_BUILD_DIR/tools/accesswriter/access-write" --bench-1m "$database.part"
  mv "$database.part" "$database"
}
