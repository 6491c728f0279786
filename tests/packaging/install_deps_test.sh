#!/bin/bash
# tools/install-deps counts a package as there only when dpkg has it for this
# machine's own architecture, or for all: a copy for another architecture,
# which a cross build's apt-get build-dep -a puts in the native one's place,
# builds nothing here. dpkg, dpkg-query, apt-get and sudo are stand-ins, so no
# second architecture is needed and nothing is installed.
# Argument: the source tree.
set -euo pipefail
source=$1
. "$(dirname "$0")/lib.sh"

make_scratch
fakes=$scratch/bin
mkdir "$fakes"
cat >"$fakes/dpkg" <<'FAKE'
#!/bin/bash
[ "$1" = --print-architecture ] && echo "$FAKE_ARCH"
FAKE
# Answers -W -f=FORMAT NAME[:ARCH] from $FAKE_INSTALLED, lines of
# "package architecture status", as dpkg-query does: every architecture's copy
# for a bare name, one architecture's for NAME:ARCH.
cat >"$fakes/dpkg-query" <<'FAKE'
#!/bin/bash
format=${2#-f=} name=${3%%:*} arch=
[[ $3 == *:* ]] && arch=${3#*:}
found=1
while read -r package architecture status; do
    [ "$package" = "$name" ] && { [ -z "$arch" ] || [ "$arch" = "$architecture" ]; } || continue
    line=${format//'${Package}'/$package}
    line=${line//'${Architecture}'/$architecture}
    printf '%b' "${line//'${Status}'/$status}"
    found=0
done <"$FAKE_INSTALLED"
[ $found = 0 ] || echo "dpkg-query: no packages found matching $3" >&2
exit $found
FAKE
printf '#!/bin/sh\necho "$*" >>"$APT_LOG"\n' >"$fakes/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$fakes/sudo"
chmod +x "$fakes"/*

mapfile -t wanted < <("$source/tools/install-deps" --list)
checked=libftdi1-dev
# the machine's architecture | dpkg's copies of libftdi1-dev, "architecture status" separated by ";" | what is installed
cases=(
    "amd64|amd64 install ok installed|"
    "amd64||libftdi1-dev"
    "amd64|arm64 install ok installed|libftdi1-dev"
    "amd64|arm64 install ok installed;amd64 install ok installed|"
    "amd64|all install ok installed|"
    "amd64|amd64 deinstall ok config-files|libftdi1-dev"
    "arm64|amd64 install ok installed|libftdi1-dev"
    "arm64|arm64 install ok installed|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r arch copies expected <<<"$case"
    # Everything else is there for the machine's architecture.
    for package in "${wanted[@]}"; do
        [ "$package" = "$checked" ] || echo "$package $arch install ok installed"
    done >"$scratch/installed"
    IFS=';' read -ra copies <<<"$copies"
    for copy in "${copies[@]}"; do
        echo "$checked $copy"
    done >>"$scratch/installed"
    : >"$scratch/apt.log"

    output=$(PATH=$fakes:$PATH FAKE_ARCH=$arch FAKE_INSTALLED=$scratch/installed APT_LOG=$scratch/apt.log \
             "$source/tools/install-deps") || fail "$case: install-deps failed"
    if [ -z "$expected" ]; then
        want_output= want_apt=
    else
        want_output="Installing: $expected"
        want_apt="update -qq
install -y -qq --no-install-recommends $expected"
    fi
    [ "$output" = "$want_output" ] || fail "$case: install-deps said: $output"
    [ "$(cat "$scratch/apt.log")" = "$want_apt" ] || fail "$case: apt-get was called with: $(cat "$scratch/apt.log")"
done
echo "${#cases[@]} cases in order"
