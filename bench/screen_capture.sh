#!/usr/bin/env bash
# Screen-capture figures in one run, on private Xvfb servers the benchmark starts itself:
#  1. CPU time per frame of the frame path at 1920x1080 (capture, scale, JPEG, Base64) against bare libjpeg-turbo
#     encoding the already-scaled frame, before and after, with interface and noise content;
#  2. wall time of list_screen_sources with two 1920x1080 monitors and ten windows.
# Ends with a table: metric, measured, goal, result.
#
# Usage: bench/screen_capture.sh [--frames N] [--lists N]   (defaults 200 and 15)
# Needs Xvfb (Debian package xvfb) and a configured build directory: build/ (scripts/build.sh), or $KORVEX_BUILD_DIR.
# The machine's other load moves the figures; the frame stages are interleaved so it moves them alike.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KORVEX_BUILD_DIR:-build}"
cmake --build "$build" --target korvex_bench_capture >/dev/null
exec "$build/bench/capture/korvex_bench_capture" "$@"
