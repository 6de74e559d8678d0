#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# run_regressions.sh FUZZER DIR: replays every input that once made the fuzzer fail.
set -eu
fuzzer=$1 dir=$2
set -- $(find "$dir" -type f ! -name '.*' | sort)
[ $# -eq 0 ] && { echo "no regression inputs"; exit 0; }
exec "$fuzzer" -timeout=1 -rss_limit_mb=2048 "$@"
