#!/usr/bin/env bash
# tools/fit-jup365 run again from the committed data gives the committed
# correction table and check values (numbers within 1 m: the last digit may
# differ between linear-algebra libraries).
set -eu
root=$1
python=/usr/bin/python3
if ! "$python" -c 'import numpy' 2>/dev/null; then
  echo "skipped: $python has no numpy (scripts/install-deps installs python3-numpy)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$python" "$root/tools/fit-jup365" --output "$scratch/table.h" --check-output "$scratch/check.csv"
"$python" - "$root/src/modern/jup365_correction.h" "$scratch/table.h" \
  "$root/tests/data/jpl/corrected-check.csv" "$scratch/check.csv" <<'PY'
import re, sys

def tokens(path):
    return re.findall(r"-?\d+\.\d+(?:e[-+]?\d+)?|\w+|[^\s\w]", open(path).read())

failed = False
for committed, fresh in ((sys.argv[1], sys.argv[2]), (sys.argv[3], sys.argv[4])):
    a, b = tokens(committed), tokens(fresh)
    if len(a) != len(b):
        print("%s: %d tokens, regenerated %d" % (committed, len(a), len(b)))
        failed = True
        continue
    for x, y in zip(a, b):
        if x == y:
            continue
        try:
            if abs(float(x) - float(y)) <= 1e-3:
                continue
        except ValueError:
            pass
        print("%s: %s regenerated as %s" % (committed, x, y))
        failed = True
        break
sys.exit(1 if failed else 0)
PY
