#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs every test: once with g++ (warnings are errors),
# then the Debian packages of that build (scripts/check-packages.sh), once under AddressSanitizer and
# UndefinedBehaviorSanitizer with clang, then each fuzzer for a bounded time. ZJH_SKIP_SANITIZERS=1 runs only the first pass; ZJH_FUZZ_SECONDS sets the fuzz time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Every tracked C++ file keeps the project's format (.clang-format).
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

jobs=$(nproc)
cmake -S . -B build -G Ninja -DZJH_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --timeout 300 -j"$jobs"
# The Debian packages from this build: lintian, and the unpacked client seated at the unpacked server.
scripts/check-packages.sh build

if [ "${ZJH_SKIP_SANITIZERS:-0}" = 1 ]; then exit 0; fi

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZJH_SANITIZE=ON -DZJH_FUZZ=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 600 -j"$jobs"

# The service fuzzer also has a build of its own, with libFuzzer's coverage but without the
# sanitizers, which make each of its request sequences cost five to nine times as much. It fuzzes
# there; every input it keeps is then played again under the sanitizers.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZJH_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_server_requests -j"$jobs"

# Each fuzzer starts from its seed corpus (if any) and runs for a bounded time.
seconds=${ZJH_FUZZ_SECONDS:-30}
shopt -s nullglob
for fuzzer in build-asan/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  seeds=tests/fuzz/corpus/${name#fuzz_}
  [ -d "$seeds" ] && cp "$seeds"/* "$work"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  # The service fuzzer plays long request sequences from the start (no growing length limit) and
  # knows the record codes.
  opts=()
  runner=$fuzzer
  time=$seconds
  if [ "$name" = fuzz_server_requests ]; then
    opts=(-max_len=2048 -len_control=0 -dict=tests/fuzz/server_requests.dict)
    runner=build-fuzz/fuzz/$name
    # The last quarter of its time goes to playing the inputs again under the sanitizers.
    time=$(( seconds * 3 / 4 > 0 ? seconds * 3 / 4 : 1 ))
  fi
  "$runner" "${opts[@]}" -max_total_time="$time" -print_final_stats=1 "$work" 2>"$work.log" || { tail -40 "$work.log"; exit 1; }
  # The rate over the whole run, and how long the inputs it kept grew.
  runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$work.log")
  rate=$(awk '/^stat::average_exec_per_sec:/ { print $2 }' "$work.log")
  find "$work" -type f -printf '%s\n' | awk -v name="$name" -v runs="${runs:-0}" -v rate="${rate:-0}" \
    '{ n++; sum += $1; if ($1 > max) max = $1 } END { printf "%s: %d executions, %d a second; %d inputs kept, %d bytes on average, %d at most\n", name, runs, rate, n, n ? sum / n : 0, max }'
  if [ "$runner" != "$fuzzer" ]; then
    "$fuzzer" -runs=0 -max_len=2048 "$work" 2>"$work.log" || { tail -40 "$work.log"; exit 1; }
    echo "$name: every input kept played again under the sanitizers ($(grep -o 'cov: [0-9]* ft: [0-9]*' "$work.log" | tail -1))"
  fi
  rm -rf "$work" "$work.log"
done
echo "all tests passed"
