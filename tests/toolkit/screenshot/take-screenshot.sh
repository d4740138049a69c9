#!/bin/sh
# Runs the toolkit's screenshot program on a virtual X screen (Xvfb) with Wine's X11 driver
# and keeps its picture as an artifact of the test run.
#   take-screenshot.sh <ready wine prefix> <wine-env.sh> <program.exe> <artifact folder> [picture]
# The prefix is copied (hard links, registry files copied) so that the null graphics driver
# of the test runs stays as it is; exit 77 (skipped) when there is no Xvfb.
set -u
prefix=$1 env=$2 exe=$3 out=$4 picture=${5:-toolkit-three-docked-bars.bmp}
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
mkdir -p "$out"
work=$(mktemp -d "$out/.run.XXXXXX")
xvfb=
cleanup() {
  if [ -d "$work/prefix" ]; then WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The prefix made ready (or brought up to its current settings) before it is copied.
(KV_WINE_PREFIX="$prefix" && . "$env" && kv_wine_prefix_ready) || exit 1
KV_WINE_PREFIX="$work/prefix"
. "$env"
kv_wine_prefix_copy "$prefix" "$work/prefix" || exit 1
# The X11 driver instead of the null one.
sed -i '/^"Graphics"="null"/d' "$work/prefix/user.reg"

# Xvfb picks a free display and writes its number.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$work/display" ] && [ $tries -lt 300 ]; do sleep 0.1; tries=$((tries + 1)); done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

shot="$out/$picture"
rm -f "$shot" "$shot.fail"
winshot="Z:$(echo "$shot" | tr / '\\')"
# The desktop starts the program through the shell; a start the system itself could not make at
# that moment (the shell says "Internal error") is tried once more, any other failure is the test's.
attempt=1
while :; do
  wine explorer /desktop=shot,1024x768 "$exe" "$winshot" >"$work/desktop.log" 2>&1 &
  desktop=$!
  tenths=0
  while kill -0 "$desktop" 2>/dev/null && [ $tenths -lt 1800 ]; do sleep 0.1; tenths=$((tenths + 1)); done
  if kill -0 "$desktop" 2>/dev/null; then
    # What the screen showed when the time ran out, for whoever reads the failure.
    screen="${shot%.*}-when-timed-out.xwd"
    xwd -root -silent -out "$screen" 2>/dev/null || screen="(xwd could not take it)"
    kill "$desktop" 2>/dev/null
    echo "the desktop did not end within 180 s: the time-out ended it; the screen then: $screen"
  fi
  wait "$desktop"
  cat "$work/desktop.log"
  [ -s "$shot" ] && break
  if [ $attempt -lt 2 ] && grep -q "ShellExecuteEx failed: Internal error" "$work/desktop.log"; then
    echo "the program did not start: once more"
    attempt=$((attempt + 1))
    WINEPREFIX="$work/prefix" wineserver -w
    continue
  fi
  echo "no picture was saved"
  exit 1
done
# A program that checks more than the picture leaves the reason of a failure beside it (the
# desktop's exit code is not the program's).
if [ -e "$shot.fail" ]; then cat "$shot.fail"; rm -f "$shot.fail"; exit 1; fi
echo "picture kept: $shot"
