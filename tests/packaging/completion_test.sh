#!/usr/bin/env bash
# The bash completion of tavixctl, run as bash runs it: subcommands, second words, options of
# the subcommand being typed (and not of others), and the values of options.
# Usage: completion_test.sh COMPLETION_FILE PROGRAM_FOLDER
set -uo pipefail
source "$1"
PATH=$2:$PATH

# Each case: the words typed (the last one is being completed) | words that must be offered |
# words that must not be.
cases=(
  "tavixctl ''|info snapshot watch record ptz-check playback status monitor ptz output inputs|--host"
  "tavixctl pl|playback|ptz ptz-check"
  "tavixctl ptz|ptz ptz-check|playback"
  "tavixctl playback ''|list export|--host"
  "tavixctl playback export -|-o --time --seek-to --day --host --password-stdin|--frames"
  "tavixctl playback list --|--day --recorder-kind --host|--time --seek-to"
  "tavixctl ptz-check --|--dir --protocol --address --speed --json|--host --port"
  "tavixctl snapshot --|--camera --view --size --quality --rotate --still --host|--frames"
  "tavixctl watch --|--frames --camera --view|--still"
  "tavixctl record -|--duration -o --force --camera --view --size --host|--frames --still"
  "tavixctl playback export --format ''|jpeg mkv mp4|--host"
  "tavixctl monitor ''|start stop|--all"
  "tavixctl monitor start --|--all --camera --host|--frames"
  "tavixctl ptz zoom|zoom-in zoom-out|zoom"
  "tavixctl ptz preset:1|preset:1 preset:10 preset:16|preset:2"
  "tavixctl ptz left --|--hold --ptz-dir --camera --host|--all"
  "tavixctl output --|--module --output --host|--camera"
  "tavixctl inputs --|--duration --host|--camera"
  "tavixctl snapshot --quality ''|high mid low|--host"
  "tavixctl watch --view ''|4 9 16|--host"
  "tavixctl playback list --recorder-kind ''|dvr video-server|--host"
  "tavixctl ptz-check --protocol PELCO-|PELCO-D PELCO-P|--host"
  "tavixctl info --port ''||--host --port"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r typed offered absent <<<"$entry"
  eval "COMP_WORDS=($typed)"
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tavixctl
  got=" ${COMPREPLY[*]} "
  for word in $offered; do
    [[ $got == *" $word "* ]] || { echo "[$typed]: $word not offered (got:$got)"; failures=$((failures + 1)); }
  done
  for word in $absent; do
    [[ $got != *" $word "* ]] || { echo "[$typed]: $word offered (got:$got)"; failures=$((failures + 1)); }
  done
done
[[ $failures -eq 0 ]] || exit 1
echo "all ${#cases[@]} completion cases hold"
