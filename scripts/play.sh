#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything, and plays on this machine: the reference
# server with demo accounts, three bot players at table 1 and the table client seated with them.
# Closing the window or Ctrl-C ends the game; the accounts stay in build/play/.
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

"$bin/zjh-bot" --port "$port" --accounts-file "$play/accounts.txt" --count "${ZJH_BOTS:-3}" --table 1 &
pids+=($!)

# The last demo account is the player's; the bots take the first ones.
seat=$(sed -n 10p "$play/accounts.txt")
id=${seat%%:*}
rest=${seat#*:}
password=${rest%% *}
# One launch argument: server address (32-bit form of 127.0.0.1), port, position (table 1), user
# id, password. The client runs in its own folder, where its data folders are.
(cd "$bin" && ./zjh-client "16777343|$port|6|$id|$password")
