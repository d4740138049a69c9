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

# Creates the prefix once; later calls find it ready. Parallel callers wait on one lock.
kv_wine_prefix_ready() {
  [ -f "$KV_WINE_PREFIX/.kv-ready" ] && return 0
  mkdir -p "$(dirname "$KV_WINE_PREFIX")" "$XDG_DATA_HOME"
  (
    flock 9
    [ -f "$KV_WINE_PREFIX/.kv-ready" ] && exit 0
    rm -rf "$KV_WINE_PREFIX"
    DISPLAY= wine wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    # The user folders are links into the host's home: make them real folders so shell
    # operations of the tests stay inside the prefix.
    for link in "$KV_WINE_PREFIX"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm -f "$link"; mkdir -p "$link"; fi
    done
    # No screen: windows, messages and atoms work with the null graphics driver.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1
    wineserver -w
    touch "$KV_WINE_PREFIX/.kv-ready"
  ) 9>"$KV_WINE_PREFIX.lock"
}
