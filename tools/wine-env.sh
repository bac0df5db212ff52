# Sourced by the scripts that run Windows programs: a private 64-bit Wine prefix under the build
# folder (or $WINEPREFIX when set), the Chinese locale, no crash dialogs, no Mono/Gecko prompts.
: "${SCV_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$SCV_ROOT/build/wine}"
export WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}" WINELOADER=/usr/lib/wine/wine64
export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe=d"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# Starts one persistent server for this prefix and makes sure the prefix exists. wineboot runs off
# the caller's pipes, so Wine's services never hold a test runner's output open.
wine_start() {
  # The server works in the prefix folder: without it a new prefix would get no persistent server.
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p
  "$WINE" wineboot </dev/null >/dev/null 2>&1
}

# For a prefix that only ever runs on a virtual display of ours, where no window manager runs:
# Wine then places and activates every window itself, as Windows does. Left to a window manager
# that is not there, every window hidden (each dialog closed) waited two seconds for its answer.
wine_without_window_manager() {
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
}

# Ends every process of this prefix (and only of this prefix) and waits for the server.
wine_stop() {
  "$WINESERVER" -k 2>/dev/null
  "$WINESERVER" -w 2>/dev/null
  return 0
}
