#!/usr/bin/env bash
# The one list of system packages the project needs. Installs only what is missing (as root);
# otherwise prints the command to run.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # the clang build (CI) and the fuzz targets (scripts/fuzz.sh)
  clang libclang-rt-14-dev
  # window, input, sound, image decoding
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  # vector drawing and text layout (fonts through fontconfig)
  libcairo2-dev libpango1.0-dev libfontconfig-dev
  # data formats and transports
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libzip-dev
  libsodium-dev zlib1g-dev
  # the music's encoder at build time (and its decoder in the sound tests)
  libflac-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev binutils
  # the windowed run's test: a virtual X server, a dump of its screen, the pointer's image, and a
  # window manager (the first click on an unfocused window)
  xvfb xauth x11-apps libx11-dev libxtst-dev libxfixes-dev openbox
  # the windowed web view (the more-games page), loaded only when a page is first shown
  libwebkit2gtk-4.1-dev
  # fonts: "Arial", the game's display font, the heavy serif
  fonts-liberation fonts-comic-neue fonts-urw-base35
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
