#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs that are not there yet. Sourced by install.sh and test.sh.
# Run as root (a minimal Debian 12 has no sudo) or as a user with sudo: sudo is asked for only when something
# is missing, and only for apt-get.
# Usage: tessel_install_packages <package>...

tessel_install_packages()
{
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages: ${missing[*]}" >&2
            echo "Run this as root, or install sudo, or install them as root with apt-get." >&2
            return 1
        fi
        as_root=(sudo)
    fi

    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq || return 1
    # Through env, so that the setting reaches apt-get also behind sudo, which clears the environment.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What every build needs: compilers, CMake, JUCE 7.0.5 with the libraries its modules link, the X protocol
# library's headers for the editor's own display connection (ui/shell/HostWindowLink), patch for the
# framework files built from a patched copy (cmake/TesselJucePatches.cmake), and Boost's headers for the
# lock-free queues between the host's threads and ours.
TESSEL_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config ccache git patch libboost-dev
    juce-modules-source libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libxcb1-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev
    libcurl4-gnutls-dev libgtk-3-dev libwebkit2gtk-4.0-dev fonts-liberation)

# What the tests add: GoogleTest, Google Benchmark, clang with its sanitizer and fuzzer runtimes, and a
# virtual display with a small window manager for the tests that open real windows, and the X test extension
# through which they click and type.
TESSEL_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth openbox x11-utils libxtst-dev)
