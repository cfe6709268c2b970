#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs both installed games from another folder: they find
# their data beside bin/. Without the data they stop with status 2 and name the folders they tried.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
mkdir -p "$tmp/elsewhere" "$tmp/data"
cd "$tmp/elsewhere"
export XDG_DATA_HOME="$tmp/data" SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
# In a sanitizer build the GL driver's own allocations (kept for the life of the process) would read as
# leaks, as in the GL test programs; memory errors are still caught.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
for game in softserve softserve-cn; do
    out=$("$tmp/prefix/bin/$game" sandbox --headless --fixed-dt --autoplay --size 180x390)
    grep -q "completed: yes" <<<"$out" || { echo "$game: no completed pour in: $out"; exit 1; }
done
mv "$tmp/prefix/share" "$tmp/prefix/share-away"
set +e
err=$("$tmp/prefix/bin/softserve" sandbox --headless --fixed-dt --autoplay 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 2 ] || { echo "without data: status $status, expected 2"; exit 1; }
grep -q "$tmp/prefix/share/softserve" <<<"$err" || { echo "without data, the message names no folder: $err"; exit 1; }
echo "installed games run from another folder; without data: $err"
