#include "cli/ahead.h"

#include <sched.h>
#include <signal.h>

#include <utility>

namespace galilean::cli {

Ahead::Ahead(std::function<void()> job) : job_(std::move(job)) {
  // On one processor a thread would only take turns with the caller.
  cpu_set_t allowed;
  const int here = ::sched_getcpu();
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return;
  // The caller's processor is busy with the caller: a thread the scheduler
  // puts there waits for the end of the caller's time slice, some
  // milliseconds, or takes the processor from the caller.
  if (here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &allowed)) {
    CPU_CLR(here, &allowed);
    ::pthread_attr_setaffinity_np(&attributes, sizeof allowed, &allowed);
  }
  // The program's signal handlers run on the main thread.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  started_ = ::pthread_create(&thread_, &attributes, &Ahead::run, this) == 0;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::pthread_attr_destroy(&attributes);
}

Ahead::~Ahead() { join(); }

void Ahead::join() {
  if (joined_) return;
  joined_ = true;
  if (started_)
    ::pthread_join(thread_, nullptr);
  else
    job_();
}

void* Ahead::run(void* self) {
  static_cast<Ahead*>(self)->job_();
  return nullptr;
}

}  // namespace galilean::cli
