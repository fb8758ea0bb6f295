#!/usr/bin/env bash
# Screenshots of the table window at several sizes during real rounds: the reference server, five
# bots at table 1 and the client in the sixth seat, under Xvfb. At each size the script presses
# 开始 now and then, looks (看牌) and follows (跟注) whenever those buttons are up, and takes a
# picture every few seconds; the pictures cover the deal, the looked own hand, the comparisons
# between bots and the result panel with the bots' ready marks. Open them with any image viewer.
#
# usage: bench/look/table_sizes.sh [BUILD_DIR] [OUT_DIR] [SIZE...]
#   SIZE is WIDTHxHEIGHT; by default 1023x670 950x600 949x600 790x600 1600x1000.
#   LOOK_DISPLAY (default 57) and LOOK_PORT (default 43101) pick the X display and the game port;
#   LOOK_SHOTS (default 14) and LOOK_EVERY (default 3 s) set the pictures taken at each size;
#   LOOK_READY_EVERY (default 5) how many pictures apart 开始 is pressed.
#
# Buttons are found where the skin puts them: the script evaluates their formulas in
# zjh/skin/form_main.ini of the executable folder, so it follows the layout as it changes.
set -euo pipefail
# shellcheck source=bench/common/table_window.sh
. "$(dirname "$0")/../common/table_window.sh"
build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-look-shots}" && cd "${2:-look-shots}" && pwd)
shift $(($# > 2 ? 2 : $#))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1023x670 950x600 949x600 790x600 1600x1000)
bin=$build/bin
ini=$bin/zjh/skin/form_main.ini
shots=${LOOK_SHOTS:-14}
every=${LOOK_EVERY:-3}
ready_every=${LOOK_READY_EVERY:-5}
port=${LOOK_PORT:-43101}
export DISPLAY=:${LOOK_DISPLAY:-57}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$bin/zjh-server" --port "$port" --db "$work/accounts.db" --demo-accounts >"$work/accounts.txt" 2>"$work/server.log" &
pids+=($!)
for _ in $(seq 100); do [ "$(wc -l <"$work/accounts.txt")" -ge 10 ] && break; sleep 0.1; done
[ "$(wc -l <"$work/accounts.txt")" -ge 10 ] || { echo "look: the server did not start" >&2; exit 1; }
"$bin/zjh-bot" --port "$port" --accounts-file "$work/accounts.txt" --count 5 --table 1 >"$work/bots.log" 2>&1 &
pids+=($!)
seat=$(sed -n 10p "$work/accounts.txt")
id=${seat%%:*}
rest=${seat#*:}
password=${rest%% *}
(cd "$bin" && exec ./zjh-client "16777343|$port|6|$id|$password") >"$work/client.log" 2>&1 &
pids+=($!)

window=$(client_window) || { echo "look: the client window did not show" >&2; exit 1; }

# The value of a key of the layout at a window size.
formula() { skin_formula "$ini" "$@"; } # section key width height
# Clicks just inside the top-left corner of the sprite button of section `1` (the layer manager's
# pixels start 26 rows down the window).
press() { # section width height
  local x y
  x=$(formula "$1" Left "$2" "$3")
  y=$(formula "$1" Top "$2" "$3")
  xdotool mousemove --window "$window" $((x + 14)) $((y + 26 + 14)) click 1
}

for size in "${sizes[@]}"; do
  w=${size%x*}
  h=${size#*x}
  xdotool windowsize "$window" "$w" "$h"
  xdotool windowmove "$window" 0 0
  sleep 1.5
  for shot in $(seq "$shots"); do
    # Ready for the next round now and then only: pressing 开始 closes the result panel.
    if [ $(((shot - 1) % ready_every)) -eq 0 ]; then
      press b_ready "$w" "$h"
      sleep 0.3
    fi
    # Look at the own hand and follow, whichever of them is up now.
    press _b_kanpai "$w" "$h"
    sleep 0.3
    press _b_Gen "$w" "$h"
    # Move the pointer off the buttons so that none shows its hover frame.
    xdotool mousemove --window "$window" 5 $((h / 2))
    sleep "$every"
    import -window root -crop "${w}x${h}+0+0" "$out/table-${w}x${h}-$(printf %02d "$shot").png"
  done
done
echo "look: pictures in $out"
