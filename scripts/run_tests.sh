#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORL_BUILD_DIR:-$repo/build}
bash "$repo/scripts/setup.sh"
QUORL_BUILD_DIR=$build bash "$repo/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build" --output-on-failure -j "$jobs"
