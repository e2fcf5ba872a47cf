#!/usr/bin/env bash
# Runs a copy of ./tovenal in a temporary folder, with stand-ins for apt-get, dpkg-query, sudo,
# cmake and ctest first on the PATH: nothing is installed, configured or built.
# Usage: TovenalScriptTest.sh PATH/TO/tovenal CASE
set -euo pipefail
script=$1 case=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tovenal-script.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo" "$work/bin"
cp "$script" "$work/repo/tovenal"
chmod +x "$work/repo/tovenal"
export CALLS="$work/calls" STANDIN_STATE="$work/state"
# A CI run's own stage log must not get the stand-in runs' stages.
unset TOVENAL_STAGE_LOG
: >"$CALLS"

# dpkg-query -W -f=FORMAT PACKAGE...: every package is installed but those in STANDIN_MISSING.
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
shift 2
status=0
for package; do
  case " ${STANDIN_MISSING:-} " in
    *" $package "*) echo "dpkg-query: no packages found matching $package" >&2; status=1 ;;
    *) echo "ii  $package" ;;
  esac
done
exit $status
STANDIN

# apt-get, as STANDIN_APT says:
#   lock-held    the first update finds the lists' lock taken (apt does not wait for that one);
#                install waits for dpkg's lock when given DPkg::Lock::Timeout, else fails on it
#   lock-forever every call finds the lock taken
#   broken       install cannot find a package
cat >"$work/bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "apt-get $*" >>"$CALLS"
waits=no
for arg; do
  case $arg in DPkg::Lock::Timeout=*) waits=yes ;; esac
done
lists_lock() {
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
}
case "$STANDIN_APT:$*" in
  lock-held:*update*)
    [ -e "$STANDIN_STATE" ] || { touch "$STANDIN_STATE"; lists_lock; } ;;
  lock-held:*install*)
    if [ $waits = no ]; then
      echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4243 (unattended-upgr)" >&2
      exit 100
    fi ;;
  lock-forever:*) lists_lock ;;
  broken:*install*)
    echo "E: Unable to locate package nlohmann-json3-dev" >&2
    exit 100 ;;
esac
exit 0
STANDIN

cat >"$work/bin/sudo" <<'STANDIN'
#!/usr/bin/env bash
exec "$@"
STANDIN

# cmake fails to configure when STANDIN_CMAKE is configure-fails; ctest passes.
cat >"$work/bin/cmake" <<'STANDIN'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
if [ "${STANDIN_CMAKE:-}" = configure-fails ] && [ "${1:-}" = -S ]; then
  echo "CMake Error: Could not find a package configuration file provided by \"nlohmann_json\"" >&2
  exit 1
fi
exit 0
STANDIN
cat >"$work/bin/ctest" <<'STANDIN'
#!/usr/bin/env bash
echo "ctest $*" >>"$CALLS"
STANDIN
chmod +x "$work/bin"/*
export PATH="$work/bin:$PATH"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# tovenal ARGS...: runs the copy; its status in status, its output in out (both streams) and err.
tovenal() {
  status=0
  "$work/repo/tovenal" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  out=$(cat "$work/stdout" "$work/stderr")
  err=$(cat "$work/stderr")
  echo "--- ./tovenal $* (status $status)"
  echo "$out"
  echo "--- calls"
  cat "$CALLS"
}

calls_of() {
  grep -c "^$1" "$CALLS" || true
}

# A failed command: a status other than 0, one [ERROR] line of its own that holds every given
# text, and nothing run after the failing step (no cmake after apt-get, no build after configure).
expect_stop() {
  local lines text
  [ "$status" -ne 0 ] || fail "the command went on to the end (status 0)"
  lines=$(grep -c '^\[ERROR\] ' <<<"$err" || true)
  [ "$lines" -eq 1 ] || fail "$lines lines start with [ERROR], not one"
  for text; do
    grep '^\[ERROR\] ' <<<"$err" | grep -qF -- "$text" || fail "the [ERROR] line does not say \"$text\""
  done
}

export STANDIN_MISSING="libimgui-dev nlohmann-json3-dev"
case $case in
  waits-for-the-package-lock)
    STANDIN_APT=lock-held tovenal build
    [ "$status" -eq 0 ] || fail "./tovenal build failed while another program held the lock for a while"
    [ "$(calls_of 'apt-get .*update')" -eq 2 ] || fail "apt-get update was not tried again after the lists' lock"
    [ "$(calls_of 'apt-get .*install')" -eq 1 ] || fail "apt-get install did not run once"
    [ "$(calls_of 'apt-get -o DPkg::Lock::Timeout=[1-9]')" -eq 3 ] ||
      fail "not every apt-get call was told to wait for the lock"
    grep -q "Waiting up to 600 s for the package lock" <<<"$err" || fail "no line says it waits for the lock"
    [ "$(calls_of 'cmake --build')" -eq 1 ] || fail "the build did not run after the packages came"
    ;;
  gives-up-on-a-lock-held-too-long)
    TOVENAL_APT_LOCK_SECONDS=2 STANDIN_APT=lock-forever tovenal build
    expect_stop "apt-get update" "held the package lock for more than 2 s" "/var/lib/apt/lists/lock"
    [ "$(calls_of cmake)" -eq 0 ] || fail "cmake ran without the packages"
    ;;
  build-stops-when-apt-get-fails)
    STANDIN_APT=broken tovenal build
    expect_stop "apt-get install" "E: Unable to locate package nlohmann-json3-dev"
    [ "$(calls_of cmake)" -eq 0 ] || fail "cmake ran without the packages"
    ;;
  test-stops-when-apt-get-fails)
    STANDIN_APT=broken tovenal test
    expect_stop "apt-get install" "E: Unable to locate package nlohmann-json3-dev"
    [ "$(calls_of cmake)" -eq 0 ] || fail "cmake ran without the packages"
    [ "$(calls_of ctest)" -eq 0 ] || fail "ctest ran without a build"
    ;;
  test-stops-at-a-failing-step-inside-a-stage)
    STANDIN_MISSING="" STANDIN_CMAKE=configure-fails TOVENAL_STAGE_LOG="$work/stages" tovenal test
    expect_stop "configuring build/"
    [ "$(calls_of 'cmake --build')" -eq 0 ] || fail "the build ran after its configuration failed"
    [ "$(calls_of ctest)" -eq 0 ] || fail "ctest ran after the build failed"
    grep -qs '^build .*(failed)' "$work/stages" || fail "the stage log does not mark the build failed"
    grep -qs '^test ' "$work/stages" && fail "the stage log holds a test stage"
    ;;
  fuzz-findings-stay-under-build-asan)
    # A target that crashes at once and writes its input as libFuzzer does: to the artifact
    # prefix it was given, else into the folder it was started from.
    mkdir -p "$work/repo/build-asan/fuzz"
    cat >"$work/repo/build-asan/fuzz/fuzz_crashes" <<'STANDIN'
#!/usr/bin/env bash
prefix=./
for arg; do
  case $arg in -artifact_prefix=*) prefix=${arg#-artifact_prefix=} ;; esac
done
: >"${prefix}crash-da39a3ee5e6b4b0d3255bfef95601890afd80709"
echo "==1==ERROR: libFuzzer: deadly signal"
exit 1
STANDIN
    chmod +x "$work/repo/build-asan/fuzz/fuzz_crashes"
    TOVENAL_FUZZ_SECONDS=1 tovenal fuzz
    [ "$status" -ne 0 ] || fail "a crashing fuzz target did not fail ./tovenal fuzz"
    finding=build-asan/findings/fuzz_crashes/crash-da39a3ee5e6b4b0d3255bfef95601890afd80709
    [ -e "$work/repo/$finding" ] || fail "the crashing input is not at $finding"
    leftovers=$(find "$work/repo" -name 'crash-*' ! -path "$work/repo/build-asan/*")
    [ -z "$leftovers" ] || fail "a finding landed outside build-asan/: $leftovers"
    grep -qF "build-asan/findings/fuzz_crashes/" <<<"$out" || fail "no line says where the findings are"
    ;;
  *) echo "no case $case"; exit 2 ;;
esac
[ $failures -eq 0 ] || exit 1
echo "passed: $case"
