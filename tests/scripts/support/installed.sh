# shellcheck shell=bash
# Sourced by the installation tests: checks of an installed varnel.

# The installed program PROGRAM describes the installed sample under
# DATADIR (share/varnel of the same installation) and lists its arrays.
check_installed_program() {
  local program=$1 datadir=$2
  "$program" info --json | python3 -c '
import json, sys
doc = json.load(sys.stdin)
assert doc["file"].startswith(sys.argv[1]), doc["file"]
assert doc["project"]["name"] == "EDriveDemo", doc["project"]
' "$datadir/examples/demo.a2l"
  "$program" list "$datadir/examples/demo.a2l" measurement | grep -qx 'iPhase\[0\]' || fail "array elements not listed"
}

# What examples/host.cpp writes for the bundled sample (given as OUTPUT).
check_host_output() {
  grep -q '^module EDRV_INV$' <<<"$1" || fail "example host: no module line"
  grep -Eq '^  nMot +SWORD +0x[0-9A-F]{8}$' <<<"$1" || fail "example host: no nMot line"
}
