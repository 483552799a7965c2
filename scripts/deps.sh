#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test varnel.
set -euo pipefail
need=()
for pkg in cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev libuchardet-dev libdw-dev libelf-dev elfutils \
           python3 python3-jsonschema python3-rfc3987 pkg-config binutils libclang-rt-14-dev dpkg-dev file locales-all time lintian \
           gcc-arm-none-eabi gcc-powerpc-linux-gnu; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
