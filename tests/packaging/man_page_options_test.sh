#!/usr/bin/env bash
# Every option a program's --help names (for tavixctl: its own and every subcommand's) appears in
# its manual page, and every tavixctl subcommand has its entry there.
# Usage: man_page_options_test.sh PROGRAM MAN_PAGE
set -euo pipefail
program=$1
page=$2
name=$(basename "$program")

# The page's text with roff's escaped hyphens and font changes taken out.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' "$page")

helps=("$("$program" --help)")
if [[ $name == tavixctl ]]; then
  subcommands=$("$program" --help | awk '/^Subcommands:/ {list = 1; next}
    list && /^  [a-z]/ {print $1} list && /^$/ {list = 0}')
  [[ -n $subcommands ]] || { echo "no subcommands found in tavixctl --help"; exit 1; }
  for subcommand in $subcommands; do
    helps+=("$("$program" "$subcommand" --help)")
    if ! grep -qE -- "^\.B[IR]? $subcommand( |$)" <<<"$text"; then
      echo "$page: no entry for the subcommand $subcommand"
      failed=1
    fi
  done
  for part in list export; do helps+=("$("$program" playback "$part" --help)"); done
fi

options=$(printf '%s\n' "${helps[@]}" | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
[[ -n $options ]] || { echo "no options found in $name --help"; exit 1; }
count=0
for option in $options; do
  count=$((count + 1))
  if ! grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|$)" <<<"$text"; then
    echo "$page: $name --help names $option, the manual page does not"
    failed=1
  fi
done
[[ -z ${failed:-} ]] || exit 1
echo "$name: all $count options of --help are in $(basename "$page")"
