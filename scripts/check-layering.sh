#!/usr/bin/env bash
# Fails when a toolkit-free folder of the core library includes a header of
# the graphical mode or of a GUI toolkit, or when the core library links a GUI
# library. Usage: scripts/check-layering.sh [ROOT]   (default: this checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
core_modules=(tree scanner history cli ncdu i18n text settings layout sunburst_layout lists filters compare types ages find remote)
# Headers of the program's own GUI, the toolkit and the desktop libraries the
# GUI alone may use. Plain GLib (<glib.h>: Unicode text functions) is allowed;
# its object system, GIO, GTK and GDK are not.
banned='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](gui/|imgui|backends/|GLFW/|GL/|gtk/|gdk/|glib-object|gobject/|gio/|X11/|librsvg/|cairo)'

status=0
for module in "${core_modules[@]}"; do
    dir=$root/src/$module
    [ -d "$dir" ] || continue
    # The entry point is the executable, not the library: it alone may start
    # the graphical mode.
    while IFS= read -r hit; do
        case $hit in "$root/src/cli/main.cpp:"*) continue ;; esac
        echo "layering: core module '$module' includes a GUI header: ${hit#"$root"/}" >&2
        status=1
    done < <(grep -EnH "$banned" "$dir"/*.cpp "$dir"/*.h 2>/dev/null || true)
done

# The core library's link line: nothing of the GUI stack.
core_link=$(awk '/target_link_libraries\(vellora_core/,/\)/' "$root/CMakeLists.txt")
if grep -Eiq 'GUI_DEPS|imgui|glfw|gtk|gio|gobject|OpenGL|X11|rsvg|cairo|vellora_gui' <<<"$core_link"; then
    echo "layering: vellora_core links a GUI library:" >&2
    echo "$core_link" >&2
    status=1
fi
# Its sources come from whole core folders, never from below src/gui.
if grep -Eq 'src/gui/[^ ]*\*' <(awk '/CORE_SOURCES|CORE_MODULES/' "$root/CMakeLists.txt"); then
    echo "layering: vellora_core takes sources from src/gui" >&2
    status=1
fi
exit $status
