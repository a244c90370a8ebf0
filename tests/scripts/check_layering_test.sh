#!/usr/bin/env bash
# The layering check passes on this checkout and fails, for the right reason,
# on a copy with one line added: an include the table does not allow, a
# cycle, a folder missing from the table, a table in ARCHITECTURE.md that
# differs, a pending include no longer needed, a core module that includes a
# GUI header or a core library that links a GUI library.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-layering.sh
"$check" "$root" 2>/dev/null || { "$check" "$root"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/copy
fails_with() {  # fails_with FILE LINE MESSAGE: the check must reject the copy, saying MESSAGE
    rm -rf "$copy"
    mkdir -p "$copy/scripts"
    cp -r "$root/src" "$root/CMakeLists.txt" "$root/ARCHITECTURE.md" "$copy/"
    cp "$root/scripts/layering-pending.txt" "$copy/scripts/"
    mkdir -p "$(dirname "$copy/$1")"
    printf '%s\n' "$2" >>"$copy/$1"
    local out
    if out=$("$check" "$copy" 2>&1); then
        echo "not caught: $2 in $1" >&2
        exit 1
    fi
    if ! grep -q -- "$3" <<<"$out"; then
        echo "caught for another reason than '$3': $2 in $1" >&2
        echo "$out" >&2
        exit 1
    fi
}
# Includes outside the table, in the core and in the window.
fails_with src/tree/x.cpp '#include "text/number_format.h"' 'tree may not include text/number_format.h'
fails_with src/layout/x.h '#include "compare/compare.h"' 'layout may not include compare/compare.h'
fails_with src/gui/drawing/x.h '#include "gui/chrome/header.h"' 'gui/drawing may not include'
fails_with src/gui/views/x.cpp '#include "gui/file_actions/rename.h"' 'gui/views may not include'
fails_with src/gui/chrome/x.cpp '#include "cli/format.h"' 'gui/chrome may not include cli/format.h'
# A cycle in the table (the copy in ARCHITECTURE.md differs too).
fails_with src/layering.txt 'tree: layout' 'the table form a cycle'
fails_with src/layering.txt 'gui/base: gui/shell' 'the table form a cycle'
# A folder the table does not know, a stale pending entry, a changed map.
fails_with src/gui/extra/x.h '// nothing' 'src/gui/extra is missing'
fails_with scripts/layering-pending.txt 'tree -> gui/shell' 'no longer needed'
fails_with ARCHITECTURE.md $'<!-- layering table -->\n```\ntree: i18n\n```\n<!-- end of layering table -->' 'ARCHITECTURE.md differs'
# The core stays free of the toolkit.
fails_with src/tree/x.cpp '#include <imgui.h>' 'includes a GUI header'
fails_with src/tree/x.h '#include "gui/shell/app_state.h"' 'includes a GUI header'
fails_with src/tree/x.cpp '  #  include <gtk/gtk.h>' 'includes a GUI header'
fails_with src/filters/x.cpp '#include <gio/gio.h>' 'includes a GUI header'
fails_with src/lists/x.h '#include <glib-object.h>' 'includes a GUI header'
fails_with CMakeLists.txt 'target_link_libraries(vellora_core PUBLIC PkgConfig::GUI_DEPS)' 'links a GUI library'
fails_with CMakeLists.txt 'target_link_libraries(vellora_core PUBLIC PkgConfig::GIO)' 'links a GUI library'
