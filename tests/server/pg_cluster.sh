#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for tests: trust authentication, no TCP, its socket in DIR.
#
#   pg_cluster.sh start DIR [WATCH_PID]  makes DIR, starts the cluster and prints its address
#                                        (postgresql://...); with WATCH_PID, a watcher stops the
#                                        cluster and removes DIR once that process is gone, so that
#                                        a test that crashes leaves nothing running
#   pg_cluster.sh stop DIR               stops the cluster and removes DIR
#
# ZJH_PG_DURABLE=1 keeps PostgreSQL's writes durable (for benchmarks); tests go without.
#
# initdb refuses to run as root, so as root the cluster belongs to the user nobody. Exit status 3
# means PostgreSQL is not installed.
set -euo pipefail

bin=${ZJH_PG_BIN:-/usr/lib/postgresql/15/bin}
cmd=${1:?usage: pg_cluster.sh start|stop DIR [WATCH_PID]}
dir=${2:?usage: pg_cluster.sh start|stop DIR [WATCH_PID]}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case $cmd in
start)
  if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "PostgreSQL is not installed ($bin/initdb missing; scripts/install-deps.sh installs it)" >&2
    exit 3
  fi
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$dir"
    as_owner test -w "$dir" || { echo "the user nobody cannot reach $dir (a folder above it is closed)" >&2; exit 1; }
  fi
  # nobody's home does not exist: run from a folder it can read.
  cd "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -A trust -U zjh --no-sync -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # Only the socket in DIR: nothing listens on a port. Durability is of no use to a test; a
  # benchmark asks for it with ZJH_PG_DURABLE=1.
  options="-k $dir -c listen_addresses="
  [ -z "${ZJH_PG_DURABLE:-}" ] && options+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$options" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  if [ -n "${3:-}" ]; then
    watched=$3
    setsid bash -c "while kill -0 $watched 2>/dev/null; do sleep 1; done; '$0' stop '$dir'" \
      </dev/null >/dev/null 2>&1 &
  fi
  echo "postgresql://zjh@/postgres?host=$dir"
  ;;
stop) stop ;;
*)
  echo "usage: pg_cluster.sh start|stop DIR [WATCH_PID]" >&2
  exit 2
  ;;
esac
