#include "cli/ahead.h"

#include <system_error>
#include <utility>

namespace galilean::cli {

Ahead::Ahead(std::function<void()> job) : job_(std::move(job)) {
  // On one processor a thread would only take turns with the caller.
  if (theory::processorsToRunOn() < 2) return;
  try {
    thread_ = theory::quietThread([this] { job_(); });
  } catch (const std::system_error&) {
  }
}

Ahead::~Ahead() { join(); }

void Ahead::join() {
  if (joined_) return;
  joined_ = true;
  if (thread_.joinable())
    thread_.join();
  else
    job_();
}

}  // namespace galilean::cli
