// The I/O alarm dialog's tree without widgets: the "Alarm" root, a node per date, time nodes
// under it and the input messages under those, with the image each node shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace liveview {

// Indices into the dialog's image list.
enum AlarmImage : int {
  kImageRoot = 0,
  kImageAlarm = 1,
  kImageNoAlarm = 2,
  kImageSpare = 3,  // in the list, used by no node
  kImageDate = 4,
};

struct AlarmNode {
  std::string text;
  int image = kImageRoot;
  int parent = -1;  // index of the parent node; -1 for the root
};

class AlarmTree {
 public:
  static constexpr int kRoot = 0;

  // The root "Alarm" alone; entries are refused until accepting is set.
  AlarmTree();

  // The dialog was opened to collect alarms (by "Get Input").
  void SetAccepting(bool accepting) { m_accepting = accepting; }
  bool Accepting() const { return m_accepting; }

  // Files one report: a date node when the date is new, a time node when the time is new (or
  // for every "No Alarm"), and the message under the time node; the message becomes the
  // selection and its time node is collapsed. Nothing happens while not accepting or when
  // any of the three texts is empty. True when a message node was added.
  bool AddAlarmEntry(const std::string& date, const std::string& time, const std::string& message);

  // Every node, parents before their children, in the order they were inserted.
  const std::vector<AlarmNode>& Nodes() const { return m_nodes; }
  // The newest message node (the selection) and the time node that was collapsed; -1 none.
  int Selection() const { return m_messageNode; }
  int CollapsedNode() const { return m_timeNode; }

 private:
  int Insert(std::string text, int image, int parent);

  std::vector<AlarmNode> m_nodes;
  bool m_accepting = false;
  std::string m_lastDate;
  std::string m_lastTime;
  int m_dateNode = -1;
  int m_timeNode = -1;
  int m_messageNode = -1;
};

}  // namespace liveview
