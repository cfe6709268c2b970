#!/bin/sh
# Twelve levels played by the game itself from a fresh data folder, through both lessons (levels 1 and 11),
# taking the plain and the triple choice by turns; then its recording replayed into another fresh folder.
# Checks: twelve level lines, the saved level 13, the money the sum of the pay-outs printed, the gems what
# the two mystery boxes paid, six gallery entries (the triple choices), and the replay ending in the same
# store with the same lines.
# Usage: check_autoplay.sh PROGRAM
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

fail() {
    echo "check_autoplay: $*" >&2
    exit 1
}

"$program" --headless --fixed-dt --seed 3 --autoplay 12 --choices alternate --data-dir "$work/played" \
    --record "$work/run.rec" >"$work/played.out" 2>"$work/played.err" || {
    cat "$work/played.err" >&2
    fail "the autoplay failed"
}
cat "$work/played.out"
[ "$(grep -c '^level [0-9]*: ' "$work/played.out")" = 12 ] || fail "expected 12 level lines"

"$program" --data-dir "$work/played" store dump >"$work/played.dump"
grep -q "^level	int	13$" "$work/played.dump" || fail "the store does not say level 13"
paid=$(sed -n 's/.*, paid \([0-9]*\), .*/\1/p' "$work/played.out" | awk '{s += $1} END {print s}')
grep -q "^money	double	$paid$" "$work/played.dump" || fail "money is not the sum of the pay-outs ($paid)"
last=$(tail -n 1 "$work/played.out")
gems=${last##*gems }
[ "$gems" -gt 0 ] || fail "the mystery boxes paid no gems"
grep -q "^gem	double	$gems$" "$work/played.dump" || fail "gems are not what the boxes paid ($gems)"
[ "$(grep -c '^galleryImg_[0-9]*\.png	image	png 1024x1024$' "$work/played.dump")" = 6 ] ||
    fail "expected six gallery pictures (the triple choices)"

"$program" --headless --replay "$work/run.rec" --data-dir "$work/replayed" >"$work/replayed.out" \
    2>"$work/replayed.err" || {
    cat "$work/replayed.err" >&2
    fail "the replay failed"
}
"$program" --data-dir "$work/replayed" store dump >"$work/replayed.dump"
diff "$work/played.out" "$work/replayed.out" || fail "the replay printed other lines"
diff "$work/played.dump" "$work/replayed.dump" || fail "the replay ended in another store"
echo "check_autoplay: 12 levels, money $paid, gems $gems; the replay ends in the same store"
