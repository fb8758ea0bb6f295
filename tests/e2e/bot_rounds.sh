#!/usr/bin/env bash
# Five bots play ROUNDS rounds against zjh-server. When about half are played the server is killed
# with SIGKILL, checked and restarted; the same bots find the new server by themselves and play the
# rest. Afterwards coins, stakes and second balances must add up to exactly what the demo accounts
# started with, and the database must pass its consistency check.
#
# usage: tests/e2e/bot_rounds.sh BIN_DIR [ROUNDS]
set -euo pipefail

bin=${1:?usage: bot_rounds.sh BIN_DIR [ROUNDS]}
rounds=${2:-1000}
work=$(mktemp -d)
server_pid=""
bots_pid=""
cleanup() {
  [ -n "$bots_pid" ] && kill "$bots_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill -9 "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$((20000 + RANDOM % 30000))
db=$work/accounts.db
expected=1000000 # ten demo accounts of 100000 coins

# Bots that think 0 ms act far faster than a person: the per-player request budgets are opened wide
# here, since what this test checks is the coins across a kill, not the limits.
printf '[limits]\nBetsPerSecond=100000\nRefusedPerSecond=100000\nChatsPerSecond=100000\nGiftsPerSecond=100000\n' \
  >"$work/settings.ini"

start_server() {
  "$bin/zjh-server" --port "$port" --db "$db" --settings "$work/settings.ini" "$@" >>"$work/demo.txt" \
    2>>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 300); do
    grep -q "serving:" "$work/server.log" 2>/dev/null && [ "$(grep -c serving: "$work/server.log")" -ge "$starts" ] && return
    sleep 0.1
  done
  echo "the server did not come up" >&2
  exit 1
}

ends() { grep -c "round ends" "$work/server.log" || true; }

# Sum of coins, stakes and second balances; fails when the consistency check fails.
total() {
  local out
  out=$("$bin/zjh-server" --db "$db" check) || { echo "consistency check failed: $out" >&2; exit 1; }
  echo "$out" | awk '/^coins|^stakes|^second balances/ {s += $NF} END {print s}'
}

# Waits until `ends` reaches $1 or the bots exit; fails when nothing moves for a minute.
wait_for_rounds() {
  local want=$1 last=-1 still=0
  while [ "$(ends)" -lt "$want" ]; do
    if ! kill -0 "$bots_pid" 2>/dev/null; then return; fi
    local now
    now=$(ends)
    if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; last=$now; fi
    if [ $still -ge 600 ]; then echo "no round ended for a minute" >&2; tail -20 "$work/server.log" >&2; exit 1; fi
    sleep 0.1
  done
}

begin=$(date +%s)
starts=1
start_server --demo-accounts
"$bin/zjh-bot" --port "$port" --accounts-file "$work/demo.txt" --count 5 --think-ms 0 --rounds "$rounds" \
  >"$work/bots1.log" 2>&1 &
bots_pid=$!
half=$((rounds / 2))
wait_for_rounds "$half"
kill -9 "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""
played=$(ends)
after_kill=$(total)
echo "killed the server with SIGKILL after $played rounds: coins + stakes + second balances = $after_kill"
[ "$after_kill" = "$expected" ] || { echo "expected $expected" >&2; exit 1; }

starts=2
start_server
wait_for_rounds "$rounds"
wait "$bots_pid" || { echo "the bots failed" >&2; tail -20 "$work/bots1.log" >&2; exit 1; }
bots_pid=""
kill "$server_pid"
wait "$server_pid" || { echo "the server did not stop cleanly" >&2; exit 1; }
server_pid=""
final=$(total)
played=$(ends)
echo "played $played rounds in $(($(date +%s) - begin)) s; coins + stakes + second balances = $final"
grep -q "stakes 0" <("$bin/zjh-server" --db "$db" check) || { echo "stakes left behind" >&2; exit 1; }
[ "$final" = "$expected" ] || { echo "expected $expected" >&2; exit 1; }
[ "$played" -ge "$rounds" ] || { echo "only $played of $rounds rounds" >&2; exit 1; }
if grep -qiE "sanitizer|runtime error" "$work/server.log"; then
  echo "the server reported an error" >&2
  exit 1
fi
echo "ok"
