#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a throwaway PostgreSQL server with the benchmark's table, runs the benchmark against
# it and removes the server however the run ends.
set -euo pipefail
state="$BENCH_BUILD_DIR/odbc-read-pg.state"
server="$BENCH_ROOT/tests/odbc/pg_server.sh"
trap '"$server" stop "$state"' EXIT
echo "odbc-read: starting PostgreSQL and loading 1,000,000 rows..." >&2
"$server" start "$state" "$BENCH_ROOT/bench/odbc-read/seed.sql"
VELMORA_PG_STATE="$state" "$BENCH_BIN" "$@"
