# shellcheck shell=bash
# Shared by the scripts: building, the Wine prefix and the virtual display.

k482_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# k482_build PRESET DIR [CMAKE_ARGS...]: configures the tree in DIR with a configure
# preset of CMakePresets.json and builds it.
k482_build() {
  local preset=$1 dir=$2
  shift 2
  (cd "$k482_root" && cmake --preset "$preset" -B "$dir" "$@" >/dev/null) &&
    cmake --build "$dir" -j"$(nproc)"
}

# Sets up Wine for the product's tests and creates the prefix named by WINEPREFIX on
# first use; later runs reuse it. The Japanese locale gives the ANSI code page 932.
k482_wine_prefix() {
  : "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
  export WINEPREFIX LC_ALL=ja_JP.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "== creating the Wine prefix $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  # Wine draws the caption buttons (minimize, maximize, close) with the font Marlett,
  # which Debian's fonts-wine holds in Wine's data folder; this Wine does not load
  # the fonts of that folder, so the prefix gets its own copy.
  local marlett=/usr/share/wine/fonts/marlett.ttf fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [[ -f $marlett && -d $fonts && ! -f $fonts/marlett.ttf ]]; then
    cp "$marlett" "$fonts/"
  fi
}

# Starts Xvfb on a free display and exports DISPLAY; windows need an X server.
k482_xvfb_pid=""
k482_start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    k482_xvfb_pid=$!
    sleep 1
    if kill -0 "$k482_xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "no free display for Xvfb" >&2
  return 1
}

k482_stop_xvfb() {
  if [[ -n "$k482_xvfb_pid" ]]; then
    wineserver -k 2>/dev/null || true
    kill "$k482_xvfb_pid" 2>/dev/null || true
    wait "$k482_xvfb_pid" 2>/dev/null || true
    k482_xvfb_pid=""
  fi
}
