// Runner-script lines shared by the tests that play the shipped level.
#pragma once

// From the title into the level, past the story, onto the first wall. A macro,
// so a table of scripts can join it to its own lines where it is written.
#define ESCAPE_INTO_THE_ROOM                                                    \
  "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"            \
  "click Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\n"               \
  "click Canvas/Root/Intro/Next\nwait 1.2\n"
