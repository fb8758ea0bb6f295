#!/usr/bin/env bash
# SERVERS zjh-servers share one PostgreSQL database, each serving its own table with bots at it.
# While the bots play, a bot seated at the first server all along is tried at the second with the
# same account and must be refused. When about half the rounds are played, server VICTIM is killed with SIGKILL: coins,
# stakes and second balances must still add up to exactly what the demo accounts started with. The
# victim is started again, takes its table back, gives back the stakes of its cut round, and its
# bots play on. At the end the sum is the same again and no stake is left.
#
# usage: tests/e2e/multi_server.sh BIN_DIR [SERVERS] [ROUNDS] [VICTIM]
set -euo pipefail

bin=${1:?usage: multi_server.sh BIN_DIR [SERVERS] [ROUNDS] [VICTIM]}
servers=${2:-2}
rounds=${3:-300}
victim=${4:-$servers}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
chmod 711 "$work" # the cluster's owner, when run as root, must reach its folder inside
declare -a server_pid port bots_pid
holder_pid=""
cleanup() {
  for p in "${bots_pid[@]}" "${server_pid[@]}" "$holder_pid"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null || true; done
  "$here/../server/pg_cluster.sh" stop "$work/pg" || true
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

status=0
db=$("$here/../server/pg_cluster.sh" start "$work/pg" $$) || status=$?
if [ $status -eq 3 ]; then
  echo "skipped: PostgreSQL is not installed"
  exit 3 # ctest counts the test as skipped
fi
[ $status -eq 0 ] || { echo "the test cluster did not start" >&2; exit 1; }

expected=1000000 # ten demo accounts of 100000 coins
# The last demo account is the one tried at two servers.
per_server=$((9 / servers))
[ "$per_server" -gt 4 ] && per_server=4
base=$((20000 + RANDOM % 30000))
printf '[limits]\nBetsPerSecond=100000\nRefusedPerSecond=100000\nChatsPerSecond=100000\nGiftsPerSecond=100000\n' \
  >"$work/settings.ini"

# start_server I [OPTIONS]: server I serves table I on its own ports and waits until it serves.
start_server() {
  local i=$1
  shift
  local starts
  starts=$(($(grep -c "serving:" "$work/server$i.log" 2>/dev/null || true) + 1))
  "$bin/zjh-server" --port "${port[$i]}" --db "$db" --tables "$i-$i" --settings "$work/settings.ini" "$@" \
    >>"$work/demo$i.txt" 2>>"$work/server$i.log" &
  server_pid[$i]=$!
  for _ in $(seq 300); do
    [ "$(grep -c "serving:" "$work/server$i.log" 2>/dev/null || true)" -ge "$starts" ] && return
    sleep 0.1
  done
  echo "server $i did not come up" >&2
  cat "$work/server$i.log" >&2
  exit 1
}

ends() { grep -c "round ends" "$work/server$1.log" || true; }

total() {
  local out
  out=$("$bin/zjh-server" --db "$db" check) || { echo "consistency check failed: $out" >&2; exit 1; }
  echo "$out" | awk '/^coins|^stakes|^second balances/ {s += $NF} END {print s}'
}

wait_for_rounds() {
  local i=$1 want=$2 last=-1 still=0
  while [ "$(ends "$i")" -lt "$want" ]; do
    kill -0 "${bots_pid[$i]}" 2>/dev/null || return 0
    local now
    now=$(ends "$i")
    if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; last=$now; fi
    if [ $still -ge 600 ]; then echo "no round ended at server $i for a minute" >&2; tail -20 "$work/server$i.log" >&2; exit 1; fi
    sleep 0.1
  done
}

begin=$(date +%s)
for i in $(seq "$servers"); do port[$i]=$((base + 10 * i)); done
start_server 1 --demo-accounts
for i in $(seq 2 "$servers"); do start_server "$i"; done
for i in $(seq "$servers"); do
  sed -n "$(((i - 1) * per_server + 1)),$((i * per_server))p" "$work/demo1.txt" >"$work/bots$i.txt"
  "$bin/zjh-bot" --port "${port[$i]}" --table "$i" --accounts-file "$work/bots$i.txt" --think-ms 0 \
    --rounds "$rounds" >"$work/bots$i.log" 2>&1 &
  bots_pid[$i]=$!
done
for i in $(seq "$servers"); do wait_for_rounds "$i" 5; done

# An account seated at server 1 is refused at server 2.
tail -1 "$work/demo1.txt" >"$work/holder.txt"
intruder=$(cut -d: -f1 "$work/holder.txt")
"$bin/zjh-bot" --port "${port[1]}" --accounts-file "$work/holder.txt" --think-ms 0 >"$work/holder.log" 2>&1 &
holder_pid=$!
for _ in $(seq 300); do
  grep -q "login: user $intruder " "$work/server1.log" && break
  sleep 0.1
done
timeout 10 "$bin/zjh-bot" --port "${port[2]}" --table 2 --accounts-file "$work/holder.txt" --think-ms 0 \
  --rounds 1 >"$work/intruder.log" 2>&1 || true
grep -q "seated at another server: user $intruder " "$work/server2.log" ||
  { echo "server 2 did not refuse user $intruder, seated at server 1" >&2; tail "$work/server2.log" >&2; exit 1; }
if grep -q "login: user $intruder " "$work/server2.log"; then
  echo "user $intruder was seated at servers 1 and 2 at once" >&2
  exit 1
fi
grep -q "session ends.*user $intruder " "$work/server1.log" &&
  { echo "user $intruder left server 1 during the check" >&2; exit 1; }
kill "$holder_pid"
wait "$holder_pid" || true
holder_pid=""

wait_for_rounds "$victim" $((rounds / 2))
kill -0 "${bots_pid[$victim]}" 2>/dev/null ||
  { echo "the bots of server $victim finished before the kill; give more ROUNDS" >&2; exit 1; }
kill -9 "${server_pid[$victim]}"
wait "${server_pid[$victim]}" 2>/dev/null || true
server_pid[$victim]=""
after_kill=$(total)
echo "killed server $victim of $servers after $(ends "$victim") rounds with" \
  "$("$bin/zjh-server" --db "$db" check | awk '/^stakes/ {print $NF}') coins staked:" \
  "coins + stakes + second balances = $after_kill"
[ "$after_kill" = "$expected" ] || { echo "expected $expected" >&2; exit 1; }

start_server "$victim"
for i in $(seq "$servers"); do
  wait_for_rounds "$i" "$rounds"
  wait "${bots_pid[$i]}" || { echo "the bots of server $i failed" >&2; tail -20 "$work/bots$i.log" >&2; exit 1; }
  bots_pid[$i]=""
done
for i in $(seq "$servers"); do
  kill "${server_pid[$i]}"
  wait "${server_pid[$i]}" || { echo "server $i did not stop cleanly" >&2; exit 1; }
  server_pid[$i]=""
done
final=$(total)
echo "played $(for i in $(seq "$servers"); do printf '%s ' "$(ends "$i")"; done)rounds in $(($(date +%s) - begin)) s;" \
  "coins + stakes + second balances = $final"
grep -q "stakes 0" <("$bin/zjh-server" --db "$db" check) || { echo "stakes left behind" >&2; exit 1; }
[ "$final" = "$expected" ] || { echo "expected $expected" >&2; exit 1; }
if grep -qiE "sanitizer|runtime error" "$work"/server*.log; then
  echo "a server reported an error" >&2
  exit 1
fi
echo "ok"
