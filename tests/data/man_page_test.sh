#!/usr/bin/env bash
# The built man page has the sections a reader looks for, and the characters of
# --help came through the page's generation intact.
# Usage: man_page_test.sh MAN_PAGE_GZ
set -euo pipefail
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$1" 2>&1)
status=0
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
    grep -qx "$section" <<<"$page" || { echo "no section $section"; status=1; }
done
for text in "3×CPU" "XDG_DATA_HOME" "vellora --cli --save %h" "ncdu -o- -x / | vellora --cli -" \
    "unreadable_count" "largest first"; do
    grep -qF -- "$text" <<<"$page" || { echo "missing: $text"; status=1; }
done
for wrong in "??" "PATH PATH" "Full tree"; do
    if grep -qF -- "$wrong" <<<"$page"; then echo "found: $wrong"; status=1; fi
done
exit $status
