# Sourced by demo.sh and test.sh: configures build/<preset> once, with the same
# flags for both, so that either reuses what the other built and a second run
# does no work.
configure_preset() {
  local preset=$1 dir="build/$1"
  if [ ! -f "$dir/CMakeCache.txt" ] || ! grep -q '^VARNEL_WERROR:BOOL=ON$' "$dir/CMakeCache.txt"; then
    mkdir -p "$dir"
    if ! cmake --preset "$preset" -DVARNEL_WERROR=ON >"$dir/configure.log" 2>&1; then
      cat "$dir/configure.log" >&2
      echo "configuring failed (log: $dir/configure.log)" >&2
      exit 1
    fi
  fi
}
