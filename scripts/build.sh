#!/usr/bin/env bash
# Builds the web application, then the host that embeds it; each only as far as something changed since the last
# build. `--web` builds only the web application, `--native [targets]` only the host side (all targets, or those
# named). The web type check is a test (scripts/test.sh runs it), not a build step.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-env.sh
: "${KORVEX_SERVICE_ORIGIN:=}"
: "${KORVEX_GOOGLE_CLIENT_ID:=}"

# Vite rebuilds everything each time; it is skipped when its inputs and settings are those of the build in web/dist.
web_inputs() {
  printf '%s\n' "origin=$KORVEX_SERVICE_ORIGIN" "google=$KORVEX_GOOGLE_CLIENT_ID"
  find web/src web/public web/index.html web/vite.config.ts web/package-lock.json web/tsconfig*.json korvex.conf.json \
    -type f ! -name '*.test.ts' ! -path '*/testing/*' -print0 2>/dev/null | sort -z | xargs -0 sha256sum
}
build_web() {
  local stamp=web/node_modules/.cache/korvex-web-build.sha256 want
  want=$(web_inputs | sha256sum | cut -d' ' -f1)
  if [ -f web/dist/index.html ] && [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then
    echo "build: the web application is up to date"
    return
  fi
  rm -f "$stamp"
  (cd web && VITE_SERVICE_ORIGIN="$KORVEX_SERVICE_ORIGIN" VITE_GOOGLE_CLIENT_ID="$KORVEX_GOOGLE_CLIENT_ID" \
    npx vite build --logLevel warn)
  mkdir -p "$(dirname "$stamp")"
  echo "$want" > "$stamp"
}

build_native() {
  # Ninja re-runs CMake itself when a CMakeLists.txt changes; configure here only for a new tree or another origin.
  if [ ! -f build/build.ninja ] ||
    ! grep -qxF "KORVEX_SERVICE_ORIGIN:STRING=$KORVEX_SERVICE_ORIGIN" build/CMakeCache.txt 2>/dev/null; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_SERVICE_ORIGIN="$KORVEX_SERVICE_ORIGIN" \
      >/dev/null
  fi
  if (($#)); then
    cmake --build build --target "$@"
  else
    cmake --build build
  fi
}

case "${1:-}" in
  --web) build_web ;;
  --native) shift; build_native "$@" ;;
  *) build_web; build_native "$@" ;;
esac
