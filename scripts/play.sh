#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds what a game needs, and plays on this machine: the reference
# server with demo accounts, three bot players at table 1 and the table client seated with them.
# The server and the bots log to build/play/, where the accounts stay too. Closing the window,
# Ctrl-C or SIGTERM ends the game and everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Configured as scripts/test.sh configures it, so that both scripts share build/ as it is.
started=$SECONDS
cmake -S . -B build -G Ninja -DZJH_WERROR=ON >/dev/null
# Only what a game needs: the client with the default installation and the gift player beside it,
# the server and the bots. The tests and benchmarks are scripts/test.sh's.
cmake --build build -j"$(nproc)" --target zjh-client zjh_install_files giftplayer zjh-server zjh-bot
echo "play: built in $((SECONDS - started)) s"

bin=build/bin
play=build/play
mkdir -p "$play"
port=${ZJH_PORT:-41101}

pids=()
# Asks every program started here to end (the client logs out, the bots leave the table, the server
# gives back the stakes of a round cut short), and kills what is still there a few seconds later.
stop() {
  trap - EXIT INT TERM
  [ ${#pids[@]} -eq 0 ] && return
  kill "${pids[@]}" 2>/dev/null || true
  (sleep 5 && kill -KILL "${pids[@]}" 2>/dev/null) &
  local watchdog=$!
  wait "${pids[@]}" 2>/dev/null || true
  kill "$watchdog" 2>/dev/null || true
}
trap stop EXIT
# A signal ends the script; leaving runs stop. Bash runs these even while it waits for the client.
trap 'exit 130' INT
trap 'exit 143' TERM

# The demo accounts get fresh passwords on every start; the server prints them, one a line.
"$bin/zjh-server" --port "$port" --db "$play/accounts.db" --demo-accounts >"$play/accounts.txt" \
  2>"$play/server.log" &
server=$!
pids+=("$server")
for _ in $(seq 300); do
  [ "$(wc -l <"$play/accounts.txt")" -ge 10 ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ "$(wc -l <"$play/accounts.txt")" -lt 10 ]; then
  echo "play: the server did not start; its log, $play/server.log, ends with:" >&2
  tail -5 "$play/server.log" >&2
  exit 1
fi

# ZJH_SPEAK=1: the first bot takes a speaker slot and talks (a line spoken by espeak-ng, looped).
speak=()
if [ "${ZJH_SPEAK:-0}" = 1 ]; then
  espeak-ng -v cmn -s 150 -w "$play/speech.wav" "大家好，欢迎来玩诈金花。祝各位好运！" 2>/dev/null ||
    espeak-ng -w "$play/speech.wav" "Hello everybody, welcome to the table. Good luck!"
  speak=(--speak "$play/speech.wav")
fi
"$bin/zjh-bot" --port "$port" --accounts-file "$play/accounts.txt" --count "${ZJH_BOTS:-3}" --table 1 \
  "${speak[@]}" >"$play/bots.log" 2>&1 &
pids+=($!)

# The last demo account is the player's; the bots take the first ones.
seat=$(sed -n 10p "$play/accounts.txt")
id=${seat%%:*}
rest=${seat#*:}
password=${rest%% *}
name=${rest#* }
echo "play: the server logs to $play/server.log, the bots to $play/bots.log"
echo "play: you play account $id ($name), password $password, at table 1 with the bots"
echo "play: each round, press 开始 (start) within 15 s of the bots getting ready, or you watch that round"
echo "play: (you keep your seat; after 5 minutes without 开始 the table asks whether you want to sit again)"
echo "play: close the window or press Ctrl-C to end the game"

# One launch argument: server address (32-bit form of 127.0.0.1), port, position (table 1), user
# id, password. The client runs in its own folder, where its data folders are. It runs in the
# background so that a signal reaches the trap above while the script waits for it.
(cd "$bin" && exec ./zjh-client "16777343|$port|6|$id|$password") &
client=$!
pids+=("$client")
wait "$client"
