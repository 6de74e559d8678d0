#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A throwaway MariaDB server for the ODBC tests.
#   maria_server.sh start STATE_FILE [SEED.sql...]  a fresh data dir in a temp dir, the server on
#                                                  127.0.0.1 at a free port and a socket in the
#                                                  temp dir, a login user, the seed files run in
#                                                  its database; writes shell assignments to
#                                                  STATE_FILE
#   maria_server.sh stop STATE_FILE                stop the server and remove its temp dir
set -euo pipefail

command="${1:?start or stop}"
state="${2:?state file}"
shift 2

for tool in mariadbd mariadb-install-db mariadb; do
  if ! command -v "$tool" >/dev/null && [[ ! -x "/usr/sbin/$tool" ]]; then
    echo "maria_server.sh: $tool not installed (packages mariadb-server-core, mariadb-client-core)" >&2
    exit 1
  fi
done
server="$(command -v mariadbd || echo /usr/sbin/mariadbd)"

# The server refuses to run as root unless told to.
as_user=()
[[ "$(id -u)" -eq 0 ]] && as_user=(--user=root)

stop() {
  [[ -f "$state" ]] || return 0
  # shellcheck disable=SC1090
  source "$state"
  if [[ -n "${VELMORA_MARIA_DIR:-}" && -d "$VELMORA_MARIA_DIR" ]]; then
    if [[ -f "$VELMORA_MARIA_DIR/server.pid" ]]; then
      local pid
      pid="$(cat "$VELMORA_MARIA_DIR/server.pid")"
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$VELMORA_MARIA_DIR"
  fi
  rm -f "$state"
}

start() {
  stop
  local dir port ready=""
  dir="$(mktemp -d "${TMPDIR:-/tmp}/velmora-maria.XXXXXX")"
  mariadb-install-db --no-defaults "${as_user[@]}" --datadir="$dir/data" --auth-root-authentication-method=normal \
    --skip-test-db >"$dir/install.log" 2>&1 || {
    cat "$dir/install.log" >&2
    rm -rf "$dir"
    exit 1
  }
  local socket="$dir/server.sock"
  local client=(mariadb --no-defaults -S "$socket" -u root --default-character-set=utf8mb4)
  # A busy port ends the server at once; try a few random ones.
  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 30000))
    "$server" --no-defaults "${as_user[@]}" --datadir="$dir/data" --socket="$socket" --port="$port" \
      --bind-address=127.0.0.1 --pid-file="$dir/server.pid" --log-error="$dir/server.log" \
      --innodb-buffer-pool-size=32M --skip-name-resolve </dev/null >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 300); do
      if "${client[@]}" -e "SELECT 1" >/dev/null 2>&1; then
        ready=yes
        break
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [[ -n "$ready" ]] && break
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -z "$ready" ]]; then
    cat "$dir/server.log" >&2 || true
    rm -rf "$dir"
    exit 1
  fi
  # The password carries ';', '}' and '{' so the tests prove the login is braced right.
  local user=velmora password='se;cr}e{t 密码'
  cat >"$state" <<STATE
VELMORA_MARIA_DIR='$dir'
VELMORA_MARIA_PORT=$port
VELMORA_MARIA_USER=$user
VELMORA_MARIA_PASSWORD='$password'
VELMORA_MARIA_DATABASE=velmora
STATE
  "${client[@]}" -e "CREATE DATABASE velmora CHARACTER SET utf8mb4;
    CREATE USER '$user'@'%' IDENTIFIED BY '$password';
    GRANT ALL ON velmora.* TO '$user'@'%';"
  local seed
  for seed in "$@"; do
    "${client[@]}" velmora <"$seed"
  done
}

case "$command" in
  start) start "$@" ;;
  stop) stop ;;
  *)
    echo "maria_server.sh: unknown command $command" >&2
    exit 2
    ;;
esac
