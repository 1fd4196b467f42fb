// The values of a source at equally spaced nodes over a span, each computed
// once for every reader in the process: a thread of their own computes them
// in time order while readers go over that span (an event finder over a
// year, or its moons each on a thread), and a reader that asks for a node
// before it is there computes it itself, or, when another thread is already
// computing it, waits for that one node.  The value is the same either way
// (the same function of the same instant).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "theory/threads.h"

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
    thread_.join();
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
      // Readers on other threads may be at work already (a table's nights):
      // they see no table until it is whole.
      table_.store(entries_.get(), std::memory_order_release);
      // Without a thread to be had the readers compute every node.
      try {
        thread_ = theory::quietThread([this] {
          for (std::int64_t i = 0; i < count_ && !stop_.load(std::memory_order_relaxed); ++i)
            entries_[static_cast<std::size_t>(i)].fillIfFree([&] { return valueAt(first_ + i); });
        });
      } catch (const std::system_error&) {
      }
    });
  }

  // Waits until every node of the span is computed (for tests); from the
  // thread that started it.
  void wait() { thread_.join(); }

  // True when node `index` lies in the span started on.
  bool holds(double index) const {
    if (!table_.load(std::memory_order_acquire)) return false;
    const auto i = static_cast<std::int64_t>(index) - first_;
    return i >= 0 && i < count_;
  }

  // The value at node `index` (one the span holds), computed here when no
  // thread has begun on it yet, else waited for (at most one node's wait).
  const Value& at(double index) {
    const auto i = static_cast<std::int64_t>(index);
    return table_.load(std::memory_order_acquire)[static_cast<std::size_t>(i - first_)].get(
        [&] { return valueAt(i); });
  }

 private:
  using Entry = theory::OnceValue<Value>;
  Value valueAt(std::int64_t index) const {
    return source_(static_cast<double>(index) * spacingDays_);
  }

  Source source_;
  double spacingDays_;
  std::once_flag started_;
  std::int64_t first_ = 0, count_ = 0;
  std::unique_ptr<Entry[]> entries_;
  std::atomic<Entry*> table_{nullptr};  // entries_ once whole
  std::atomic<bool> stop_{false};
  theory::QuietThread thread_;
};

}  // namespace galilean::modern
