#!/usr/bin/env bash
# Builds Tovane for Windows x64 on Debian 12 with MinGW-w64: the libraries from Debian's own
# source packages (ICU, libzip, expat, libxlsxwriter; zlib from libz-mingw-w64-dev, GoogleTest
# from the googletest package) into out/windows/cache/, then the program into out/windows/.
#
#   bash tools/windows.sh        builds out/windows/tovane.exe (the window) and tovane-cli.exe,
#                                the installer tovane-setup-VERSION-x64.exe (NSIS) and the
#                                portable zip tovane-VERSION-x64-portable.zip
#   bash tools/windows.sh test   also builds the tests and runs them under Wine, with the
#                                comparison of tovane-cli.exe's answers with the Linux build's,
#                                then the window's test under Wine and Xvfb, from the installer
#                                run with /S to the uninstaller (tools/windows/window-test.sh)
#   bash tools/windows.sh bench  the benchmarks under Wine beside Linux's (bench/windows/compare.sh);
#                                Google Benchmark is built for Windows from Debian's source first
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$root/out/windows
cache=$out/cache
prefix=$cache/prefix
mingw=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64.cmake
jobs=$(nproc)

packages=(
    cmake ninja-build pkg-config ccache dpkg-dev
    g++-mingw-w64-x86-64-posix mingw-w64 libz-mingw-w64-dev
    wine wine64 icu-devtools googletest libcli11-dev nlohmann-json3-dev nsis
)
# The window's test: an X server, the keys and clicks, the clipboard, screenshots, and a Japanese
# locale and font, without which Wine draws empty boxes.
[ "${1:-}" != test ] || packages+=(xvfb xdotool xclip imagemagick locales fonts-ipafont-gothic)
[ "${1:-}" != bench ] || packages+=(hyperfine jq libbenchmark-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's source packages, fetched with apt-get source from the machine's own main archive
# (its first deb822 stanza, as deb-src) through a lists folder of this build's own, so that the
# system's apt state is left alone. The security archive keeps no sources there: left out.
sources=$cache/sources
fetch_sources() {
    local apt=$cache/apt
    mkdir -p "$apt/lists/partial" "$sources"
    if [ ! -f "$apt/deb-src.sources" ]; then
        local system=/etc/apt/sources.list.d/debian.sources
        if [ -f "$system" ]; then
            awk 'BEGIN { RS = ""; ORS = "\n\n" } NR == 1' "$system" | sed 's/^Types:.*/Types: deb-src/' >"$apt/deb-src.sources"
        else
            # An older machine lists its archive in sources.list: its first deb line.
            grep -m1 '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt/deb-src.list"
        fi
    fi
    local list=$apt/deb-src.list
    [ -f "$apt/deb-src.sources" ] && list=$apt/deb-src.sources
    local list_options=(-o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=- -o Dir::State::Lists="$apt/lists"
        -o APT::Get::List-Cleanup=0)
    apt-get "${list_options[@]}" update -qq
    (cd "$sources" && apt-get "${list_options[@]}" source -qq "$@")
}

# The version of each source package, as the archive has it; a new version builds again.
source_dir() { mkdir -p "$sources"; find "$sources" -maxdepth 1 -type d -name "$1-[0-9]*" | sort | tail -n1; }

# A library is built once per source version and recipe; its stamp records both.
recipe_version=1
built() { [ -f "$cache/stamps/$1" ] && [ "$(cat "$cache/stamps/$1")" = "$2" ]; }
mark_built() { mkdir -p "$cache/stamps" && echo "$2" >"$cache/stamps/$1"; }

# cmake_library NAME SOURCE [CMAKE OPTIONS...]; a function named in $after_configure runs on the
# build folder between configuring and building.
after_configure=""
cmake_library() {
    local name=$1 source=$2
    shift 2
    local build=$cache/build/$name
    rm -rf "$build"
    cmake -S "$source" -B "$build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOVANE_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >"$build.log" 2>&1 ||
        { cat "$build.log"; return 1; }
    [ -z "$after_configure" ] || "$after_configure" "$build"
    cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -n 60 "$build.log"; return 1; }
    cmake --install "$build" >>"$build.log" 2>&1 || { tail -n 20 "$build.log"; return 1; }
    rm -rf "$build"
}

expat_dtd_as_debian() { sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$1/expat_config.h"; }

zlib=(-DZLIB_INCLUDE_DIR=/usr/$mingw/include -DZLIB_LIBRARY=/usr/$mingw/lib/libz.a)

build_libraries() {
    local wanted=(icu libzip expat libxlsxwriter)
    local need=()
    for name in "${wanted[@]}"; do
        [ -n "$(source_dir "$name")" ] || need+=("$name")
    done
    [ ${#need[@]} -eq 0 ] || fetch_sources "${need[@]}"
    mkdir -p "$prefix/lib" "$prefix/include"

    local icu libzip expat xlsxwriter
    icu=$(source_dir icu)
    libzip=$(source_dir libzip)
    expat=$(source_dir expat)
    xlsxwriter=$(source_dir libxlsxwriter)

    if ! built icu "$(basename "$icu")-$recipe_version"; then
        echo "== ICU ($(basename "$icu")): common and i18n, and the data the program uses"
        local major
        major=$(sed -n 's/^#define U_ICU_VERSION_MAJOR_NUM \([0-9]*\)$/\1/p' "$icu/source/common/unicode/uvernum.h")
        local items=$cache/build/icu-data
        rm -rf "$items" && mkdir -p "$items"
        cp "$root/tools/windows/icu/data-items.txt" "$items/list.txt"
        icupkg -x "$items/list.txt" -d "$items" "$icu/source/data/in/icudt${major}l.dat"
        icupkg -tl -s "$items" -a "$items/list.txt" new "$cache/icudt${major}l.dat"
        rm -rf "$items"
        cmake_library icu "$root/tools/windows/icu" -DICU_SOURCE="$icu/source" \
            -DICU_DATA_PACKAGE="$cache/icudt${major}l.dat"
        mark_built icu "$(basename "$icu")-$recipe_version"
    fi
    if ! built libzip "$(basename "$libzip")-$recipe_version"; then
        echo "== libzip ($(basename "$libzip"))"
        # Encrypted entries are refused, never read: no cryptography library is needed.
        cmake_library libzip "$libzip" "${zlib[@]}" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
            -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF \
            -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
        mark_built libzip "$(basename "$libzip")-$recipe_version"
    fi
    if ! built expat "$(basename "$expat")-$recipe_version"; then
        echo "== expat ($(basename "$expat"))"
        # Debian's security patches test "XML_DTD == 1", as its own (autotools) build defines it;
        # expat's CMake build defines the macro empty.
        after_configure=expat_dtd_as_debian
        cmake_library expat "$expat/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
            -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
        after_configure=""
        mark_built expat "$(basename "$expat")-$recipe_version"
    fi
    if ! built libxlsxwriter "$(basename "$xlsxwriter")-$recipe_version"; then
        echo "== libxlsxwriter ($(basename "$xlsxwriter")), with the minizip it carries"
        cmake_library libxlsxwriter "$xlsxwriter" "${zlib[@]}" -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF \
            -DBUILD_EXAMPLES=OFF
        mark_built libxlsxwriter "$(basename "$xlsxwriter")-$recipe_version"
    fi
    local gtest_version
    gtest_version=$(dpkg-query -W -f='${Version}' googletest)
    if ! built googletest "$gtest_version-$recipe_version"; then
        echo "== GoogleTest ($gtest_version)"
        cmake_library googletest /usr/src/googletest
        mark_built googletest "$gtest_version-$recipe_version"
    fi
    # Header-only libraries: Debian's headers with their CMake packages beside them, so that the
    # packages name this prefix and never the host's /usr/include.
    for package in CLI11 nlohmann_json; do
        mkdir -p "$prefix/share/cmake"
        cp -r "/usr/share/cmake/$package" "$prefix/share/cmake/"
    done
    cp -r /usr/include/CLI /usr/include/nlohmann "$prefix/include/"
}

build_libraries

if [ "${1:-}" = bench ]; then
    benchmark=$(source_dir benchmark)
    [ -n "$benchmark" ] || fetch_sources benchmark
    benchmark=$(source_dir benchmark)
    if ! built benchmark "$(basename "$benchmark")-$recipe_version"; then
        echo "== Google Benchmark ($(basename "$benchmark"))"
        # Debian's patch takes the version from the build, not from git.
        cmake_library benchmark "$benchmark" -DGIT_VERSION="${benchmark##*-}" -DBENCHMARK_ENABLE_TESTING=OFF \
            -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
            -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF
        mark_built benchmark "$(basename "$benchmark")-$recipe_version"
    fi
    bash bench/windows/compare.sh
    exit 0
fi

echo "== tovane.exe and tovane-cli.exe"
cmake --preset windows >/dev/null
if [ "${1:-}" = test ]; then
    cmake --build --preset windows -j "$jobs"
else
    cmake --build --preset windows -j "$jobs" --target tovane tovane-cli
fi
# The programs as given to users, without their symbols (the build's copies keep them).
for program in tovane tovane-cli; do
    x86_64-w64-mingw32-strip -o "$out/$program.exe" "out/windows/build/bin/$program.exe"
    echo "built $out/$program.exe"
done
bash tools/windows/package.sh

if [ "${1:-}" = test ]; then
    echo "== the tests under Wine"
    status=0
    ctest --preset windows -j "$jobs" || status=$?
    bash tools/windows/compare-with-linux.sh || status=$?
    "$root/tools/windows/wine.sh" --stop
    echo "== the window under Wine and Xvfb"
    if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
        sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
    fi
    bash tools/windows/window-test.sh || status=$?
    exit $status
fi
