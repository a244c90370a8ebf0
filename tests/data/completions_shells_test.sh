#!/usr/bin/env bash
# The completion files run in the real shells: bash (COMP_WORDS and _vellora,
# with '=' breaking words and not), fish (complete -C) and zsh (a terminal
# driven through zpty, compinit loading _vellora from fpath). Each must
# complete options (every option once), the format names and --compare last,
# and print no error. A shell that is not installed is skipped on its own;
# the others are still checked.
# Usage: completions_shells_test.sh COMPLETIONS_DIR
set -euo pipefail
dir=$1
skipped=()
have() {
    command -v "$1" >/dev/null && return 0
    echo "SKIP: $1 is not installed (scripts/install-deps.sh installs it); its completion is not checked"
    skipped+=("$1")
    return 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
touch "$work/export.json" "$work/export.json.zst" "$work/notes.txt"
cd "$work"
status=0
expect() {  # NAME OUTPUT WORD...: every WORD is among the lines of OUTPUT
    local name=$1 out=$2 word
    shift 2
    for word in "$@"; do
        grep -qxF -- "$word" <<<"$out" || { echo "$name: '$word' not offered; got:"; echo "$out"; status=1; }
    done
}
refuse() {  # NAME OUTPUT TEXT: TEXT appears nowhere in OUTPUT
    if grep -qF -- "$3" <<<"$2"; then echo "$1: '$3' in:"; echo "$2"; status=1; fi
}
once() {  # NAME OUTPUT WORD: WORD is among the lines of OUTPUT exactly once
    local n
    n=$(grep -cxF -- "$3" <<<"$2" || true)
    [ "$n" = 1 ] || { echo "$1: '$3' offered $n times; got:"; echo "$2"; status=1; }
}

# bash: the words as bash splits them, '=' a word of its own by default.
bash_complete() {
    bash --norc --noprofile -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _vellora; printf "%s\n" "${COMPREPLY[@]}"' _ "$dir/vellora.bash" "$@" 2>&1
}
expect "bash --format=" "$(bash_complete vellora --format = '')" summary json top ncdu
expect "bash --format=j" "$(bash_complete vellora --format = j)" json
expect "bash --format=j (one word)" "$(bash_complete vellora --format=j)" --format=json
expect "bash -f" "$(bash_complete vellora -f '')" summary json top ncdu
expect "bash --compare=" "$(bash_complete vellora --compare = '')" last folder export.json export.json.zst
expect "bash --compare la" "$(bash_complete vellora --compare la)" last
mkdir -p "$work/home/.ssh"
printf 'Host nas backup\nHost *.example.com\n' >"$work/home/.ssh/config"
expect "bash host:" "$(HOME=$work/home bash_complete vellora na)" nas:
refuse "bash host pattern" "$(HOME=$work/home bash_complete vellora '')" '*.example.com'
expect "bash options" "$(bash_complete vellora --s)" --save --ssd
once "bash --count-links" "$(bash_complete vellora --co)" --count-links
once "bash --keep" "$(bash_complete vellora --k)" --keep
expect "bash path" "$(bash_complete vellora '')" folder export.json export.json.zst
refuse "bash path" "$(bash_complete vellora '')" notes.txt

# fish
fish_complete() { fish --no-config -c "source $dir/vellora.fish; complete -C '$1'" 2>&1 | cut -f1; }
if have fish; then
    expect "fish --format=" "$(fish_complete 'vellora --format=')" --format=summary --format=json --format=top --format=ncdu
    expect "fish -f" "$(fish_complete 'vellora -f ')" summary json top ncdu
    expect "fish --compare=" "$(fish_complete 'vellora --compare=')" --compare=last
    expect "fish options" "$(fish_complete 'vellora --s')" --save --ssd
    once "fish --count-links" "$(fish_complete 'vellora --co')" --count-links
    once "fish --keep" "$(fish_complete 'vellora --k')" --keep
    # fish merges repeated options when completing: the file itself says each once.
    for option in count-links keep; do
        n=$(grep -c -- "-l $option " "$dir/vellora.fish" || true)
        [ "$n" = 1 ] || { echo "vellora.fish: --$option described $n times"; status=1; }
    done
fi

# zsh: what a user sees on the terminal after typing a line and Tab.
zsh_complete() {
    zsh -f -c '
        zmodload zsh/zpty
        zpty -b z "zsh -f -i"
        zpty -w z "PS1=\"> \"; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; unsetopt beep; print READY\$((6*7))"
        # Wait for the set-up to finish (a loaded machine can take seconds), then
        # for the completion to stop arriving.
        seen=; for i in {1..150}; do zpty -r -t z chunk && seen+=$chunk; [[ $seen == *READY42* ]] && break; sleep 0.1; done
        sleep 0.2; while zpty -r -t z chunk; do :; done
        zpty -w -n z "$2"$'"'"'\t'"'"'
        out=; quiet=0
        for i in {1..150}; do
            if zpty -r -t z chunk; then out+=$chunk; quiet=0
            else (( quiet++ )); (( quiet >= 15 )) && break; sleep 0.1; fi
        done
        zpty -d z
        print -r -- "$out"' _ "$dir" "$1" 2>&1 | sed 's/.\x08//g; s/\x1b\[[0-9;?]*[A-Za-z]//g' | tr '\r' '\n' |
        sed 's/ \{2,\}/\n/g; s/ -- .*//; s/^[[:space:]]*//; s/[[:space:]]*$//'
}
if have zsh; then
    out=$(zsh_complete 'vellora --format=')
    expect "zsh --format=" "$out" summary json top ncdu
    out=$(zsh_complete 'vellora --compare=la')
    expect "zsh --compare=la" "$out" "vellora --compare=last"
    refuse "zsh --compare=la" "$out" "unmatched"
    out=$(zsh_complete 'vellora --compare=')
    expect "zsh --compare=" "$out" last folder/ export.json
    out=$(zsh_complete 'vellora --sa')
    expect "zsh --sa" "$out" "vellora --save"
    out=$(zsh_complete 'vellora --cou')
    expect "zsh --cou" "$out" "vellora --count-links"
    out=$(zsh_complete 'vellora --ke')
    expect "zsh --ke" "$out" "vellora --keep="
    for option in count-links keep; do
        n=$(grep -cE -- "'--$option(\[|=)" "$dir/_vellora" || true)
        [ "$n" = 1 ] || { echo "_vellora: --$option described $n times"; status=1; }
    done
fi
[ $status -ne 0 ] && exit $status
if [ ${#skipped[@]} -gt 0 ]; then
    echo "completions: checked in every shell but ${skipped[*]}"
    exit 77
fi
echo "completions: bash, fish and zsh complete options, formats and --compare last"
