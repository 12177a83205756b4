#pragma once
// Where the program finds what it ships (pattern store, weathering symbols, help page,
// templates) and where a user's own changes to shared data go.
#include <string>

namespace corvane {

// The folder of the running executable (from /proc/self/exe); empty when unknown.
std::string programDirectory();

// The folder the installed program keeps its shipped data in ("<prefix>/share/corvane").
std::string installedDataDirectory();

// The path of a shipped file or folder, given relative to the program's data
// ("YXHW.DLL", "岩性花纹/中风化.gif"): beside the executable first, then in the installed
// data folder. Empty when neither has it.
std::string findShippedFile(const std::string& relative);

// The user's own data folder for this program: $XDG_DATA_HOME/corvane, else
// ~/.local/share/corvane. Not created here.
std::string userDataDirectory();

// The current working folder; empty when unknown.
std::string currentWorkingDirectory();

// True when the two paths name the same file (through links and "..", or the same
// place when the file does not exist yet).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace corvane
