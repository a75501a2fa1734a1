# Shared by the program tests that source it: run a program, compare its exit
# status, stdout and stderr, count failures. Set $program and $work first.
failures=0
checks=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check LABEL STATUS STDOUT STDERR ARGUMENTS...: runs $program with the
# arguments and $work/stdin on stdin. STDOUT is the exact output ("~TEXT":
# output holding TEXT). STDERR is "" for none, else lines that stderr must
# hold, and then it may hold no other line.
check() {
  local label=$1 wanted=$2 out=$3 err=$4
  shift 4
  checks=$((checks + 1))
  "$program" "$@" <"$work/stdin" >"$work/stdout" 2>"$work/stderr"
  local status=$?
  [[ $status == "$wanted" ]] ||
    { fail "$label: exit status $status, wanted $wanted; stderr: $(cat "$work/stderr")"; return; }
  local got
  got=$(cat "$work/stdout")
  if [[ $out == "~"* ]]; then
    [[ $got == *"${out#"~"}"* ]] || fail "$label: stdout lacks \"${out#"~"}\"; it reads:"$'\n'"$got"
  elif [[ $got != "$out" ]]; then
    fail "$label: stdout differs"$'\n'"  got:    $got"$'\n'"  wanted: $out"
  fi
  if [[ -z $err ]]; then
    [[ -s $work/stderr ]] && fail "$label: wrote to stderr: $(cat "$work/stderr")"
    return
  fi
  local line
  while IFS= read -r line; do
    grep -qF -- "$line" "$work/stderr" || fail "$label: stderr lacks \"$line\": $(cat "$work/stderr")"
  done <<<"$err"
  [[ $(wc -l <"$work/stderr") == $(wc -l <<<"$err") ]] ||
    fail "$label: stderr has other lines: $(cat "$work/stderr")"
}

# finish NAME: the script's summary line and exit status.
finish() {
  if ((failures != 0)); then
    echo "$1: $failures of $checks check(s) failed" >&2
    exit 1
  fi
  echo "$1: all $checks checks passed"
}
