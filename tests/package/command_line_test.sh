#!/usr/bin/env bash
# The three programs' --version and the editor's command line, run as a user would run them.
# Usage: command_line_test.sh EDITOR CLI PANEL_SIM VERSION
set -uo pipefail

editor=$1 cli=$2 sim=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run NAME EXPECTED_EXIT STDOUT_PATTERN STDERR_PATTERN -- COMMAND...
# The patterns are grep -E expressions; an empty one means that stream must be empty.
run() {
  local name=$1 expected=$2 out_pattern=$3 err_pattern=$4
  shift 5
  timeout 20 "$@" >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  local problem=""
  [[ $status -eq $expected ]] || problem+=" exit $status (want $expected)"
  check_stream out "$out_pattern" || problem+=" stdout"
  check_stream err "$err_pattern" || problem+=" stderr"
  if [[ -n $problem ]]; then
    echo "FAIL $name:$problem"
    sed 's/^/  stdout: /' "$work/out"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check_stream() {
  if [[ -z $2 ]]; then [[ ! -s $work/$1 ]]; else grep -Eq -- "$2" "$work/$1"; fi
}

no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
mkdir -m 700 "$work/runtime"
offscreen=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime")
v=${version//./\\.}

# Every program prints the one version and exits 0; the editor needs no display for it.
run cli_version 0 "^qf40-cli $v\$" "" -- "$cli" --version
run sim_version 0 "^qf40-panel-sim $v\$" "" -- "$sim" --version
run sim_version_among_options 0 "^qf40-panel-sim $v\$" "" -- "$sim" --answer-delay 80 --version
run editor_version 0 "^qf40-editor $v\$" "" -- "${no_display[@]}" "$editor" --version
run editor_help 0 "^Usage: qf40-editor " "" -- "${no_display[@]}" "$editor" --help
run editor_short_help 0 "^Usage: qf40-editor " "" -- "${no_display[@]}" "$editor" -h
run editor_help_after_a_file 0 "^Usage: qf40-editor " "" -- "${no_display[@]}" "$editor" a.qfe --help

# Anything else is judged once Qt has taken its own options: refused with the usage line, exit 2,
# before any window opens.
run editor_unknown_option 2 "" "^Usage: qf40-editor \[" \
  -- "${offscreen[@]}" "$editor" --bogus
run editor_unknown_short_option 2 "" "unknown option '-x'" -- "${offscreen[@]}" "$editor" -x
run editor_qt_options_are_qts 2 "" "'b\.qfe' is a second" \
  -- "${offscreen[@]}" "$editor" -platform offscreen -style fusion a.qfe b.qfe
run editor_two_files 2 "" "one project file at a time" -- "${offscreen[@]}" "$editor" a.qfe b.qfe

# A file argument, even one named like an option after "--", still reaches the start-up (which
# here stops for want of a display, as before).
run editor_file_reaches_start_up 1 "" "No display found" -- "${no_display[@]}" "$editor" a.qfe
run editor_dashed_file_after_separator 1 "" "No display found" \
  -- "${no_display[@]}" "$editor" -- --help

# The refusal says what went wrong, the usage line and how to get help, in that order.
"${offscreen[@]}" "$editor" --bogus >/dev/null 2>"$work/err"
expected="qf40-editor: unknown option '--bogus'
Usage: qf40-editor [--help] [--version] [[--] FILE]
Try 'qf40-editor --help'."
if [[ $(grep -A2 -x "qf40-editor: unknown option '--bogus'" "$work/err") != "$expected" ]]; then
  echo "FAIL editor_refusal_text:"; sed 's/^/  /' "$work/err"; failures=$((failures + 1))
fi

echo "$failures failed"
[[ $failures -eq 0 ]]
