#!/bin/bash
# The manual page sources format without a single groff or man warning, fit an
# 80-column terminal, never split a word across lines, and give whatis a NAME
# line, and name the project's version. Arguments: the folder of the page
# sources, the version.
set -euo pipefail
man_dir=$1 version=$2
. "$(dirname "$0")/lib.sh"

for page in "$man_dir"/*.1; do
    name=${page##*/}
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $name: $warnings"
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $name: $warnings"

    text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null)
    widest=$(LC_ALL=C.UTF-8 wc -L <<<"$text")
    [ "$widest" -le 80 ] || fail "$name has lines of $widest columns at MANWIDTH=80"
    # A word hyphenated at the end of a line cannot be copied as a command.
    ! grep -q '‐$' <<<"$text" || fail "$name hyphenates words at line ends"

    lexgrog "$page" >/dev/null || fail "whatis cannot read the NAME line of $name"
    grep -q "^\.TH .* \"keysend $version\" " "$page" || fail "$name does not say keysend $version in its .TH line"
done
echo "manual pages clean"
