#!/usr/bin/env bash
# The set-up's package step (tools/deps.sh) as root on a machine without sudo and as a user with and without
# sudo. dpkg-query, id, sudo, env and apt-get are stood in by shell functions that record what they were asked,
# so nothing is installed. Usage: PackageStepTest.sh <source folder>
set -u
unset DEBIAN_FRONTEND
source "$1/tools/deps.sh"

log=()
installed=()
uid=0

id() { echo "$uid"; }
dpkg-query()
{
    local p=${*: -1} i
    for i in "${installed[@]}"; do
        [ "$i" = "$p" ] && { echo "install ok installed"; return 0; }
    done
    return 1
}
# Like sudo with its default policy, it runs the command without the caller's environment.
sudo()
{
    log+=("sudo")
    local DEBIAN_FRONTEND
    unset DEBIAN_FRONTEND
    "$@"
}
env()
{
    while [[ "$1" == *=* ]]; do
        local "$1"
        export "${1%%=*}"
        shift
    done
    "$@"
}
apt-get() { log+=("apt-get $1 frontend=${DEBIAN_FRONTEND:-}"); }

sudo_definition=$(declare -f sudo)

# One case: who runs it, whether sudo is there, what is installed; then the expected exit code and calls.
failures=0
check()
{
    local what=$1 user=$2 with_sudo=$3 have=$4 expected_rc=$5 expected=$6
    log=()
    uid=$user
    read -r -a installed <<< "$have"

    local rc
    if [ "$with_sudo" = yes ]; then
        # apt-get's calls are recorded in this shell, so no subshell here.
        tessel_install_packages cmake ninja-build >/dev/null 2>&1
        rc=$?
    else
        local saved_path=$PATH bin
        bin=$(mktemp -d)
        ln -s "$(command -v grep)" "$bin/grep"
        unset -f sudo
        PATH=$bin
        tessel_install_packages cmake ninja-build >/dev/null 2>&1
        rc=$?
        PATH=$saved_path
        rm -rf "$bin"
        eval "$sudo_definition"
    fi

    local got="${log[*]}"
    if [ "$rc" -eq "$expected_rc" ] && [ "$got" = "$expected" ]; then
        echo "ok: $what"
    else
        echo "FAILED: $what: exit $rc (expected $expected_rc), calls [$got] (expected [$expected])"
        failures=$((failures + 1))
    fi
}

check "root, nothing missing" 0 no "cmake ninja-build" 0 ""
check "root without sudo, a package missing" 0 no "cmake" 0 \
    "apt-get update frontend= apt-get install frontend=noninteractive"
check "user with sudo, nothing missing" 1000 yes "cmake ninja-build" 0 ""
check "user with sudo, a package missing" 1000 yes "" 0 \
    "sudo apt-get update frontend= sudo apt-get install frontend=noninteractive"
check "user without sudo, a package missing" 1000 no "ninja-build" 1 ""
check "user without sudo, nothing missing" 1000 no "cmake ninja-build" 0 ""

[ "$failures" -eq 0 ]
