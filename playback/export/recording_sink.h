// RecordingSink: where an export puts the pictures the recorder sends, as the receive thread
// hands them over, and what the export asks of it when reading ends.
#pragma once

#include <cstdint>
#include <string>

#include "playback/picture_sink.h"

namespace playback {

class RecordingSink : public RpbPictureSink {
 public:
  enum class Failure {
    kNone,
    kNotShown,        // the player holds no picture of the recording's size
    kWriteFailed,     // a file could not be written
    kNotContainable,  // the pictures cannot go into the file as they are
  };

  // Any thread.
  // Pictures kept so far, and pictures the decoder (or the unwrapping) rejected.
  virtual uint32_t Written() const = 0;
  virtual uint32_t Rejected() const = 0;
  // Pictures left out because they could not be turned upright without decoding them, with
  // the pictures predicted from them.
  virtual uint32_t Dropped() const = 0;
  // After the first failure nothing more is kept.
  virtual Failure Failed() const = 0;
  // What failed, for the user ("cannot write ..."); empty before a failure.
  virtual std::string FailureText() const = 0;

  // Waits until every picture handed over so far is kept, or keeping failed (bounded by the
  // time a stuck write is given). A sink that keeps each picture as it comes has nothing to
  // wait for.
  virtual void AwaitWritten() {}

  // Once the receive thread has ended: completes what was written (false, with Failed() and
  // FailureText() set, when that fails), or takes away everything the export wrote.
  virtual bool Complete() = 0;
  virtual void Discard() = 0;
};

}  // namespace playback
