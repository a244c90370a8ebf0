#!/usr/bin/env bash
# Runs lintian on Debian packages and fails on any error or warning that
# data/debian/lintian-allowed does not list. Each line there is
# "PACKAGE: TAG  # REASON"; a line without its reason is itself a failure.
# Usage: scripts/check-lintian.sh DEB...
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
allowed=$here/data/debian/lintian-allowed
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/install-deps.sh)" >&2; exit 1; }
status=0
while IFS= read -r line; do
    case $line in ''|'#'*) continue ;; esac
    [[ $line == *'#'?* ]] || { echo "$allowed: no reason given: $line" >&2; status=1; }
done <"$allowed"
out=$(lintian --tag-display-limit 0 "$@" 2>&1 | grep -v "running with root privileges" || true)
echo "$out" | sed 's/^/lintian: /'
while IFS= read -r line; do
    [[ $line =~ ^([EW]):\ ([^:]+):\ ([^ ]+) ]] || continue
    key="${BASH_REMATCH[2]}: ${BASH_REMATCH[3]}"
    if ! grep -qE "^${key//./\\.}( |#|$)" "$allowed"; then
        echo "lintian ${BASH_REMATCH[1]} not allowed: $line" >&2
        status=1
    fi
done <<<"$out"
[ $status -eq 0 ] && echo "lintian: no error or warning beyond $(basename "$allowed")"
exit $status
