#!/bin/bash
# Every system file the compiler read, and every library found by CMake, must
# come from a package that tools/install-deps installs or that one of those
# depends on. A header or library from a package installed by hand would build
# here and fail on a fresh machine. And what install-deps installs for building
# must be in the Debian package's Build-Depends, or come with build-essential.
# Arguments: the source tree and the build tree.
set -euo pipefail
source=$1 build=$2
unowned=$(mktemp)
trap 'rm -f "$unowned"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

used=$( { find "$build" -name '*.o.d' -exec cat {} + | tr ' \\' '\n\n' | grep '^/usr/' || true
          sed -n 's/^[A-Z_]*_LIBRARY:FILEPATH=\(\/.*\)/\1/p' "$build/CMakeCache.txt"; } |
        xargs -r realpath -e | sort -u)
[ -n "$used" ] || fail "no system files found in the compiler's dependency files under $build"

# dpkg -S prints "package[:arch][, package…]: path" for each file it knows.
owners=$(dpkg -S $used 2>"$unowned" | sed 's/: .*//' | tr ',' '\n' | sed 's/ //g; s/:.*//' | sort -u) || true
[ ! -s "$unowned" ] || fail "files from no package: $(cat "$unowned")"

mapfile -t wanted < <("$source/tools/install-deps" --tests --list)
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
              --no-breaks --no-replaces --no-enhances "${wanted[@]}" |
          sed -n 's/^ *|\{0,1\}\(Pre\)\{0,1\}Depends: <\{0,1\}\([^:>]*\).*/\2/p; /^[^ ]/{s/:.*//;p}' | sort -u)
missing=$(comm -23 <(echo "$owners") <(echo "$closure"))
[ -z "$missing" ] || fail "the build uses packages that tools/install-deps does not install: $missing"
# Build-Depends: the package names of the field, one a line.
build_depends=$(sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/d;p}' "$source/debian/control" |
                tr ',' '\n' | sed 's/^ *//; s/[ (].*//; /^$/d')
build_essential=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
                      --no-replaces --no-enhances build-essential | sed -n '/^[^ ]/{s/:.*//;p}')
not_declared=$(comm -23 <("$source/tools/install-deps" --list | sort -u) \
                        <(printf '%s\n' $build_depends $build_essential | sort -u))
[ -z "$not_declared" ] || fail "debian/control's Build-Depends lacks what tools/install-deps installs: $not_declared"

echo "$(echo "$used" | wc -l) system files from $(echo "$owners" | wc -l) packages, all installed by tools/install-deps"
