#pragma once
namespace corvane {
// Starts the program window; argv[1], when present, is the project to open.
int runApplication(int argc, char** argv);
}  // namespace corvane
