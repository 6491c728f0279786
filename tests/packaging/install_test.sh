#!/bin/bash
# cmake --install into a scratch prefix puts every file in its place, and the
# programs, manual pages, completion and desktop entry work from there.
# Arguments: build directory, directory of the built programs, 1 if keypanel is built.
set -euo pipefail
build=$1 built_bin=$2 with_gui=$3
. "$(dirname "$0")/lib.sh"

make_scratch
prefix=$scratch/usr
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 \
    || { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

check_tree "$prefix" "$with_gui"
check_programs "$prefix" "$built_bin"
check_manual_pages "$prefix"
check_completion_loads "$prefix"
check_web_completion_loads "$prefix"
check_service "$prefix"
if [ "$with_gui" = 1 ]; then
    check_desktop_entry "$prefix"
fi
check_metainfo "$prefix"
echo "installed tree in order"
