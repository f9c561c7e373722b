// The quit signals: a flag set by the handler, read by the frame loop.
#include "app/quit_signals.h"

#include <signal.h>

#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void on_quit_signal(int signal) { g_signal = signal; }

}  // namespace

void catch_quit_signals() {
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking call the program is in comes back at once.
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool quit_signalled() { return g_signal != 0; }

int quit_signal() { return g_signal; }

namespace testing {
void forget_quit_signal() { g_signal = 0; }
}  // namespace testing

}  // namespace app
