#pragma once
// The tables of a project as text tables for a spreadsheet: the construction data, the
// conclusions, the overview, the hole list, the layers and the samples, each headed by
// the column captions its window shows.
#include <optional>
#include <string>
#include <vector>

#include "exchange/table_writer.h"

namespace corvane {

class ProjectDatabase;

// "construction", "conclusions", "overview", "holes", "layers", "samples".
const std::vector<std::string>& exportTableNames();

// The table by name; nullopt for an unknown name or a table that could not be read.
std::optional<TextTable> exportTable(ProjectDatabase& project, const std::string& name);

}  // namespace corvane
