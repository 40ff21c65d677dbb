#!/usr/bin/env bash
# Configures and builds the project in a build folder outside the sources' tree
# of files under version control (default: build/, which git ignores).
#   QUORL_BUILD_DIR   the build folder (default: <repo>/build)
#   QUORL_CMAKE_ARGS  extra arguments for cmake's configure step
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORL_BUILD_DIR:-$repo/build}
jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck disable=SC2086
cmake -S "$repo" -B "$build" ${QUORL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs"
