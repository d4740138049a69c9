#!/bin/sh
# The port of the tests' file printer (file_printer.h): Wine's spooler hands each finished
# print job to this command on its standard input. It keeps the job as DIR/job-NNN.ps (the
# next free number), written under another name first so a reader never sees half a job.
#   printer-spool.sh DIR
dir="$1"
[ -n "$dir" ] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$dir" || exit 2
exec 9>"$dir/.lock"
flock 9
n=1
while [ -e "$dir/job-$(printf %03d $n).ps" ]; do n=$((n + 1)); done
name="$dir/job-$(printf %03d $n)"
cat >"$name.part" && mv -f "$name.part" "$name.ps"
