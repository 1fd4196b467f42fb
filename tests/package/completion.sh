#!/usr/bin/env bash
# The bash completion offers the subcommands, the options of each, the values
# of --theory, --format and --orientation, and zone names for --tz.
# Usage: completion.sh SOURCE_DIR
set -uo pipefail
src=$1
[ -r /usr/share/bash-completion/bash_completion ] || { echo "SKIP: bash-completion is missing"; exit 77; }
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1091
source "$src/data/completion/galilean"

failed=0
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _galilean galilean "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local want=$1
  shift
  local got
  got=$(complete_line "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: completing '$*': got '$got', want '$want'" >&2
    failed=1
  fi
}

expect "chart config events now positions tonight view " galilean ""
expect "grs " galilean events --kinds g
expect "site " galilean config set si
expect "classic l1.2 modern " galilean --theory ""
expect "csv ics json text " galilean events --format ""
expect "pdf png svg " galilean chart --format ""
expect "inverted mirrored sky " galilean view --orientation ""
expect "--moons " galilean events --mo
expect "--orientation --output " galilean chart --o
expect "--pace --printer " galilean --p
expect "2,europa " galilean events --moons 2,e
expect "Europe/Paris " galilean events --tz Europe/Pari
exit $failed
