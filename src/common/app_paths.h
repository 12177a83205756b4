#pragma once
// Where the program finds what it ships (pattern store, weathering symbols, help page,
// templates) and where a user's own changes to shared data go.
#include <string>
#include <vector>

namespace corvane {

// The folder of the running executable (from /proc/self/exe); empty when unknown.
std::string programDirectory();

// The folders that may hold the program's shipped data, in search order: beside the
// executable (the build tree), "../share/corvane" from the executable (an installed or
// unpacked program, wherever its prefix is), then "corvane" under $XDG_DATA_HOME and under
// each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share). Each folder once; the
// folders need not exist.
std::vector<std::string> dataDirectories();

// The path of a shipped file or folder, given relative to the program's data
// ("YXHW.DLL", "岩性花纹/中风化.gif"): the first of dataDirectories() that has it. Empty
// when none has it.
std::string findShippedFile(const std::string& relative);

// The user's data folder of every program: $XDG_DATA_HOME, else ~/.local/share; empty
// without either.
std::string userDataHome();

// The user's own data folder for this program: $XDG_DATA_HOME/corvane, else
// ~/.local/share/corvane. Not created here.
std::string userDataDirectory();

// The user's own configuration folder for this program: $XDG_CONFIG_HOME/corvane, else
// ~/.config/corvane. Not created here.
std::string userConfigDirectory();

// The current working folder; empty when unknown.
std::string currentWorkingDirectory();

// True when the two paths name the same file (through links and "..", or the same
// place when the file does not exist yet).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace corvane
