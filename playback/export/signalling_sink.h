// SignallingSink: hands the receive thread's pictures to an export's sink and wakes the
// exporting thread once each has been shown, so the next request goes out without delay.
#pragma once

#include "playback/export/arrival_signal.h"
#include "playback/picture_sink.h"

namespace playback {

class SignallingSink final : public RpbPictureSink {
 public:
  // Both must outlive the sink.
  SignallingSink(RpbPictureSink& target, ArrivalSignal& signal)
      : m_target(target), m_signal(signal) {}

  uint32_t SetUpWidth() const override { return m_target.SetUpWidth(); }
  uint32_t SetUpHeight() const override { return m_target.SetUpHeight(); }
  void SetUp(uint32_t width, uint32_t height) override { m_target.SetUp(width, height); }
  void ShowPicture(uint8_t* payload, size_t length) override {
    m_target.ShowPicture(payload, length);
    m_signal.Notify();
  }

 private:
  RpbPictureSink& m_target;
  ArrivalSignal& m_signal;
};

}  // namespace playback
