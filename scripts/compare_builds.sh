#!/usr/bin/env bash
# Runs the driver with our library and with another build of it on the same
# text, and compares the two logs test by test (quorl_logcheck --compare):
# for each of the ten tests, "same (N items)" or the first item that differs.
#   bash scripts/compare_builds.sh OTHER_LIBRARY [FOLDER]
# FOLDER (default sample/) holds test.txt, and may hold the module list
# quorl_modules_to_do.conf (else the sample's is used). Only the driver and
# the checker are built: ours in build/ (QUORL_BUILD_DIR), the other's in
# build-other/ (QUORL_OTHER_BUILD_DIR). The two runs are left in
# build-other/compare/ours and build-other/compare/other.
# Exit status: quorl_logcheck's (0 the same, 1 something differs, 2 a log
# unreadable), or 2 when the library or the folder is not there.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: bash scripts/compare_builds.sh OTHER_LIBRARY [FOLDER]" >&2
  exit 2
fi
[ -f "$1" ] || { echo "compare_builds: no library file $1" >&2; exit 2; }
other_library=$(realpath "$1")
folder=${2:-$repo/sample}
[ -f "$folder/test.txt" ] || { echo "compare_builds: no test.txt in $folder" >&2; exit 2; }
folder=$(cd "$folder" && pwd)
modules=$folder/quorl_modules_to_do.conf
[ -f "$modules" ] || modules=$repo/sample/quorl_modules_to_do.conf
ours=${QUORL_BUILD_DIR:-$repo/build}
theirs=${QUORL_OTHER_BUILD_DIR:-$repo/build-other}
jobs=$(nproc 2>/dev/null || echo 2)

echo "compare_builds: building the driver and the checker for our library in $ours"
cmake -S "$repo" -B "$ours" >/dev/null
cmake --build "$ours" --target test_quorl_dll quorl_logcheck -j "$jobs" >/dev/null
echo "compare_builds: building the driver for $other_library in $theirs"
cmake -S "$repo" -B "$theirs" -DQUORL_LIBRARY="$other_library" -DQUORL_BUILD_TESTS=OFF >/dev/null
cmake --build "$theirs" --target test_quorl_dll quorl_logcheck -j "$jobs" >/dev/null

runs=$theirs/compare
for side in ours other; do
  rm -rf "${runs:?}/$side"
  mkdir -p "$runs/$side"
  cp "$folder/test.txt" "$runs/$side/"
  cp "$modules" "$runs/$side/quorl_modules_to_do.conf"
done
status=0
(cd "$runs/ours" && "$ours/driver/test_quorl_dll") || status=$?
echo "compare_builds: our driver exited with status $status in $runs/ours"
status=0
(cd "$runs/other" && "$theirs/driver/test_quorl_dll") || status=$?
echo "compare_builds: the other driver exited with status $status in $runs/other"
exec "$theirs/tools/quorl_logcheck" --compare "$runs/ours/test_log.txt" "$runs/other/test_log.txt"
