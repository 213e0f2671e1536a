#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs that are not there yet. Sourced by install.sh and test.sh.
# Usage: tessel_install_packages <package>...

tessel_install_packages()
{
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What every build needs: compilers, CMake, JUCE 7.0.5 with the libraries its modules link.
TESSEL_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev
    libcurl4-gnutls-dev libgtk-3-dev libwebkit2gtk-4.0-dev fonts-liberation)

# What the tests add: GoogleTest, Google Benchmark, clang with its sanitizer and fuzzer runtimes, and a
# virtual display with a small window manager for the tests that open real windows.
TESSEL_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth openbox x11-utils)
