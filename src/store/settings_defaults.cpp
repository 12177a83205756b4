/*
 * Keeps a user's preferred settings in a text file with one "column=value" line per setting.
 * Values are escaped so that each one stays on its line. Reading and writing both filter to the
 * columns listed in userDefaultSettingColumns(), so other columns never get in or out. A write
 * goes to a neighbouring ".new" file first and is then renamed over the target.
 */
#include "store/settings_defaults.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/app_paths.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// A value stays on its line: backslash and line breaks are escaped.
std::string escape(const std::string& v) {
  // Backslash is escaped as well as line breaks, so that unescape() can tell an escaped break from
  // literal text. A value made of "a", a line break and "b" is written as a\nb, and a single
  // backslash is written as two.
  std::string out;
  for (char c : v) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string unescape(const std::string& v) {
  // A backslash followed by n or r becomes that line break; followed by any other character it
  // yields that character, so a doubled backslash gives one. A backslash at the very end of the
  // text is kept as it is.
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      const char n = v[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += v[i];
    }
  }
  return out;
}

bool isKept(const std::string& column) {
  const auto& cols = userDefaultSettingColumns();
  return std::find(cols.begin(), cols.end(), column) != cols.end();
}

}  // namespace

const std::vector<std::string>& userDefaultSettingColumns() {
  static const std::vector<std::string> columns = {
      "取样差距", "取舍",     "CAD柱状图模板", "报告模板",     "报告版式",
      "自动校对", "插入页码", "起始页",        "插入页码字体", "结论"};
  return columns;
}

std::string userSettingsDefaultsPath() {
  const std::string dir = userConfigDirectory();
  // When there is no configuration folder the path is empty. Reading then gives an empty list, and
  // writing returns false.
  return dir.empty() ? std::string() : (fs::path(dir) / "新工程设置.txt").string();
}

std::optional<SettingValues> readSettingsDefaults(const std::string& path) {
  std::error_code ec;
  // Both a missing file and an empty path count as "nothing kept": the result is an empty list,
  // not nullopt.
  if (path.empty() || !fs::exists(path, ec)) return SettingValues{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  SettingValues values;
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return from files with CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The column name is the text before the first '=', so a value may itself contain '='.
    const std::string column = line.substr(0, eq);
    if (!isKept(column)) continue;
    const std::string value = unescape(line.substr(eq + 1));
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const auto& p) { return p.first == column; });
    // A column that appears again replaces its earlier value but keeps its first position.
    if (it != values.end()) it->second = value;
    else values.emplace_back(column, value);
  }
  // Only a stream error counts as unreadable; reaching the end of the file normally does not.
  if (in.bad()) return std::nullopt;
  return values;
}

bool writeSettingsDefaults(const std::string& path, const SettingValues& values) {
  if (path.empty()) return false;
  std::error_code ec;
  const fs::path target(path);
  // A failure to create the folder is not checked here; it shows up when opening the temporary
  // file fails.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Written beside the old file and moved over it, so that a failed write keeps it.
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto& [column, value] : values)
      if (isKept(column)) out << column << '=' << escape(value) << '\n';
    // Flushing before the state check makes sure a write error in buffered data is caught while
    // the old file is still in place.
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  // On failure the temporary file is removed, and any earlier file at the target stays as it was.
  fs::rename(temporary, target, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace corvane
