#!/bin/sh
# For help2man: runs the program named in REMETER_PROGRAM with this script's arguments
# (--help, --version) and joins the usage's indented continuation lines to the "Usage:"
# line, so that the man page's synopsis holds every option and the description none.
"$REMETER_PROGRAM" "$@" | awk '
  usage != "" && /^ +\[/ { sub(/^ +/, " "); usage = usage $0; next }
  usage != "" { print usage; usage = "" }
  NR == 1 && /^Usage:/ { usage = $0; next }
  { print }
  END { if (usage != "") print usage }'
