#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A throwaway PostgreSQL cluster for the ODBC tests and benchmarks.
#   pg_server.sh start STATE_FILE [SEED.sql...]  initdb in a fresh temp dir, start on 127.0.0.1
#                                               at a free port, create the login role, run the
#                                               seed files; writes shell assignments to STATE_FILE
#   pg_server.sh stop STATE_FILE                stop the server and remove its temp dir
# Runs the server as the postgres user when started as root (initdb refuses root).
set -euo pipefail

command="${1:?start or stop}"
state="${2:?state file}"
shift 2

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  [[ -x "$candidate/pg_ctl" ]] && bindir="$candidate"
done
if [[ -z "$bindir" ]]; then
  echo "pg_server.sh: no PostgreSQL server installed (package postgresql)" >&2
  exit 1
fi

as_owner() {
  if [[ "$(id -u)" -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop() {
  [[ -f "$state" ]] || return 0
  # shellcheck disable=SC1090
  source "$state"
  if [[ -n "${VELMORA_PG_DIR:-}" && -d "$VELMORA_PG_DIR" ]]; then
    as_owner "$bindir/pg_ctl" -D "$VELMORA_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$VELMORA_PG_DIR"
  fi
  rm -f "$state"
}

start() {
  stop
  local dir port started=""
  dir="$(mktemp -d "${TMPDIR:-/tmp}/velmora-pg.XXXXXX")"
  chmod 755 "$dir"
  [[ "$(id -u)" -eq 0 ]] && chown postgres: "$dir"
  as_owner "$bindir/initdb" --no-sync -D "$dir/data" -U postgres -E UTF8 --locale=C \
    --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    exit 1
  }
  # A busy port makes the start fail; try a few random ones.
  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 30000))
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c full_page_writes=off -c synchronous_commit=off" \
      start >/dev/null 2>&1; then
      started=yes
      break
    fi
  done
  if [[ -z "$started" ]]; then
    cat "$dir/server.log" >&2 || true
    rm -rf "$dir"
    exit 1
  fi
  # The password carries ';', '}' and '{' so the tests prove the login is braced right.
  local user=velmora password='se;cr}e{t 密码'
  cat >"$state" <<STATE
VELMORA_PG_DIR='$dir'
VELMORA_PG_PORT=$port
VELMORA_PG_USER=$user
VELMORA_PG_PASSWORD='$password'
VELMORA_PG_DATABASE=velmora
STATE
  local psql=(as_owner psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres)
  "${psql[@]}" -d postgres -c "CREATE ROLE $user LOGIN PASSWORD '$password'" \
    -c "CREATE DATABASE velmora OWNER $user ENCODING 'UTF8' TEMPLATE template0" >/dev/null
  local seed
  for seed in "$@"; do
    "${psql[@]}" -d velmora -c "SET ROLE $user" -f - <"$seed" >/dev/null
  done
}

case "$command" in
  start) start "$@" ;;
  stop) stop ;;
  *)
    echo "pg_server.sh: unknown command $command" >&2
    exit 2
    ;;
esac
