#!/usr/bin/env bash
# Builds and runs every test:
#   1. release: the two bundles, the test host, unit and host tests, every benchmark once, then the
#      field's two validators on both bundles when ../shared/validators is there (see run_validators);
#   2. address: clang with AddressSanitizer + UndefinedBehaviorSanitizer, unit tests and the fuzz targets
#      (a fixed number of runs each over their seed corpus);
#   3. thread: clang with ThreadSanitizer, the thread stress tests.
# Exits non-zero when any build or test fails. The last line sums up all three runs.
set -uo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tessel_install_packages "${TESSEL_BUILD_PACKAGES[@]}" "${TESSEL_TEST_PACKAGES[@]}" || exit 1

jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
export CTEST_OUTPUT_ON_FAILURE=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp"

# A virtual display with a window manager for the tests that put real windows on the desktop.
xvfb_pid=""; wm_pid=""
cleanup() { [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 91 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
    done
    Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY="$display"
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    sleep 0.5
fi

passed=0; failed=0; status=0
run_ctest()
{
    local dir=$1; shift
    local log; log=$(mktemp)
    ctest --test-dir "$dir" -j"$jobs" --timeout 600 "$@" 2>&1 | tee "$log"
    local rc=${PIPESTATUS[0]}
    local line; line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -n 1)
    if [ -n "$line" ]; then
        local total f
        total=$(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/')
        f=$(echo "$line" | sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/')
        passed=$((passed + total - f)); failed=$((failed + f))
    fi
    rm -f "$log"
    [ "$rc" -eq 0 ] || status=1
}

# The field's validators on both built bundles: Steinberg's VST 3 validator in its extensive mode and pluginval
# at strictness 10 under the virtual display, each run with a fresh HOME (the plug-ins write their settings
# folder there). They live in shared/validators beside the checkout; TESSEL_VALIDATORS names another folder.
# Where the folder is absent (a user's own machine) they are skipped with a message, never failed. Each run
# counts as one test; its whole output goes to build/release/validators/.
validators_dir="${TESSEL_VALIDATORS:-$(cd .. && pwd)/shared/validators}"

run_validators()
{
    local build_dir=$1
    if [ ! -d "$validators_dir" ]; then
        echo "validators: skipped, $validators_dir is not there"
        return
    fi

    local logs="$build_dir/validators"
    mkdir -p "$logs"

    # pluginval's "Plugin state restoration" expects a state load to restore every parameter. Our state is
    # the working bank of 128 programs; the program parameters show the synthesizer's edit buffer, which a
    # state load leaves alone. So that one test is left out.
    local disabled="$PWD/$logs/pluginval-disabled-tests.txt"
    echo "Plugin state restoration" > "$disabled"
    echo "validators: pluginval leaves out \"Plugin state restoration\" (a state load restores the working bank," \
         "not the synthesizer's edit buffer that the program parameters show)"

    local edition bundle home rc
    for edition in TesselInstrument TesselControl; do
        bundle="$PWD/$build_dir/editions/${edition}_artefacts/Release/VST3/$edition.vst3"

        home=$(mktemp -d)
        HOME="$home" timeout 900 "$validators_dir/validator" -e "$bundle" >"$logs/$edition-validator.log" 2>&1
        rc=$?
        rm -rf "$home"
        report_validator "VST 3 validator (extensive)" "$edition" "$rc" "$logs/$edition-validator.log"

        # Its own time-out counts time without output: under a loaded machine its longer tests need more.
        home=$(mktemp -d)
        HOME="$home" timeout 900 "$validators_dir/pluginval" --strictness-level 10 --timeout-ms 300000 \
            --disabled-tests "$disabled" --validate "$bundle" >"$logs/$edition-pluginval.log" 2>&1
        rc=$?
        rm -rf "$home"
        report_validator "pluginval (strictness 10)" "$edition" "$rc" "$logs/$edition-pluginval.log"
    done
}

report_validator()
{
    local tool=$1 edition=$2 rc=$3 log=$4
    if [ "$rc" -eq 0 ]; then
        echo "validators: $tool passed on $edition"
        passed=$((passed + 1))
    else
        echo "validators: $tool FAILED on $edition (exit $rc); the end of $log:"
        tail -n 40 "$log"
        failed=$((failed + 1)); status=1
    fi
}

build()
{
    local dir=$1; shift
    cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

echo "== release build: bundles, test host, unit and host tests, benchmarks (each once)"
if build build/release -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_BENCHMARKS=ON; then
    run_ctest build/release
    echo "== validators on both bundles"
    run_validators build/release
else
    echo "release build failed"; status=1
fi

echo "== address and undefined-behaviour sanitizers, fuzz targets"
if CC=clang CXX=clang++ build build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_SANITIZE=address \
       -DTESSEL_BUILD_FUZZERS=ON -DTESSEL_BUILD_PLUGINS=OFF; then
    run_ctest build/asan
else
    echo "address build failed"; status=1
fi

echo "== thread sanitizer: thread stress tests"
if [ -d tests/threads ]; then
    if CC=clang CXX=clang++ build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_SANITIZE=thread \
           -DTESSEL_TEST_AREAS=threads -DTESSEL_BUILD_PLUGINS=OFF; then
        run_ctest build/tsan
    else
        echo "thread build failed"; status=1
    fi
fi

echo
echo "all builds: ${passed} passed, ${failed} failed"
exit $status
