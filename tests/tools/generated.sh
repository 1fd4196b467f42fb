#!/usr/bin/env bash
# A generated table is what its tool makes of the data imported into the
# repository: runs TOOL on INPUT into a temporary file and compares it with
# the committed TABLE, showing the difference when they part.
# usage: generated.sh TOOL INPUT TABLE
set -euo pipefail
tool=$1 input=$2 table=$3
made=$(mktemp)
trap 'rm -f "$made"' EXIT
python3 "$tool" "$input" "$made" >/dev/null
if ! cmp -s "$made" "$table"; then
  echo "$table is not what $(basename "$tool") makes of $input:" >&2
  diff -u "$table" "$made" | head -40 >&2
  exit 1
fi
