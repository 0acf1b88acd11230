// The alarm tree: which node each report adds and where, with which image, and which reports
// add nothing; and the inbox that carries reports between threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "liveview/session/alarm_inbox.h"
#include "liveview/session/alarm_tree.h"

namespace {

using liveview::AlarmNode;
using liveview::AlarmTree;

struct Report {
  const char* date;
  const char* time;
  const char* message;
};

// The tree as "text/image<parent" per node, for comparing whole trees at once.
std::vector<std::string> Shape(const AlarmTree& tree) {
  std::vector<std::string> shape;
  for (const AlarmNode& node : tree.Nodes())
    shape.push_back(node.text + "/" + std::to_string(node.image) + "<" +
                    std::to_string(node.parent));
  return shape;
}

struct TreeCase {
  const char* name;
  std::vector<Report> reports;
  std::vector<std::string> shape;
  // Index of the selected node: in these cases the message added last, or -1 while nothing has
  // been added.
  int selection;
  // Index of the collapsed node: the time node that the last message went under. When an alarm
  // joins the time node of an earlier "No Alarm", the selection is 4 but this stays 2.
  int collapsed;
};

// Each case lists its reports in order of arrival, because where a report goes depends on the
// nodes that are already there. The same two reports at 10:00:00 give six nodes when "No Alarm"
// comes second and five when it comes first.
TEST(AlarmTree, ReportsFileUnderTheirDateAndTime) {
  const TreeCase cases[] = {
      {"same date and time: two messages under one time node",
       {{"2024/05/01", "10:00:00", "(Module 01)Door"},
        {"2024/05/01", "10:00:00", "(Module 01)Hall"}},
       {"Alarm/0<-1", "2024/05/01/4<0", "10:00:00/1<1", "(Module 01)Door/1<2",
        "(Module 01)Hall/1<2"},
       4,
       2},
      {"a new time on the same date: a new time node under the same date",
       {{"2024/05/01", "10:00:00", "(Module 01)Door"},
        {"2024/05/01", "10:00:05", "(Module 02)Gate"}},
       {"Alarm/0<-1", "2024/05/01/4<0", "10:00:00/1<1", "(Module 01)Door/1<2", "10:00:05/1<1",
        "(Module 02)Gate/1<4"},
       5,
       4},
      {"a new date: a new date node under the root",
       {{"2024/05/01", "23:59:59", "(Module 01)Door"},
        {"2024/05/02", "00:00:01", "(Module 01)Door"}},
       {"Alarm/0<-1", "2024/05/01/4<0", "23:59:59/1<1", "(Module 01)Door/1<2", "2024/05/02/4<0",
        "00:00:01/1<4", "(Module 01)Door/1<5"},
       6,
       5},
      {"a new date at the second of the last report: its own time node under the new date",
       {{"2024/05/01", "10:00:00", "(Module 01)Door"},
        {"2024/05/02", "10:00:00", "(Module 01)Door"}},
       {"Alarm/0<-1", "2024/05/01/4<0", "10:00:00/1<1", "(Module 01)Door/1<2", "2024/05/02/4<0",
        "10:00:00/1<4", "(Module 01)Door/1<5"},
       6,
       5},
      {"\"No Alarm\" gets a time node of its own even at the same time, both with image 2",
       {{"2024/05/01", "10:00:00", "(Module 01)Door"}, {"2024/05/01", "10:00:00", "No Alarm"}},
       {"Alarm/0<-1", "2024/05/01/4<0", "10:00:00/1<1", "(Module 01)Door/1<2", "10:00:00/2<1",
        "No Alarm/2<4"},
       5,
       4},
      {"an alarm after \"No Alarm\" at the same time joins its time node",
       {{"2024/05/01", "10:00:00", "No Alarm"}, {"2024/05/01", "10:00:00", "(Module 01)Door"}},
       {"Alarm/0<-1", "2024/05/01/4<0", "10:00:00/2<1", "No Alarm/2<2", "(Module 01)Door/1<2"},
       4,
       2},
      {"an empty time, date or message is ignored",
       {{"2024/05/01", "", "(Module 01)Door"},
        {"", "10:00:00", "(Module 01)Door"},
        {"2024/05/01", "10:00:00", ""}},
       {"Alarm/0<-1"},
       -1,
       -1},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each case, since the expected indexes count from a tree that holds only the
    // root.
    AlarmTree tree;
    // Without this the tree refuses every report and each case would end with the root alone.
    tree.SetAccepting(true);
    for (const Report& r : c.reports) tree.AddAlarmEntry(r.date, r.time, r.message);
    EXPECT_EQ(Shape(tree), c.shape);
    EXPECT_EQ(tree.Selection(), c.selection);
    EXPECT_EQ(tree.CollapsedNode(), c.collapsed);
  }
}

// A refused report returns false and leaves the root as the only node. Once the tree accepts, one
// report makes four nodes: root, date, time and message.
TEST(AlarmTree, NothingIsAddedUntilTheDialogAccepts) {
  AlarmTree tree;
  EXPECT_FALSE(tree.AddAlarmEntry("2024/05/01", "10:00:00", "(Module 01)Door"));
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"Alarm/0<-1"}));
  tree.SetAccepting(true);
  EXPECT_TRUE(tree.AddAlarmEntry("2024/05/01", "10:00:00", "(Module 01)Door"));
  EXPECT_EQ(tree.Nodes().size(), 4u);
}

TEST(AlarmInbox, EntriesCrossThreadsInOrderAndTheOldestGoWhenFull) {
  liveview::AlarmInbox inbox;
  std::thread writer([&] {
    for (int k = 0; k < 100; ++k) inbox.Push({"d", std::to_string(k), "m"});
  });
  // The writer is finished before the first `Take`, so the order checked below does not depend on
  // thread timing. All 100 entries must fit, which needs a `kLimit` of at least 100.
  writer.join();
  liveview::AlarmEntry entry;
  for (int k = 0; k < 100; ++k) {
    ASSERT_TRUE(inbox.Take(&entry));
    EXPECT_EQ(entry.time, std::to_string(k));
  }
  // An empty inbox answers false at once instead of waiting for an entry.
  EXPECT_FALSE(inbox.Take(&entry));

  // Three entries too many, numbered 0 to kLimit + 2: entries 0, 1 and 2 are pushed out, the size
  // stays at `kLimit`, and the next one taken is "3".
  for (size_t k = 0; k < liveview::AlarmInbox::kLimit + 3; ++k)
    inbox.Push({"d", std::to_string(k), "m"});
  EXPECT_EQ(inbox.Size(), liveview::AlarmInbox::kLimit);
  ASSERT_TRUE(inbox.Take(&entry));
  EXPECT_EQ(entry.time, "3");
}

}  // namespace
