#!/usr/bin/env bash
# Builds the Debian packages zjh-client and zjh-server from a Release build of their own, with
# Debian's hardening flags, and checks them with lintian (any error fails).
#
#   scripts/package.sh [BUILD-FOLDER]      default build-pkg/; the packages land in it
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
out=${1:-build-pkg}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Packaging installs only what the packages hold: it need not build the tests and demonstrations.
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$out" -j"$(nproc)" \
  --target zjh-client giftplayer zjh-server zjh-bot zjh_install_files zjh_package_files
rm -f "$out"/zjh-*.deb
(cd "$out" && cpack -G DEB >/dev/null)

lintian --fail-on error "$out"/zjh-*.deb
ls "$out"/zjh-*.deb
