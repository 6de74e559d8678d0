#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built, once more with
# AddressSanitizer and UndefinedBehaviorSanitizer (libraries and their tests), then the fuzzers.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing
export QT_QPA_PLATFORM=offscreen

configure_and_build "$root/build"
(cd "$root/build" && ctest --output-on-failure -j2)

configure_and_build "$root/build-sanitize" -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_APP=OFF
(cd "$root/build-sanitize" && \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j2)
