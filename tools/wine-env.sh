# Sourced by the Wine launchers: the private Wine environment of one build folder.
# Expects KV_WINE_PREFIX. Never the user's default prefix: it may hold another program's state.
#
# A program run under another locale (the double-byte test entries, LANG=ja_JP.UTF-8) names
# it in KV_WINE_LOCALE_PREFIX and runs in a prefix of its own beside the first one, made from
# it. One prefix holds one user's regional settings: a process whose locale differs from the
# one they were written for writes its own locale's formats there (Control Panel\International),
# and a process of the first locale running at the same time formats dates with them.
if [ -n "${KV_WINE_LOCALE_PREFIX:-}" ] && [ -z "${KV_WINE_PREFIX_TEMPLATE:-}" ]; then
  KV_WINE_PREFIX_TEMPLATE="$KV_WINE_PREFIX"
  KV_WINE_PREFIX="$KV_WINE_PREFIX.$KV_WINE_LOCALE_PREFIX"
fi
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${KV_EXTRA_DLLOVERRIDES:+$KV_EXTRA_DLLOVERRIDES;}mscoree,mshtml=;winemenubuilder.exe=d"
unset WINESERVER WINELOADER

# Points the environment at a prefix (and at its own folder for the desktop files Wine
# writes).
kv_wine_use_prefix() {
  KV_WINE_PREFIX="$1"
  export WINEPREFIX="$1"
  export XDG_DATA_HOME="$1.xdg"
  export XDG_CONFIG_HOME="$1.xdg/config"
  export XDG_CACHE_HOME="$1.xdg/cache"
}
kv_wine_use_prefix "$KV_WINE_PREFIX"

# A cheap copy of a ready prefix: its files as hard links, but the registry files, which Wine
# rewrites in place, and the readiness mark as copies of their own, so that the copy never
# changes the original. The users' temporary folders are not copied (they stay empty): test
# programs running in the original keep their scratch files there, and a second link to one of
# them would change what they see of it (a receiver refuses to write through a file with two
# links), while one that vanishes during the copy would fail it.
kv_wine_prefix_copy() {
  kv_wine_link_tree "$1" "$2" "" || return 1
  rm -f "$2"/*.reg "$2/.kv-ready" && cp "$1"/*.reg "$2"/ &&
    { [ ! -f "$1/.kv-ready" ] || cp "$1/.kv-ready" "$2/"; }
}
# kv_wine_link_tree SOURCE TARGET PATH: the entries of SOURCE as hard links in TARGET (PATH is
# where SOURCE lies in the prefix), down the way to the temporary folders, which stay empty.
kv_wine_link_tree() {
  mkdir -p "$2" || return 1
  for kv_entry in "$1"/* "$1"/.[!.]*; do
    [ -e "$kv_entry" ] || [ -L "$kv_entry" ] || continue
    kv_rel="$3/${kv_entry##*/}"
    case "$kv_rel" in
      /drive_c/users/*/Temp) mkdir -p "$2/${kv_entry##*/}" || return 1 ;;
      /drive_c|/drive_c/users|/drive_c/users/*)
        if [ -d "$kv_entry" ] && [ ! -L "$kv_entry" ]; then
          kv_wine_link_tree "$kv_entry" "$2/${kv_entry##*/}" "$kv_rel" || return 1
        else
          cp -al "$kv_entry" "$2/" || return 1
        fi ;;
      *) cp -al "$kv_entry" "$2/" || return 1 ;;
    esac
  done
}

# Settings of the prefix, applied to a new prefix and to one made before they changed
# (raise the number when they change):
# - no screen: windows, messages and atoms work with the null graphics driver; a prefix made
#   with KV_WINE_GRAPHICS=x11 (the one tools/start shows the program in) keeps Wine's X11
#   driver instead;
# - no debugger: a program that crashes ends at once with its exception code instead of
#   waiting in the debugger the system attaches (or, with "Auto" off, in a message box that
#   nobody answers). Without a "Debugger" value the system falls back to its own debugger:
#   the value is there, empty, so no debugger can start;
# - Wine's glyph font (Marlett, of fonts-wine) in the prefix's Fonts folder: caption buttons,
#   gripper buttons and scroll arrows are its characters, and Debian's Wine neither copies
#   it into a new prefix nor reads it where the package puts it, so without it they show as
#   "0", "1", "r". Only that font: the others would change the dialog fonts of every test.
KV_WINE_PREFIX_SETTINGS=3
KV_WINE_GLYPH_FONT=/usr/share/wine/fonts/marlett.ttf
kv_wine_prefix_settings() {
  if [ -f "$KV_WINE_GLYPH_FONT" ]; then
    mkdir -p "$KV_WINE_PREFIX/drive_c/windows/Fonts"
    ln -sf "$KV_WINE_GLYPH_FONT" "$KV_WINE_PREFIX/drive_c/windows/Fonts/marlett.ttf"
  fi
  if [ "${KV_WINE_GRAPHICS:-null}" = x11 ]; then
    wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
  else
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1
  fi
  aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
  wine reg add "$aedebug" /v Debugger /t REG_SZ /d "" /f >/dev/null 2>&1
  wine reg add "$aedebug" /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
  wineserver -w
}

# Creates the prefix once and keeps its settings current; later calls find it ready.
# Parallel callers wait on one lock.
# A locale's prefix is copied from the first one, made ready first (under no locale of its
# own, so that the first prefix keeps its settings).
kv_wine_prefix_ready() {
  [ "$(cat "$KV_WINE_PREFIX/.kv-ready" 2>/dev/null)" = "$KV_WINE_PREFIX_SETTINGS" ] && return 0
  if [ -n "${KV_WINE_PREFIX_TEMPLATE:-}" ]; then
    (
      unset LANG LC_ALL
      kv_wine_use_prefix "$KV_WINE_PREFIX_TEMPLATE"
      KV_WINE_PREFIX_TEMPLATE=
      kv_wine_prefix_ready
    ) || return 1
  fi
  mkdir -p "$(dirname "$KV_WINE_PREFIX")" "$XDG_DATA_HOME"
  (
    flock 9
    [ "$(cat "$KV_WINE_PREFIX/.kv-ready" 2>/dev/null)" = "$KV_WINE_PREFIX_SETTINGS" ] && exit 0
    if [ ! -f "$KV_WINE_PREFIX/.kv-ready" ] && [ -n "${KV_WINE_PREFIX_TEMPLATE:-}" ]; then
      rm -rf "$KV_WINE_PREFIX"
      # The copy has the settings, and the mark that says so.
      kv_wine_prefix_copy "$KV_WINE_PREFIX_TEMPLATE" "$KV_WINE_PREFIX"
      exit
    elif [ ! -f "$KV_WINE_PREFIX/.kv-ready" ]; then
      rm -rf "$KV_WINE_PREFIX"
      DISPLAY= wine wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      # The user folders are links into the host's home: make them real folders so shell
      # operations of the tests stay inside the prefix.
      for link in "$KV_WINE_PREFIX"/drive_c/users/*/*; do
        if [ -L "$link" ]; then rm -f "$link"; mkdir -p "$link"; fi
      done
    fi
    kv_wine_prefix_settings
    echo "$KV_WINE_PREFIX_SETTINGS" >"$KV_WINE_PREFIX/.kv-ready"
  ) 9>"$KV_WINE_PREFIX.lock"
}
