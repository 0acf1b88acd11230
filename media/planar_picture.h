// The decoder's planes as the media layer hands them on.
#pragma once

#include "platform/planar_picture.h"

namespace media {

using platform::PlanarFrame;
using platform::PlanarPicture;
using platform::RowRepeat;

}  // namespace media
