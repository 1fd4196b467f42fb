#include "cli/ahead.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <thread>

namespace galilean::cli {
namespace {

struct Seen {
  int runs = 0;
  std::thread::id thread;
  bool signalsBlocked = false;
};

void note(Seen& seen) {
  ++seen.runs;
  seen.thread = std::this_thread::get_id();
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  seen.signalsBlocked = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1;
}

// The job is done once, by the time join() returns (and by the end of the
// object without a join); on a thread of its own that takes no signal
// where the process may run on two processors, else at the join on the
// caller's thread.
TEST(Ahead, DoesTheJobOnceOnAThreadOfItsOwnOrAtTheJoin) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) >= 2) {
    Seen seen;
    Ahead ahead([&] { note(seen); });
    ahead.join();
    ahead.join();
    EXPECT_EQ(seen.runs, 1);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_TRUE(seen.signalsBlocked);
  }
  {
    Seen seen;
    {
      Ahead ahead([&] { note(seen); });
    }
    EXPECT_EQ(seen.runs, 1);
  }
  // Pinned to the processor it runs on.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  Seen seen;
  {
    Ahead ahead([&] { note(seen); });
    EXPECT_EQ(seen.runs, 0);
    ahead.join();
  }
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace galilean::cli
