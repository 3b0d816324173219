#!/usr/bin/env bash
# Installs what building, running and testing need. Safe to run again: it only adds what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev qt6-declarative-dev
  libbrotli-dev libsodium-dev libjpeg-dev libpng-dev nlohmann-json3-dev
  libxcb1-dev libxcb-randr0-dev libxcb-shm0-dev
  libgtest-dev googletest minisign clang-format
  xvfb xauth x11-utils openbox fonts-noto-color-emoji dbus-daemon
  g++-mingw-w64-x86-64-posix wine wine64
  chromium nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A machine may already carry its own Node.js; the Debian one is only needed when there is none.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}")
  missing=("${missing[@]/npm/}")
fi
read -r -a missing <<< "${missing[*]}"

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# The web toolchain (Vite 8) needs Node.js 20.19 or newer; Debian 12's own package is 18, which fails only later, in
# the middle of the web build. Say so now.
required_node=20.19
node_version=$(node -p 'process.versions.node' 2>/dev/null || echo none)
if ! node -e 'const [a, b] = process.versions.node.split(".").map(Number); const [x, y] = process.argv[1].split(".").map(Number); process.exit(a > x || (a === x && b >= y) ? 0 : 1)' "$required_node" 2>/dev/null; then
  echo "setup: Node.js $required_node or newer is needed to build the web application; found $node_version." >&2
  echo "setup: install a newer Node.js (for example the current LTS from nodejs.org) and run this again." >&2
  exit 1
fi

# npm ci is skipped when node_modules was installed from exactly this lock file.
install_node_modules() {
  local dir=$1 stamp want
  [ -f "$dir/package-lock.json" ] || return 0
  stamp="$dir/node_modules/.korvex-lock-sha256"
  want=$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)
  if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    mkdir -p "$dir/node_modules"
    echo "$want" > "$stamp"
  fi
}
install_node_modules web
for dir in service; do [ -d "$dir" ] && install_node_modules "$dir"; done
exit 0
