#!/usr/bin/env bash
# A generated table is what its tool makes of the data imported into the
# repository: runs the tool's COMMAND (from the repository's ROOT) with @OUT@
# standing for a temporary file, and @SCRATCH@ for one more it may write
# beside, then compares @OUT@ with the committed TABLE, showing the
# difference when they part.
# usage: generated.sh ROOT TABLE COMMAND...
set -euo pipefail
root=$1 table=$2
shift 2
made=$(mktemp) scratch=$(mktemp)
trap 'rm -f "$made" "$scratch"' EXIT
command=()
for word in "$@"; do
  word=${word//@OUT@/$made}
  command+=("${word//@SCRATCH@/$scratch}")
done
(cd "$root" && "${command[@]}") >/dev/null
if ! cmp -s "$made" "$root/$table"; then
  echo "$table is not what ${command[*]} makes:" >&2
  diff -u "$root/$table" "$made" | head -40 >&2
  exit 1
fi
