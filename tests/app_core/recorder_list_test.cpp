// The recorders the main window lists: both histories in order, the playback of a live entry's
// host, and forgetting one entry under the store's lock.
#include "app/core/recorder_list.h"

#include <gtest/gtest.h>

#include "tests/app_core/history_fixture.h"

namespace app {
namespace {

class RecorderListTest : public HistoryFixture {};

TEST_F(RecorderListTest, LiveEntriesComeFirstThenPlaybackEachNewestFirst) {
  EXPECT_TRUE(LoadRememberedRecorders(nullptr).empty());
  EXPECT_TRUE(LoadRememberedRecorders(&m_registry).empty());
  StoreHistory(kLiveHistoryKey, Servers(0, 2));
  StoreHistory(kPlaybackHistoryKey, Servers(5, 2));
  const std::vector<RememberedRecorder> expected = {
      {ConnectMode::kLiveView, Server(0)},
      {ConnectMode::kLiveView, Server(1)},
      {ConnectMode::kPlayback, Server(5)},
      {ConnectMode::kPlayback, Server(6)},
  };
  EXPECT_EQ(LoadRememberedRecorders(&m_registry), expected);
}

TEST_F(RecorderListTest, ALiveEntryFindsTheNewestPlaybackOfItsHost) {
  const HistoryEntry live{u"dvr", u"7000", u"admin", u"pw"};
  const HistoryEntry newer{u"dvr", u"7100", u"admin", u"pw"};
  const HistoryEntry older{u"dvr", u"7200", u"guard", u"x"};
  const HistoryEntry elsewhere{u"DVR", u"7100", u"admin", u"pw"};
  const std::vector<RememberedRecorder> recorders = {
      {ConnectMode::kLiveView, live},
      {ConnectMode::kPlayback, elsewhere},
      {ConnectMode::kPlayback, newer},
      {ConnectMode::kPlayback, older},
  };
  EXPECT_EQ(PlaybackOfHost(recorders, u"dvr"), newer);
  EXPECT_EQ(PlaybackOfHost(recorders, u"DVR"), elsewhere) << "hosts compare as typed";
  EXPECT_EQ(PlaybackOfHost(recorders, u"other"), std::nullopt);
  EXPECT_EQ(PlaybackOfHost({{ConnectMode::kLiveView, live}}, u"dvr"), std::nullopt)
      << "a live entry is no playback";
}

TEST_F(RecorderListTest, ForgettingRemovesOneEntryOfItsOwnHistory) {
  StoreHistory(kLiveHistoryKey, Servers(0, 3));
  StoreHistory(kPlaybackHistoryKey, Servers(0, 3));
  EXPECT_TRUE(ForgetRecorder(&m_registry, {ConnectMode::kLiveView, Server(1)}));
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey),
            (std::vector<HistoryEntry>{Server(0), Server(2)}));
  EXPECT_EQ(LoadHistory(&m_registry, kPlaybackHistoryKey), Servers(0, 3)) << "its own only";
  // No password of the entry that moved up stays behind under the old last index.
  platform::RegistryValue value;
  EXPECT_FALSE(
      m_registry.ReadValue(kLiveHistoryKey, HistoryValueName(HistoryField::kPassword, 2), &value));
  // An entry no longer there, or a history never written, leaves nothing to do.
  EXPECT_TRUE(ForgetRecorder(&m_registry, {ConnectMode::kLiveView, Server(1)}));
  m_registry.DeleteKey(kPlaybackHistoryKey);
  EXPECT_TRUE(ForgetRecorder(&m_registry, {ConnectMode::kPlayback, Server(0)}));
  EXPECT_FALSE(ForgetRecorder(nullptr, {ConnectMode::kLiveView, Server(0)}));
  EXPECT_TRUE(ForgetRecorder(&m_registry, {ConnectMode::kLiveView, Server(0)}));
  EXPECT_TRUE(ForgetRecorder(&m_registry, {ConnectMode::kLiveView, Server(2)}));
  EXPECT_TRUE(LoadHistory(&m_registry, kLiveHistoryKey).empty());
}

}  // namespace
}  // namespace app
