#!/usr/bin/env bash
# Installs what is needed, builds, and starts Quimbral in the run folder on the
# delivered starting database.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

bash .ci/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel --target quimbral dravonel actualizaciones starting_database report_templates

run="$PWD/$build/bin"
# A first start gets a settings file naming the starting database, so it opens
# the main window instead of asking for a file. The automatic update check is
# off because the maker's address is still a placeholder.
if [ ! -f "$run/KVO.XML" ]; then
  cat > "$run/KVO.XML" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Varendal PATHBD="$run/" NAMEBD="velmora.db" NAMELIB="sqlite3.dll" CK_UPD="0"/>
XML
fi
cd "$run"
exec ./quimbral
