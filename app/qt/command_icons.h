// The pictures of the live view's function bar buttons, drawn in code as vector drawings, so
// that they stay sharp at whatever size the toolbar and the screen ask for.
#pragma once

#include <QIcon>

#include <cstdint>

namespace app {

// The picture of a function bar command, drawn on a 16-unit grid and rendered at each size
// asked for; a greyed drawing when disabled. A null icon for an id that is no button of the
// bars.
QIcon CommandIcon(uint32_t command_id);

}  // namespace app
