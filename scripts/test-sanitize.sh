#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, runs
# every test there, then every bench (small where its arguments allow). Any report fails the
# run. Slow: not part of the normal test run.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
JOBS="${JOBS:-4}"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

# Listing the tests at build time is no test run: leaks are looked for in the runs only.
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" BUILD_DIR=build-asan JOBS="$JOBS" CMAKE_ARGS="-DORVEL_SANITIZE=ON" \
  scripts/setup.sh

falliti=()
(cd build-asan && ctest --output-on-failure --parallel "$JOBS" --timeout 1800 "$@") || falliti+=("ctest")

# Each bench once, at a small size where it takes one (see its main); the others have fixed sizes.
# Each makes its own data folder in the temporary folder and removes it.
benches=(
  "dao_bench 2000 1"
  "export_bench 50"
  "import_bench 100"
  "importxml_bench 100"
  "scarico_bench 50"
  "server_bench 20 5"
  "articoli_bench"
  "backup_bench"
  "clienti_bench"
  "corvel_bench"
  "fiere_bench"
  "mobileload_bench"
  "orderentry_bench"
  "orderprint_bench"
  "orders_bench"
  "orderwindow_bench"
  "archives_bench 5"
  "archives_window_bench 500"
  "consult_bench 3000"
  "consult_presenze_bench 500"
  "controlli_bench 1000"
  "dwh_bench 500 2000"
  "reports_bench 500"
  "reports_lista_bench 200"
  "terminals_bench 25"
)
for b in "${benches[@]}"; do
  read -r -a comando <<<"$b"
  echo "== ${comando[*]}"
  if ! "build-asan/bench/${comando[0]}" "${comando[@]:1}" >"build-asan/${comando[0]}.out" 2>&1; then
    falliti+=("${comando[0]}")
    tail -n 60 "build-asan/${comando[0]}.out"
  fi
done
# The upload bench works on a file of its own: a small one written, then read both ways.
caricamento="$(mktemp -d)"
for passo in "scrivi $caricamento/u.xml 1" "intero $caricamento/u.xml" "flusso $caricamento/u.xml"; do
  read -r -a comando <<<"$passo"
  echo "== upload_bench ${comando[*]}"
  if ! build-asan/bench/upload_bench "${comando[@]}" >build-asan/upload_bench.out 2>&1; then
    falliti+=("upload_bench ${comando[0]}")
    tail -n 60 build-asan/upload_bench.out
  fi
done
rm -rf "$caricamento"
# Every bench must be run above.
for f in bench/*.cpp; do
  nome="$(basename "$f" .cpp)"
  [ "$nome" = upload_bench ] && continue
  if ! printf '%s\n' "${benches[@]}" | grep -q "^$nome\( \|$\)"; then
    echo "bench $nome is not run by $0"
    falliti+=("$nome")
  fi
done
if [ ${#falliti[@]} -gt 0 ]; then
  echo "Failed under the sanitizers: ${falliti[*]}"
  exit 1
fi
echo "Every test and bench ran clean under AddressSanitizer and UndefinedBehaviorSanitizer."
