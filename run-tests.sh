#!/usr/bin/env bash
# Runs every test of the build made by ./setup.sh, under a private X server when no display is there.
set -euo pipefail
cd "$(dirname "$0")"

[ -d build ] || { echo "build/ is missing: run ./setup.sh first" >&2; exit 1; }

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] || [ "${CI:-}" = "true" ]; then
    for n in $(seq 90 120); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
            xvfb_pid=$!
            export DISPLAY=":$n"
            for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
            break
        fi
    done
fi

# The state, preset, settings, fuzz, news client and in-process CLAP tests, and the engine at
# extreme sample rates and tempos, once more under AddressSanitizer and
# UndefinedBehaviorSanitizer. Any finding stops the test process with a non-zero
# exit (UB does not recover, leaks count), which fails this script.
cmake -S . -B build-asan -G Ninja -DTOVIK_SANITIZE=ON -DTOVIK_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan --target tovik-tests -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    build-asan/tests/tovik-tests \
    --gtest_filter='HostExtremes.*:TripSync.*:LfoPhase.*:StateFuzzTest.*:StateTest.*:PresetTest.*:InterfaceSettingsTest.*:GlobalSettingsTest.*:GuardedXmlReader.*:TextCodec.*:NewsVersions.*:NewsRedirects.*:NewsClientTest.*:ClapPlugin.*'

# The editor tests once more under ThreadSanitizer: the window's timers, the
# re-tint worker, the save dialog's folder scanner, the news client and an audio
# thread run against each other there. Any report fails this script. The OpenGL
# tests stay out: Mesa's own threads are not instrumented. So do the window
# suites whose work is all on the message thread (timers included): listeners,
# panel geometry, parts, menus without a re-tint, clicks, randomizer (but for its
# read of a lock list that a host loads on its own thread), routing strip, Trip box
# and About overlay.
cmake -S . -B build-tsan -G Ninja -DTOVIK_TSAN=ON -DTOVIK_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan --target tovik-gui-tests -j "$(nproc)"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    build-tsan/tests/tovik-gui-tests \
    --gtest_filter='EditorScaling.*:PluginWindow.*:PluginWindowRefresh.*:PluginWindowPanel.*ReTint*:OptionsMenu.TintReTints*:LinkMenu.*ReTint:PresetActions.*:NotificationPanelInWindow.*:SharedData*:Randomizer.ReadsTheLockListThatAHostLoadsOnItsOwnThread:-PluginWindow.OpenGLDrawsTheWindowOnARealDisplay'

# All tests; ctest's summary closes the output.
(cd build && ctest --output-on-failure -j "$(nproc)")
