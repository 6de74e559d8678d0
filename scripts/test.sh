#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built, once more with
# AddressSanitizer and UndefinedBehaviorSanitizer (libraries and their tests), then the
# fuzzers for a short fixed budget.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing
export QT_QPA_PLATFORM=offscreen

# Independent readers of Access files that the tests compare ours against.
if [[ -f "$root/tests/oracle/package.json" ]]; then
  npm install --prefix "$root/tests/oracle" --no-audit --no-fund --silent >/dev/null
fi

configure_and_build "$root/build"
(cd "$root/build" && ctest --output-on-failure -j2)

configure_and_build "$root/build-sanitize" -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_APP=OFF
(cd "$root/build-sanitize" && \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j2)

if [[ -f "$root/tests/fuzz/CMakeLists.txt" ]]; then
  configure_and_build "$root/build-fuzz" -DVELMORA_FUZZ=ON -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++
  (cd "$root/build-fuzz" && ctest --output-on-failure)
fi
