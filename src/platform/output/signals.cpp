#include "platform/output/signals.h"

#include <csignal>

namespace galilean::platform {

namespace {
volatile std::sig_atomic_t gEndingSignal = 0;
}  // namespace

int pendingEndingSignal() { return gEndingSignal; }

void setPendingEndingSignal(int signal) { gEndingSignal = signal; }

}  // namespace galilean::platform
