// Recordings of real MPEG-4 pictures from the simulator's synthetic cameras.
#pragma once

#include <memory>

#include "sim/camera/synthetic_camera.h"
#include "sim/playback/recorded_pictures.h"

namespace sim::playback {

// Each recording is a coded sequence whose key pictures sit where its key picture table says:
// every span from one key picture to the next is encoded by a fresh synthetic camera, so it
// starts with a key picture and decodes on its own, as a seek expects. Spans are encoded when
// first asked for and kept, so a picture asked for twice is the same bytes. The camera shown
// is the recording's camera; sizes are those of the recording. `options` chooses the payload
// form (and its key and tag mask, which the client must share).
std::unique_ptr<RecordedPictures> MakeSyntheticRecordedPictures(
    sim::SyntheticCameraOptions options = {});

}  // namespace sim::playback
