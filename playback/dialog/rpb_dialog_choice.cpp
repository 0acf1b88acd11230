// RpbDialog: playing a recording named by camera, day and time, step by step as a user would.
#include "playback/dialog/rpb_dialog.h"

namespace playback {

namespace {

// Tries the year, month and day positions in turn and lets DayAt() turn each path into a date, so
// the result is a path that SelectDay() and ChooseDay() can take. No value means that the tree
// holds no such day.
std::optional<DayPath> FindDay(const DayNode& root, uint32_t date) {
  for (size_t y = 0; y < root.children.size(); ++y) {
    const DayNode& year = root.children[y];
    for (size_t m = 0; m < year.children.size(); ++m) {
      for (size_t d = 0; d < year.children[m].children.size(); ++d) {
        const DayPath path{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
        const std::optional<ChosenDay> day = DayAt(root, path);
        if (day && day->date == date) return path;
      }
    }
  }
  return std::nullopt;
}

// The entry that starts at the wanted time, or else the latest one before it.
int FindTime(const std::vector<TimeListItem>& items, const ChosenDay& day,
             const RecordingChoice& choice) {
  // Seconds since midnight put both times on one scale: 14:05:30 becomes 50730.
  const int wanted = choice.hour * 3600 + choice.minute * 60 + choice.second;
  int best = -1;
  int bestSeconds = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::optional<RpbTimeKey> key =
        TimeKeyFromItem(items[i].text, day.year, day.month, day.day, choice.camera);
    if (!key) continue;
    const int seconds = key->hour * 3600 + key->minute * 60 + key->second;
    // With entries at 08:00 and 09:30, a wanted 09:00 picks 08:00, and 07:00 picks none. Starting
    // from -1 lets an entry at midnight (0 seconds) count, and of equal times the first is kept.
    if (seconds <= wanted && seconds > bestSeconds) {
      best = static_cast<int>(i);
      bestSeconds = seconds;
    }
  }
  return best;
}

}  // namespace

std::optional<RecordingChoice> RpbDialog::ChosenRecording() const {
  // Both bounds are checked because m_selectedTime is -1 without a choice and must not index past
  // the current list.
  if (!m_day || m_selectedTime < 0 || m_selectedTime >= static_cast<int>(m_times.size())) {
    return std::nullopt;
  }
  const uint8_t camera = m_client->CameraNumber();
  const std::optional<RpbTimeKey> key =
      TimeKeyFromItem(m_times[static_cast<size_t>(m_selectedTime)].text, m_day->year, m_day->month,
                      m_day->day, camera);
  if (!key) return std::nullopt;
  return RecordingChoice{camera, m_day->date, key->hour, key->minute, key->second};
}

// First link of a chain: camera, day, time and play each store the next step in m_afterRequest, so
// this returns before anything plays.
void RpbDialog::PlayRecording(const RecordingChoice& choice) {
  if (m_closed) return;
  if (!m_connected) {
    // Only one choice is held, so a later call before the connection replaces it.
    m_choiceOnConnect = choice;
    return;
  }
  const std::vector<RpbCamera> cameras = m_client->Cameras();
  int position = -1;
  for (size_t i = 0; i < cameras.size(); ++i) {
    if (cameras[i].number == choice.camera) position = static_cast<int>(i);
  }
  if (position < 0) return;
  std::vector<std::u16string> names;
  for (const RpbCamera& camera : cameras) names.push_back(camera.name);
  m_view.SetCameraList(names, position);
  // The stored step captures `choice` by value, since the caller's object may be gone when it
  // runs.
  ChooseCamera(position);
  // Runs once the camera's dates are in.
  m_afterRequest = [this, choice] { ChooseRecordedDay(choice); };
}

void RpbDialog::ChooseRecordedDay(const RecordingChoice& choice) {
  const std::optional<DayPath> path = FindDay(m_tree, choice.date);
  if (!path) return;
  m_view.SelectDay(*path);
  ChooseDay(*path);
  m_afterRequest = [this, choice] { ChooseRecordedTime(choice); };
}

void RpbDialog::ChooseRecordedTime(const RecordingChoice& choice) {
  if (!m_day) return;
  const int index = FindTime(m_times, *m_day, choice);
  // No entry starts early enough: the day stays chosen and nothing plays.
  if (index < 0) return;
  m_view.SelectTime(index);
  ChooseTime(index);
  m_afterRequest = [this] { PlayPause(); };
}

}  // namespace playback
