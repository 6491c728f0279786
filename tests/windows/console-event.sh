#!/bin/sh
# Ctrl+C under Wine: kill -INT on the wine process reaches the program's
# console handler. The handler must run on the thread that holds the key and
# end the process with 128 + SIGINT, as on Linux.
# Usage: console-event.sh WINE-COMMAND... PROBE.EXE
set -u
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" >"$output" 2>/dev/null &
pid=$!
# Waits for the probe to say it holds, however busy the machine is.
until grep -q '^holding' "$output"; do
  kill -0 $pid 2>/dev/null || { echo "the probe ended before holding:"; cat "$output"; exit 1; }
  sleep 0.05
done
kill -INT $pid
wait $pid
status=$?
cat "$output"
[ $status -eq 130 ] || { echo "exit status $status, not 130"; exit 1; }
grep -q '^signal 2 handled on the holding thread' "$output" || { echo "not handled on the holding thread"; exit 1; }
