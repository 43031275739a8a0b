#!/usr/bin/env bash
# Sets up, builds and runs Drivetown on a Debian machine.
#   ./build.sh play [drivetown options]   build the game and play it (the tour by default); a
#                                         picture of the run goes to build/<preset>/last-run.png
#   ./build.sh view [drivetown-view options]   build the game's window and play in it
#   ./build.sh test                       build everything and run every test
#   ./build.sh build                      build everything
# PRESET=asan|tsan|fuzz|release picks another build (default: the debug build).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libsqlite3-dev nlohmann-json3-dev libbullet-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang-format libstb-dev librecast-dev
          # web requests, and the local web server of the tests
          libcurl4-openssl-dev libcpp-httplib-dev
          # the window, and a virtual display with Mesa's software renderer for its tests
          libsdl2-dev libepoxy-dev libimgui-dev libgl1-mesa-dri xvfb xauth)
preset=${PRESET:-default}
# The fuzz build is clang's, with libFuzzer's runtime, which clang only recommends.
if [[ $preset == fuzz ]]; then packages+=(clang libclang-rt-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

what=${1:-play}
shift || true
cmake --preset "$preset" >/dev/null
case "$what" in
  play)
    cmake --build --preset "$preset" --target drivetown
    exec "./build/$preset/app/drivetown" --picture "build/$preset/last-run.png" "$@"
    ;;
  view)
    cmake --build --preset "$preset" --target drivetown-view
    exec "./build/$preset/app/view/drivetown-view" "$@"
    ;;
  test)
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j "$(nproc)"
    ;;
  build)
    cmake --build --preset "$preset"
    ;;
  *)
    echo "usage: ./build.sh play [options] | ./build.sh view [options] | ./build.sh test | ./build.sh build" >&2
    exit 2
    ;;
esac
