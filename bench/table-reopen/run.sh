#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The table is written once into the build dir and kept for the next runs.
set -euo pipefail
exec "$BENCH_BIN" "$BENCH_BUILD_DIR/bench/table-reopen" "$@"
