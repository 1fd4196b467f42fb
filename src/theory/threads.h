// Threads of the computations' own (nodes computed ahead, an event finder's
// streams, pieces of a span): they take no signal, so that the program's
// handlers run on its own thread, and they are used only where the process
// may run on more than one processor.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <thread>
#include <utility>

namespace galilean::theory {

// The processors this process may run on (one, say, when pinned to it).
inline int processorsToRunOn() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

// A thread running `f` with every signal blocked; throws std::system_error
// as std::thread does when no thread is to be had.
template <typename F>
std::thread quietThread(F&& f) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  struct Restore {
    sigset_t mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  return std::thread(std::forward<F>(f));
}

}  // namespace galilean::theory
