#!/usr/bin/env bash
# Builds what changed and runs the client against the local service stand-in (under Xvfb when there is no display).
# Stop it with Ctrl+C (or SIGINT/SIGTERM to this script): the client, the stand-in and the virtual display end with it.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${KORVEX_SERVICE_PORT:-8787}
# The default build already points at the stand-in on 8787 and carries the Google client id the stand-in accepts;
# another port is another build setting.
if [ "$port" != 8787 ] && [ -z "${KORVEX_SERVICE_ORIGIN:-}" ]; then
  export KORVEX_SERVICE_ORIGIN=http://127.0.0.1:$port
fi
health_url=${KORVEX_SERVICE_ORIGIN:-http://127.0.0.1:$port}/__control/health
health_wait=30

./scripts/setup.sh
source scripts/node-env.sh
./scripts/build.sh korvex

pids=()
temp=()
stopping=0
stop_all() {
  ((stopping)) && return
  stopping=1
  # Newest first: the client ends before the stand-in and the display it uses. Each gets a graceful signal, then a
  # few seconds, then no choice.
  local i p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    kill -TERM "$p" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  ((${#temp[@]})) && rm -rf "${temp[@]}"
  return 0
}
trap stop_all EXIT
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM

answers() {
  node -e 'fetch(process.argv[1], { signal: AbortSignal.timeout(2000) }).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' \
    "$health_url"
}

if ! answers; then
  KORVEX_SERVICE_PORT=$port node service/src/main.mjs &
  standin=$!
  pids+=("$standin")
  # The client asks the service for countries and rooms as soon as it starts: it starts once the stand-in answers.
  deadline=$((SECONDS + health_wait))
  until answers; do
    if ! kill -0 "$standin" 2>/dev/null; then
      echo "run: the service stand-in ended before it answered on $health_url" >&2
      exit 1
    fi
    if ((SECONDS >= deadline)); then
      echo "run: the service stand-in did not answer on $health_url within $health_wait s" >&2
      exit 1
    fi
    sleep 0.2
  done
fi

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  displayfd=$(mktemp -u)
  temp+=("$displayfd")
  mkfifo "$displayfd"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfd" >/dev/null 2>&1 &
  pids+=($!)
  read -r -t 20 number < "$displayfd" || { echo "run: the virtual display did not start" >&2; exit 1; }
  export DISPLAY=:$number
  echo "run: no display was set; the client runs on the virtual display $DISPLAY"
fi

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  temp+=("$XDG_RUNTIME_DIR")
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

# In the background, so that a signal to this script is handled at once rather than after the client ends.
./build/korvex &
pids+=($!)
status=0
wait "${pids[-1]}" || status=$?
exit "$status"
