#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, as a package build does, and checks what the installed
# programs need: the client runs from the launcher on the path, its folder holds the client, the
# gift player and every data folder the build writes beside the client (and nothing else), the menu
# entry names its icon, the server's unit starts the installed server with the installed settings.
# Needs no root and changes nothing outside the scratch folder.
set -euo pipefail
build=$1 appsrc=$2 prefix=$3 appdir=$4 unitdir=$5 sysconfdir=$6 folders=$7 version=$8 gamesdir=$9 help2man=${10:-}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "install_layout: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" >/dev/null
top=$root$prefix
app=$top/$appdir

# The launcher runs the client in its own folder, also when called through a link from elsewhere.
ln -s "$top/$gamesdir/zjh-client" "$root/elsewhere"
for launcher in "$top/$gamesdir/zjh-client" "$root/elsewhere"; do
  out=$(cd / && "$launcher" --version) || fail "$launcher --version failed"
  [ "$out" = "zjh-client $version" ] || fail "$launcher --version said \"$out\""
done
for program in zjh-server zjh-bot; do
  out=$("$top/bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version said \"$out\""
done

# The client's folder: exactly the two programs and the data folders, each with the files the build
# wrote beside the client.
expected=$(printf '%s\n' zjh-client tovanixflash.exe ${folders//;/ } | sort)
actual=$(ls -A "$app" | sort)
[ "$expected" = "$actual" ] || fail "the client's folder holds \"$actual\", not \"$expected\""
for folder in $(cd "$appsrc" && find . -mindepth 1 -maxdepth 1 -type d | sort); do
  [ -d "$app/$folder" ] || fail "data folder $folder of the build is not installed"
  diff <(cd "$appsrc/$folder" && find . -type f | sort) <(cd "$app/$folder" && find . -type f | sort) \
    >/dev/null || fail "data folder $folder differs from the build's"
done
[ -x "$app/tovanixflash.exe" ] || fail "no gift player beside the client"

# The menu entry and its icons.
desktop=$top/share/applications/zjh-client.desktop
grep -qx 'Name=诈金花' "$desktop" || fail "the menu entry does not name the game 诈金花"
grep -qx 'Exec=zjh-client' "$desktop" || fail "the menu entry does not start zjh-client"
grep -q '^Categories=.*Game;' "$desktop" || fail "the menu entry is not under Games"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for side in 16 32 48 64 128 256; do
  png=$top/share/icons/hicolor/${side}x${side}/apps/$icon.png
  [ -f "$png" ] || fail "no ${side}x${side} icon $icon.png"
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$size" = "${side}x${side}" ] || fail "icon ${side}x${side} is $size"
done

# Manual pages, when the build could write them.
if [ -n "$help2man" ]; then
  for program in zjh-client zjh-server zjh-bot; do
    page=$top/share/man/man6/$program.6.gz
    gzip -dc "$page" | grep -q '^\.SH NAME' || fail "no manual page $program.6.gz with a NAME"
  done
fi

# The service: its unit starts the installed server on the installed settings, which load.
unit=$root$unitdir/zjh-server.service
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
server=${exec_start%% *}
[ -x "$root$server" ] || fail "the unit starts $server, which is not installed"
settings=$(sed -n 's/.*--settings \([^ ]*\).*/\1/p' <<<"$exec_start")
[ "$settings" = "$sysconfdir/zjh/zjh-server.ini" ] || fail "the unit reads settings $settings"
err=$("$root$server" --settings "$root$settings" --db "$root/none.db" check 2>&1 || true)
grep -q '^zjh-server: no database' <<<"$err" || fail "the installed settings do not load: $err"
[ -f "$root$sysconfdir/default/zjh-server" ] || fail "no $sysconfdir/default/zjh-server"
echo "install_layout: the installed client, server, menu entry, icons and service are in place"
