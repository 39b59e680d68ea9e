#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour sanitizers in
# build/fuzz, then runs each for a while over a working corpus seeded from fuzz/corpus.
#   scripts/fuzz.sh [seconds per target, default 20] [target names without _fuzz...]
# Findings (crash-*, leak-*, timeout-*) land in build/fuzz/findings/<target>/; the grown corpora in
# build/fuzz/work/<target>/. A minimised finding belongs in fuzz/corpus/<target>/ with the fix.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
seconds="${1:-20}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(descriptor game_config direct_links manifest scene bundle html level bitmap uri ad_replies dso_reply menu
           advert_feed coins_replies value)
  targets+=(module_file http_header address package_list unique_id progress command_line action_strings
            boundary_values overlay house_ad daily_listing launcher_names)
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMVAR_FUZZ=ON -DLUMVAR_BUILD_TESTS=OFF -DLUMVAR_BUILD_BENCH=OFF >/dev/null
# Only the fuzz targets (with every runtime and shell source in them): the whole tree is built with
# clang, without sanitizers, by the clang preset. The build runs a seed generator built with the
# sanitizers; the system libraries' caches are not its leaks.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt}"
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

# Runs stop on the first finding; a leak report counts as one.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for name in "${targets[@]}"; do
  work="$build/work/$name" findings="$build/findings/$name"
  mkdir -p "$work" "$findings"
  seeds=("$root/fuzz/corpus/$name")
  [ "$name" = level ] && seeds+=("$root/game/Engine/Levels/LevelsPack")
  [ "$name" = bitmap ] && seeds+=("$build/fuzz/corpus/bitmap")
  [ "$name" = menu ] && seeds+=("$root/data/bundles")
  # Packaged documents that are seeds by themselves go into the working corpus (libFuzzer takes folders).
  if [ "$name" = overlay ]; then
    for bundle in notifyDynamic notifyHiddenObject quickLaunch; do cp "$root/data/bundles/$bundle/$bundle.xml" "$work/"; done
  fi
  [ "$name" = house_ad ] && cp "$root/data/bundles/conversation/data.xml" "$work/conversation.xml"
  echo "== $name: ${seconds}s"
  if ! "$build/fuzz/${name}_fuzz" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 \
       >"$build/${name}.log" 2>&1; then
    echo "   finding: see $build/${name}.log and $findings/"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+ *DONE" "$build/${name}.log" | tail -2 | sed 's/^/   /'
done
exit $status
