#pragma once
// Answers the core's questions with message boxes and file dialogs.
#include <QPointer>
#include <QWidget>

#include "common/app_settings.h"
#include "common/prompt.h"

namespace corvane {

// The window a message or a file dialog speaks for: the topmost modal window (a job's
// progress window, an editor), else the active window, else fallback. A box parented there
// stays over that window, and closing it gives that window back its place rather than
// raising the main window over it.
QWidget* messageParent(QWidget* fallback);

class MessageBoxPrompt : public Prompt {
 public:
  explicit MessageBoxPrompt(QWidget* parent = nullptr, std::string title = kProgramTitle)
      : parent_(parent), title_(std::move(title)) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void setTitle(std::string title) { title_ = std::move(title); }

  Answer ask(const std::string& text, Buttons buttons, Icon icon,
             const std::string& title = {}) override;
  std::optional<std::string> chooseFile(const FileRequest& request) override;

 private:
  QPointer<QWidget> parent_;
  std::string title_;
};

}  // namespace corvane
