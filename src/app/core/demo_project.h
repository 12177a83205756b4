#pragma once
// A realistic example project for trying the program and for looking at its logs: piles of
// one to three holes with their header data, layers down the pile into the bearing
// stratum, core samples recorded as engineers record them (one row per test group at the
// method's positions, the holes of a pile sampled at matching depths), penetration tests,
// the tested piles and their construction data, conclusions and the project overview.
// Written through the program's own operations.
#include <string>
#include <vector>

namespace corvane {

class ProjectSession;
class Prompt;

// The hole numbers the example project holds, in hole order.
const std::vector<std::string>& demoHoleNumbers();

// Fills an open, empty project (its session begun) with the example data; the caller
// saves. False with a reason when a write failed or the project already holds holes.
bool writeDemoProject(ProjectSession& session, std::string& error);

// Creates the file (which must not exist) with the example data, saved and closed. It is
// keyed with the program's key; questions and failures go to the prompt.
bool makeDemoProject(const std::string& path, Prompt& prompt, std::string& error);

}  // namespace corvane
