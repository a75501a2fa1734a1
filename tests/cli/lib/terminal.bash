# Sourced by the cli tests: what a terminal would act on in a program's output.
#
# terminal_unsafe FILE LINE_ENDS: prints what FILE holds that a terminal acts
# on or that reorders text (C0 controls but LINE_ENDS line feeds, DEL, C1
# controls, the bidirectional controls U+202A-U+202E and U+2066-U+2069, and
# bytes that are no UTF-8, which a terminal may take for C1 controls), and
# nothing when it is safe to show.
terminal_unsafe() {
  local file=$1 line_ends=$2 hex found=""
  hex=" $(od -An -v -tx1 "$file" | tr -s ' \n' '  ')"
  local feeds
  feeds=$(grep -o ' 0a' <<<"$hex" | wc -l)
  ((feeds == line_ends)) || found+="$feeds line feeds (wanted $line_ends); "
  local pattern
  for pattern in ' (0[0-9b-f]|1[0-9a-f]|7f)' ' c2 [89][0-9a-f]' ' e2 80 a[a-e]' ' e2 81 a[6-9]'; do
    grep -Eq "$pattern( |$)" <<<"$hex" && found+="bytes matching '$pattern'; "
  done
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || found+="bytes that are not UTF-8; "
  [[ -z $found ]] || printf '%s\n' "$found"
}
