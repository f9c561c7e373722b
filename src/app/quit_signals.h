// The terminate and interrupt signals as a request to quit: the headless game
// then stops where it is and quits the way closing the window does (the level
// captures what it shows, the store commits), instead of dying mid-walk. The
// window game needs none of this: its back end turns them into a window close.
#pragma once

namespace app {

// Catches SIGTERM and SIGINT from now on (once is enough).
void catch_quit_signals();
// True once either has come; the next frame does not run.
bool quit_signalled();
// The signal that asked, or 0.
int quit_signal();

namespace testing {
// Forgets an earlier signal (tests that raise one).
void forget_quit_signal();
}  // namespace testing

}  // namespace app
