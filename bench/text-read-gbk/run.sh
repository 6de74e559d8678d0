#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the benchmark with the command it measures; the two CSVs are written once into the
# build dir and kept, the pages go beside them.
set -euo pipefail
exec "$BENCH_BIN" "$BENCH_BUILD_DIR/velmora-page/velmora-page" "$BENCH_BUILD_DIR/bench/text-read-gbk" "$@"
