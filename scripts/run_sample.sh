#!/usr/bin/env bash
# Installs what is missing, builds test_quorl_dll and runs it in a fresh copy
# of sample/ inside the build folder, then says where its output is.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORL_BUILD_DIR:-$repo/build}
bash "$repo/scripts/setup.sh"
QUORL_BUILD_DIR=$build bash "$repo/scripts/build.sh" >/dev/null
run=$build/sample-run
rm -rf "$run"
cp -r "$repo/sample" "$run"
status=0
(cd "$run" && "$build/driver/test_quorl_dll") || status=$?
echo "test_quorl_dll exited with status $status in $run"
echo "log: $run/test_log.txt"
echo "XML documents:"
ls "$run"/*.xml 2>/dev/null | sed 's/^/  /'
exit "$status"
