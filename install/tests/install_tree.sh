#!/bin/bash
# `cmake --install` into a prefix of its own: the programs run by their bare
# names with the prefix on PATH, as the README's examples call them; the
# library's examples build outside the tree against it, with CMake
# (find_package) and with pkg-config, also once the tree has moved. Then
# the .deb holds the same tree under /usr, and a build against it unpacked.
# Usage: install_tree.sh "" BUILD_DIR OUTSIDE_PROJECT EXAMPLES CC CXX
source "$(dirname "$0")/../../scripts/e2e.sh"
build=$2
outside=$3
examples=$4
cc=$5
cxx=$6
prefix=$scratch/prefix
for tool in pkg-config dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || skip "no $tool on this machine (scripts/install-packages installs it)"
done

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || fatal "cmake --install: $(tail -n 5 "$scratch/install.log")"
for file in bin/cyclebench bin/speckview bin/sampledump bin/samplestream bin/streamtest bin/prngreport \
            include/streamtest.h include/streamtest.hpp lib/libstreamtest.so lib/pkgconfig/streamtest.pc \
            lib/cmake/streamtest/streamtest-config.cmake lib/cmake/streamtest/streamtest-config-version.cmake; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done

# The README's lines, by bare name.
[ "$(PATH=$prefix/bin:$PATH samplestream pd_rand --bytes 16 | od -An -tx1)" = " 00 18 00 80 18 00 80 c1 00 86 c1 60 80 c1 00 28" ] ||
    fail "samplestream by its bare name"
PATH=$prefix/bin:$PATH streamtest crt_rand_asm --to 1MiB >"$scratch/streamtest.out" 2>&1 ||
    fail "streamtest by its bare name: $(cat "$scratch/streamtest.out")"
grep -q '^fails at 2^20 bytes (1 MiB): ' "$scratch/streamtest.out" || fail "streamtest: $(cat "$scratch/streamtest.out")"
# prngreport finds the programs beside it.
PATH=$prefix/bin:$PATH prngreport --battery none --practrand none crt_rand_asm >"$scratch/report.out" 2>&1 ||
    fail "prngreport by its bare name: $(tail -n 5 "$scratch/report.out")"

# run_examples WHAT DIR [ENV...]: the two examples built in DIR, to 2 MiB.
run_examples() {
    local what=$1 dir=$2
    shift 2
    env "$@" "$dir/xorshift32" 2 >"$scratch/c.out" 2>&1 || fail "$what: xorshift32: $(tail -n 3 "$scratch/c.out")"
    grep -q '^verdict: FAILED, tested to 1048576 bytes$' "$scratch/c.out" || fail "$what: xorshift32: $(tail -n 3 "$scratch/c.out")"
    env "$@" "$dir/mt19937" 2 >"$scratch/cpp.out" 2>&1 || fail "$what: mt19937: $(tail -n 3 "$scratch/cpp.out")"
    grep -q '^splitmix64: PASSED to 2097152 bytes' "$scratch/cpp.out" || fail "$what: mt19937: $(tail -n 3 "$scratch/cpp.out")"
}

# build_with_pkg_config WHAT PKG_CONFIG_DIR OUT: the examples by hand,
# with what pkg-config says and nothing else.
build_with_pkg_config() {
    local what=$1 pc_dir=$2 out=$3 cflags libs
    mkdir -p "$out"
    cflags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags streamtest) || { fail "$what: pkg-config knows no streamtest"; return; }
    libs=$(PKG_CONFIG_PATH=$pc_dir pkg-config --libs streamtest)
    $cc $cflags "$examples/xorshift32.c" $libs -o "$out/xorshift32" 2>"$out/log" || fail "$what: cc: $(cat "$out/log")"
    $cxx -std=c++20 $cflags "$examples/mt19937.cpp" $libs -o "$out/mt19937" 2>"$out/log" || fail "$what: c++: $(cat "$out/log")"
}

cmake -S "$outside" -B "$scratch/outside" -DCMAKE_PREFIX_PATH="$prefix" -DEXAMPLES="$examples" \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >"$scratch/outside.log" 2>&1 &&
    cmake --build "$scratch/outside" >>"$scratch/outside.log" 2>&1 ||
    fail "the outside project with CMake: $(tail -n 8 "$scratch/outside.log")"
run_examples "CMake" "$scratch/outside"

mv "$prefix" "$scratch/moved"
build_with_pkg_config "pkg-config" "$scratch/moved/lib/pkgconfig" "$scratch/by-pkg-config"
run_examples "pkg-config" "$scratch/by-pkg-config" LD_LIBRARY_PATH="$scratch/moved/lib"

# The .deb: the same tree under /usr, with the libraries it needs named.
(cd "$build" && cpack --config CPackConfig.cmake -B "$scratch/deb") >"$scratch/cpack.log" 2>&1 ||
    fatal "cpack: $(tail -n 8 "$scratch/cpack.log")"
deb=$(ls "$scratch"/deb/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fatal "cpack made no .deb: $(tail -n 5 "$scratch/cpack.log")"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/cyclebench ./usr/bin/prngreport ./usr/bin/streamtest ./usr/include/streamtest.hpp \
            ./usr/lib/libstreamtest.so ./usr/lib/pkgconfig/streamtest.pc ./usr/lib/cmake/streamtest/streamtest-config.cmake; do
    grep -qx -- "$file" <<<"$contents" || fail "the .deb holds no $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libfltk1.3 libpng16-16; do
    grep -q "$library" <<<"$depends" || fail "the .deb does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$scratch/unpacked"
build_with_pkg_config "the .deb" "$scratch/unpacked/usr/lib/pkgconfig" "$scratch/by-deb"
run_examples "the .deb" "$scratch/by-deb" LD_LIBRARY_PATH="$scratch/unpacked/usr/lib"
finish
