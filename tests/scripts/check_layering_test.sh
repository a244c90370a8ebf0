#!/usr/bin/env bash
# The layering check passes on this checkout and fails on a copy in which a
# core module includes a GUI header or the core library links a GUI library.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-layering.sh
"$check" "$root"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fails_with() {  # fails_with FILE LINE: the check must reject the copy
    rm -rf "$scratch/copy"
    mkdir -p "$scratch/copy/src/tree" "$(dirname "$scratch/copy/$1")"
    cp "$root/CMakeLists.txt" "$scratch/copy/"
    printf '%s\n' "$2" >>"$scratch/copy/$1"
    if "$check" "$scratch/copy" 2>/dev/null; then
        echo "not caught: $2 in $1" >&2
        exit 1
    fi
}
fails_with src/tree/x.cpp '#include <imgui.h>'
fails_with src/tree/x.h '#include "gui/shell/app_state.h"'
fails_with src/tree/x.cpp '  #  include <gtk/gtk.h>'
fails_with src/filters/x.cpp '#include <gio/gio.h>'
fails_with src/lists/x.h '#include <glib-object.h>'
fails_with CMakeLists.txt 'target_link_libraries(vellora_core PUBLIC PkgConfig::GUI_DEPS)'
fails_with CMakeLists.txt 'target_link_libraries(vellora_core PUBLIC PkgConfig::GIO)'
