#pragma once
// Shared by the core tests: a prompt with scripted answers and a scratch folder.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "common/prompt.h"

namespace corvane::test {

struct PromptCall {
  std::string text;
  Buttons buttons;
  Icon icon;
  std::string title;
};

// Answers questions from a queue (Ok for plain messages when the queue is empty; a
// question with an empty queue fails the test) and hands out scripted file names.
class ScriptedPrompt : public Prompt {
 public:
  Answer ask(const std::string& text, Buttons buttons, Icon icon,
             const std::string& title = {}) override;
  std::optional<std::string> chooseFile(const FileRequest& request) override;

  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> files;
  std::vector<PromptCall> calls;
  std::vector<FileRequest> fileRequests;

  std::vector<std::string> texts() const;
  bool saw(const std::string& text) const;
};

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace corvane::test
