#!/bin/bash
# The AppStream metadata is valid, and keysend's announces exactly the USB
# devices that the udev rules open to the user at the seat, so that software
# centres can offer keysend when such a board is plugged in.
# Argument: the source tree.
set -euo pipefail
source=$1
. "$(dirname "$0")/lib.sh"

for metainfo in "$source"/data/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects ${metainfo##*/}"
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
