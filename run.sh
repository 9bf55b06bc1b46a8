#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
ZORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ZORV_ROOT/scripts_common.sh"

zorv_install_packages
ZORV_BUILD_TARGET=zorvstudio zorv_build "$ZORV_ROOT/build"
exec "$ZORV_ROOT/build/app/zorvstudio" "$@"
