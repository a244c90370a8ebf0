#!/usr/bin/env bash
# Keeps the map of the sources true. Fails when
#  - a file of src includes a header of another folder that src/layering.txt
#    does not let its folder include (pending includes excepted, below),
#  - a folder of src is missing from the table,
#  - the folders include each other in a cycle, or the table itself has one,
#  - the table in ARCHITECTURE.md differs from src/layering.txt,
#  - a core folder includes a header of a GUI toolkit, or the core library
#    links a GUI library.
# scripts/layering-pending.txt lists includes that break the table today and
# are still to be removed: each is reported, and an entry no longer needed
# fails the check, so that the list only shrinks.
# Usage: scripts/check-layering.sh [ROOT]   (default: this checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
table=$root/src/layering.txt
pending_file=$root/scripts/layering-pending.txt
status=0
fail() {
    echo "layering: $*" >&2
    status=1
}

# --- The table -------------------------------------------------------------
declare -A allowed=()  # "from target" -> 1
declare -a folders=() core=()
declare -A is_row=()
while IFS= read -r line; do
    line=${line%%#*}
    [[ $line =~ ^([a-z0-9_/]+):(.*)$ ]] || continue
    from=${BASH_REMATCH[1]}
    folders+=("$from")
    is_row["$from"]=1
    [[ $from == gui/* ]] || core+=("$from")
    for target in ${BASH_REMATCH[2]}; do allowed["$from $target"]=1; done
done <"$table"
is_folder() { [[ -n ${is_row["$1"]:-} ]]; }
# @core: every core folder but cli, the command line's own.
for key in "${!allowed[@]}"; do
    [[ $key == *" @core" ]] || continue
    from=${key% @core}
    for c in "${core[@]}"; do [[ $c == cli || $c == "$from" ]] || allowed["$from $c"]=1; done
done

declare -A pending=() pending_used=()
if [ -f "$pending_file" ]; then
    while IFS= read -r line; do
        line=${line%%#*}
        [[ $line =~ ^[[:space:]]*([a-z0-9_/.]+)[[:space:]]*-\>[[:space:]]*([a-z0-9_/.]+) ]] || continue
        pending["${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"]=1
    done <"$pending_file"
fi

# Every folder holding sources has a row.
while IFS= read -r dir; do
    rel=${dir#"$root/src/"}
    is_folder "$rel" || fail "folder src/$rel is missing from src/layering.txt"
done < <(find "$root/src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) \
             -printf '%h\n' | sort -u)

# --- Every include between folders ----------------------------------------
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line_no=${rest%%:*}
    [[ $rest =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    header=${BASH_REMATCH[1]}
    [[ $header == */* ]] || continue
    from=${file#"$root/src/"}
    from=${from%/*}
    to=${header%/*}
    is_folder "$to" || continue  # a library's header ("backends/…", "CLI/…")
    [[ $from == "$to" ]] && continue
    if [[ -n ${allowed["$from $to"]:-} || -n ${allowed["$from $header"]:-} ]]; then
        echo "$from $to" >>"$edges"
    elif [[ -n ${pending["$from $to"]:-} ]]; then
        pending_used["$from $to"]=$(( ${pending_used["$from $to"]:-0} + 1 ))
    elif [[ -n ${pending["$from $header"]:-} ]]; then
        pending_used["$from $header"]=$(( ${pending_used["$from $header"]:-0} + 1 ))
    else
        fail "src/${file#"$root/src/"}:$line_no: $from may not include $header"
    fi
done < <(grep -rEnH '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/src" \
             --include='*.h' --include='*.cpp')

notes=()
for key in "${!pending[@]}"; do
    if [[ -z ${pending_used["$key"]:-} ]]; then
        fail "pending include '${key/ / -> }' is no longer needed: remove it from scripts/layering-pending.txt"
    else
        notes+=("layering: pending: ${key/ / -> } (${pending_used["$key"]} includes)")
    fi
done
[ ${#notes[@]} -eq 0 ] || printf '%s\n' "${notes[@]}" | sort >&2

# --- Cycles -----------------------------------------------------------------
# tsort reports a loop on its standard error; the table's own edges and the
# includes found are checked apart, so each names where the loop lies.
table_edges() {
    local key
    for key in "${!allowed[@]}"; do
        [[ ${key#* } == @core ]] && continue
        local from=${key% *} to=${key#* }
        is_folder "$to" || to=${to%/*}
        echo "$from $to"
    done
}
for source in table includes; do
    if [[ $source == table ]]; then pairs=$(table_edges); else pairs=$(sort -u "$edges"); fi
    if ! loop=$(tsort <<<"$pairs" 2>&1 >/dev/null) || [ -n "$loop" ]; then
        fail "the $source form a cycle between folders: $(tr '\n' ' ' <<<"$loop")"
    fi
done

# --- ARCHITECTURE.md shows the same table -----------------------------------
rows() { sed -n 's/#.*//; /^[a-z0-9_\/]*:/p' | sed 's/[[:space:]]*$//'; }
if ! diff <(rows <"$table") \
        <(sed -n '/<!-- layering table -->/,/<!-- end of layering table -->/p' \
              "$root/ARCHITECTURE.md" | rows) >/dev/null; then
    fail "the table in ARCHITECTURE.md differs from src/layering.txt"
fi

# --- The core stays free of the GUI toolkit ---------------------------------
# Headers of the program's own GUI, the toolkit and the desktop libraries the
# GUI alone may use. Plain GLib (<glib.h>: Unicode text functions) is allowed;
# its object system, GIO, GTK and GDK are not.
banned='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](gui/|imgui|backends/|GLFW/|GL/|gtk/|gdk/|glib-object|gobject/|gio/|X11/|librsvg/|cairo)'
for module in "${core[@]}"; do
    dir=$root/src/$module
    [ -d "$dir" ] || continue
    # The entry point is the executable, not the library: it alone may start
    # the graphical mode.
    while IFS= read -r hit; do
        case $hit in "$root/src/cli/main.cpp:"*) continue ;; esac
        fail "core module '$module' includes a GUI header: ${hit#"$root"/}"
    done < <(grep -EnH "$banned" "$dir"/*.cpp "$dir"/*.h 2>/dev/null || true)
done

# The core library's link line: nothing of the GUI stack.
core_link=$(awk '/target_link_libraries\(vellora_core/,/\)/' "$root/CMakeLists.txt")
if grep -Eiq 'GUI_DEPS|imgui|glfw|gtk|gio|gobject|OpenGL|X11|rsvg|cairo|vellora_gui' <<<"$core_link"; then
    fail "vellora_core links a GUI library: $core_link"
fi
# Its sources come from the core folders of the table, never from below src/gui.
if grep -Eq 'src/gui/[^ ]*\*' <(awk '/CORE_SOURCES|CORE_MODULES/' "$root/CMakeLists.txt"); then
    fail "vellora_core takes sources from src/gui"
fi
exit $status
