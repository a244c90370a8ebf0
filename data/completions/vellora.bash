# bash completion for vellora

# Folders, and files that may be exports (plain or compressed).
_vellora_exports() {
    compgen -d -- "$1"
    local ext
    for ext in json gz zst; do compgen -f -X "!*.$ext" -- "$1"; done
}

# Hosts of ~/.ssh/config (no patterns), as "host:" for a remote folder.
_vellora_hosts() {
    [[ $1 == */* || $1 == *:* ]] && return
    local hosts
    hosts=$(awk 'tolower($1) == "host" { for (i = 2; i <= NF; i++) if ($i !~ /[*?!]/) print $i ":" }' \
        ~/.ssh/config 2>/dev/null)
    compgen -W "$hosts" -- "$1"
}

_vellora() {
    local cur prev words cword eq=
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword-1]}
    # "--format=js" arrives as "--format" "=" "js" when '=' breaks words (the
    # default), or as one word when it does not.
    if [[ $cur == "=" ]]; then
        prev=${words[cword-1]}
        cur=
    elif [[ $prev == "=" ]]; then
        prev=${words[cword-2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
        eq=$prev=  # the reply replaces the whole word
    fi
    case $prev in
        -f|--format)
            COMPREPLY=($(compgen -W "summary json top ncdu types ages reclaimable duplicates" -- "$cur"))
            COMPREPLY=("${COMPREPLY[@]/#/$eq}")
            return ;;
        --exclude-from)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            COMPREPLY=("${COMPREPLY[@]/#/$eq}")
            return ;;
        -n|--top|--keep|--find|--exclude|--min-size)
            return ;;
        --compare)
            # The latest saved scan, or an ncdu-format export.
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -W "last" -- "$cur") $(_vellora_exports "$cur"))
            COMPREPLY=("${COMPREPLY[@]/#/$eq}")
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--cli -f --format -n --top --compare --save --count-links --keep --find --exclude --exclude-from --exclude-caches --exclude-kernfs --read-only --ssd --hdd -h --help -V --version" -- "$cur"))
        COMPREPLY=($(compgen -W "--cli -f --format -n --top --compare --save --count-links --keep --find --min-size --ssd --hdd -h --help -V --version" -- "$cur"))
        return
    fi
    # A folder to scan, an ncdu-format export to open, or host:/folder.
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(_vellora_exports "$cur") $(_vellora_hosts "$cur"))
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && compopt -o nospace 2>/dev/null
}
complete -F _vellora vellora
