#!/usr/bin/env bash
# Builds everything and runs the client against the local service stand-in (under Xvfb when there is no
# display). Stop it with Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${KORVEX_SERVICE_PORT:-8787}
export KORVEX_SERVICE_ORIGIN=${KORVEX_SERVICE_ORIGIN:-http://127.0.0.1:$port}

./scripts/setup.sh
./scripts/build.sh

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT INT TERM

if [ -f service/package.json ] && ! curl -fs "http://127.0.0.1:$port/__control/health" >/dev/null 2>&1; then
  KORVEX_SERVICE_PORT=$port node service/src/main.mjs &
  pids+=($!)
fi

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:77
  Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  echo "run: no display was set; the client runs on the virtual display $DISPLAY"
fi

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

./build/korvex
