#!/usr/bin/env bash
# The driver of `make test`, on stand-ins for cmake and ctest: every suite is built and tested in
# order, a failed build beside the tests is printed and fails the run, and failing tests stop the
# build running beside them instead of leaving it behind.
# Usage: test_suites_test.sh DRIVER
set -uo pipefail

driver=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir -p "$work/bin" "$work/repo/scripts"
cp "$driver" "$work/repo/scripts/test-suites"
# A failure waits until the build named in AFTER_START has begun, so that there is one to stop:
# a background build gets only what the tests leave and may start late on a busy machine.
cat >"$work/bin/wait_for_start" <<'EOF'
#!/usr/bin/env bash
[[ -z $1 ]] && exit 0
for _ in $(seq 600); do
  [[ -e $1/build.pid || -e ../$1/build.pid ]] && exit 0
  sleep 0.1
done
EOF
# A build leaves its process number in its folder, and the list of builds and of test runs
# grows as they finish.
cat >"$work/bin/cmake" <<'EOF'
#!/usr/bin/env bash
if [[ $1 == -S ]]; then
  mkdir -p "$4"
  echo "QF40_CPU_TEST_SLOTS:INTERNAL=6" >"$4/CMakeCache.txt"
  exit 0
fi
dir=$2
echo "building $dir"
if [[ $dir == "${FAIL_BUILD:-}" ]]; then
  wait_for_start "${AFTER_START:-}"
  echo "error: $dir does not compile" >&2
  exit 1
fi
echo $$ >"$dir/build.pid"
cat /proc/self/autogroup >"$dir/autogroup" 2>/dev/null
if [[ $dir == "${SLOW_BUILD:-}" ]]; then sleep 30; else sleep 0.2; fi
echo "$dir" >>built.txt
EOF
cat >"$work/bin/ctest" <<'EOF'
#!/usr/bin/env bash
dir=$(basename "$PWD")
echo "$dir $*" >>../tested.txt
sleep 0.5
if [[ $dir == "${FAIL_TESTS:-}" ]]; then
  wait_for_start "${AFTER_START:-}"
  exit 8
fi
exit 0
EOF
chmod +x "$work/bin/cmake" "$work/bin/ctest" "$work/bin/wait_for_start"

# A process that has ended but whose parent went first stays a zombie until it is reaped.
running() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) && [[ $state != Z ]]
}

# run NAME [VAR=VALUE...]: the driver on all three suites in a fresh copy of the tree.
run() {
  local name=$1
  shift
  rm -rf "$work/repo/build"* "$work/repo/built.txt" "$work/repo/tested.txt"
  (cd "$work/repo" && env PATH="$work/bin:$PATH" JOBS=2 "$@" \
    scripts/test-suites plain asan tsan >"$work/$name.out" 2>&1)
}

run passing
status=$?
[[ $status -eq 0 ]] || fail "all suites passing: exit $status"
# The ASan build runs beside the plain one, so the two may end in either order.
[[ $(sort "$work/repo/built.txt" 2>/dev/null) == $'build\nbuild-asan\nbuild-tsan' ]] ||
  fail "all suites passing: not every suite built"
[[ $(tail -1 "$work/repo/built.txt" 2>/dev/null) == build-tsan ]] ||
  fail "all suites passing: the TSan build ended before the ASan tests began"
[[ $(cut -d' ' -f1 "$work/repo/tested.txt" 2>/dev/null) == $'build\nbuild-asan\nbuild-tsan' ]] ||
  fail "all suites passing: not every suite tested in order"
grep -q -- "-L tsan" "$work/repo/tested.txt" || fail "the TSan suite did not run its label only"
# Where the kernel groups tasks by session, a build in a session of its own would otherwise take
# half the CPU from the tests, whatever its scheduling class.
if [[ -w /proc/self/autogroup ]]; then
  grep -q "nice 19" "$work/repo/build-asan/autogroup" ||
    fail "the ASan build's session group kept its priority: $(cat "$work/repo/build-asan/autogroup")"
  grep -q "nice 19" "$work/repo/build/autogroup" && fail "the plain build's own group was lowered"
fi
for suite in plain asan tsan; do
  grep -q "^$suite  *build .*, tests " "$work/passing.out" || fail "no summary line for $suite"
done

run broken_build FAIL_BUILD=build-asan
status=$?
[[ $status -ne 0 ]] || fail "a failed build beside the tests: exit 0"
grep -q "error: build-asan does not compile" "$work/broken_build.out" ||
  fail "a failed build beside the tests: its output was not printed"
grep -q "build-asan" "$work/repo/tested.txt" && fail "a failed build's suite was tested"

run failing_tests FAIL_TESTS=build SLOW_BUILD=build-asan AFTER_START=build-asan
status=$?
[[ $status -eq 8 ]] || fail "failing tests: exit $status instead of ctest's 8"
sleep 0.5
if [[ ! -e $work/repo/build-asan/build.pid ]]; then
  fail "failing tests: the build beside them had not started"
elif running "$(cat "$work/repo/build-asan/build.pid")"; then
  fail "failing tests left the build beside them running"
elif grep -q build-asan "$work/repo/built.txt"; then
  fail "failing tests waited for the build beside them to end instead of stopping it"
fi

run broken_first_build FAIL_BUILD=build SLOW_BUILD=build-asan AFTER_START=build-asan
status=$?
[[ $status -ne 0 ]] || fail "a failed first build: exit 0"
[[ -e $work/repo/tested.txt ]] && fail "a failed first build: tests ran"
sleep 0.5
if [[ ! -e $work/repo/build-asan/build.pid ]]; then
  fail "a failed first build: the build beside it had not started"
elif running "$(cat "$work/repo/build-asan/build.pid")"; then
  fail "a failed first build left the build beside it running"
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures failure(s); the driver's output follows"
  for out in "$work"/*.out; do
    echo "--- $out"
    cat "$out"
  done
  exit 1
fi
echo "test-suites driver: all cases passed"
