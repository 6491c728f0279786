#!/bin/bash
# dpkg-buildpackage makes the keysend and keypanel packages from a copy of the
# source tree. Their fields and files are right, keysend needs no graphical
# library, the programs, manual pages and completion work from the unpacked
# packages, and lintian finds no error and no warning. The packages are never
# installed on this machine.
# Arguments: the source tree, the directory of the built programs, the project
# version.
set -euo pipefail
source=$1 built_bin=$2 version=$3
. "$(dirname "$0")/lib.sh"

make_scratch
# dpkg-buildpackage writes beside the tree it builds, so it builds a copy of
# the tracked and new files in the scratch folder.
mkdir "$scratch/src"
git -C "$source" ls-files -z --cached --others --exclude-standard \
    | tar -C "$source" --null --files-from=- --ignore-failed-read -cf - | tar -C "$scratch/src" -xf -
(cd "$scratch/src" && dpkg-buildpackage -us -uc -b -J2) >"$scratch/build.log" 2>&1 \
    || { tail -40 "$scratch/build.log" >&2; fail "dpkg-buildpackage failed"; }

arch=$(dpkg --print-architecture)
field() { dpkg-deb -f "$scratch/${1}_${version}_$arch.deb" "$2"; }
depended() { field "$1" Depends | tr ',' '\n' | awk '{print $1}'; }
# Files and links in a package, directories left out, without the leading ./usr/.
contents() { dpkg-deb -c "$scratch/${1}_${version}_$arch.deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||'; }

# The package that holds a shared library on this machine, which is the one
# dpkg-shlibdeps puts in Depends: its name differs between releases (libfltk1.3
# on Debian 12, libfltk1.3t64 on Debian 13).
library_package() {
    dpkg-query -S "*/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$1" 2>/dev/null | sed -n '1s/[:,].*//p'
}

# debian/rules adds a lintian override where appstreamcli warns that the
# metadata names no homepage (Debian 13 on): the project has none yet.
lintian_override() {
    if { appstreamcli validate --no-net "$source/data/invalid.keysend.$1.metainfo.xml" || true; } \
           | grep -q '^W: [^ ]*: url-homepage-missing$'; then
        echo "share/lintian/overrides/$1"
    fi
}

# package | the files of its own besides its documentation | a shared library it must depend on
cases=(
    "keysend|console_files|libstdc++.so.6"
    "keypanel|window_files|libfltk.so.1.3"
)
for case in "${cases[@]}"; do
    IFS='|' read -r package files soname <<<"$case"
    library=$(library_package "$soname")
    [ -n "$library" ] || fail "no installed package holds $soname"
    [ -f "$scratch/${package}_${version}_$arch.deb" ] \
        || fail "no ${package}_${version}_$arch.deb (is debian/changelog at version $version?): $(ls "$scratch")"
    [ "$(field "$package" Package)" = "$package" ] || fail "Package is $(field "$package" Package)"
    [ "$(field "$package" Version)" = "$version" ] || fail "$package has Version $(field "$package" Version)"
    [ "$(field "$package" Architecture)" = "$arch" ] || fail "$package has Architecture $(field "$package" Architecture)"
    [ "$(field "$package" Section)" = sound ] || fail "$package has Section $(field "$package" Section)"
    [ -n "$(field "$package" Maintainer)" ] || fail "$package has no Maintainer"
    depended "$package" | grep -qxF "$library" || fail "$package does not depend on $library: $(field "$package" Depends)"

    owners=$(dpkg-deb -c "$scratch/${package}_${version}_$arch.deb" | awk '{print $2}' | sort -u)
    [ "$owners" = root/root ] || fail "$package has files owned by $owners"
    expected=$({ $files; lintian_override "$package"
                 printf '%s\n' "share/doc/$package/changelog.gz" "share/doc/$package/copyright"; } | sort)
    [ "$(contents "$package" | sort)" = "$expected" ] \
        || fail "$package contents differ (< expected, > found): $(diff <(echo "$expected") <(contents "$package" | sort))"
    dpkg-deb -x "$scratch/${package}_${version}_$arch.deb" "$scratch/root"
done

# keysend must install on a machine without a desktop: no FLTK or X library in
# what it pulls in, nor among the libraries its programs load.
graphical='^(libfltk|libx11-|libwayland-client)'
pulled=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
             --no-replaces --no-enhances $(depended keysend) | sed -n 's/^ *|\{0,1\}\(Pre\)\{0,1\}Depends: <\{0,1\}\([^:>]*\).*/\2/p' | sort -u)
! grep -E "$graphical" <<<"$pulled" || fail "keysend pulls in graphical libraries"
for program in keysend keysend-sim keyweb keyweb-sim; do
    ! objdump -p "$scratch/root/usr/bin/$program" | grep -E 'NEEDED +lib(fltk|X)' \
        || fail "$program is linked to graphical libraries"
done

# The documentation and the lintian overrides were checked above; below them
# the tree is as cmake --install makes it.
rm -rf "$scratch/root/usr/share/doc" "$scratch/root/usr/share/lintian"
check_tree "$scratch/root/usr" 1
check_programs "$scratch/root/usr" "$built_bin"
check_manual_pages "$scratch/root/usr"
check_completion_loads "$scratch/root/usr"
check_web_completion_loads "$scratch/root/usr"
check_service "$scratch/root/usr"
check_desktop_entry "$scratch/root/usr"
check_metainfo "$scratch/root/usr"

lintian --fail-on error,warning --display-info "$scratch"/*.changes >"$scratch/lintian.log" 2>&1 \
    || { cat "$scratch/lintian.log" >&2; fail "lintian finds errors or warnings"; }
echo "keysend and keypanel $version in order; keysend Depends: $(field keysend Depends)"
echo "lintian:"
grep -v 'root privileges' "$scratch/lintian.log" || true
