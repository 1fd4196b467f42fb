// The computations' threads: each runs its job once, with every signal
// blocked, on every processor the process may use once it runs, and leaves
// its creator's signal mask as it was.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <thread>

#include "theory/threads.h"

namespace galilean::theory {
namespace {

TEST(QuietThread, RunsItsJobWithNoSignalOnEveryProcessor) {
  sigset_t creatorBefore, creatorAfter;
  pthread_sigmask(SIG_SETMASK, nullptr, &creatorBefore);
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);

  int runs = 0;
  bool allBlocked = false, sameProcessors = false;
  std::thread::id where;
  QuietThread t = quietThread([&] {
    ++runs;
    where = std::this_thread::get_id();
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    allBlocked = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 &&
                 sigismember(&mask, SIGHUP) == 1 && sigismember(&mask, SIGWINCH) == 1;
    cpu_set_t mine;
    sameProcessors = sched_getaffinity(0, sizeof mine, &mine) == 0 && CPU_EQUAL(&mine, &allowed);
  });
  ASSERT_TRUE(t.joinable());
  t.join();
  EXPECT_FALSE(t.joinable());
  EXPECT_EQ(runs, 1);
  EXPECT_NE(where, std::this_thread::get_id());
  EXPECT_TRUE(allBlocked);
  EXPECT_TRUE(sameProcessors);
  pthread_sigmask(SIG_SETMASK, nullptr, &creatorAfter);
  EXPECT_EQ(sigismember(&creatorAfter, SIGINT), sigismember(&creatorBefore, SIGINT));

  // Moved, it is joined once, through its new owner.
  QuietThread moved = quietThread([&] { ++runs; });
  QuietThread owner = std::move(moved);
  EXPECT_FALSE(moved.joinable());
  owner.join();
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace galilean::theory
