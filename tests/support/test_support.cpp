/*
 * Implements the core-test helpers: a prompt that records every call and answers from queues, a
 * scratch folder per test, and whole-file byte reading and writing.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace corvane::test {

Answer ScriptedPrompt::ask(const std::string& text, Buttons buttons, Icon icon,
                           const std::string& title) {
  calls.push_back({text, buttons, icon, title});
  // A queued answer is used first, whatever buttons the question has.
  if (!answers.empty()) {
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  // With the queue empty, an Ok message gets Ok; any other question fails the test and gets
  // Cancel.
  if (buttons != Buttons::Ok) ADD_FAILURE() << "unexpected question: " << text;
  return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

std::optional<std::string> ScriptedPrompt::chooseFile(const FileRequest& request) {
  fileRequests.push_back(request);
  if (files.empty()) return std::nullopt;
  auto f = files.front();
  files.pop_front();
  return f;
}

std::vector<std::string> ScriptedPrompt::texts() const {
  std::vector<std::string> out;
  for (const auto& c : calls) out.push_back(c.text);
  return out;
}

// Matches any recorded text that contains the given piece.
bool ScriptedPrompt::saw(const std::string& text) const {
  for (const auto& c : calls)
    if (c.text.find(text) != std::string::npos) return true;
  return false;
}

TempDir::TempDir() {
  std::random_device rd;
  // Process id plus a random number keeps parallel test runs in separate folders.
  dir_ = std::filesystem::temp_directory_path() /
         ("corvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ec);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace corvane::test
