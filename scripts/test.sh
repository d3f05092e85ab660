#!/usr/bin/env bash
# Installs what is needed, starts the print queue of the printing tests,
# builds everything and runs every test, as CI does.
# Usage: scripts/test.sh [build-folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

bash .ci/install-deps.sh
# A real print queue for the printing tests (they are skipped without one).
bash tests/report/start-cups.sh || echo "CUPS could not be started: the printer tests will be skipped"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLER_WERROR=ON
cmake --build "$build" --parallel
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
