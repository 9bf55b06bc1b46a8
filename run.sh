#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
ZORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ZORV_ROOT/scripts_common.sh"

zorv_install_packages
ZORV_BUILD_TARGET=zorvstudio zorv_build "$ZORV_ROOT/build"

# A desktop program needs a graphical session; without one Qt would abort.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "zorvstudio is a desktop program: start it in a graphical session, or try it" >&2
  echo "without a screen with: QT_QPA_PLATFORM=offscreen ./run.sh" >&2
  exit 1
fi
exec "$ZORV_ROOT/build/app/zorvstudio" "$@"
