#!/usr/bin/env bash
# Builds the C and the C++ consumer against libyamikaze and its development
# files installed under ROOT (a scratch root holding PREFIX, as dpkg -x or
# DESTDIR leaves it), once through pkg-config and once through CMake, and
# runs each: they must link libyamikaze.so.1 and convert the README's examples.
# Then the C, C++ and Python examples of docs/library.md, built as they stand.
# Usage: build_consumers.sh ROOT PREFIX LIBDIR   e.g. /tmp/root /usr lib/x86_64-linux-gnu
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 ROOT PREFIX LIBDIR" >&2; exit 2; }
root=$(realpath "$1")
prefix=$2
libdir=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "build_consumers: $*" >&2; exit 1; }

installed_lib=$root$prefix/$libdir
[ -f "$installed_lib/pkgconfig/yamikaze.pc" ] || fail "no yamikaze.pc under $installed_lib"
export LD_LIBRARY_PATH=$installed_lib

# Runs a consumer and checks that it names the library by its SONAME.
try() {
  readelf -d "$1" | grep -q 'NEEDED.*\[libyamikaze\.so\.1\]' || fail "$1 does not need libyamikaze.so.1"
  "$1" || fail "$1 failed"
}

echo "== through pkg-config"
# The sysroot puts the root before the .pc file's /usr paths; the search path
# is the root's alone, so nothing of this machine's own is found.
export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$installed_lib/pkgconfig
[ "$(pkg-config --modversion yamikaze)" != "" ] || fail "pkg-config does not know yamikaze"
read -ra flags <<<"$(pkg-config --cflags --libs yamikaze)"
cc -std=c11 -Wall -Wextra -Werror -o "$work/c_pc" "$here/consumer/consumer.c" "${flags[@]}"
c++ -std=c++20 -Wall -Wextra -Werror -o "$work/cpp_pc" "$here/consumer/consumer.cpp" "${flags[@]}"
try "$work/c_pc"
try "$work/cpp_pc"

echo "== the examples of docs/library.md, as they stand"
# C and C++ blocks compile warning-free, and those with a main link and run;
# the Python one runs against the library through ctypes.
mkdir "$work/examples"
/usr/bin/python3 "$here/code_blocks.py" "$work/examples" c,cpp,python "$here/../../docs/library.md" >"$work/examples.txt"
[ -s "$work/examples.txt" ] || fail "docs/library.md has no examples"
while read -r name; do
  source=$work/examples/$name program=$work/examples/${name%.*}
  case $name in
    *.c) compile=(cc -std=c11 -Wall -Wextra -Werror) ;;
    *.cpp) compile=(c++ -std=c++20 -Wall -Wextra -Werror) ;;
    *.py)
      /usr/bin/python3 "$source" >/dev/null || fail "docs/library.md's block $name failed"
      continue ;;
  esac
  if grep -q 'main(' "$source"; then
    "${compile[@]}" -o "$program" "$source" "${flags[@]}" || fail "docs/library.md's block $name does not build"
    "$program" >/dev/null || fail "docs/library.md's block $name failed"
  else
    "${compile[@]}" -c -o "$program.o" "$source" "${flags[@]}" || fail "docs/library.md's block $name does not compile"
  fi
done <"$work/examples.txt"
echo "$(wc -l <"$work/examples.txt") examples built and run"
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR

echo "== through CMake"
cmake -S "$here/consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$root$prefix" \
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >"$work/cmake.log" ||
  { cat "$work/cmake.log" >&2; fail "configuring the CMake consumer failed"; }
found=$(sed -n 's/^Yamikaze_DIR:PATH=//p' "$work/cmake/CMakeCache.txt")
case "$found" in "$root"/*) ;; *) fail "find_package(Yamikaze) found $found, not the root's" ;; esac
cmake --build "$work/cmake" >"$work/build.log" || { cat "$work/build.log" >&2; fail "building the CMake consumer failed"; }
try "$work/cmake/consumer_c"
try "$work/cmake/consumer_cpp"
echo "== both consumers, both ways: right"
