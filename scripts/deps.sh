#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test varnel.
set -euo pipefail
missing() {
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"
  done
}
need=($(missing cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev \
  libuchardet-dev libdw-dev libelf-dev elfutils python3 python3-jsonschema python3-rfc3987 pkg-config binutils \
  libclang-rt-14-dev dpkg-dev file locales-all time lintian pybind11-dev python3-dev python3-venv python3-setuptools \
  python3-pytest))
# The cross compilers of the ELF tests build bare programs: their C libraries
# (recommended, hundreds of megabytes) are not needed.
cross=($(missing gcc-arm-none-eabi gcc-powerpc-linux-gnu))
if [ ${#need[@]} -gt 0 ] || [ ${#cross[@]} -gt 0 ]; then
  echo "installing: ${need[*]} ${cross[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  [ ${#need[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
  [ ${#cross[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${cross[@]}" >/dev/null
fi
