#!/usr/bin/env bash
# Installs what is missing, builds if needed and runs vellora with the given
# arguments (no arguments: the graphical mode; --cli PATH: the command line).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
exec "$here/build/vellora" "$@"
