#!/bin/bash
# cpack builds a .deb with the right control fields and files; unpacked into a
# scratch root, the programs, manual pages and completion work from there.
# The package is never installed on this machine.
# Arguments: build directory, directory of the built programs, 1 if keypanel
# is built, the project version.
set -euo pipefail
build=$1 built_bin=$2 with_gui=$3 version=$4
. "$(dirname "$0")/lib.sh"

make_scratch
cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
packages=("$scratch"/out/*.deb)
[ ${#packages[@]} = 1 ] || fail "expected one .deb, found: ${packages[*]}"
deb=${packages[0]}
[ "${deb##*/}" = "keysend_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected file name ${deb##*/}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = keysend ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = sound ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Depends comes from dpkg-shlibdeps: the C++ runtime always, FLTK with keypanel.
depends=$(field Depends)
needed=(libc6 libstdc++6)
if [ "$with_gui" = 1 ]; then
    needed+=(libfltk1.3)
    field Description | grep -q keypanel || fail "the description does not mention keypanel"
fi
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for library in "${needed[@]}"; do
    grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done

# Everything belongs to root, and the package holds exactly the installed files.
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "files owned by $owners"
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
[ "$listed" = "$(expected_files "$with_gui")" ] \
    || fail "package contents differ: $(diff <(expected_files "$with_gui") <(printf '%s\n' "$listed"))"

dpkg-deb -x "$deb" "$scratch/root"
check_tree "$scratch/root/usr" "$with_gui"
check_programs "$scratch/root/usr" "$built_bin"
check_manual_pages "$scratch/root/usr"
check_completion_loads "$scratch/root/usr"
if [ "$with_gui" = 1 ]; then
    check_desktop_entry "$scratch/root/usr"
fi
echo "${deb##*/} in order; Depends: $depends"
