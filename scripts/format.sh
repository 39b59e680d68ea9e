#!/usr/bin/env bash
# Formats C++ files with the tree's .clang-format. The tree is laid out by hand in that style, so run it
# on the files you change rather than on everything.
#   scripts/format.sh [--check] [files...]
# Without files: the C++ files that differ from main (committed on this branch or not yet committed).
# --check changes nothing: it lists what would change and exits non-zero when anything would.
# A developer's tool: neither ./test.sh nor CI runs it.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing; install it with: sudo apt-get install -y clang-format" >&2
  exit 1
fi
check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  base="$(git merge-base HEAD main)"
  mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' | sort -u)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "no C++ files to format"
  exit 0
fi
if [ "$check" = true ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
