#!/usr/bin/env bash
# The manual page and the bash completion know the same options as the
# program's --help, for the interactive program and for every subcommand.
# Usage: options_in_sync.sh GALILEAN SOURCE_DIR
set -euo pipefail
exe=$1
src=$2
status=0

# Long option names, one a line; --help and --version stand everywhere.
names() { grep -oE -- '--[a-z][a-z0-9-]*' | grep -vxE -- '--(help|version)' | sort -u; }
# A section of the manual page (headed .SH), a minus written \- there.
man_section() { sed -n "/^\.SH $1\$/,/^\.SH /p" "$src/docs/galilean.1" | sed 's/\\-/-/g'; }
# The option list of one branch of the completion's case on the subcommand.
completion_branch() {
  awk -v start="^    $1\\)" '$0 ~ start { on = 1 } on { print } on && /;;/ { exit }' \
    "$src/data/completion/galilean"
}

compare() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: the options of $1 differ from --help (< --help, > $1):" >&2
    diff <(echo "$2") <(echo "$3") >&2 || true
    status=1
  fi
}

help=$("$exe" --help | names)
compare "the manual page's interactive program" "$help" \
  "$(man_section 'OPTIONS OF THE INTERACTIVE PROGRAM' | names)"
compare "the completion of the interactive program" "$help" "$(completion_branch '\*' | names)"
for sub in events chart view tonight now positions; do
  help=$("$exe" "$sub" --help | names)
  compare "the manual page's $sub" "$help" "$(man_section "galilean $sub" | names)"
  compare "the completion of $sub" "$help" "$(completion_branch "$sub" | names)"
done
exit $status
