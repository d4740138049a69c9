# Sourced by the Wine launchers: the private Wine environment of one build folder.
# Expects KV_WINE_PREFIX. Never the user's default prefix: it may hold another program's state.
export WINEPREFIX="$KV_WINE_PREFIX"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${KV_EXTRA_DLLOVERRIDES:+$KV_EXTRA_DLLOVERRIDES;}mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME="$KV_WINE_PREFIX.xdg"
export XDG_CONFIG_HOME="$KV_WINE_PREFIX.xdg/config"
export XDG_CACHE_HOME="$KV_WINE_PREFIX.xdg/cache"
unset WINESERVER WINELOADER

# Settings of the prefix, applied to a new prefix and to one made before they changed
# (raise the number when they change):
# - no screen: windows, messages and atoms work with the null graphics driver;
# - no debugger: a program that crashes ends at once with its exception code instead of
#   waiting in the debugger the system attaches (or, with "Auto" off, in a message box that
#   nobody answers). Without a "Debugger" value the system falls back to its own debugger:
#   the value is there, empty, so no debugger can start.
KV_WINE_PREFIX_SETTINGS=2
kv_wine_prefix_settings() {
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1
  aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
  wine reg add "$aedebug" /v Debugger /t REG_SZ /d "" /f >/dev/null 2>&1
  wine reg add "$aedebug" /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
  wineserver -w
}

# Creates the prefix once and keeps its settings current; later calls find it ready.
# Parallel callers wait on one lock.
kv_wine_prefix_ready() {
  [ "$(cat "$KV_WINE_PREFIX/.kv-ready" 2>/dev/null)" = "$KV_WINE_PREFIX_SETTINGS" ] && return 0
  mkdir -p "$(dirname "$KV_WINE_PREFIX")" "$XDG_DATA_HOME"
  (
    flock 9
    [ "$(cat "$KV_WINE_PREFIX/.kv-ready" 2>/dev/null)" = "$KV_WINE_PREFIX_SETTINGS" ] && exit 0
    if [ ! -f "$KV_WINE_PREFIX/.kv-ready" ]; then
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
