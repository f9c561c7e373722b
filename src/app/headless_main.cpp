// `escape-headless`: the program without the window back end (no SDL), for
// machines without a display or its libraries: scripts and scene checks only.
#include <string>
#include <vector>

#include "app/program.h"

int main(int argc, char** argv) {
  return app::run_program(std::vector<std::string>(argv + 1, argv + argc), {});
}
