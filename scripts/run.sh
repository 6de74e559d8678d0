#!/usr/bin/env bash
# Installs what is missing, builds, and starts the wizard.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing
configure_and_build "$root/build"
exec "$root/build/app/velmora"
