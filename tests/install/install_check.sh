#!/usr/bin/env bash
# The installed package as a user meets it: install into a fresh prefix and
# move it elsewhere, then build the README's example against it with
# find_package and with pkg-config, and run both and the installed tools on
# the data installed beside the library (no QUORL_DATA_DIR).
#   bash install_check.sh BUILD_FOLDER WORK_FOLDER CXX_COMPILER SOURCE_FOLDER
set -euo pipefail
build=$1 work=$2 cxx=$3 source=$4
fail() { echo "install check: $*" >&2; exit 1; }
unset QUORL_DATA_DIR

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/installed" >"$work/install.log"
mv "$work/installed" "$work/moved"
prefix=$work/moved

# Only the public headers, and the shared library with its version.
headers=$(cd "$prefix/include" && find . -type f | sort | tr '\n' ' ')
[ "$headers" = "./quorl/analyzer.h ./quorl/api.h ./quorl/quorl_dll.h ./quorl/status.h ./quorl/types.h ./quorl/version.h " ] \
  || fail "installed headers: $headers"
cmp -s "$source/analysis/quorl_dll.h" "$prefix/include/quorl/quorl_dll.h" || fail "quorl_dll.h is not the interface header"
readelf -d "$prefix/lib/lib__quorl_dll.so.1.0.0" | grep -q 'SONAME.*\[lib__quorl_dll\.so\.1\]' \
  || fail "no SONAME lib__quorl_dll.so.1"
[ "$(readlink "$prefix/lib/lib__quorl_dll.so")" = lib__quorl_dll.so.1 ] || fail "lib__quorl_dll.so is no link to .so.1"
[ -f "$prefix/share/quorl/dict.txt" ] || fail "no data in share/quorl"
[ ! -e "$prefix/share/quorl/quorl_lexicon.cache" ] || fail "the lexicon cache was installed"
[ -f "$prefix/share/doc/quorl/README.md" ] || fail "no README"

# The example with find_package, and the package's data folder variable.
cmake -S "$source/tests/install/example" -B "$work/with-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log"
cmake --build "$work/with-cmake" >"$work/build.log"
mkdir -p "$work/probe"
cat >"$work/probe/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(probe NONE)
find_package(quorl 1.0 CONFIG REQUIRED)
file(WRITE "${CMAKE_BINARY_DIR}/found.txt" "${quorl_VERSION} ${quorl_DATA_DIR}")
CMAKE
cmake -S "$work/probe" -B "$work/probe/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
[ "$(cat "$work/probe/build/found.txt")" = "1.0.0 $prefix/share/quorl" ] \
  || fail "find_package gave: $(cat "$work/probe/build/found.txt")"

# The example with pkg-config, which finds the moved prefix from quorl.pc's own place.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
"$cxx" -std=c++17 "$source/tests/install/example/example.cpp" $(pkg-config --cflags --libs quorl) \
       -Wl,-rpath,"$(pkg-config --variable=libdir quorl)" -o "$work/with-pkg-config"
[ "$(realpath "$(pkg-config --variable=datadir quorl)")" = "$(realpath "$prefix/share/quorl")" ] \
  || fail "quorl.pc's datadir is $(pkg-config --variable=datadir quorl)"

"$work/with-cmake/example" >"$work/cmake.out" || fail "the find_package example failed: $(cat "$work/cmake.out")"
"$work/with-pkg-config" >"$work/pkg-config.out" || fail "the pkg-config example failed"
cmp -s "$work/cmake.out" "$work/pkg-config.out" || fail "the two examples differ"
# One line per word of 我爱北京。: word/tag, head, relation.
[ "$(grep -c '^[^ /]*/[a-z]* -\?[0-9] [a-z:]*$' "$work/cmake.out")" = 4 ] \
  || fail "the example printed: $(cat "$work/cmake.out")"

# The tools find the library and the data beside them.
"$prefix/bin/quorl" --version | grep -qx "data folder: $(realpath "$prefix")/share/quorl" \
  || fail "quorl reads $("$prefix/bin/quorl" --version | tail -1)"
echo '我爱北京。' | "$prefix/bin/quorl" | grep -qx '# text = 我爱北京。' || fail "quorl on a sentence"
mkdir -p "$work/run"
cp "$source/sample/test.txt" "$source/sample/quorl_modules_to_do.conf" "$work/run/"
(cd "$work/run" && "$prefix/bin/test_quorl_dll") || fail "the installed driver failed"
"$prefix/bin/quorl_logcheck" "$work/run/test_log.txt" >/dev/null || fail "the installed driver's log does not check"

rm -rf "$work"
echo "install check: the package installs, moves, builds with find_package and pkg-config, and runs"
