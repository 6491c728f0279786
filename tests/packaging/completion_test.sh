#!/bin/bash
# Drives the bash completion function as bash would on Tab, with the built
# keysend-sim on PATH. Arguments: the completion file, the folder of the built
# programs.
set -euo pipefail
completion=$1 built_bin=$2
. "$(dirname "$0")/lib.sh"
. "$completion"
export PATH=$built_bin:$PATH

# Prints the offered words, one a line, for a command line given as words; the
# last word is the one being completed.
complete_line()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _keysend
    printf '%s\n' "${COMPREPLY[@]}"
}

edit_words="editbank editbankname editbanknr editexprpdl1 editexprpdl2 editmidistringa
editmidistringaenter editmidistringb editmidistringbenter editpatch editpatchname
editpatchnameenter editpatchnr editset editsetnr editsetseq"

# command line | the words offered, in any order
cases=(
    "keysend-sim edi|$edit_words"
    "keysend-sim EDI|${edit_words^^}"
    "keysend-sim Edi|$edit_words"
    "keysend-sim cab|cable"
    "keysend-sim CO|COMMANDS COPYBANK COPYPATCH COPYSET"
    "keysend-sim r|r rd recordmidistringa recordmidistringb resetcomplete"
    "keysend-sim st|startcalibratepedal"
    "keysend-sim n-o|n-off n-on"
    "keysend-sim menu cab|"
    "keysend-sim menu r|recordmidistringa recordmidistringb resetcomplete"
    "keysend-sim r midid|mididatadump mididatadumpcomplete"
    "keysend-sim RD midid|mididatadump mididatadumpcomplete"
    "keysend-sim menu next ent|enter"
    "keysend-sim pmcchannel 1|1 10 11 12 13 14 15 16"
    "keysend-sim PmcChannel |$(echo {1..16})"
    "keysend-sim pmcchannel 5 |"
    "keysend-sim calibratepedal |1 2"
    "keysend-sim startcalibratepedal |1 2"
    "keysend-sim cable |"
    "keysend-sim commands m|"
    "no-such-program edi|"
    "keysend-sim --|--port --port= --save-port --save-port= --list-ports --file --file= --verbose --help --version -- --backup --restore --midi --midi= --gap --idle --force --yes --list-midi --save-midi"
    "keysend-sim -h|-h"
    "keysend-sim --v|--verbose --version"
    "keysend-sim -|- --port --port= --save-port --save-port= --list-ports -f --file --file= -v --verbose -h --help --version -- --backup --restore --midi --midi= --gap --idle --force --yes --list-midi --save-midi"
    "keysend-sim --sa|--save-port --save-port= --save-midi"
    "keysend-sim --backup setup.|setup.keysend setup.txt"
    "keysend-sim --restore=setup.k|--restore=setup.keysend"
    "keysend-sim --backup setup.keysend |"
    "keysend-sim -v cab|cable"
    "keysend-sim --verbose --port /dev/parport1 r midid|mididatadump mididatadumpcomplete"
    "keysend-sim -f |setup.keysend setup.txt scripts"
    "keysend-sim --file s|setup.keysend setup.txt scripts"
    "keysend-sim -vf setup.k|setup.keysend"
    "keysend-sim --port /dev/parport1 -f scripts/|scripts/walk.keysend"
    "keysend-sim --file=setup.|--file=setup.keysend --file=setup.txt"
    "keysend-sim -f setup.keysend |"
    "keysend-sim -fsetup.keysend cab|"
    "keysend-sim -f setup.keysend --v|--verbose --version"
    "keysend-sim --port=io:0x3bc cab|cable"
    "keysend-sim --port /dev/parport1 r midid|mididatadump mididatadumpcomplete"
    "keysend-sim --port /dev/parport1 pmcchannel 1|1 10 11 12 13 14 15 16"
    "keysend-sim -- --|"
    "keysend-sim -- cab|cable"
    "keysend-sim menu --|--port --port= --save-port --save-port= --list-ports --file --file= --verbose --help --version -- --backup --restore --midi --midi= --gap --idle --force --yes --list-midi --save-midi"
    "fake-keysend menu --port |/dev/parport0 io:0x3bc"
    "keysend-sim menu --port=io:0x3bc next ent|enter"
    "keysend-sim pmcchannel -v 1|1 10 11 12 13 14 15 16"
    "keysend-sim pmcchannel --port /dev/parport1 5 |"
    "keysend-sim menu -- -|-"
    "keysend-sim menu -- --port ent|enter"
    "fake-keysend --port |/dev/parport0 io:0x3bc"
    "fake-keysend --port /dev|/dev/parport0"
    "fake-keysend --port=|--port=/dev/parport0 --port=io:0x3bc"
    "fake-keysend --save-port |/dev/parport0 io:0x3bc"
    "fake-keysend --save-port=/d|--save-port=/dev/parport0"
    "fake-keysend --port /dev/parport0 --save-port i|io:0x3bc"
)

# Lists two ports the way the programs do, for completing a port.
make_scratch
mkdir "$scratch/bin" "$scratch/here" "$scratch/here/scripts"
# The files a script name is completed from.
touch "$scratch/here/setup.keysend" "$scratch/here/setup.txt" "$scratch/here/scripts/walk.keysend"
cd "$scratch/here"
cat >"$scratch/bin/fake-keysend" <<'END'
#!/bin/sh
[ "$1" = --list-ports ] && printf '%s\n' "/dev/parport0  parallel port at 0x378 (888)" "io:0x3bc  a port" \
    "(automatic)  the parallel port at 0x378, through ppdev, else direct I/O  <- used (no port named)"
END
chmod +x "$scratch/bin/fake-keysend"
PATH=$scratch/bin:$PATH

failures=0
for case in "${cases[@]}"; do
    read -ra line <<<"${case%%|*}"
    [[ ${case%%|*} == *" " ]] && line+=("")
    expected=$(tr -s ' \n' '\n' <<<"${case#*|}" | sed '/^$/d' | sort)
    offered=$(complete_line "${line[@]}" | sort)
    if [ "$offered" != "$expected" ]; then
        echo "'${case%%|*}': expected [$(echo $expected)], offered [$(echo $offered)]" >&2
        failures=$((failures + 1))
    fi
done

# In first position everything is offered: special words, key words, compound words.
all=$(complete_line keysend-sim "")
for word in cable commands pmcchannel calibratepedal startcalibratepedal r rd + - 0 9 n-on menu \
    editpatchname endmididatadumpcomplete exiteditmenu; do
    grep -qxF -- "$word" <<<"$all" || { echo "first position lacks $word" >&2; failures=$((failures + 1)); }
done
[ "$(wc -l <<<"$all")" = $((7 + 28 + 72)) ] || { echo "first position offers $(wc -l <<<"$all") words" >&2; failures=$((failures + 1)); }

# Completing must not empty the trace file of a dry run the user has set up.
echo "12 0x378 0xfb" >"$scratch/trace"
PMC10_SIM_TRACE=$scratch/trace complete_line keysend-sim men >/dev/null
[ "$(cat "$scratch/trace")" = "12 0x378 0xfb" ] || { echo "completion changed the trace file" >&2; failures=$((failures + 1)); }

[ "$failures" = 0 ] || fail "$failures completion checks failed"
echo "completion offers the expected words"
