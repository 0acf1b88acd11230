// The five 16 x 16 pictures of the I/O alarm dialog's image list, drawn in code.
#pragma once

#include <QIcon>

namespace app {

// The picture at `index` of the list (liveview::AlarmImage): 0 a bell for the "Alarm" root,
// 1 a red warning sign for an alarm, 2 a green tick for "No Alarm", 3 a clock, 4 a calendar
// sheet for a date. Transparent around the drawing. A null icon for any other index.
QIcon AlarmIcon(int index);

}  // namespace app
