#!/usr/bin/env bash
# Replays the seed corpus and the kept regressions of every fuzz target, then
# fuzzes each for a bounded time in a scratch corpus (the checkout is never
# written). Exits non-zero on any crash, time-out or sanitizer report.
#
#   fuzz/run.sh BUILD_DIR [SECONDS]
#
# BUILD_DIR is a build configured with -DFAITHEDIT_FUZZ=ON -DFAITHEDIT_SANITIZE=ON.
set -uo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build_dir=$(cd "$1" && pwd) || exit 2
seconds=${2:-30}
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
targets=(structure_fuzz lookup_fuzz resources_fuzz artifact_fuzz screens_fuzz)

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

corpus="$build_dir/fuzz-corpus"
if [[ ! -d "$corpus" ]]; then
  "$build_dir/fuzz/faithedit_make_corpus" "$corpus.partial" && mv "$corpus.partial" "$corpus" || exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/faithedit-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Findings outlive the scratch folder.
findings="$build_dir/fuzz-findings"
mkdir -p "$findings"

# The largest save seeds are about 280 KB; room to grow and shrink.
max_len_of() { [[ $1 == screens_fuzz ]] && echo 4096 || echo 300000; }

reports_in() {
  grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|FUZZ_CHECK failed|==[0-9]+== ?ERROR' "$1"
}

summary=()
failed=0
for target in "${targets[@]}"; do
  binary="$build_dir/fuzz/$target"
  log="$findings/$target.log"
  : >"$log"
  crashes=0

  # Replay: every seed and every kept reproducer, one run each.
  inputs=()
  for dir in "$corpus/$target" "$fuzz_dir/regressions/$target"; do
    [[ -d $dir ]] && while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$dir" -type f -print0 | sort -z)
  done
  replayed=${#inputs[@]}
  if ((replayed > 0)) && ! "$binary" -timeout=10 -rss_limit_mb=2048 "${inputs[@]}" >>"$log" 2>&1; then
    echo "$target: replay FAILED (see $log)"
    crashes=$((crashes + 1))
  fi

  # Fuzz: new inputs go into a fresh working corpus; the seeds and
  # reproducers are read only.
  work="$scratch/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  seeds=("$corpus/$target")
  [[ -d "$fuzz_dir/regressions/$target" ]] && seeds+=("$fuzz_dir/regressions/$target")
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -max_len="$(max_len_of "$target")" -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "${seeds[@]}" >>"$log" 2>&1
  status=$?
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  found=$(find "$work/artifacts" -type f | wc -l)
  if ((found > 0)); then
    mkdir -p "$findings/$target"
    cp "$work/artifacts"/* "$findings/$target/"
    echo "$target: $found finding(s) kept in $findings/$target"
  fi
  if ((status != 0 && found == 0)); then
    echo "$target: fuzzer exited with status $status (see $log)"
    found=1
  fi
  crashes=$((crashes + found))
  reports=$(reports_in "$log")
  if ((crashes > 0 || reports > 0)); then
    failed=1
    grep -E -m 20 -A 15 'ERROR:|runtime error:|FUZZ_CHECK failed' "$log" | head -60
  fi
  summary+=("$target: ${executions:-0} executions, $crashes crashes, $reports sanitizer/timeout reports, $replayed inputs replayed")
done

printf '%s\n' "${summary[@]}"
exit "$failed"
