#!/usr/bin/env bash
# Runs every test: the web type check, native unit tests, the C++ format, web unit tests, lint, the stand-in's tests,
# browser tests and the host end to end. Prints how long each stage took, then one line "N passed, N failed", and
# ends with a non-zero status when anything failed.
#
# Each stage is a function run through `stage`. The native build runs in the background (at a lower priority) while
# the web stages run, since those spend much of their time waiting on browsers; browser test files run side by
# side, and host test files too, each in a loopback-only network namespace of its own when the machine allows one
# (they use the fixed port the host is built for, which a running ./scripts/run.sh may hold).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/node-env.sh

passed=0
failed=0
results=$(mktemp -d)
native_build_pid=
cleanup() {
  [ -n "$native_build_pid" ] && kill -- -"$native_build_pid" 2>/dev/null
  [ -n "${windows_build_pid:-}" ] && kill -- -"$windows_build_pid" 2>/dev/null
  rm -rf "$results"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

add() { passed=$((passed + $1)); failed=$((failed + $2)); }

# Test files at once where they share nothing: one per core this command may use, at least two.
jobs=${KORVEX_TEST_JOBS:-$(nproc)}
((jobs >= 2)) || jobs=2
# Browser test files each drive a Chromium, a dev server and a stand-in: half as many as cores, at least two, so the
# native build beside them leaves every file's pages time to answer.
browser_jobs=${KORVEX_BROWSER_TEST_JOBS:-$((jobs / 2))}
((browser_jobs >= 2)) || browser_jobs=2

stage_times=()
# stage NAME FUNCTION [ARGS...]: runs one stage and notes its duration.
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  note_time "$name" $((SECONDS - start))
  return "$status"
}
note_time() {
  stage_times+=("$(printf '%-22s %5d s' "$1" "$2")")
  echo "== $1: $2 s"
}

finish() {
  echo "== stage times (wall clock; the native build overlaps the web stages)"
  printf '%s\n' "${stage_times[@]}"
  printf '%-22s %5d s\n' total "$SECONDS"
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

stage_setup() { ./scripts/setup.sh || { add 0 1; finish; }; }
stage_web_build() { ./scripts/build.sh --web || { add 0 1; finish; }; }

# In a process group of its own, so that an interrupted run takes the compilers down with it.
start_native_build() {
  setsid bash -c 'start=$SECONDS; nice -n 5 ./scripts/build.sh --native; status=$?; echo $((SECONDS - start)) > "$1"
    exit $status' _ "$results/native-build.seconds" > "$results/native-build.log" 2>&1 &
  native_build_pid=$!
}
stage_native_build() {
  local status=0
  wait "$native_build_pid" || status=$?
  native_build_pid=
  note_time "native build (alone)" "$(cat "$results/native-build.seconds" 2>/dev/null || echo 0)"
  if ((status)); then
    cat "$results/native-build.log"
    echo "native build failed"
    add 0 1
    return 1
  fi
  tail -n 1 "$results/native-build.log"
}

stage_typecheck() {
  if (cd web && npx vue-tsc -b); then echo "no type errors"; add 1 0; else add 0 1; fi
}

stage_native_tests() {
  (cd build && ctest --output-on-failure --timeout 120 -j"$jobs") | tee "$results/ctest.txt"
  local total nfail nall
  total=$(grep -oE 'tests passed, [0-9]+ tests failed out of [0-9]+' "$results/ctest.txt" | grep -oE '[0-9]+' | tr '\n' ' ')
  read -r nfail nall <<< "$total"
  if [ -n "${nall:-}" ]; then add $((nall - nfail)) "$nfail"; else add 0 1; fi
}

# ---- Windows back ends --------------------------------------------------------------------------------------------
# The Qt-free platform layer cross-built for 64-bit Windows (mingw-w64, cmake/PlatformLayer.cmake) and each of its
# GoogleTest executables run under Wine, in a private prefix under the build folder (made without prompts and
# without network: no Mono, no Gecko) and on a private Xvfb display for the tests that need windows and a screen.
# Adds the test cases' counts to the summary; a build failure or a crash counts as one failure.
# The cross-build runs in the background from the start, beside the native build, at a lower priority still.
windows_build_pid=
start_windows_build() {
  mkdir -p "$results/windows"
  setsid bash -c 'cmake -S "$1" -B "$1/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_PLATFORM_LAYER_ONLY=ON \
      -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-w64-x86_64.cmake" && nice -n 10 cmake --build "$1/build/windows"' \
    _ "$root" >"$results/windows/build.txt" 2>&1 &
  windows_build_pid=$!
}
run_windows_tests() {
  local out="$root/build/windows" log="$results/windows" status=0
  wait "$windows_build_pid" || status=$?
  windows_build_pid=
  if ((status)); then
    tail -40 "$log/build.txt"
    add 0 1
    return
  fi

  Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp 9>"$log/display" >/dev/null 2>&1 &
  local xvfb=$! i
  for i in $(seq 100); do [ -s "$log/display" ] && break; sleep 0.1; done
  (
    export DISPLAY=":$(cat "$log/display")" WINEPREFIX="$out/wineprefix" WINEARCH=win64 WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
    wineboot -i >/dev/null 2>&1
    wineserver -p # one server for every executable, instead of one started and stopped per run
    local exe name p f wp=0 wf=0
    while read -r exe; do
      [ -n "$exe" ] || continue
      name=$(basename "$exe" .exe)
      timeout 300 wine "$exe" --gtest_brief=1 >"$log/$name.txt" 2>&1
      p=$(grep -oE '^\[  PASSED  \] [0-9]+' "$log/$name.txt" | grep -oE '[0-9]+$')
      f=$(grep -oE '^\[  FAILED  \] [0-9]+ tests?,' "$log/$name.txt" | grep -oE '[0-9]+')
      if [ -z "$p$f" ]; then
        echo "$name: no result (crashed or timed out)"; tail -20 "$log/$name.txt"; f=1
      else
        echo "$name: ${p:-0} passed, ${f:-0} failed"
        [ "${f:-0}" -eq 0 ] || grep -E '^\[  FAILED  \]|Failure|error' "$log/$name.txt" | head -40
      fi
      wp=$((wp + ${p:-0})); wf=$((wf + ${f:-0}))
    done <"$out/windows-tests.txt"
    wineserver -k
    echo "$wp $wf" >"$log/counts"
  )
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  local wp wf
  if read -r wp wf <"$log/counts" 2>/dev/null; then add "$wp" "$wf"; else add 0 1; fi
}
# ---- end of the Windows back ends ---------------------------------------------------------------------------------

# The house style of the C++ code (.clang-format), checked like a test: any file it would change fails it.
stage_clang_format() {
  local cpp_files
  mapfile -t cpp_files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  if clang-format --dry-run -Werror "${cpp_files[@]}"; then
    echo "clang-format: ${#cpp_files[@]} files as formatted"
    add 1 0
  else
    add 0 1
  fi
}

stage_web_unit_tests() {
  # One worker per core this command may use (Vitest would leave one core free for itself).
  (cd web && npx vitest run --maxWorkers="$jobs" --reporter=default --reporter=json --outputFile="$results/vitest.json")
  if [ -f "$results/vitest.json" ]; then
    local p f
    read -r p f < <(node -e 'const r=require(process.argv[1]);console.log(r.numPassedTests, r.numFailedTests + (r.numRuntimeErrorCount||0) + (r.success||r.numFailedTests?0:1))' "$results/vitest.json")
    add "$p" "$f"
  else
    add 0 1
  fi
}

# Prints every finding; any finding, warnings included, fails this step.
stage_lint() {
  if (cd web && npm run --silent lint); then echo "no findings"; add 1 0; else add 0 1; fi
}

# Counts a TAP file of node --test ("# pass N", "# fail N") and shows why each leaf test failed: its "not ok" line
# and the error block under it, without the stack.
count_tap() {
  local tap=$1 p f
  grep -E '^# (pass|fail)|^not ok|^# Subtest' "$tap" || true
  awk '/^ *not ok/ { block = 1; stack = 0; print; next }
       block && /^ *\.\.\.$/ { block = 0; next }
       block && /^ *stack:/ { stack = 1 }
       block && !stack && !/^ *---$/ && !/^ *(duration_ms|location|failureType|code|type): / { print }' "$tap" |
    grep -v "subtests\? failed" | head -200 || true
  p=$(grep -E '^# pass ' "$tap" | tail -1 | grep -oE '[0-9]+')
  f=$(grep -E '^# fail ' "$tap" | tail -1 | grep -oE '[0-9]+')
  if [ -n "$p" ]; then add "$p" "${f:-0}"; else add 0 1; fi
}

# run_node_tests DIR NAME [--concurrency N] FILES...: the files under node --test, N of them at once (one by default).
run_node_tests() {
  local dir=$1 name=$2 concurrency=1
  shift 2
  if [ "${1:-}" = --concurrency ]; then concurrency=$2; shift 2; fi
  (cd "$dir" && node --test --test-concurrency="$concurrency" --test-reporter=tap "$@") > "$results/$name.tap"
  count_tap "$results/$name.tap"
}

# A loopback-only network namespace for a command, when this machine lets us make one (as root, or through a user
# namespace); "none" otherwise.
namespace_runner() {
  if unshare -n true 2>/dev/null; then
    echo "unshare -n"
  elif unshare -rn true 2>/dev/null; then
    echo "unshare -rn"
  else
    echo none
  fi
}

# run_isolated_node_tests DIR NAME FILES...: each file under node --test in a network namespace of its own, $jobs at
# once; without namespaces, one after another here.
run_isolated_node_tests() {
  local dir=$1 name=$2 runner
  shift 2
  runner=$(namespace_runner)
  if [ "$runner" = none ]; then
    echo "($name: no network namespaces here; the files run one at a time and need their fixed ports free)"
    run_node_tests "$dir" "$name" "$@"
    return
  fi
  mkdir -p "$results/$name"
  printf '%s\0' "$@" |
    xargs -0 -P "$jobs" -I{} sh -c 'f=$1; out=$2/$(echo "$f" | tr / _).tap
      cd "$3" && $4 sh -c "ip link set lo up && exec node --test --test-reporter=tap \"\$0\"" "$f" > "$out" 2>&1' \
      _ {} "$results/$name" "$dir" "$runner"
  # One TAP summary for the stage: the files' results side by side, their counts added.
  local tap p=0 f=0 tp tf
  for tap in "$results/$name"/*.tap; do
    tp=$(grep -E '^# pass ' "$tap" | tail -1 | grep -oE '[0-9]+')
    tf=$(grep -E '^# fail ' "$tap" | tail -1 | grep -oE '[0-9]+')
    # A file that printed no summary failed as a whole (it could not start, or it was killed).
    [ -n "$tp" ] || { tp=0; tf=$((${tf:-0} + 1)); echo "not ok - $(basename "$tap" .tap) ended without a summary"; }
    p=$((p + tp)); f=$((f + ${tf:-0}))
    grep -vE '^# (pass|fail|tests|suites|cancelled|skipped|todo|duration_ms) ' "$tap"
  done > "$results/$name.tap"
  printf '# pass %d\n# fail %d\n' "$p" "$f" >> "$results/$name.tap"
  count_tap "$results/$name.tap"
}

shopt -s nullglob
stage_service_tests() {
  local files=(service/test/*.test.mjs service/src/*/*.test.mjs)
  ((${#files[@]})) && run_node_tests service service-standin "${files[@]#service/}"
}
# Each browser test file brings its own stand-in and Chromium on free ports. The application's pages come from
# one production build made here for them all, against a loopback origin that each file's server names as its
# stand-in's (a Vite dev server per file compiled the whole application again each time), with the chat's test page
# built in; the other fixture pages that load source modules keep a dev server.
readonly TEST_BUNDLE_ORIGIN=http://127.0.0.1:65534
stage_browser_tests() {
  local files=(web/tests/browser/*.e2e.mjs) bundle="$results/test-bundle"
  ((${#files[@]})) || return 0
  if ! (cd web && env -u VITE_GOOGLE_CLIENT_ID VITE_SERVICE_ORIGIN="$TEST_BUNDLE_ORIGIN" KORVEX_TEST_PAGES=1 \
        npx vite build --outDir "$bundle" --emptyOutDir --logLevel warn); then
    echo "the browser tests' build failed"
    add 0 1
    return 1
  fi
  KORVEX_TEST_BUNDLE="$bundle" KORVEX_TEST_BUNDLE_ORIGIN="$TEST_BUNDLE_ORIGIN" \
    run_node_tests web browser --concurrency "$browser_jobs" "${files[@]#web/}"
}
stage_host_tests() {
  local files=(web/tests/host/*.e2e.mjs)
  run_isolated_node_tests web host "${files[@]#web/}"
}

stage setup stage_setup
stage "web build" stage_web_build
start_native_build
start_windows_build
stage "type check" stage_typecheck
stage lint stage_lint
stage "web unit tests" stage_web_unit_tests
stage "stand-in tests" stage_service_tests
stage "browser tests" stage_browser_tests
if stage "native build (wait)" stage_native_build; then
  stage "native tests" stage_native_tests
  stage "host tests" stage_host_tests
fi
stage clang-format stage_clang_format
stage "windows back ends" run_windows_tests
finish
