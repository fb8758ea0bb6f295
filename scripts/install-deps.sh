#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and play.
# Idempotent: when everything is present it prints nothing and changes nothing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format git libx11-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # windows, painting, images, timers
  qt6-base-dev libgl-dev
  # sound
  libopenal-dev libsndfile1-dev libasound2-dev
  # live voice and video in the speaker slots
  libopus-dev libvpx-dev libv4l-dev
  # spoken calls of the default sounds, made at build time
  espeak-ng
  # Chinese fonts: the window's font, and a Song face the pictures are drawn with at build time
  fonts-arphic-uming fonts-wqy-microhei
  # server accounts: SQLite, or PostgreSQL shared by several servers (the tests start their own)
  libsqlite3-dev libsodium-dev libpq-dev postgresql
  # real-window checks
  xvfb xauth xdotool imagemagick
  # Debian packages of the client and the server: manual pages from --help, the packages' check
  help2man lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo "$0" "$@"
  fi
  echo "install-deps: these packages are missing and installing them needs root:" >&2
  echo "  ${missing[*]}" >&2
  echo "run this script as root (or install them with apt-get)." >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
