#!/usr/bin/env bash
# Installs what is missing, builds and starts the app in a window with the packaged settings.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  cat <<'USAGE'
Usage: ./run.sh [lumvar options]
Installs what is missing, builds, and starts Lumvar in a window with the packaged settings
(build/default/shell/data/application.xml: the desktop build, its console window beside the game,
debug lines on standard error). Options are passed on to the program, for example:

  ./run.sh --descriptor data/application-debug.xml   the same with the on-screen debug panel
  ./run.sh --headless --frames 300                    no window: 300 frames, then exit

The program's own options:
USAGE
  if [ -x build/default/shell/lumvar ]; then
    build/default/shell/lumvar --help | sed -n '/^Options:/,$p'
  else
    echo "  (build first with ./run.sh or ./test.sh to list them)"
  fi
  exit 0
fi
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
app=build/default/shell/lumvar
headless=false
for arg in "$@"; do [ "$arg" = "--headless" ] && headless=true; done
if [ "$headless" = false ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built. No display found: run it on a virtual one with 'xvfb-run ./run.sh', or without a window with"
  echo "'$app --headless --frames 300'."
  exit 1
fi
exec "$app" "$@"
