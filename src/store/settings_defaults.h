#pragma once
// The settings a user keeps as the start of every new project ("以上设置保存作为模板应用于
// 所有工程。"): a small text file in the user's configuration folder, one "column=value"
// line for each setting the settings window edits.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

using SettingValues = std::vector<std::pair<std::string, std::string>>;

// The columns of 设置 that the settings window edits and a user may keep as defaults;
// 版本, 版式 and 校对 describe a file, not a preference, and stay built in.
const std::vector<std::string>& userDefaultSettingColumns();

// Where the user's defaults live: <user configuration folder>/新工程设置.txt.
std::string userSettingsDefaultsPath();

// The kept values, only for columns of userDefaultSettingColumns(). Empty when the file
// does not exist; nullopt when it exists but cannot be read.
std::optional<SettingValues> readSettingsDefaults(const std::string& path);

// Writes the values (creating the folder); false when the file could not be written, in
// which case an older file is left as it was.
[[nodiscard]] bool writeSettingsDefaults(const std::string& path, const SettingValues& values);

}  // namespace corvane
