#!/usr/bin/env bash
# Builds the Debian packages from the test command's build, checks them with lintian, unpacks them
# into a scratch folder (nothing on the machine changes) and seats the unpacked client at a table
# of the unpacked server under Xvfb: the packages hold a game that runs.
#
#   scripts/check-packages.sh [BUILD-FOLDER]      default build/; the packages land in it
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# The packages install under /usr; the prefix changes what is installed where, nothing compiled.
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -UZJH_SYSTEMD_UNIT_DIR >/dev/null
cmake --build "$build" -j"$(nproc)" \
  --target zjh-client giftplayer zjh-server zjh-bot zjh_install_files zjh_package_files
rm -f "$build"/zjh-*.deb
(cd "$build" && cpack -G DEB >/dev/null)
lintian --fail-on error "$build"/zjh-*.deb

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
root=$work/root
for deb in "$build"/zjh-*.deb; do dpkg-deb -x "$deb" "$root"; done
"$root/usr/games/zjh-client" --version
"$root/usr/bin/zjh-server" --version >/dev/null
"$root/usr/bin/zjh-bot" --version >/dev/null

port=$((20000 + RANDOM % 25000))
"$root/usr/bin/zjh-server" --port "$port" --db "$work/accounts.db" --demo-accounts >"$work/accounts.txt" \
  2>"$work/server.log" &
pids+=($!)
for _ in $(seq 300); do
  [ "$(wc -l <"$work/accounts.txt")" -ge 10 ] && break
  sleep 0.1
done
seat=$(sed -n 10p "$work/accounts.txt")
id=${seat%%:*}
rest=${seat#*:}
password=${rest%% *}
# A display of its own, started here so that its process can be ended with the others (xvfb-run
# would leave it and the client behind when killed).
display=
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  display=:$n
  break
done
[ -n "$display" ] || { echo "check-packages: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
# A home of its own: the client keeps the user's settings there. The launcher execs the client.
DISPLAY=$display HOME=$work/home "$root/usr/games/zjh-client" "16777343|$port|6|$id|$password" \
  >"$work/client.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  grep -q "room: user $id from" "$work/server.log" && break
  sleep 0.1
done
if ! grep -q "login: user $id from" "$work/server.log" || ! grep -q "room: user $id from" "$work/server.log"; then
  echo "check-packages: the unpacked client did not sit at the unpacked server's table" >&2
  tail -5 "$work/server.log" "$work/client.log" >&2
  exit 1
fi
echo "check-packages: $(cd "$build" && ls zjh-*.deb | tr '\n' ' ')pass lintian; the unpacked client sat at table 1"
