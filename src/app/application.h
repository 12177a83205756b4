#pragma once
namespace corvane {
// The name of the program's desktop entry, icon and software-centre entry.
inline constexpr const char* kDesktopId = "org.corvane.Corvane";
// Starts the program window; argv[1], when present, is the project to open.
int runApplication(int argc, char** argv);
}  // namespace corvane
