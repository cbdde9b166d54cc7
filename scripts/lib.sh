# Sourced by the scripts. What a person needs goes to the terminal: each stage, what is being
# installed, the test summaries and every failure in full. Everything else (apt-get's and dpkg's
# output, the build's, the fuzzers' progress) goes to one log file, whose path is printed first.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${HOROVANE_JOBS:-$(nproc)}
failed_stages=()

# open_log NAME: the log is build-logs/NAME.log, started afresh. A script started by another
# (scripts/setup from scripts/run-tests) keeps writing to its parent's log.
open_log() {
    if [ -z "${HOROVANE_LOG:-}" ]; then
        mkdir -p "$top/build-logs"
        export HOROVANE_LOG="$top/build-logs/$1.log"
        : >"$HOROVANE_LOG"
        echo "Full output in $HOROVANE_LOG"
    fi
}

# Progress lines of ninja and libFuzzer: kept in the log, left out of what a failure shows.
drop_progress() {
    grep -v -E '^\[[0-9]+/[0-9]+\] |^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|INITED|DONE|RELOAD)' || true
}

# stage [--result] TITLE COMMAND...: runs the command with its output in the log and prints the
# title and the time taken, and with --result the command's last line, its own summary. On
# failure it prints the command's output without the progress lines and ends the script.
stage() {
    local result=false code=0
    [ "$1" != --result ] || { result=true; shift; }
    local title=$1
    shift
    run_logged "$title" "$@" || code=$?
    if [ "$code" -eq 0 ] && $result; then
        tail -n 1 "$stage_output" | sed 's/^/    /'
    elif [ "$code" -ne 0 ]; then
        drop_progress <"$stage_output"
        echo "FAILED: $title (exit $code). Full output in $HOROVANE_LOG"
    fi
    rm -f "$stage_output"
    [ "$code" -eq 0 ] || exit "$code"
}

# run_logged TITLE COMMAND...: the common part of the stages. The command's output is left in
# the file $stage_output for the caller, which removes it.
run_logged() {
    local title=$1 started=$SECONDS code=0
    shift
    echo "==> $title"
    printf '\n==> %s\n$ %s\n' "$title" "$*" >>"$HOROVANE_LOG"
    stage_output=$(mktemp)
    "$@" >"$stage_output" 2>&1 || code=$?
    cat "$stage_output" >>"$HOROVANE_LOG"
    [ "$code" -ne 0 ] || echo "    done in $(elapsed "$started")"
    return "$code"
}

# test_stage TITLE BUILD-DIR [VARIABLE=VALUE...]: runs a build tree's tests with CTest and
# prints its summary, the skipped tests and each failing test's output in full. A failure is
# remembered, not fatal, so that the later stages still run (see finish).
test_stage() {
    local title=$1 dir=$2 code=0
    shift 2
    run_logged "$title" env "$@" ctest --test-dir "$top/$dir" --output-on-failure -j "$jobs" || code=$?
    if [ "$code" -ne 0 ]; then
        # Everything but the start and pass lines: the failing tests with their output.
        sed -n '/tests passed,/q;p' "$stage_output" |
            grep -v -E '^Test project |^Internal ctest changing |^ *Start +[0-9]+: | Test +#[0-9]+: .* Passed +[0-9.]+ sec$|\*\*\*Skipped' || true
        failed_stages+=("$title")
    fi
    # The summary: the pass count, the time, the lists of failed and skipped tests.
    sed -n '/tests passed,/,$p' "$stage_output" | grep -v '^$' | sed 's/^/    /'
    rm -f "$stage_output"
}

# finish: ends the script with the failed test stages named, or with a line saying all passed.
finish() {
    if [ ${#failed_stages[@]} -gt 0 ]; then
        printf 'FAILED: %s\n' "${failed_stages[@]}"
        echo "Full output in $HOROVANE_LOG"
        exit 1
    fi
    echo "$1"
}

elapsed() {
    local seconds=$((SECONDS - $1))
    if [ "$seconds" -ge 60 ]; then echo "$((seconds / 60)) min $((seconds % 60)) s"; else echo "$seconds s"; fi
}
