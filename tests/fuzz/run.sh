#!/usr/bin/env bash
# Builds the version block reader's fuzz target with clang and runs it for a
# bounded time; exits non-zero on a crash, a leak, a sanitizer report or a
# failed round trip (the input that did it is left in <builddir>/artifacts).
#
#   tests/fuzz/run.sh <builddir> [seconds]      default 60 s
#
# <builddir> is a build folder of its own (not the main one).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: run.sh <builddir> [seconds]}
seconds=${2:-60}

cmake -S "$here" -B "$build" -G Ninja \
      -DCMAKE_C_COMPILER="${CC:-clang}" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" >/dev/null
ninja -C "$build" -j3 fuzz_versionresource fuzz_seeds

corpus="$build/corpus"
mkdir -p "$corpus" "$build/artifacts"
"$build/fuzz_seeds" "$corpus"
"$build/fuzz_versionresource" "$corpus" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1
