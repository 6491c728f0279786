#!/bin/bash
# debian/rules' dry run of the built keysend-sim follows Debian's rule for the
# test step: it runs in a native build, is skipped in a cross build unless
# DEB_BUILD_OPTIONS has crossbuildcanrunhostbinaries, and nocheck skips it
# always. dpkg-architecture -a sets the variables dpkg-buildpackage -a would,
# and a stand-in takes the place of the built program, so no cross compiler is
# needed.
# Argument: the source tree.
set -euo pipefail
source=$1
. "$(dirname "$0")/lib.sh"

make_scratch
native=$(dpkg --print-architecture)
# The other architectures are those of a Raspberry Pi, or a PC's when this is one.
foreign=arm64
[ "$native" != arm64 ] || foreign=amd64

# host architecture | DEB_BUILD_OPTIONS | the stand-in's status | what the step does
cases=(
    "$native||0|ran"
    "$native||1|failed"
    "$native|nocheck|0|skipped"
    "$foreign||0|skipped"
    "armhf||0|skipped"
    "$foreign|parallel=2 crossbuildcanrunhostbinaries|0|ran"
    "$foreign|crossbuildcanrunhostbinaries|1|failed"
    "$foreign|crossbuildcanrunhostbinaries nocheck|0|skipped"
)
for case in "${cases[@]}"; do
    IFS='|' read -r host options status expected <<<"$case"
    work=$scratch/$host-${options// /-}-$status
    program=$work/obj-$(dpkg-architecture -a "$host" -qDEB_HOST_GNU_TYPE 2>/dev/null)/bin/keysend-sim
    mkdir -p "${program%/*}"
    printf '#!/bin/sh\necho "$*, trace to $PMC10_SIM_TRACE" >%s/ran\nexit %s\n' "$work" "$status" >"$program"
    chmod +x "$program"

    if (cd "$work" && DEB_BUILD_OPTIONS=$options \
            dpkg-architecture -a "$host" -c make -s -f "$source/debian/rules" override_dh_auto_test) \
            >"$work/log" 2>&1; then
        if [ -f "$work/ran" ]; then outcome=ran; else outcome=skipped; fi
    else
        outcome=failed
    fi
    [ "$outcome" = "$expected" ] || fail "$case: the dry run $outcome: $(cat "$work/log")"
    if [ "$outcome" != skipped ]; then
        [ "$(cat "$work/ran")" = "r editpatchname, trace to /dev/null" ] \
            || fail "$case: the dry run was $(cat "$work/ran")"
    fi
done
echo "${#cases[@]} cases in order"
