#!/usr/bin/env bash
# Installs what the build and the tests need, and nothing twice: Debian packages that are missing
# (one `apt-get update` first, only when something is missing), then the interface's npm packages.
# Usage: scripts/install-deps.sh [--bench]   (--bench adds the tools the benchmarks compare against)
set -euo pipefail
cd "$(dirname "$0")/.."

# Every Debian package the project uses, in one place.
PACKAGES=(
  # build
  cmake ninja-build ccache pkg-config g++ make git
  libfmt-dev libicu-dev libbrotli-dev brotli
  libwebkit2gtk-4.1-dev libgtk-3-dev libmicrohttpd-dev libasio-dev
  libflac-dev libmpg123-dev libkissfft-dev librtaudio-dev
  # tests, sanitizers, fuzzing, formatting, lint
  googletest libgtest-dev libbenchmark-dev
  clang-16 libclang-rt-16-dev clang-format clang-tidy-16
  # audio cross-checks used by tests (never linked into the product)
  libebur128-dev mpg123 flac
  # real-window and browser tests, audio sink
  xvfb xauth webkit2gtk-driver chromium
  # PDF checks of the project reports (pdftotext, pdffonts, pdftoppm)
  poppler-utils
  pulseaudio pulseaudio-utils libasound2-plugins
  # interface
  nodejs npm
)
BENCH_PACKAGES=(ffmpeg)

if [[ "${1:-}" == "--bench" ]]; then
  PACKAGES+=("${BENCH_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

# Node and npm may come from outside Debian on a developer machine; accept them when they answer.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# npm ci only when the lock file changed since the last install.
stamp=ui/node_modules/.sonvira-lock
if [[ ! -f "$stamp" ]] || ! cmp -s ui/package-lock.json "$stamp"; then
  (cd ui && npm ci --no-audit --no-fund --loglevel=error)
  cp ui/package-lock.json "$stamp"
fi
