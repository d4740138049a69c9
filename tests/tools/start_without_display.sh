#!/bin/sh
# tools/start with DISPLAY unset, and with a display nobody serves: exit code 1, the reason,
# and the command that shows the program on a virtual screen.
#   start_without_display.sh <source folder>
set -u
top=$1
failed=0
check() {  # check NAME EXPECTED-REASON COMMAND...
  name=$1 reason=$2
  shift 2
  out=$("$@" 2>&1)
  code=$?
  if [ $code -ne 1 ]; then echo "$name: exit code $code, not 1"; failed=1; fi
  for text in "$reason" "tools/start --xvfb" "start-screen/screen.png"; do
    case "$out" in
      *"$text"*) ;;
      *) echo "$name: the output does not say \"$text\""; failed=1 ;;
    esac
  done
  case "$out" in
    *"build x86_64"*) echo "$name: it built before it said so"; failed=1 ;;
  esac
  echo "--- $name:"
  echo "$out"
}
check "no DISPLAY" "DISPLAY is not set" env -u DISPLAY "$top/tools/start"
# A display number far above any a machine serves.
check "a display nobody serves" "the display :64999 cannot be reached" env DISPLAY=:64999 "$top/tools/start"
exit $failed
