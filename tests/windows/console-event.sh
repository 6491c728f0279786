#!/bin/sh
# Ctrl+C under Wine: kill -INT on the wine process reaches the program's
# console handler. The handler must run on the thread that holds the key, and
# the process end with 128 + SIGINT, as on Linux.
# Usage: console-event.sh EXPECTED-LINE WINE-COMMAND... PROBE.EXE [defer]
set -u
expected=$1
shift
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
grep -q "^$expected" "$output" || { echo "no line \"$expected\""; exit 1; }
