#!/usr/bin/env bash
# cmake --install puts the programs, the dome definitions, the desktop entry, the icons, the
# manual pages and the completion where a Debian system looks for them, and the installed
# tavixctl finds its definitions under share/tavix after the tree is moved elsewhere.
# Usage: installed_tree_test.sh BUILD_DIR WITH_GUI(ON|OFF)
set -euo pipefail
build=$1
gui=$2
work=$(mktemp -d /tmp/tavix-install-XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null

expected=(
  bin/tavixctl bin/tavix-recorder-sim bin/tavix-bridge
  share/tavix/PTZSetup_New/Info.ini share/tavix/PTZSetup_New/PelcoD.ini
  share/tavix/PTZSetup_New/PelcoP.ini
  share/man/man1/tavixctl.1.gz share/man/man1/tavix-recorder-sim.1.gz
  share/man/man1/tavix-bridge.1.gz
  share/bash-completion/completions/tavixctl
)
if [[ $gui == ON ]]; then
  expected+=(bin/tavix share/man/man1/tavix.1.gz share/applications/tavix.desktop
    share/icons/hicolor/scalable/apps/tavix.svg)
  for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/tavix.png")
  done
fi
failed=0
for file in "${expected[@]}"; do
  [[ -f $work/usr/$file ]] || { echo "not installed: $file"; failed=1; }
done
[[ ! -e $work/usr/bin/PTZSetup_New ]] || { echo "definitions installed into bin/"; failed=1; }
gzip -t "$work/usr/share/man/man1/tavixctl.1.gz" || failed=1
[[ $failed -eq 0 ]] || exit 1

# Moved to another prefix, the tree still finds its definitions (relative to the program), and
# reads the same commands as the build tree's copy beside the program.
mv "$work/usr" "$work/elsewhere"
check=(ptz-check --protocol PELCO-D --address 1 --speed 3)
installed=$("$work/elsewhere/bin/tavixctl" "${check[@]}")
built=$("$build/bin/tavixctl" "${check[@]}")
# The first line names the file loaded; the commands follow.
[[ $(head -n 1 <<<"$installed") == "load succeeded $work/elsewhere/share/tavix/PTZSetup_New/PelcoD.ini" ]] ||
  { echo "installed ptz-check printed:"; echo "$installed"; exit 1; }
grep -q '^pan-left-start ' <<<"$installed" || { echo "installed ptz-check printed:"; echo "$installed"; exit 1; }
[[ $(tail -n +2 <<<"$installed") == "$(tail -n +2 <<<"$built")" ]] ||
  { echo "installed and built ptz-check differ"; exit 1; }
echo "installed tree complete; ptz-check reads share/tavix/PTZSetup_New"
