#!/usr/bin/env bash
# What a seated player's rounds cost the client: the reference server and five bots at table 1 on
# loopback, the client in the sixth seat under an Xvfb display of its own. The first window the
# client only sits (it does not ready, so it watches the bots' rounds); in every later window it
# presses 开始 and, whenever it is its turn, 跟注 (or, with PLAY_TURN=wait, lets the turn run out).
# For each 60 s window the script prints the client's CPU in % of one core (user + system time from
# /proc), the rounds the table played and those the client played in, and the client's paints and
# painted pixels per second (counted by the layer manager when ZJH_PAINT_STATS is set).
#
# usage: bench/client/playing_cpu.sh [BUILD_DIR] [WINDOWS]
#   WINDOWS (default 2) playing windows after the sitting one.
#   PLAY_WINDOW_SECONDS (default 60) the length of a window; PLAY_THINK_MS (default 800) the bots'
#   pause before each move; PLAY_EVERY (default 2) seconds between two presses of the buttons;
#   PLAY_TURN follow (default) or wait; PLAY_SIZE (default 1023x670) the window's size; PLAY_LOG, a
#   file that gets the client's output (with its paint counts once a second) at the end.
set -euo pipefail
# shellcheck source=bench/common/table_window.sh
. "$(dirname "$0")/../common/table_window.sh"
build=$(cd "${1:-build}" && pwd)
windows=${2:-2}
seconds=${PLAY_WINDOW_SECONDS:-60}
think=${PLAY_THINK_MS:-800}
every=${PLAY_EVERY:-2}
turn=${PLAY_TURN:-follow}
size=${PLAY_SIZE:-1023x670}
bin=$build/bin
ini=$bin/zjh/skin/form_main.ini
work=$(mktemp -d)
pids=()
cleanup() {
  [ -z "${PLAY_LOG:-}" ] || cp "$work/client.log" "$PLAY_LOG" 2>/dev/null || true
  # Last started first: the player and the client go before the display they use.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A game port whose room and voice ports (+5000..+5002) are free.
udp_free() { ! ss -Huln "sport = :$1" | grep -q .; }
port=$((20000 + RANDOM % 30000))
until udp_free "$port" && udp_free $((port + 5000)) && udp_free $((port + 5001)) && udp_free $((port + 5002)); do
  port=$((20000 + RANDOM % 30000))
done

start_display

# Bots that think 0 ms act far faster than a person: the per-player request budgets are opened wide
# so that a fast run measures the client, not the server's limits.
printf '[limits]\nBetsPerSecond=100000\nRefusedPerSecond=100000\nChatsPerSecond=100000\nGiftsPerSecond=100000\n' \
  >"$work/settings.ini"
"$bin/zjh-server" --port "$port" --db "$work/accounts.db" --settings "$work/settings.ini" --demo-accounts \
  >"$work/accounts.txt" 2>"$work/server.log" &
pids+=($!)
for _ in $(seq 100); do [ "$(wc -l <"$work/accounts.txt")" -ge 10 ] && break; sleep 0.1; done
[ "$(wc -l <"$work/accounts.txt")" -ge 10 ] || { echo "playing: the server did not start" >&2; exit 1; }
"$bin/zjh-bot" --port "$port" --accounts-file "$work/accounts.txt" --count 5 --table 1 --think-ms "$think" \
  >"$work/bots.log" 2>&1 &
pids+=($!)
seat=$(sed -n 10p "$work/accounts.txt")
id=${seat%%:*}
rest=${seat#*:}
password=${rest%% *}
# The client sends its login again every 2 s for 15 s; should a very loaded machine outlast even
# that, a client that gave up is started again, three times at most.
window=""
for _ in 1 2 3; do
  (cd "$bin" && ZJH_PAINT_STATS=1 exec ./zjh-client "16777343|$port|6|$id|$password") >>"$work/client.log" 2>&1 &
  client=$!
  pids+=("$client")
  window=$(client_window) && break
  kill "$client" 2>/dev/null || true
done
[ -n "$window" ] || { echo "playing: the client window did not show" >&2; exit 1; }
w=${size%x*}
h=${size#*x}
xdotool windowsize "$window" "$w" "$h"
xdotool windowmove "$window" 0 0
sleep 2

# The value of a key of the layout at the window size.
formula() { skin_formula "$ini" "$1" "$2" "$w" "$h"; } # section key
# Just inside the top-left corner of a sprite button (the layer manager starts 26 rows down).
ready_at="$(($(formula b_ready Left) + 14)) $(($(formula b_ready Top) + 26 + 14))"
follow_at="$(($(formula _b_Gen Left) + 14)) $(($(formula _b_Gen Top) + 26 + 14))"

# Presses 开始 (a hidden button ignores it) and, unless the turns are left to run out, 跟注; then
# parks the pointer where it hovers nothing.
player() {
  while true; do
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" $ready_at click 1
    if [ "$turn" = follow ]; then
      sleep 0.2
      # shellcheck disable=SC2086
      xdotool mousemove --window "$window" $follow_at click 1
    fi
    xdotool mousemove --window "$window" 5 $((h / 2))
    sleep "$every"
  done
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$client/stat"; }
# The UI thread alone (its task id is the process id): the rest is the sound output's mixer and Qt's
# helper threads.
ui_ticks() { awk '{print $14 + $15}' "/proc/$client/task/$client/stat"; }
paints() { grep 'paint stats:' "$work/client.log" | tail -1 | awk '{print $3, $5, $7 + 0} END { if (NR == 0) print 0, 0, 0 }'; }
starts() { grep -c 'round starts' "$work/server.log" || true; }
played() { grep -c 'round starts with 6 ' "$work/server.log" || true; }

hz=$(getconf CLK_TCK)
report() { # label
  local t0 c0 u0 p0 a0 k0 r0 m0 t1 c1 u1 p1 a1 k1 r1 m1
  t0=$(date +%s.%N)
  c0=$(cpu_ticks)
  u0=$(ui_ticks)
  read -r p0 a0 k0 < <(paints)
  r0=$(starts)
  m0=$(played)
  sleep "$seconds"
  t1=$(date +%s.%N)
  c1=$(cpu_ticks)
  u1=$(ui_ticks)
  read -r p1 a1 k1 < <(paints)
  r1=$(starts)
  m1=$(played)
  kill -0 "$client" 2>/dev/null || { echo "playing: the client ended" >&2; exit 1; }
  awk -v l="$1" -v hz="$hz" -v t="$(echo "$t1 - $t0" | bc)" -v c=$((c1 - c0)) -v u=$((u1 - u0)) -v p=$((p1 - p0)) -v a=$((a1 - a0)) -v k=$((k1 - k0)) \
    -v r=$((r1 - r0)) -v m=$((m1 - m0)) 'BEGIN {
      rp = p > 0 ? k / p : 0
      printf "%-9s CPU %.2f %% of a core over %.0f s (UI thread %.2f %%) | rounds %d, %d with the client | %.1f paints/s of %.1f rectangles, %.0f px/s\n",
        l, 100 * c / hz / t, t, 100 * u / hz / t, r, m, p / t, rp, a / t }'
}

echo "client pid $client on $DISPLAY, bots think $think ms, turns: $turn, window $size"
report sitting
player &
pids+=($!)
for i in $(seq "$windows"); do report "playing $i"; done
