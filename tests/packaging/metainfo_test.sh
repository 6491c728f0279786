#!/bin/bash
# The AppStream metadata is valid, and keysend's announces exactly the USB
# devices that the udev rules open to the user at the seat, so that software
# centres can offer keysend when such a board is plugged in.
# Argument: the source tree.
set -euo pipefail
source=$1
. "$(dirname "$0")/lib.sh"

# The project has no homepage yet, so the metadata names none. appstreamcli 1.0
# (Debian 13) warns about that and fails; older ones (Debian 12) do not.
# Any other warning or error fails the test.
homepage_missing='^W: [^ ]*: url-homepage-missing$'
for metainfo in "$source"/data/*.metainfo.xml; do
    report=$(appstreamcli validate --no-net "$metainfo" 2>&1) && continue
    grep -qE "$homepage_missing" <<<"$report" && ! grep -E '^[EW]: ' <<<"$report" | grep -qvE "$homepage_missing" \
        || fail "appstreamcli rejects ${metainfo##*/}: $report"
done

# A rule names one vendor and one or more products, as in 6001|6010.
opened=$(sed -n '/SUBSYSTEM=="usb".*uaccess/s/.*ATTR{idVendor}=="\([^"]*\)".*ATTR{idProduct}=="\([^"]*\)".*/\1 \2/p' \
             "$source"/data/udev/*.rules |
         while read -r vendor products; do
             for product in ${products//|/ }; do
                 echo "usb:v${vendor^^}p${product^^}d*"
             done
         done | sort)
announced=$(sed -n 's|.*<modalias>\(.*\)</modalias>.*|\1|p' "$source/data/invalid.keysend.keysend.metainfo.xml" | sort)
[ "$opened" = "$announced" ] \
    || fail "keysend's modaliases differ from the udev rules (< rules, > metainfo): $(diff <(echo "$opened") <(echo "$announced"))"
echo "metainfo valid; keysend announces $(echo "$announced" | wc -l) USB devices"
