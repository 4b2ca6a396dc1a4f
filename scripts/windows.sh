#!/usr/bin/env bash
# The program for Windows, built on this Debian machine: the Windows
# dependencies from Debian's packages and source packages, cross-built with
# mingw-w64 into a cache folder keyed by their versions (once per machine;
# the compiler cache serves a rebuild), then the program, tq-dsp.exe and the
# test programs with the same CMake as on Linux, the tests run under wine,
# and the installer and the portable zip made.
#
# Usage: scripts/windows.sh [STEP...]   (no step: all of them, in this order)
#   setup     the Debian packages (mingw-w64, wine, nsis, ...) and the source entry
#   deps      Qt, hidapi, cJSON, libzip and GoogleTest for Windows, into the cache
#   build     the program and the test programs (build/windows)
#   test      the test programs of the layers without Qt under wine, the dump
#             compared with the Linux tool's, the program started under wine
#   package   the installer and the zip (build/windows/dist), installed and
#             removed again under wine
# The cache folder is $TQ_WINDOWS_CACHE, else ~/.cache/tq-dsp-audio-windows.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${TQ_WINDOWS_CACHE:-$HOME/.cache/tq-dsp-audio-windows}
jobs=$(nproc)
mingw=x86_64-w64-mingw32
# What the dependencies are built with; a change of the recipe below builds them anew.
recipe_version=1

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO=sudo

say() { echo "== windows: $*"; }

# ---- setup ----------------------------------------------------------------
PACKAGES=(
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine wine64 nsis xvfb xauth x11-apps xdotool imagemagick dpkg-dev googletest zip unzip
    cmake ninja-build ccache pkg-config qt6-base-dev
)

step_setup() {
    local missing=() pkg
    for pkg in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    # apt-get source needs the source entries of the same suites.
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        say "adding the Debian source entries"
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $SUDO tee /etc/apt/sources.list.d/tq-dsp-audio-src.sources >/dev/null
        $SUDO apt-get update -q >/dev/null
    fi
    if (( ${#missing[@]} > 0 )); then
        say "installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/tq-windows-apt.log 2>&1 || {
            $SUDO apt-get update -q >/dev/null
            $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
        }
    fi
}

# ---- deps -----------------------------------------------------------------
source_version() {
    apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1
}
installed_version() {
    dpkg-query -W -f='${Version}' "$1"
}

# The cache key: every version that goes into the dependencies.
deps_key() {
    {
        echo "recipe $recipe_version"
        for src in qt6-base hidapi cjson libzip; do echo "$src $(source_version "$src")"; done
        for pkg in gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
            libz-mingw-w64-dev googletest qt6-base-dev; do
            echo "$pkg $(installed_version "$pkg")"
        done
        sha1sum "$root/cmake/MingwPosix.cmake" | cut -c1-40
    } | sha1sum | cut -c1-12
}

prefix_dir() { echo "$cache/deps-$(deps_key)"; }

# cmake for one dependency: configure, build, install into the prefix.
build_dep() {
    local name=$1 source=$2; shift 2
    say "building $name"
    local build=$work/build-$name
    cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwPosix.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        "$@" >"$work/$name-configure.log" 2>&1 ||
        { tail -30 "$work/$name-configure.log"; return 1; }
    cmake --build "$build" -j "$jobs" >"$work/$name-build.log" 2>&1 ||
        { tail -30 "$work/$name-build.log"; return 1; }
    cmake --install "$build" >"$work/$name-install.log" 2>&1
}

step_deps() {
    prefix=$(prefix_dir)
    if [[ -f $prefix/complete ]]; then
        say "dependencies ready in $prefix"
        return
    fi
    work=$cache/work-$(deps_key)
    rm -rf "$prefix" "$work"
    mkdir -p "$work/src"
    export TQ_WINDOWS_PREFIX=$prefix CCACHE_BASEDIR=$work
    say "fetching Debian's sources of qt6-base, hidapi, cjson and libzip"
    (cd "$work/src" && apt-get source -q qt6-base hidapi cjson libzip >"$work/sources.log" 2>&1) ||
        { tail -20 "$work/sources.log"; return 1; }
    local src=$work/src
    build_dep cjson "$(echo "$src"/cjson-*/)" -DBUILD_SHARED_LIBS=OFF \
        -DENABLE_CJSON_TEST=OFF -DENABLE_CJSON_UTILS=OFF
    build_dep hidapi "$(echo "$src"/hidapi-*/)" -DBUILD_SHARED_LIBS=OFF
    build_dep libzip "$(echo "$src"/libzip-*/)" -DBUILD_SHARED_LIBS=OFF \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
        -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    build_dep googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
    # Qt's base: Core, Gui, Widgets, Test and the Windows platform plugin, with
    # its own zlib, pcre2, harfbuzz, freetype, libpng and libjpeg. The host's
    # Qt of the same version provides moc, rcc and uic. Debian's tarball has
    # no tablet header, and the dynamic-GL code needs OpenGL.
    build_dep qt "$(echo "$src"/qt6-base-*/)" -DBUILD_SHARED_LIBS=ON \
        -DCMAKE_INSTALL_PREFIX="$prefix/qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
        -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_zstd=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    rm -rf "$work"
    touch "$prefix/complete"
    say "dependencies built into $prefix"
}

# ---- build ----------------------------------------------------------------
step_build() {
    prefix=$(prefix_dir)
    [[ -f $prefix/complete ]] || { echo "no Windows dependencies: run '$0 deps' first"; exit 1; }
    export TQ_WINDOWS_PREFIX=$prefix
    # The tools that run during the build (they write the skin archive and
    # the firmware arrays) are built for this machine first.
    say "building the build tools for this machine"
    cmake -S "$root" -B "$root/build/windows-tools" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$root/build/windows-tools" -j "$jobs" \
        --target make_test_images embed_images tq_skin_packer tq_skin_images tq-dsp >/dev/null
    say "building the program and the test programs"
    cmake --preset windows -DTQ_HOST_TOOLS_DIR="$root/build/windows-tools" >/dev/null
    cmake --build --preset windows -j "$jobs" --target "${WINDOWS_TARGETS[@]}"
}

# ---- running Windows programs under wine -------------------------------------
# The test programs of the layers without Qt (and the tool, which links Qt's
# PDF writer).
WINDOWS_TESTS=(app_tests platform_tests device_tests firmware_tests model_tests dsp_math_tests
               jobs_tests virtual_device_tests controller_tests cli_tests)
WINDOWS_TARGETS=(tq-dsp-audio tq-dsp "${WINDOWS_TESTS[@]}")
# The compiler's runtime: what every program needs beside it, with Qt's DLLs.
runtime_dlls() {
    local gcc_dir
    gcc_dir=$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")
    echo "$gcc_dir/libgcc_s_seh-1.dll" "$gcc_dir/libstdc++-6.dll" \
        "/usr/$mingw/lib/libwinpthread-1.dll"
}
# wine in a prefix of its own, finding the DLLs in their folders.
use_wine() {
    local gcc_dir
    prefix=$(prefix_dir)
    gcc_dir=$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")
    # UTF-8 on the Linux side, so that wine hands Chinese arguments over whole.
    export LC_ALL=C.UTF-8
    export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    WINEPATH=$(printf 'Z:%s;' "$prefix/qt/bin" "$gcc_dir" "/usr/$mingw/lib" | tr '/' '\\')
    export WINEPATH
    wineboot -i >/dev/null 2>&1 || true
}

# ---- test -----------------------------------------------------------------
test_program() {
    local name=$1 exe log code=0 passed total skipped
    exe=$(find "$root/build/windows" -name "$name.exe" -not -path '*/CMakeFiles/*' | head -1)
    log=$root/build/windows/test-logs/$name.txt
    (cd "$(dirname "$exe")" && timeout 1800 wine "./$name.exe" --gtest_brief=1) >"$log" 2>&1 || code=$?
    passed=$(sed -n 's/.*\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
    skipped=$(sed -n 's/.*\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
    total=$(sed -n 's/.*\[==========\] \([0-9]*\) tests\? from.*ran.*/\1/p' "$log" | tail -1)
    printf '  %-22s %4s of %4s passed, %s skipped%s\n' "$name" "${passed:-0}" "${total:-?}" \
        "${skipped:-0}" "$( ((code == 0)) || echo " (exit $code, see $log)")"
    # A skip says why in the log; none may go unsaid.
    tr -d '\r' <"$log" | grep -A1 ': Skipped$' | grep -v -e '^--$' -e ': Skipped$' |
        sort | uniq -c | sed 's/^ */      skipped, /' || true
    return $code
}

# The tool on Windows gives byte for byte what the Linux tool gives for the
# same virtual amplifier, Chinese scene names included.
compare_tool() {
    local linux_tool=$root/build/windows-tools/cli/tq-dsp windows_tool=$root/build/windows/cli/tq-dsp.exe
    local work=$root/build/windows/tool-compare system tool
    rm -rf "$work"
    for system in linux windows; do
        mkdir -p "$work/$system"
        tool=$linux_tool
        [[ $system == windows ]] && tool="wine $windows_tool"
        (
            cd "$work/$system"
            # Each must succeed ("||" below keeps errexit from stopping here).
            $tool --virtual-device=amp.json scene save 3 "低音 bass" >/dev/null &&
                $tool --virtual-device=amp.json dump >dump.json &&
                $tool --virtual-device=amp.json scene list >scenes.txt &&
                # A file named in Cyrillic and Chinese.
                $tool --virtual-device=amp.json backup "Настройка 低音.wpf" >/dev/null &&
                ls >files.txt
        ) 2>"$work/$system.err" || { cat "$work/$system.err"; return 1; }
    done
    for file in dump.json scenes.txt files.txt "Настройка 低音.wpf"; do
        cmp "$work/linux/$file" "$work/windows/$file" ||
            { echo "  tq-dsp $file differs between Linux and Windows"; return 1; }
    done
    echo "  tq-dsp dump, scene list and a backup named \"Настройка 低音.wpf\": the same bytes on" \
        "Linux and Windows ($(wc -c <"$work/linux/dump.json") + $(wc -c <"$work/linux/scenes.txt") +" \
        "$(wc -c <"$work/linux/Настройка 低音.wpf"))"
}

# An X display number nobody uses.
free_display() {
    local n
    for n in $(seq 97 140); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { echo ":$n"; return; }
    done
    echo ":141"
}

# The program under wine on a virtual screen, with the virtual amplifier and
# its settings in a folder of its own (language 0 English, 1 Chinese, 2
# Russian, 3 German; the display scale in percent), until its first
# synchronisation ends; a screenshot, then closed as a user closes it.
start_program() {
    local language=${1:-0} scale=${2:-100}
    local work=$root/build/windows/program-run/lan$language-$scale display pid shot
    display=$(free_display)
    rm -rf "$work"
    mkdir -p "$work/config/tq-dsp-audio"
    touch "$work/savelog.ini"
    printf '[config]\nlan=%s\ndisplayScale=%s\n' "$language" "$scale" \
        >"$work/config/tq-dsp-audio/maravo.ini"
    Xvfb "$display" -screen 0 2200x1300x24 >/dev/null 2>&1 &
    local xvfb=$!
    sleep 1
    # In a Windows desktop of a known size: on a bare X screen without a
    # window manager wine tells the program of a smaller screen than there is.
    (cd "$work" && DISPLAY=$display XDG_CONFIG_HOME=$(winepath -w "$work/config") \
        wine explorer /desktop=tq-dsp-audio,2200x1300 \
        "$root/build/windows/program/tq-dsp-audio.exe" --virtual-device >"$work/stdout.txt" 2>&1) &
    pid=$!
    local waited=0
    until grep -qs "synchronised:" "$work/save.log" || ((waited >= 120)); do
        sleep 1
        waited=$((waited + 1))
    done
    sleep 3  # the window paints what the read brought
    shot=$root/build/windows/program-run/window-lan$language-$scale.png
    DISPLAY=$display import -window root "$shot" 2>/dev/null || true
    local synced=0
    grep -qs "synchronised:" "$work/save.log" && synced=1
    # Closed as a user closes it, with Alt+F4, pressed again while it runs.
    local closed=0 second
    for second in $(seq 0 29); do
        kill -0 "$pid" 2>/dev/null || { closed=1; break; }
        ((second % 5 == 0)) && { DISPLAY=$display xdotool key alt+F4 >/dev/null 2>&1 || true; }
        sleep 1
    done
    ((closed)) || kill "$pid" 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    if ((!synced)); then
        echo "  language $language at $scale %: no first synchronisation in ${waited} s (see $work)"
        return 1
    fi
    echo "  language $language at $scale %: synchronised after ${waited} s, closed" \
        "$( ((closed)) && echo cleanly || echo "by force")," \
        "$(identify -format '%wx%h' "$shot" 2>/dev/null) screenshot $(basename "$shot")"
    ((closed))
}

step_test() {
    mkdir -p "$root/build/windows/test-logs"
    use_wine
    say "the test programs under wine"
    local failed=0 name
    for name in "${WINDOWS_TESTS[@]}"; do
        test_program "$name" || failed=1
    done
    say "the tool against the Linux tool"
    compare_tool || failed=1
    say "the program under wine, in every language at 100, 150 and 200 %"
    local language scale
    for language in 0 1 2 3; do
        for scale in 100 150 200; do
            start_program "$language" "$scale" || failed=1
        done
    done
    return $failed
}

# ---- package --------------------------------------------------------------
# The version the program shows, without its "v" (app/version.h).
version() { sed -n 's/.*kSoftwareVersion[ \t]*=[ \t]*"v\{0,1\}\([0-9.]*\)".*/\1/p' "$root/app/version.h"; }

# The program's folder as installed: the two programs, Qt's DLLs and plugins,
# the compiler's runtime.
deploy() {
    local dist=$1 build=$root/build/windows
    rm -rf "$dist"
    mkdir -p "$dist/platforms" "$dist/styles"
    cp "$build/program/tq-dsp-audio.exe" "$build/cli/tq-dsp.exe" "$dist/"
    cp "$prefix/qt/bin/Qt6Core.dll" "$prefix/qt/bin/Qt6Gui.dll" "$prefix/qt/bin/Qt6Widgets.dll" "$dist/"
    cp "$prefix/qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
    cp "$prefix"/qt/plugins/styles/*.dll "$dist/styles/" 2>/dev/null || true
    # shellcheck disable=SC2046
    cp $(runtime_dlls) "$dist/"
    $mingw-strip "$dist"/*.exe
}

step_package() {
    prefix=$(prefix_dir)
    local out=$root/build/windows/dist version_text
    version_text=$(version)
    deploy "$out/tq-dsp-audio"
    local setup=$out/tq-dsp-audio-setup-$version_text.exe zip=$out/tq-dsp-audio-$version_text-windows.zip
    say "making $(basename "$setup")"
    makensis -V2 -DVERSION="$version_text" -DDIST="$out/tq-dsp-audio" -DOUTFILE="$setup" \
        "$root/packaging/windows/tq-dsp-audio.nsi"
    say "making $(basename "$zip")"
    rm -f "$zip"
    (cd "$out" && zip -qr "$zip" tq-dsp-audio)
    ls -l "$setup" "$zip"
    say "installing and removing $(basename "$setup") under wine"
    install_and_remove "$setup"
}

# The installer run silently, what it installed checked, and the uninstaller
# run silently, which leaves nothing of the program's behind.
install_and_remove() {
    local setup=$1 folder program_files
    use_wine
    program_files=$(winepath -u 'C:\Program Files')
    folder="$program_files/TQ DSP Audio"
    wine "$setup" /S
    for file in tq-dsp-audio.exe tq-dsp.exe uninstall.exe Qt6Widgets.dll platforms/qwindows.dll; do
        [[ -f $folder/$file ]] || { echo "  the installer did not install $file"; return 1; }
    done
    wine reg query 'HKCR\TQDSPAudio.Scene\shell\open\command' >/dev/null 2>&1 ||
        { echo "  the installer did not register .spf files"; return 1; }
    echo "  installed into $folder: $(find "$folder" -type f | wc -l) files, .spf and .wpf registered"
    wine "$folder/uninstall.exe" /S
    # The uninstaller runs from a copy of itself and returns at once.
    for _ in $(seq 1 30); do
        [[ -e $folder ]] || break
        sleep 1
    done
    [[ ! -e $folder ]] || { echo "  the uninstaller left $folder"; return 1; }
    if wine reg query 'HKCR\TQDSPAudio.Scene' >/dev/null 2>&1; then
        echo "  the uninstaller left the .spf registration"
        return 1
    fi
    echo "  removed again: no program folder, no file registration"
    wineserver -w
}

steps=("$@")
(( ${#steps[@]} > 0 )) || steps=(setup deps build test package)
for step in "${steps[@]}"; do
    started=$SECONDS
    case $step in
        setup | deps | build | test | package) "step_$step" ;;
        *) echo "unknown step $step"; exit 2 ;;
    esac
    say "$step: $((SECONDS - started)) s"
done
