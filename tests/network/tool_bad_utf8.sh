#!/bin/sh
# quorl_lexical on input that is not UTF-8: "a", two stray bytes, "b", CR LF,
# then an empty line must give four labels, then an empty line.
set -eu
counts=$(printf 'a\377\200b\r\n\n' | "$1" | awk '{ printf "%d ", NF } END { printf "lines %d", NR }')
if [ "$counts" != "4 0 lines 2" ]; then
  echo "fields per line, then lines: $counts; expected 4 0 lines 2"
  exit 1
fi
