#!/usr/bin/env bash
# The seated client against the reference server under Xvfb, beside an empty Qt window started the
# same way: start to window mapped (ms), resident memory at the table after the idle spell and 2 s
# after mapping (MB), CPU while seated with no round being played (% of one core).
#
# usage: bench/client/client_start.sh [BUILD_DIR] [IDLE_SECONDS] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
idle=${2:-60}
runs=${3:-5}
bin=$build/bin
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY=:$((90 + RANDOM % 100))
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1

port=$((20000 + RANDOM % 30000))
"$bin/zjh-server" --port "$port" --db "$work/accounts.db" --demo-accounts >"$work/accounts.txt" 2>"$work/server.log" &
pids+=($!)
for _ in $(seq 100); do [ "$(wc -l <"$work/accounts.txt")" -ge 10 ] && break; sleep 0.1; done
seat=$(sed -n 1p "$work/accounts.txt")
id=${seat%%:*}
rest=${seat#*:}
password=${rest%% *}

# CPU seconds (user + system) of a process, from /proc.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$1/stat"; }
rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

measure() { # name, command...
  local name=$1
  shift
  local times=() pid=""
  for run in $(seq "$runs"); do
    out=$("$build/bench/bench_map_wait" -- "$@")
    pid=${out##* pid }
    times+=("$(echo "$out" | awk '{print $2}')")
    if [ "$run" -lt "$runs" ]; then kill "$pid"; wait "$pid" 2>/dev/null || true; sleep 0.5; fi
  done
  pids+=("$pid")
  sleep 2
  # Memory is read twice: soon after mapping, while the sound output is still open from loading,
  # and after the idle spell, by which time a quiet client has closed it.
  local c0 c1 early
  early=$(rss "$pid")
  c0=$(cpu "$pid")
  sleep "$idle"
  c1=$(cpu "$pid")
  # The server checks a password in full only at an account's first login; later logins of the
  # same account are recognised at once. The first start shows the wait for that check.
  local sorted
  sorted=$(printf '%s\n' "${times[@]:1}" | sort -n | tr '\n' ' ')
  printf '%-14s mapped ms: first login %s | later logins (min..max of %d): %s| RSS %s MB (%s MB 2 s after mapping) | idle CPU %.3f %% of a core over %s s\n' \
    "$name" "${times[0]}" "$((runs - 1))" "$sorted" "$(rss "$pid")" "$early" \
    "$(echo "$c0 $c1 $idle" | awk '{print 100 * ($2 - $1) / $3}')" "$idle"
  kill "$pid"
}

measure "empty window" "$build/bench/bench_empty_window"
(cd "$bin" && measure "zjh-client" ./zjh-client "16777343|$port|6|$id|$password")
