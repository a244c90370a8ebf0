#!/usr/bin/env bash
# Every option and every --format value that `vellora --help` lists must be
# known to each shell completion file, so that they cannot drift apart.
# Usage: completions_test.sh VELLORA_BINARY COMPLETIONS_DIR
set -euo pipefail
bin=$1
dir=$2
help=$("$bin" --help)
options=$(grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' <<<"$help" | tr -d ' ,' | sort -u)
values=$(sed -n '/^Possible values for --format:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF { print $1 }')
[ -n "$options" ] && [ -n "$values" ] || { echo "nothing found in --help" >&2; exit 1; }
status=0
for file in "$dir/vellora.bash" "$dir/_vellora" "$dir/vellora.fish"; do
    for opt in $options; do
        case $file in
            # fish names options without their dashes: -s f, -l format
            *.fish) name=${opt#-}; pattern="-[sl] ${name#-}( |$)" ;;
            *) pattern="(^|[^A-Za-z-])${opt}([^A-Za-z-]|$)" ;;
        esac
        grep -qE -- "$pattern" "$file" || { echo "$file: option $opt is missing" >&2; status=1; }
    done
    for value in $values; do
        grep -qw -- "$value" "$file" || { echo "$file: format value $value is missing" >&2; status=1; }
    done
done
exit $status
