#pragma once
// Every question or message to the user goes through this interface, so that every flow
// of the core runs in tests with scripted answers. The windows answer it with message
// boxes and file dialogs.
#include <optional>
#include <string>

namespace corvane {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct FileRequest {
  bool save = false;           // save dialog (true) or open dialog (false)
  bool folder = false;         // a folder is chosen rather than a file
  std::string name;            // object name of the dialog ("工程", "DRDHK", ...)
  std::string title;           // dialog caption
  std::string filter;          // "钻芯数据文件 (*.gcs);;所有文件 (*)"
  std::string defaultSuffix;   // "gcs"; empty for none
  std::string initialPath;
};

class Prompt {
 public:
  virtual ~Prompt() = default;
  // A modal message; title empty means the program title.
  virtual Answer ask(const std::string& text, Buttons buttons, Icon icon,
                     const std::string& title = {}) = 0;
  // A file chosen by the user; nullopt when the user cancelled.
  virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;

  void inform(const std::string& text, const std::string& title = {}) {
    ask(text, Buttons::Ok, Icon::Information, title);
  }
  void warn(const std::string& text, const std::string& title = {}) {
    ask(text, Buttons::Ok, Icon::Warning, title);
  }
  void error(const std::string& text, const std::string& title = {}) {
    ask(text, Buttons::Ok, Icon::Error, title);
  }
};

// The file filter of project files in the form the file dialogs take.
inline constexpr const char* kProjectFileFilter = "钻芯数据文件 (*.gcs);;所有文件 (*)";

}  // namespace corvane
