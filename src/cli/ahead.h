// Work started on a thread of its own while the caller goes on with work
// that does not need it (a view looks up the zone while the theory works out
// the instant).
#pragma once

#include <functional>

#include "theory/threads.h"

namespace galilean::cli {

class Ahead {
 public:
  // Starts `job` (which must not throw) on a thread that takes no signal,
  // started on a processor other than the caller's (theory::QuietThread).
  // Where the process may run on one processor only, or no thread is to be
  // had, join() does the job itself.
  explicit Ahead(std::function<void()> job);
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;
  ~Ahead();  // joins

  // Waits until the job is done.
  void join();

 private:
  std::function<void()> job_;
  theory::QuietThread thread_;
  bool joined_ = false;
};

}  // namespace galilean::cli
