#!/usr/bin/env bash
# Builds the web application, then the host that embeds it.
set -euo pipefail
cd "$(dirname "$0")/.."
: "${KORVEX_SERVICE_ORIGIN:=}"
: "${KORVEX_GOOGLE_CLIENT_ID:=}"
(cd web && VITE_SERVICE_ORIGIN="$KORVEX_SERVICE_ORIGIN" VITE_GOOGLE_CLIENT_ID="$KORVEX_GOOGLE_CLIENT_ID" npm run --silent build)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_SERVICE_ORIGIN="$KORVEX_SERVICE_ORIGIN" >/dev/null
cmake --build build
