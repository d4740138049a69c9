#!/bin/sh
# Makes two joined serial lines for programs of ours under Wine: socat's pair of pseudo
# terminals, mapped into the Wine prefix ($WINEPREFIX) as two COM ports.
#   serial-pair.sh DIR [SECONDS]
# Reports through DIR/state: "ready A B" (the COM port numbers of the two ends) or
# "failed: why". Runs until DIR/stop appears, socat ends, or SECONDS (default 120) passed;
# then it removes the mappings and stops socat, and DIR too when it was asked to stop. Wine
# does not wait for this script; the program polls DIR/state.
dir="$1"
lifetime="${2:-120}"
[ -n "$dir" ] || { echo "usage: $0 DIR [SECONDS]" >&2; exit 2; }
mkdir -p "$dir" || exit 2
exec </dev/null >>"$dir/pair.log" 2>&1

report() {
  printf '%s\n' "$1" >"$dir/state.tmp" && mv -f "$dir/state.tmp" "$dir/state"
}

rm -f "$dir/stop" "$dir/state"
command -v socat >/dev/null || { report "failed: socat is not installed (tools/install-deps installs it)"; exit 1; }
devices="$WINEPREFIX/dosdevices"
[ -n "$WINEPREFIX" ] && [ -d "$devices" ] || { report "failed: no Wine prefix in WINEPREFIX"; exit 1; }

socat pty,raw,echo=0,link="$dir/ttyA" pty,raw,echo=0,link="$dir/ttyB" &
relay=$!
tries=0
until [ -e "$dir/ttyA" ] && [ -e "$dir/ttyB" ]; do
  tries=$((tries + 1))
  [ "$tries" -ge 100 ] && { report "failed: socat made no terminals"; kill $relay; exit 1; }
  sleep 0.05
done
# Both ends stay open here too, so a program closing its port does not end socat before the
# other has read everything. Each holder heads a session of its own with its terminal as the
# controlling one, so that Wine's server, which opens the ports for the programs, never gets
# it as its controlling terminal (and a hang-up signal when socat ends).
# The ports are announced only once both holders have their terminals: a program of ours that
# opened a port first would give it to Wine's server instead.
holders=""
for tty in "$dir/ttyA" "$dir/ttyB"; do
  rm -f "$tty.held"
  setsid sh -c 'exec 3<>"$1" && : >"$1.held" && exec sleep "$2"' holder "$tty" "$lifetime" &
  holders="$holders $!"
done
tries=0
until [ -e "$dir/ttyA.held" ] && [ -e "$dir/ttyB.held" ]; do
  tries=$((tries + 1))
  [ "$tries" -ge 600 ] && { report "failed: the terminals were not held"; kill $relay $holders; exit 1; }
  sleep 0.05
done

# Mappings that runs killed before their clean-up left behind point nowhere now.
for link in "$devices"/com*; do
  [ -L "$link" ] && [ ! -e "$link" ] && case "$(readlink "$link")" in */ttyA|*/ttyB) rm -f "$link" ;; esac
done
# ln fails when the name is taken, so parallel runs never share a port.
claim() {
  n=100
  while [ "$n" -le 250 ]; do
    ln -s "$1" "$devices/com$n" 2>/dev/null && { echo "$n"; return 0; }
    n=$((n + 1))
  done
  return 1
}
a=$(claim "$dir/ttyA")
b=$(claim "$dir/ttyB")
cleanup() {
  [ -n "$a" ] && rm -f "$devices/com$a"
  [ -n "$b" ] && rm -f "$devices/com$b"
  kill $relay $holders 2>/dev/null
}
if [ -z "$a" ] || [ -z "$b" ]; then
  report "failed: no free COM port number"
  cleanup
  exit 1
fi
report "ready $a $b"

waited=0
while [ ! -e "$dir/stop" ] && kill -0 $relay 2>/dev/null && [ "$waited" -lt $((lifetime * 10)) ]; do
  sleep 0.1
  waited=$((waited + 1))
done
cleanup
# Asked to stop: nothing to look into later.
[ -e "$dir/stop" ] && rm -rf "$dir"
