// Where each alarm report goes in the I/O alarm dialog's tree.
#include "liveview/session/alarm_tree.h"

#include <utility>

#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace liveview {

AlarmTree::AlarmTree() {
  Insert(std::string(res::LoadString(res::kTextAlarm)), kImageRoot, -1);
}

int AlarmTree::Insert(std::string text, int image, int parent) {
  m_nodes.push_back({std::move(text), image, parent});
  return static_cast<int>(m_nodes.size()) - 1;
}

bool AlarmTree::AddAlarmEntry(const std::string& date, const std::string& time,
                              const std::string& message) {
  if (!m_accepting || date.empty() || time.empty() || message.empty()) return false;
  if (date != m_lastDate) {
    m_dateNode = Insert(date, kImageDate, kRoot);
    m_lastDate = date;
    // A new day opens its own time node even at the second of the last report, which would
    // otherwise file the report under the day before.
    m_lastTime.clear();
  }
  const bool noAlarm = message == res::LoadString(res::kTextNoAlarm);
  // A "No Alarm" report always opens a time node of its own; alarms of the same second share
  // one.
  if (noAlarm || time != m_lastTime) {
    m_timeNode = Insert(time, noAlarm ? kImageNoAlarm : kImageAlarm, m_dateNode);
    m_lastTime = time;
  }
  m_messageNode = Insert(message, noAlarm ? kImageNoAlarm : kImageAlarm, m_timeNode);
  return true;
}

}  // namespace liveview
