#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything, and plays on this machine: the reference
# server with demo accounts, and five bot players at table 1. The sixth seat is left for the table
# client once it is part of the build. Ctrl-C ends the game; the accounts stay in build/play/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"

bin=build/bin
play=build/play
mkdir -p "$play"
port=${ZJH_PORT:-41101}

pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT INT TERM

# The demo accounts get fresh passwords on every start; the server prints them, one a line.
"$bin/zjh-server" --port "$port" --db "$play/accounts.db" --demo-accounts >"$play/accounts.txt" &
pids+=($!)
for _ in $(seq 100); do
  [ "$(wc -l <"$play/accounts.txt")" -ge 10 ] && break
  sleep 0.1
done
[ "$(wc -l <"$play/accounts.txt")" -ge 10 ] || { echo "play: the server did not start" >&2; exit 1; }

"$bin/zjh-bot" --port "$port" --accounts-file "$play/accounts.txt" --count 5 --table 1 &
pids+=($!)

seat=$(sed -n 6p "$play/accounts.txt")
if [ -x "$bin/zjh" ]; then
  id=${seat%%:*}
  rest=${seat#*:}
  password=${rest%% *}
  # One launch argument: server address (32-bit form of 127.0.0.1), port, position, id, password.
  (cd "$bin" && ./zjh "16777343|$port|6|$id|$password")
else
  echo "play: five bots are playing at table 1; the table client is not part of the build yet." >&2
  echo "play: a free account for a sixth seat: ${seat%% *}. Ctrl-C ends the game." >&2
  wait
fi
