#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs both installed games from another folder: they find
# their data beside bin/. Without the data they stop with status 2 and name the folders they tried. The
# prefix also holds what puts each edition on the desktop: a desktop entry that passes
# desktop-file-validate, its icons under share/icons/hicolor, and a manual page showing every option of
# the edition's --help.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
fail() { echo "$*"; exit 1; }

# The width and height a PNG file's header states, as "WxH".
png_size() {
    local b
    read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

for game in softserve softserve-cn; do
    entry="$tmp/prefix/share/applications/$game.desktop"
    [ -f "$entry" ] || fail "no desktop entry $entry"
    grep -qxF "Exec=$tmp/prefix/bin/$game" "$entry" || fail "$entry does not start $tmp/prefix/bin/$game: $(grep ^Exec "$entry")"
    grep -qxF "Icon=$game" "$entry" || fail "$entry names another icon: $(grep ^Icon "$entry")"
    grep -qE '^Categories=(.*;)?Game;' "$entry" || fail "$entry is not in the Game category"
    if command -v desktop-file-validate >/dev/null; then
        out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses $entry: $out"
        [ -z "$out" ] || fail "desktop-file-validate warns about $entry: $out"
    else
        echo "note: desktop-file-validate is not installed (desktop-file-utils); $entry is not validated"
    fi
    for size in 64 128 256 512; do
        icon="$tmp/prefix/share/icons/hicolor/${size}x${size}/apps/$game.png"
        [ -f "$icon" ] || fail "no icon $icon"
        [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
        [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
    done
    page="$tmp/prefix/share/man/man6/$game.6"
    [ -f "$page" ] || fail "no manual page $page"
    if command -v man >/dev/null; then
        shown=$(LC_ALL=C MANWIDTH=200 MANPAGER=cat man -l "$page" 2>&1)
    else
        shown=$(LC_ALL=C groff -man -Tascii "$page" 2>&1)
    fi
    options=$("$tmp/prefix/bin/$game" --help | grep -oE '^  (-[a-z], )?--[a-z][a-z-]*' | tr ',' ' ')
    [ -n "$options" ] || fail "$game --help lists no options"
    for option in $options; do
        grep -qE -- "(^|[ ,])$option( |,|$)" <<<"$shown" || fail "the manual page $page does not show $option of $game --help"
    done
done

mkdir -p "$tmp/elsewhere" "$tmp/data"
cd "$tmp/elsewhere"
export XDG_DATA_HOME="$tmp/data" SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
# In a sanitizer build the GL driver's own allocations (kept for the life of the process) would read as
# leaks, as in the GL test programs; memory errors are still caught.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
for game in softserve softserve-cn; do
    out=$("$tmp/prefix/bin/$game" sandbox --headless --fixed-dt --autoplay --size 180x390)
    grep -q "completed: yes" <<<"$out" || fail "$game: no completed pour in: $out"
done
mv "$tmp/prefix/share" "$tmp/prefix/share-away"
set +e
err=$("$tmp/prefix/bin/softserve" sandbox --headless --fixed-dt --autoplay 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 2 ] || fail "without data: status $status, expected 2"
grep -q "$tmp/prefix/share/softserve" <<<"$err" || fail "without data, the message names no folder: $err"
echo "installed games run from another folder and bring desktop entries, icons and manual pages; without data: $err"
