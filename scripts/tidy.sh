#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the runtime, the game and the shell (their tests
# included), from the clang build's compile commands in build/clang (configured here when missing).
#   scripts/tidy.sh [path pattern, default every file of runtime/, game/ and shell/]
# A developer's tool: neither ./test.sh nor CI runs it. The exit status is non-zero when a check fires.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
for tool in clang-tidy run-clang-tidy; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing; install it with: sudo apt-get install -y clang-tidy" >&2
    exit 1
  fi
done
# The clang build's commands: the default build's carry g++ options that clang does not know.
[ -f build/clang/compile_commands.json ] || cmake --preset clang >/dev/null
pattern="${1:-$root/(runtime|game|shell)/}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
run-clang-tidy -p build/clang -j "${LUMVAR_TIDY_JOBS:-4}" -quiet "$pattern" 2>/dev/null | tee "$log" |
  grep -E '(warning|error): ' || true
if grep -qE '(warning|error): ' "$log"; then
  echo "clang-tidy: $(grep -cE '(warning|error): ' "$log") findings" >&2
  exit 1
fi
echo "clang-tidy: no findings"
