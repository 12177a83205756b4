/*
 * Checks that runInChild runs a function in a child process under a time limit in seconds and
 * hands back the string it filled. It gives no value when the function returns false, dies from a
 * signal or runs past the limit. The calling process carries on after each failure and can call
 * again.
 */
#include "common/child_call.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

using namespace corvane;

TEST(RunInChild, HandsBackWhatTheChildWrote) {
  // More than a pipe holds at once, so the parent must read while the child writes.
  const std::string big(3 * 1024 * 1024 + 17, 'x');
  const auto got = runInChild(
      [&](std::string& out) {
        out = big;
        // One changed byte at a known offset shows the content arrives intact, not just its
        // length.
        out[12345] = 'y';
        return true;
      },
      30);
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->size(), big.size());
  EXPECT_EQ((*got)[12345], 'y');
  EXPECT_EQ(got->find('y', 12346), std::string::npos);

  // A child that writes nothing still succeeds, with an empty string rather than no value.
  const auto empty = runInChild([](std::string&) { return true; }, 30);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(RunInChild, AFailingCrashingOrHangingChildGivesNothingAndThisProcessGoesOn) {
  struct Case {
    const char* what;
    std::function<bool(std::string&)> work;
  };
  const Case cases[] = {
      {"returns false",
       [](std::string& out) {
         out = "partial";
         return false;
       }},
      {"segfaults",
       [](std::string& out) {
         out = "partial";
         std::raise(SIGSEGV);
         return true;
       }},
      {"aborts", [](std::string&) -> bool { std::abort(); }},
      {"hangs past the time limit",
       [](std::string&) {
         // pause only waits for a signal, so the one-second limit is what ends this child.
         for (;;) ::pause();
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(runInChild(c.work, 1).has_value());
  }
  // And the next call still works.
  const auto after = runInChild(
      [](std::string& out) {
        out = "ok";
        return true;
      },
      30);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(*after, "ok");
}
