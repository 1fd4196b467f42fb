// The configurations of a run's coming steps, worked out ahead on threads of
// their own while the run draws and prints the step it is at.  A run steps
// from instant to instant by one rule (its interval, forwards or backwards),
// so the instants to come are known; when the run asks for another instant
// (a new interval, a new direction, a new run) the work ahead is dropped and
// begins again from there.  The answers are the theory's own, to the bit:
// the same function of the same instant, whichever thread computes it.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <vector>

#include "theory/theory.h"
#include "theory/threads.h"

namespace galilean::theory {

// How a run goes from one instant to the next.
struct Stepping {
  double intervalMinutes = 0;
  int backwards = 0;
  bool operator==(const Stepping&) const = default;
};

// The run's own rule for its next instant's day count.
using NextDayCount = double (*)(double dayCount, Stepping stepping);

class ConfigurationsAhead {
 public:
  // The threads at most: a third was no faster, and took more of the
  // processors' time.
  static constexpr int kMostThreads = 2;

  // Threads for a theory whose configurations are worth working out ahead,
  // where the process may run on more than one processor: none otherwise,
  // and every answer is then computed when it is asked for.
  static int threadsFor(const Theory& theory) {
    if (!theory.worthWorkingAhead()) return 0;
    return std::clamp(processorsToRunOn() - 1, 0, kMostThreads);
  }

  ConfigurationsAhead(const Theory& theory, NextDayCount next, int threads)
      : theory_(theory), next_(next) {
    if (threads > 0) slots_ = std::vector<Slot>(kWindow);
    try {
      for (int i = 0; i < threads; ++i) workers_.push_back(quietThread([this] { work(); }));
    } catch (const std::system_error&) {
      // Fewer threads, or none: the rest is computed when asked for.
    }
  }
  ConfigurationsAhead(const ConfigurationsAhead&) = delete;
  ConfigurationsAhead& operator=(const ConfigurationsAhead&) = delete;
  ~ConfigurationsAhead() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workWanted_.notify_all();
    workers_.clear();  // joins them
  }

  // theory.at(t), for a run that will next ask for next(t, stepping).
  Configuration at(Instant t, Stepping stepping) {
    if (workers_.empty()) return theory_.at(t);
    std::unique_lock lock(mutex_);
    if (!(running_ && stepping == stepping_ && t.dayCount == expectedDay_)) {
      // Somewhere else: the work ahead starts again from the next instant.
      ++generation_;
      running_ = true;
      stepping_ = stepping;
      consumed_ = handedOut_ = 0;
      expectedDay_ = nextDay_ = next_(t.dayCount, stepping);
      sleeping_ = 0;
      lock.unlock();
      workWanted_.notify_all();
      return theory_.at(t);
    }
    const std::uint64_t wanted = consumed_;
    expectedDay_ = next_(t.dayCount, stepping);
    if (wanted == handedOut_) {
      // The threads are behind: this one is the reader's own.
      ++handedOut_;
      ++consumed_;
      nextDay_ = expectedDay_;
      const bool wake = sleeping_ > 0;
      sleeping_ = 0;
      lock.unlock();
      if (wake) workWanted_.notify_all();
      return theory_.at(t);
    }
    Slot& slot = slots_[wanted % kWindow];
    const auto ready = [&] { return slot.generation == generation_ && slot.step == wanted; };
    if (!ready()) {
      // On a thread now, most likely, and a fraction of a configuration's
      // time away: far less than a sleep and a wake would take.  The reader
      // looks out for it a few microseconds, then computes it itself (the
      // same values) and leaves the thread's answer unread.
      lock.unlock();
      lookOutFor(slot, wanted);
      lock.lock();
    }
    const bool there = ready() && slot.computed;
    Configuration c;
    if (there) c = slot.configuration;
    // Only now may a thread be handed the step that takes this slot next.
    consumed_ = wanted + 1;
    const bool wake = sleeping_ > 0 && handedOut_ - consumed_ <= kWindow / 2;
    if (wake) sleeping_ = 0;
    lock.unlock();
    if (wake) workWanted_.notify_all();
    return there ? c : theory_.at(t);
  }

 private:
  // Steps worked out ahead at most, and how many a thread takes at a time.
  static constexpr std::uint64_t kWindow = 64;
  static constexpr std::uint64_t kBatch = 2;

  struct Slot {
    std::uint64_t generation = 0;
    std::uint64_t step = 0;
    bool computed = false;  // false: the theory failed here, or the instant is beyond its range
    Configuration configuration;
    // The step last written, for a reader looking out for it without the
    // lock (what it then reads it reads under the lock).
    std::atomic<std::uint64_t> written{~std::uint64_t{0}};
  };

  static void lookOutFor(const Slot& slot, std::uint64_t step) {
    constexpr auto kLongest = std::chrono::microseconds(10);
    const auto until = std::chrono::steady_clock::now() + kLongest;
    for (int i = 1; slot.written.load(std::memory_order_acquire) != step; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
      if (i % 16 == 0 && std::chrono::steady_clock::now() > until) return;
    }
  }

  void work() {
    std::array<double, kBatch> days{};
    std::array<Configuration, kBatch> configurations{};
    std::array<bool, kBatch> computed{};
    std::unique_lock lock(mutex_);
    for (;;) {
      // Counted while asleep; the reader that wakes the threads zeroes the
      // count, so that it wakes them once.
      while (!(stopping_ || (running_ && handedOut_ < consumed_ + kWindow))) {
        ++sleeping_;
        workWanted_.wait(lock);
      }
      if (stopping_) return;
      const std::uint64_t generation = generation_, first = handedOut_;
      const auto count = static_cast<std::size_t>(
          std::min<std::uint64_t>(kBatch, consumed_ + kWindow - handedOut_));
      for (std::size_t i = 0; i < count; ++i) {
        days[i] = nextDay_;
        nextDay_ = next_(nextDay_, stepping_);
      }
      handedOut_ += count;
      lock.unlock();
      for (std::size_t i = 0; i < count; ++i) {
        const Instant t{days[i]};
        computed[i] = false;
        if (!theory_.covers(t)) continue;  // the run stops there, or asks itself
        try {
          configurations[i] = theory_.at(t);
          computed[i] = true;
        } catch (...) {
          // Asked for, the reader computes it and meets the failure itself.
        }
      }
      lock.lock();
      if (generation != generation_) continue;
      for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = slots_[(first + i) % kWindow];
        slot.generation = generation;
        slot.step = first + i;
        slot.computed = computed[i];
        slot.configuration = configurations[i];
        slot.written.store(first + i, std::memory_order_release);
      }
    }
  }

  const Theory& theory_;
  const NextDayCount next_;

  std::mutex mutex_;
  std::condition_variable workWanted_;
  bool stopping_ = false;
  bool running_ = false;
  std::uint64_t generation_ = 0;
  Stepping stepping_;
  // Steps of this generation: handed out to a thread (or the reader), and
  // taken by the reader; the day count of the next to hand out, and of the
  // one the reader is expected to ask for.
  std::uint64_t handedOut_ = 0, consumed_ = 0;
  double nextDay_ = 0, expectedDay_ = 0;
  int sleeping_ = 0;                  // threads waiting for work
  std::vector<Slot> slots_;           // kWindow of them, with threads
  std::vector<QuietThread> workers_;  // last: joined before the rest goes
};

}  // namespace galilean::theory
