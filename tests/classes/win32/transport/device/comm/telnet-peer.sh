#!/bin/sh
# Runs Debian's telnet client against a listening program of ours, as a person at a terminal
# would, with socat in between recording the bytes of each direction:
#   telnet-peer.sh DIR PORT PROXY_PORT
# telnet (through a pty made by script) connects to socat on 127.0.0.1:PROXY_PORT, which
# connects to the program on 127.0.0.1:PORT. The port is given with a leading minus, so the
# client negotiates its options as it does on the telnet port. It types DIR/typed, then waits
# until the program creates DIR/replied (20 s at most) and quits. Files left in DIR:
#   to-program   what the client sent        to-client  what the program sent
#   terminal     what the client's terminal showed
# The tests run under Wine, which does not wait for this script: it reports through DIR/state
# ("done", or "failed: why"), which the test polls.
dir="$1"
port="$2"
proxy="$3"
[ -n "$dir" ] && [ -n "$port" ] && [ -n "$proxy" ] || { echo "usage: $0 DIR PORT PROXY_PORT" >&2; exit 2; }
mkdir -p "$dir" || exit 2
exec </dev/null >>"$dir/script.log" 2>&1

report() {
  printf '%s\n' "$1" >"$dir/state.tmp" && mv -f "$dir/state.tmp" "$dir/state"
}

for tool in telnet socat script; do
  command -v "$tool" >/dev/null || { report "failed: $tool is not installed (tools/install-deps installs it)"; exit 1; }
done
rm -f "$dir/to-program" "$dir/to-client" "$dir/terminal" "$dir/state"

socat -r "$dir/to-program" -R "$dir/to-client" \
  "TCP-LISTEN:$proxy,bind=127.0.0.1,reuseaddr" "TCP:127.0.0.1:$port" &
relay=$!
# Listening once the kernel lists the port in state 0A; a probe connection would be taken
# for the caller.
hex=$(printf '%04X' "$proxy")
tries=0
until grep -q ":$hex 00000000:0000 0A" /proc/net/tcp; do
  tries=$((tries + 1))
  [ "$tries" -ge 100 ] && { report "failed: socat did not listen on $proxy"; kill $relay; exit 1; }
  sleep 0.05
done

(
  sleep 1
  cat "$dir/typed"
  waited=0
  while [ ! -f "$dir/replied" ] && [ "$waited" -lt 200 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 0.5
  printf '\035'
  sleep 0.3
  printf 'quit\n'
  sleep 0.5
) | timeout 40 script -qfec "telnet -8 -- 127.0.0.1 -$proxy" "$dir/terminal" >/dev/null

# The relay ends once both of its ends have closed.
waited=0
while kill -0 $relay 2>/dev/null && [ "$waited" -lt 50 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
kill $relay 2>/dev/null
report "done"
