#!/usr/bin/env bash
# Runs every test: native unit tests, web unit tests, browser tests and the host end to end.
# Ends with one line "N passed, N failed" and a non-zero status when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/setup.sh || { echo "0 passed, 1 failed"; exit 1; }
./scripts/build.sh || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

add() { passed=$((passed + $1)); failed=$((failed + $2)); }

# ---- Windows back ends --------------------------------------------------------------------------------------------
# The Qt-free platform layer cross-built for 64-bit Windows (mingw-w64, cmake/PlatformLayer.cmake) and each of its
# GoogleTest executables run under Wine, in a private prefix under the build folder (made without prompts and
# without network: no Mono, no Gecko) and on a private Xvfb display for the tests that need windows and a screen.
# Adds the test cases' counts to the summary; a build failure or a crash counts as one failure.
run_windows_tests() {
  echo "== windows back ends (mingw-w64, Wine)"
  local out="$root/build/windows" log="$results/windows"
  mkdir -p "$log"
  if ! { cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_PLATFORM_LAYER_ONLY=ON \
           -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >"$log/build.txt" 2>&1 &&
         cmake --build "$out" >>"$log/build.txt" 2>&1; }; then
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

echo "== native tests"
(cd build && ctest --output-on-failure --timeout 120 -j2) | tee "$results/ctest.txt"
total=$(grep -oE 'tests passed, [0-9]+ tests failed out of [0-9]+' "$results/ctest.txt" | grep -oE '[0-9]+' | tr '\n' ' ')
read -r nfail nall <<< "$total"
if [ -n "${nall:-}" ]; then add $((nall - nfail)) "$nfail"; else add 0 1; fi

# The house style of the C++ code (.clang-format), checked like a test: any file it would change fails it.
echo "== clang-format"
mapfile -t cpp_files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if clang-format --dry-run -Werror "${cpp_files[@]}"; then
  echo "clang-format: ${#cpp_files[@]} files as formatted"
  add 1 0
else
  add 0 1
fi

run_windows_tests

echo "== web unit tests"
(cd web && npx vitest run --reporter=default --reporter=json --outputFile="$results/vitest.json")
if [ -f "$results/vitest.json" ]; then
  read -r p f < <(node -e 'const r=require(process.argv[1]);console.log(r.numPassedTests, r.numFailedTests + (r.numRuntimeErrorCount||0) + (r.success||r.numFailedTests?0:1))' "$results/vitest.json")
  add "$p" "$f"
else
  add 0 1
fi

echo "== lint (ESLint over web/ and service/)"
# Prints every finding; any finding, warnings included, fails this step.
if (cd web && npm run --silent lint); then echo "no findings"; add 1 0; else add 0 1; fi

# node --test prints "# pass N" and "# fail N" summaries.
run_node_tests() {
  local dir=$1 name=$2; shift 2
  echo "== $name"
  (cd "$dir" && node --test --test-concurrency=1 --test-reporter=tap "$@") | tee "$results/$name.tap" | grep -E '^# (pass|fail)|^not ok|^# Subtest' || true
  # Why each leaf test failed: its "not ok" line and the error block under it, without the stack.
  awk '/^ *not ok/ { block = 1; stack = 0; print; next }
       block && /^ *\.\.\.$/ { block = 0; next }
       block && /^ *stack:/ { stack = 1 }
       block && !stack && !/^ *---$/ && !/^ *(duration_ms|location|failureType|code|type): / { print }' "$results/$name.tap" |
    grep -v "subtests\? failed" | head -200 || true
  local p f
  p=$(grep -E '^# pass ' "$results/$name.tap" | tail -1 | grep -oE '[0-9]+')
  f=$(grep -E '^# fail ' "$results/$name.tap" | tail -1 | grep -oE '[0-9]+')
  if [ -n "$p" ]; then add "$p" "${f:-0}"; else add 0 1; fi
}

shopt -s nullglob
service_tests=(service/test/*.test.mjs service/src/*/*.test.mjs)
if ((${#service_tests[@]})); then
  run_node_tests service service-standin "${service_tests[@]#service/}"
fi
browser_tests=(web/tests/browser/*.e2e.mjs)
if ((${#browser_tests[@]})); then
  run_node_tests web browser "${browser_tests[@]#web/}"
fi
host_tests=(web/tests/host/*.e2e.mjs)
run_node_tests web host "${host_tests[@]#web/}"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
