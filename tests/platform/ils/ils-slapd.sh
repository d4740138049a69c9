#!/bin/sh
# Starts, stops, pauses and resumes a throwaway OpenLDAP server for the directory tests.
# The tests run under Wine and start this script as a Unix program; Wine does not wait for
# it, so every command reports through the file DIR/state, which the tests poll:
#   start DIR        "running PID PORT" once the server answers on 127.0.0.1:PORT, else "failed: why"
#   stop DIR         "stopped" once the server has gone
#   pause DIR        "paused" (the server still accepts connections but answers nothing)
#   resume DIR       "running PID"
# The server holds an empty directory: the suffix dc=kestravon,dc=test, the branch
# ou=directory under it, and the manager cn=admin,dc=kestravon,dc=test (password "secret").
# The port is one the kernel gave a moment ago; another program may take it before slapd
# binds it, so a start that finds its port taken tries another, and a server only counts as
# started once it answers with this instance's own folder (a server of another test run on
# the same port would answer too).
cmd="$1"
dir="$2"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|pause|resume DIR" >&2; exit 2; }
mkdir -p "$dir" || exit 2
# Nothing of ours may hold the caller's output open: CTest waits for it to close.
exec </dev/null >>"$dir/script.log" 2>&1

report() {
  printf '%s\n' "$1" >"$dir/state.tmp" && mv -f "$dir/state.tmp" "$dir/state"
}

server_pid() {
  [ -f "$dir/slapd.pid" ] && cat "$dir/slapd.pid"
}

# A loopback port the kernel gives to a socket bound to port 0, given up at once for slapd.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Whether something holds the port now (it cannot be bound).
port_taken() {
  ! python3 -c 'import socket, sys; socket.socket().bind(("127.0.0.1", int(sys.argv[1])))' "$1" 2>/dev/null
}

case "$cmd" in
start)
  rm -f "$dir/state"
  slapd=$(command -v slapd || echo /usr/sbin/slapd)
  if [ ! -x "$slapd" ] || ! command -v ldapsearch >/dev/null; then
    report "failed: slapd or ldap-utils is not installed (tools/install-deps installs them)"
    exit 1
  fi
  schema=/etc/ldap/schema
  rm -rf "$dir/data" && mkdir -p "$dir/data"
  cat >"$dir/slapd.conf" <<CONF
include $schema/core.schema
include $schema/cosine.schema
include $schema/inetorgperson.schema
pidfile "$dir/slapd.pid"
argsfile "$dir/slapd.args"
modulepath /usr/lib/ldap
moduleload back_mdb
database mdb
maxsize 16777216
suffix "dc=kestravon,dc=test"
rootdn "cn=admin,dc=kestravon,dc=test"
rootpw secret
directory "$dir/data"
access to * by * read
CONF
  cat >"$dir/base.ldif" <<LDIF
dn: dc=kestravon,dc=test
objectClass: dcObject
objectClass: organization
dc: kestravon
o: Kestravon test directory
description: instance $dir

dn: ou=directory,dc=kestravon,dc=test
objectClass: organizationalUnit
ou: directory
LDIF
  slapadd=$(command -v slapadd || echo /usr/sbin/slapadd)
  if ! "$slapadd" -f "$dir/slapd.conf" -l "$dir/base.ldif"; then
    report "failed: slapadd could not load the base entries (see $dir/script.log)"
    exit 1
  fi
  attempt=0
  while :; do
    attempt=$((attempt + 1))
    if ! port=$(free_port); then
      report "failed: no loopback port could be bound (see $dir/script.log)"
      exit 1
    fi
    rm -f "$dir/slapd.pid"
    "$slapd" -f "$dir/slapd.conf" -h "ldap://127.0.0.1:$port/" && break
    if ! port_taken "$port"; then
      report "failed: slapd did not start on port $port (see $dir/script.log)"
      exit 1
    fi
    if [ "$attempt" -ge 10 ]; then
      report "failed: ports were taken by other programs ten times over, the last $port"
      exit 1
    fi
    echo "port $port was taken before slapd bound it: another one"
  done
  tries=0
  until ldapsearch -x -o ldif-wrap=no -H "ldap://127.0.0.1:$port/" -b "dc=kestravon,dc=test" -s base description 2>/dev/null |
    grep -qxF "description: instance $dir"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ] || [ ! -f "$dir/slapd.pid" ] || ! kill -0 "$(server_pid)" 2>/dev/null; then
      pid=$(server_pid)
      [ -n "$pid" ] && kill "$pid" 2>/dev/null
      report "failed: slapd does not answer on port $port (see $dir/script.log)"
      exit 1
    fi
    sleep 0.1
  done
  # A crashed test program never stops its server: this one goes by itself after 20 minutes.
  pid=$(server_pid)
  (
    sleep 1200 &
    nap=$!
    trap 'kill $nap; exit 0' TERM
    wait $nap
    kill -CONT "$pid"
    kill "$pid"
  ) >/dev/null 2>&1 &
  echo $! >"$dir/watchdog.pid"
  report "running $pid $port"
  ;;
stop)
  pid=$(server_pid)
  if [ -n "$pid" ]; then
    kill -CONT "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    kill -9 "$pid" 2>/dev/null
  fi
  [ -f "$dir/watchdog.pid" ] && kill "$(cat "$dir/watchdog.pid")" 2>/dev/null
  rm -f "$dir/slapd.pid" "$dir/watchdog.pid"
  report "stopped"
  ;;
pause)
  kill -STOP "$(server_pid)" && report "paused" || report "failed: no server to pause"
  ;;
resume)
  kill -CONT "$(server_pid)" && report "running $(server_pid)" || report "failed: no server to resume"
  ;;
*)
  report "failed: unknown command $cmd"
  exit 2
  ;;
esac
