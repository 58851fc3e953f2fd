#!/usr/bin/env bash
# Builds the two programs (not the tests and benches) and starts the desktop program
# (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh orvelpro srvorvelpro
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvelpro "$@"
fi
exec build/bin/orvelpro "$@"
