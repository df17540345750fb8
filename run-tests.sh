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

cd build
ctest --output-on-failure -j "$(nproc)"
