#!/usr/bin/env bash
# What a card game of another maker costs while one plays it, to set beside
# bench/client/playing_cpu.sh in the same run: PokerTH's local game (its human seat against five of
# its computer players, the same six seats as our table) under an Xvfb display of its own, the same
# screen and window size as the client's benchmark. The human seat follows: F2 (call or check) is
# pressed every PEER_EVERY seconds, which PokerTH takes on the human's turns only. Should the human
# seat lose its chips, the game is closed and a new one started, so that every hand counted has the
# human in it. For each 60 s window the script prints PokerTH's CPU in % of one core (user + system
# time from /proc, all threads, and its UI thread alone) and the hands played, from PokerTH's own
# hand log.
#
# Needs the pokerth package, which is NOT a dependency of this project and is installed by hand
# (apt-get install pokerth); the script exits 2 with a message when it is missing. The hand counts
# need the sqlite3 command and show "?" without it.
#
# usage: bench/peer/pokerth_cpu.sh [WINDOWS]
#   WINDOWS (default 2) windows measured, after PEER_WARMUP (default 10) seconds of play.
#   PEER_WINDOW_SECONDS (default 60) the length of a window; PEER_EVERY (default 2) seconds between
#   two presses; PEER_SIZE (default 1023x670) the window's size; PEER_CASH (default 100000) each
#   seat's chips at the start of a game (deep, so that the human seat rarely busts); PEER_SHOT, a
#   PNG file that gets a picture of the screen in the middle of the first window; PEER_SPEED
#   (default 4, PokerTH's own) the pace of its game, 1 (slowest) to 11.
set -euo pipefail
# shellcheck source=bench/common/table_window.sh
. "$(dirname "$0")/../common/table_window.sh"
windows=${1:-2}
seconds=${PEER_WINDOW_SECONDS:-60}
warmup=${PEER_WARMUP:-10}
every=${PEER_EVERY:-2}
size=${PEER_SIZE:-1023x670}
cash=${PEER_CASH:-100000}
speed=${PEER_SPEED:-4}

game=$(command -v pokerth || true)
[ -n "$game" ] || [ ! -x /usr/games/pokerth ] || game=/usr/games/pokerth
if [ -z "$game" ]; then
  echo "pokerth_cpu: PokerTH is not installed; install the pokerth package by hand (apt-get install pokerth)" >&2
  exit 2
fi

work=$(mktemp -d)
pids=()
cleanup() {
  # Last started first: the player and PokerTH go before the display they use.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_display

# A home of its own, so that neither the user's PokerTH settings nor its logs are read or touched.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
config=$HOME/.pokerth/config.xml
logs=$HOME/.pokerth/log-files

# window NAME_REGEX prints the id of PokerTH's visible window of that title, if one shows.
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
start_window() { window '^PokerTH [0-9.]+$'; }
table_window() { window 'Texas Holdem'; }
wait_for() { # FUNCTION: prints its output once it has some (up to 20 s)
  local out=""
  for _ in $(seq 100); do
    out=$("$1")
    [ -n "$out" ] && break
    sleep 0.2
  done
  [ -n "$out" ] && echo "$out"
}

# The first start writes the default settings; the game's are set there before the measured start:
# six seats, deep stacks, the pace and no settings dialog before each game.
(exec "$game") >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
for _ in $(seq 100); do [ -s "$config" ] && [ -n "$(start_window)" ] && break; sleep 0.2; done
kill "$first" 2>/dev/null || true
wait "$first" 2>/dev/null || true
[ -s "$config" ] || { echo "pokerth_cpu: PokerTH wrote no settings" >&2; exit 1; }
sed -i -e 's|<NumberOfPlayers value="[0-9]*"|<NumberOfPlayers value="6"|' \
  -e "s|<StartCash value=\"[0-9]*\"|<StartCash value=\"$cash\"|" \
  -e "s|<GameSpeed value=\"[0-9]*\"|<GameSpeed value=\"$speed\"|" \
  -e 's|<ShowGameSettingsDialogOnNewGame value="[0-9]*"|<ShowGameSettingsDialogOnNewGame value="0"|' "$config"
rm -rf "$logs"

(exec "$game") >"$work/pokerth.log" 2>&1 &
peer=$!
pids+=("$peer")

# Places inside the windows, in window coordinates, found on screenshots: the start window's
# "Start Local Game" button, and the table's View menu and its Close entry.
new_game() {
  local start
  start=$(wait_for start_window) || return 1
  xdotool mousemove --window "$start" 220 93 click 1
}
close_game() {
  local table
  table=$(table_window)
  [ -n "$table" ] || return 0
  xdotool mousemove --window "$table" 24 10 click 1
  sleep 0.5
  xdotool mousemove --window "$table" 50 169 click 1
}
new_game || { echo "pokerth_cpu: the start window did not show" >&2; exit 1; }
table=$(wait_for table_window) || { echo "pokerth_cpu: the table did not show" >&2; exit 1; }
w=${size%x*}
h=${size#*x}
xdotool windowsize "$table" "$w" "$h"
xdotool windowmove "$table" 0 0

# Reads PokerTH's hand log (an SQLite file written at the end of each hand); seat 1 is the human.
sql() {
  local db="" f
  # One file per start, named by its time: the last in order is the newest.
  for f in "$logs"/*.pdb; do [ -e "$f" ] && db=$f; done
  if [ -z "$db" ] || ! command -v sqlite3 >/dev/null; then
    echo "?"
    return
  fi
  sqlite3 -readonly -cmd '.timeout 2000' "$db" "$1" 2>/dev/null || echo "?"
}
hands() { sql 'select count(*) from Hand'; }
with_human() { sql 'select count(*) from Hand where Seat_1_Cash is not null'; }
busted() {
  sql "select count(*) from Action where Player = 1 and Action = 'sits out'
       and UniqueGameID = (select max(UniqueGameID) from Game)"
}
games() { sql 'select count(*) from Game'; }

# Presses F2 (a press off the human's turn does nothing) and starts a new game once the human seat
# is out of chips.
player() {
  local table out
  while true; do
    table=$(table_window)
    if [ -n "$table" ]; then
      xdotool key --window "$table" F2 || true
      out=$(busted)
      if [ "$out" != 0 ] && [ "$out" != "?" ]; then
        close_game || true
        new_game || true
        table=$(wait_for table_window) || continue
        xdotool windowsize "$table" "$w" "$h" || true
      fi
    fi
    sleep "$every"
  done
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$peer/stat"; }
ui_ticks() { awk '{print $14 + $15}' "/proc/$peer/task/$peer/stat"; }
diff_or_unknown() { if [ "$1" = "?" ] || [ "$2" = "?" ]; then echo "?"; else echo $(($2 - $1)); fi; }

hz=$(getconf CLK_TCK)
report() { # label
  local t0 c0 u0 n0 m0 g0 t1 c1 u1 n1 m1 g1
  t0=$(date +%s.%N)
  c0=$(cpu_ticks)
  u0=$(ui_ticks)
  n0=$(hands)
  m0=$(with_human)
  g0=$(games)
  if [ -n "${PEER_SHOT:-}" ] && [ "$1" = "playing 1" ]; then
    sleep $((seconds / 2))
    import -window root "$PEER_SHOT"
    sleep $((seconds - seconds / 2))
  else
    sleep "$seconds"
  fi
  t1=$(date +%s.%N)
  c1=$(cpu_ticks)
  u1=$(ui_ticks)
  n1=$(hands)
  m1=$(with_human)
  g1=$(games)
  kill -0 "$peer" 2>/dev/null || { echo "pokerth_cpu: PokerTH ended" >&2; exit 1; }
  awk -v l="$1" -v hz="$hz" -v t="$(echo "$t1 - $t0" | bc)" -v c=$((c1 - c0)) -v u=$((u1 - u0)) \
    -v n="$(diff_or_unknown "$n0" "$n1")" -v m="$(diff_or_unknown "$m0" "$m1")" \
    -v g="$(diff_or_unknown "$g0" "$g1")" 'BEGIN {
      printf "%-9s CPU %.2f %% of a core over %.0f s (UI thread %.2f %%) | hands %s, %s with the human seat | new games %s\n",
        l, 100 * c / hz / t, t, 100 * u / hz / t, n, m, g }'
}

echo "PokerTH pid $peer on $DISPLAY, 6 seats, speed $speed, the human seat calls or checks, window $size"
player &
pids+=($!)
sleep "$warmup"
for i in $(seq "$windows"); do report "playing $i"; done
