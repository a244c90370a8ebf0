# bash completion for vellora
_vellora() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        -f|--format)
            COMPREPLY=($(compgen -W "summary json top ncdu" -- "$cur"))
            return ;;
        -n|--top)
            return ;;
        --compare)
            # The latest saved scan, or an ncdu-format export.
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -W "last" -- "$cur") $(compgen -d -- "$cur") $(compgen -f -X '!*.json' -- "$cur"))
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--cli -f --format -n --top --compare --save --count-links --ssd --hdd -h --help -V --version" -- "$cur"))
        return
    fi
    # A folder to scan, or an ncdu-format export to open.
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.json' -- "$cur"))
}
complete -F _vellora vellora
