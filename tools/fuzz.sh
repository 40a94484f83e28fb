#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each in turn.
#   tools/fuzz.sh [SECONDS] [TARGET ...]
# SECONDS per target (default 60); targets: packed_file text_file meter_replies settings_file
# panel_file workbook_template help_file toolbar_picture (default all). New inputs go to
# build-fuzz/corpus/TARGET, inputs that crash to build-fuzz/crashes/. A crash fixed is kept as a
# regression input in fuzz/reproducers/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(packed_file text_file meter_replies settings_file panel_file workbook_template
                                     help_file toolbar_picture)

tools/install-deps.sh --fuzz
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEPHIRAK_FUZZ=ON \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
# Leaks are reported; what system libraries keep for the whole run is suppressed by the targets
# themselves (tests/support/test_env.cpp).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" build-fuzz/crashes
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  "build-fuzz/fuzz_$t" "build-fuzz/corpus/$t" "fuzz/corpus/$t" ${dict[@]+"${dict[@]}"} \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/$t-"
done
