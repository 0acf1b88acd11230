// The pictures of the remote playback dialog, drawn in code: the day tree's and the time list's
// image lists and the toolbar's buttons.
#pragma once

#include <QIcon>

#include <cstdint>

namespace app {

// The 16 x 16 picture at `index` of the day tree's list: 0 a recorder's disc for the root
// "Rpb Date", 1 a folder, 2 a calendar sheet for a month or a day, 3 a clock, 4 a stack of
// calendar sheets for a year. Transparent around the drawing. A null icon for any other index.
QIcon PlaybackTreeIcon(int index);

// The 14 x 14 picture at `index` of the time list's list: 0 a film strip for a recording,
// 1 a green triangle for the one playing, 2 a red cross for one that could not be opened,
// 3 a pause sign. Transparent around the drawing. A null icon for any other index.
QIcon PlaybackListIcon(int index);

// The 16 x 16 picture of a playback toolbar button, in the live view's bar style: a triangle
// for "Play Selected File", two bars for "Pause Play", a square for "Stop Play File", a door
// with an arrow for "Exit Rpb", a camera for "Snapshot". A null icon for any other command.
QIcon PlaybackCommandIcon(uint32_t command_id);

}  // namespace app
