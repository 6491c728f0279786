# Shared by the packaging tests: the installed file list and the checks that an
# installed tree (from cmake --install or from the .deb files) works.

# The programs run here read no settings of the user's or the system's.
export XDG_CONFIG_HOME=/nonexistent/keysend-packaging-tests
export KEYSEND_TEST_SYSTEM_CONF=/nonexistent/keysend-packaging-tests/system.conf
unset KEYSEND_PORT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# A private directory, removed at exit. Readable by others, since man may drop
# its privileges to read the pages in it.
make_scratch()
{
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/keysend-packaging.XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
    chmod 755 "$scratch"
}

# The source tree these tests belong to.
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Files and links below the prefix, one a line: keysend's, with every udev rule
# the source tree has, and keypanel's.
console_files()
{
    printf '%s\n' bin/keysend bin/keysend-sim \
        share/man/man1/keysend.1.gz share/man/man1/keysend-sim.1.gz \
        share/bash-completion/completions/keysend share/bash-completion/completions/keysend-sim \
        share/metainfo/invalid.keysend.keysend.metainfo.xml \
        bin/keyweb bin/keyweb-sim share/man/man1/keyweb.1.gz share/man/man1/keyweb-sim.1.gz \
        share/bash-completion/completions/keyweb share/bash-completion/completions/keyweb-sim \
        lib/systemd/system/keyweb.service
    (cd "$source_dir/data/udev" && printf 'lib/udev/rules.d/%s\n' *.rules)
}

window_files()
{
    printf '%s\n' bin/keypanel bin/keypanel-sim \
        share/man/man1/keypanel.1.gz share/man/man1/keypanel-sim.1.gz \
        share/applications/keypanel.desktop share/metainfo/invalid.keysend.keypanel.metainfo.xml \
        share/icons/hicolor/128x128/apps/keypanel.png share/icons/hicolor/48x48/apps/keypanel.png
}

# All of them; $1 is 1 when keypanel is built.
expected_files()
{
    {
        console_files
        if [ "$1" = 1 ]; then
            window_files
        fi
    } | sort
}

# Exactly the expected files are there, and every link leads to one of them.
check_tree()
{
    local prefix=$1 with_gui=$2 found link
    found=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
    if [ "$found" != "$(expected_files "$with_gui")" ]; then
        diff <(expected_files "$with_gui") <(printf '%s\n' "$found") >&2
        fail "installed files differ from the expected list (< expected, > found)"
    fi
    while read -r link; do
        [ -e "$prefix/$link" ] || fail "dangling link $link"
    done < <(cd "$prefix" && find . -type l)
}

# The installed programs run and say what the built ones say.
check_programs()
{
    local prefix=$1 built_bin=$2 program
    for program in keysend keysend-sim keyweb keyweb-sim; do
        [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
    done
    [ "$("$prefix/bin/keyweb-sim" --version)" = "$("$built_bin/keyweb-sim" --version)" ] \
        || fail "installed keyweb-sim --version differs from the built one"
    [ "$("$prefix/bin/keysend-sim" commands)" = "$("$built_bin/keysend-sim" commands)" ] \
        || fail "installed keysend-sim commands differs from the built one"
    [ "$("$prefix/bin/keysend" cable)" = "$("$built_bin/keysend" cable)" ] \
        || fail "installed keysend cable differs from the built one"
}

# Every installed page, the -sim links included, opens in man without warnings.
check_manual_pages()
{
    local prefix=$1 page warnings
    for page in "$prefix"/share/man/man1/*.1.gz; do
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man warns about ${page##*/}: $warnings"
        MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || fail "${page##*/} shows no NAME section"
    done
}

# bash-completion's own loader finds the completion for both programs below the
# prefix, and the completion asks the installed program for its words.
check_completion_loads()
{
    local prefix=$1 loader=/usr/share/bash-completion/bash_completion program offered
    [ -r "$loader" ] || fail "bash-completion is not installed (tools/install-deps --tests installs it)"
    for program in keysend keysend-sim; do
        offered=$(HOME=$scratch XDG_DATA_DIRS=$prefix/share PATH=$prefix/bin:/usr/bin:/bin bash -c '
            . "$1"
            __load_completion "$2" || exit 1
            complete -p "$2"
            COMP_WORDS=("$2" editpatchna) COMP_CWORD=1
            _keysend
            printf "%s\n" "${COMPREPLY[@]}"' bash "$loader" "$program") \
            || fail "bash-completion does not load a completion for $program"
        [ "$offered" = "complete -F _keysend $program
editpatchname
editpatchnameenter" ] || fail "completion of $program below the prefix gave: $offered"
    done
}

# keyweb's completion loads beside keysend's and offers its own options.
check_web_completion_loads()
{
    local prefix=$1 loader=/usr/share/bash-completion/bash_completion program offered
    for program in keyweb keyweb-sim; do
        offered=$(HOME=$scratch XDG_DATA_DIRS=$prefix/share PATH=$prefix/bin:/usr/bin:/bin bash -c '
            . "$1"
            __load_completion "$2" || exit 1
            COMP_WORDS=("$2" --lis) COMP_CWORD=1
            _keyweb
            printf "%s\n" "${COMPREPLY[@]}"' bash "$loader" "$program") \
            || fail "bash-completion does not load a completion for $program"
        [ "$offered" = "--listen
--listen=
--list-ports" ] || fail "completion of $program below the prefix gave: $offered"
    done
}

# The service file is one systemd takes, names the installed keyweb, and asks
# for the sandbox it is documented with.
check_service()
{
    local prefix=$1 unit=$1/lib/systemd/system/keyweb.service option
    grep -qx 'ExecStart=/usr/bin/keyweb --listen=0.0.0.0:8710' "$unit" || fail "keyweb.service starts another program"
    mkdir -p "$scratch/unit"
    sed "s|/usr/bin/keyweb|$prefix/bin/keyweb|" "$unit" >"$scratch/unit/keyweb.service"
    systemd-analyze verify --man=no "$scratch/unit/keyweb.service" || fail "systemd-analyze rejects keyweb.service"
    for option in DynamicUser=yes DevicePolicy=closed ProtectSystem=strict ProtectHome=read-only PrivateTmp=yes \
        NoNewPrivileges=yes CapabilityBoundingSet=; do
        grep -qx "$option" "$unit" || fail "keyweb.service lacks $option"
    done
}

# The desktop entry is valid and names a program and icons that are installed.
check_desktop_entry()
{
    local prefix=$1 entry=$1/share/applications/keypanel.desktop key value size
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the installed entry"
    for key in Exec TryExec; do
        value=$(sed -n "s/^$key=\([^ ]*\).*/\1/p" "$entry")
        [ -x "$prefix/bin/$value" ] || fail "$key=$value is not an installed program"
    done
    value=$(sed -n 's/^Icon=//p' "$entry")
    for size in 128 48; do
        file "$prefix/share/icons/hicolor/${size}x$size/apps/$value.png" | grep -q "PNG image data, $size x $size," \
            || fail "no $size x $size PNG icon named $value"
    done
}

# The AppStream metadata names programs and a desktop entry, if any, that are
# installed.
check_metainfo()
{
    local prefix=$1 metainfo value
    for metainfo in "$prefix"/share/metainfo/*.metainfo.xml; do
        value=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
        [ -z "$value" ] || [ -f "$prefix/share/applications/$value" ] || fail "${metainfo##*/} launches $value, which is not installed"
        for value in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
            [ -x "$prefix/bin/$value" ] || fail "${metainfo##*/} provides $value, which is not an installed program"
        done
    done
}
