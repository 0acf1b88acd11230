#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate and starts the installed program with its icon.
# Usage: desktop_entry_test.sh DESKTOP_FILE   (exit 77, skipped, when the validator is missing)
set -euo pipefail
entry=$1
if ! command -v desktop-file-validate >/dev/null; then
  echo "desktop-file-validate is not installed (script/bootstrap installs desktop-file-utils)"
  exit 77
fi
report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
# Hints are not errors for the validator, but they are for this entry.
[[ -z $report ]] || { echo "$report"; exit 1; }
grep -qx 'Exec=tavix' "$entry" || { echo "$entry: Exec is not tavix"; exit 1; }
grep -qx 'Icon=tavix' "$entry" || { echo "$entry: Icon is not tavix"; exit 1; }
echo "$entry is valid"
