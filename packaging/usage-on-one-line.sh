#!/bin/sh
# For help2man: runs the program named in REMETER_PROGRAM with this script's arguments
# (--help, --version) and puts each form of the usage on one line, so that the man
# page's synopsis holds every form whole and the description none of it. An indented
# line after "Usage:" continues the form above it, unless it starts with the program's
# name: then it begins the next form, written as help2man's "or:" line.
"$REMETER_PROGRAM" "$@" | awk '
  usage != "" && /^ +[^ ]/ {
    sub(/^ +/, "")
    if ($1 == program) { print usage; usage = "   or: " $0 } else usage = usage " " $0
    next
  }
  usage != "" { print usage; usage = "" }
  NR == 1 && /^Usage: +[^ ]/ { usage = $0; program = $2; next }
  { print }
  END { if (usage != "") print usage }'
