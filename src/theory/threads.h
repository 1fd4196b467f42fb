// Threads of the computations' own (nodes computed ahead, an event finder's
// streams, pieces of a span, a table's nights): they take no signal, so
// that the program's handlers run on its own thread, they start on a
// processor other than their creator's, and they are used only where the
// process may run on more than one processor.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

namespace galilean::theory {

// The processors this process may run on (one, say, when pinned to it).
inline int processorsToRunOn() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

// A joinable thread running a job, with every signal blocked.  It is made
// with its creator's processor left out of its affinity: a new thread the
// scheduler queues behind its busy creator waits for the end of the
// creator's time slice, milliseconds, or takes the processor from it.
// Once running it may use every processor the process may.  Throws
// std::system_error, as std::thread does, when no thread is to be had;
// joined, if it was not, when it is destroyed or assigned to.
class QuietThread {
 public:
  QuietThread() = default;
  explicit QuietThread(std::function<void()> job) {
    auto start = std::make_unique<Start>(Start{std::move(job), {}});
    if (sched_getaffinity(0, sizeof start->allowed, &start->allowed) != 0)
      CPU_ZERO(&start->allowed);
    pthread_attr_t attributes;
    if (const int e = pthread_attr_init(&attributes); e != 0)
      throw std::system_error(e, std::generic_category(), "pthread_attr_init");
    cpu_set_t elsewhere = start->allowed;
    const int here = sched_getcpu();
    if (here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &elsewhere) &&
        CPU_COUNT(&elsewhere) > 1) {
      CPU_CLR(here, &elsewhere);
      pthread_attr_setaffinity_np(&attributes, sizeof elsewhere, &elsewhere);
    }
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const int e = pthread_create(&thread_, &attributes, &QuietThread::run, start.get());
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_attr_destroy(&attributes);
    if (e != 0) throw std::system_error(e, std::generic_category(), "pthread_create");
    start.release();  // the thread's own now
    joinable_ = true;
  }
  QuietThread(QuietThread&& other) noexcept
      : thread_(other.thread_), joinable_(std::exchange(other.joinable_, false)) {}
  QuietThread& operator=(QuietThread&& other) noexcept {
    join();
    thread_ = other.thread_;
    joinable_ = std::exchange(other.joinable_, false);
    return *this;
  }
  QuietThread(const QuietThread&) = delete;
  QuietThread& operator=(const QuietThread&) = delete;
  ~QuietThread() { join(); }

  bool joinable() const { return joinable_; }
  void join() {
    if (!joinable_) return;
    pthread_join(thread_, nullptr);
    joinable_ = false;
  }

 private:
  struct Start {
    std::function<void()> job;
    cpu_set_t allowed;
  };
  static void* run(void* start) {
    const std::unique_ptr<Start> s(static_cast<Start*>(start));
    if (CPU_COUNT(&s->allowed) > 0) sched_setaffinity(0, sizeof s->allowed, &s->allowed);
    s->job();  // a job that throws ends the program, as with std::thread
    return nullptr;
  }

  pthread_t thread_{};
  bool joinable_ = false;
};

// A value computed once for every thread that asks: the first to ask (or
// to claim it, a thread working ahead) computes it, and the others wait,
// asleep, for that one value.
template <typename Value>
class OnceValue {
 public:
  // Computes the value with `compute` when no thread has begun on it, and
  // returns it once it is there.
  template <typename Compute>
  const Value& get(Compute&& compute) {
    if (claim()) {
      fill(compute());
    } else {
      for (State s = state_.load(std::memory_order_acquire); s != State::Ready;
           s = state_.load(std::memory_order_acquire)) {
        state_.wait(s, std::memory_order_acquire);
      }
    }
    return value_;
  }
  // Computes the value when no thread has begun on it (a thread working
  // ahead); else leaves it.
  template <typename Compute>
  void fillIfFree(Compute&& compute) {
    if (claim()) fill(compute());
  }

 private:
  // Four bytes: waited on with the system's own futex.
  enum class State : std::int32_t { Empty, Computing, Ready };
  bool claim() {
    State empty = State::Empty;
    return state_.load(std::memory_order_relaxed) == State::Empty &&
           state_.compare_exchange_strong(empty, State::Computing, std::memory_order_acq_rel);
  }
  void fill(Value v) {
    value_ = std::move(v);
    state_.store(State::Ready, std::memory_order_release);
    state_.notify_all();
  }

  std::atomic<State> state_{State::Empty};
  Value value_{};
};

// A QuietThread running `f`.
template <typename F>
QuietThread quietThread(F&& f) {
  return QuietThread(std::function<void()>(std::forward<F>(f)));
}

}  // namespace galilean::theory
