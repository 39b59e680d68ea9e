#!/usr/bin/env bash
# Installs what is missing, builds and starts the app in a window.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run headless with: xvfb-run ./run.sh (or run the tests with ./test.sh)."
  exit 1
fi
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
app=build/default/shell/lumvar
if [ ! -x "$app" ]; then
  echo "The app shell is not part of this build yet; only the runtime and its tests are."
  exit 1
fi
exec "$app" "$@"
