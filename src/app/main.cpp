/*
 * Runs the command-line handling first and starts the window application only when that yields no
 * exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
  // The program's own path, argv[0], is left out.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto code = corvane::runCommandLine(args, std::cout, std::cerr)) return *code;
  return corvane::runApplication(argc, argv);
}
