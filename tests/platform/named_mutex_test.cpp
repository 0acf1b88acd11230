// Named mutexes: one lock per name, recursive, with timed waits.
#include <gtest/gtest.h>

#include <thread>

#include "platform/named_mutex.h"

namespace {

TEST(NamedMutex, SameNameSharesOneRecursiveLock) {
  auto a = platform::NamedMutex::Create("PaintMutexTest");
  auto b = platform::NamedMutex::Create("PaintMutexTest");
  auto other = platform::NamedMutex::Create("OtherMutexTest");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), other.get());

  ASSERT_TRUE(a->Lock());
  EXPECT_TRUE(b->Lock(0));  // recursive on the owning thread
  bool takenElsewhere = true;
  std::thread t([&] { takenElsewhere = a->Lock(15); });
  t.join();
  EXPECT_FALSE(takenElsewhere);
  b->Unlock();
  a->Unlock();
  std::thread t2([&] {
    takenElsewhere = a->Lock(15);
    if (takenElsewhere) a->Unlock();
  });
  t2.join();
  EXPECT_TRUE(takenElsewhere);
}

}  // namespace
