// The values of a source at equally spaced nodes over a span, computed in
// time order on a thread of their own while a reader goes over that span
// (an event finder over a year): the reader takes a node's value from here
// once it is ready and computes it itself while it is not, so it never
// waits, and the value is the same either way (the same function of the
// same instant).
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace galilean::modern {

template <typename Value>
class NodesAhead {
 public:
  using Source = Value (*)(double);

  NodesAhead(Source source, double spacingDays) : source_(source), spacingDays_(spacingDays) {}
  NodesAhead(const NodesAhead&) = delete;
  NodesAhead& operator=(const NodesAhead&) = delete;
  ~NodesAhead() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
  }

  // Starts on the nodes `first` to `last` (indices: instants index x the
  // spacing, days from J2000 TT).  Once in a process: a later span is left
  // to the readers, so that no reader ever sees the table change.
  void start(std::int64_t first, std::int64_t last) {
    std::call_once(started_, [&] {
      if (last < first) return;
      first_ = first;
      count_ = last - first + 1;
      entries_ = std::make_unique<Entry[]>(static_cast<std::size_t>(count_));
      // The thread takes no signal (the program's handlers run on its own
      // threads); without a thread to be had the reader computes every node.
      sigset_t all, before;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &before);
      try {
        thread_ = std::thread([this] {
          for (std::int64_t i = 0; i < count_ && !stop_.load(std::memory_order_relaxed); ++i) {
            Entry& e = entries_[static_cast<std::size_t>(i)];
            e.value = source_(static_cast<double>(first_ + i) * spacingDays_);
            e.ready.store(true, std::memory_order_release);
          }
        });
      } catch (const std::system_error&) {
      }
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    });
  }

  // Waits until every node of the span is computed (for tests); from the
  // thread that started it.
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

  // The value at node `index` when it has been computed ahead, else null.
  // The table is made before a reader of the span asks (start() runs on the
  // reader's thread, or before its threads begin).
  const Value* find(double index) const {
    if (!entries_) return nullptr;
    const auto i = static_cast<std::int64_t>(index) - first_;
    if (i < 0 || i >= count_) return nullptr;
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    return e.ready.load(std::memory_order_acquire) ? &e.value : nullptr;
  }

 private:
  struct Entry {
    std::atomic<bool> ready{false};
    Value value{};
  };

  Source source_;
  double spacingDays_;
  std::once_flag started_;
  std::int64_t first_ = 0, count_ = 0;
  std::unique_ptr<Entry[]> entries_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace galilean::modern
