/*
 * Gives each test a new project file with an open session, plus helpers that put hole, layer and
 * sample rows in with plain SQL and read single values back. SetUp must run first, because every
 * helper goes through the project that the session owns and that SetUp has just created.
 */
#pragma once
// A fresh project file with a few helpers to put holes, layers and samples into it.
#include <gtest/gtest.h>

#include <string>

#include "records/project_session.h"
#include "store/project_database.h"
#include "test_support.h"

namespace corvane::test {

class ProjectFixture : public ::testing::Test {
 protected:
  // Both steps are asserted, so a test stops during setup when the file or the session cannot be
  // made. The helpers below rely on both.
  void SetUp() override {
    ASSERT_TRUE(project.createFile(dir.path("p.gcs")));
    ASSERT_TRUE(project.beginSession());
  }

  // A hole row as a plain insert would make it; returns its id.
  std::int64_t hole(const std::string& number, int scale = 100) {
    EXPECT_TRUE(project.db().execute(
        "INSERT INTO 桩号孔号表 (孔号, 工程名称, 比例, YS, ti) VALUES (?, '工程', ?, '1', '2020-01-01 00:00:00')",
        {number, scale}));
    // The id is the database's last inserted row, so it has to be read straight after this insert
    // and before any other one.
    return project.db().lastInsertRowId();
  }
  // Always writes 层号 '1' with a fixed 描述. Grade defaults to empty and ti to a fixed old timestamp.
  void layer(const std::string& number, float bottom, const std::string& grade = "",
             const std::string& ti = "2020-01-01 00:00:00") {
    EXPECT_TRUE(project.db().execute(
        "INSERT INTO 分层表 (层号, 层底深度, 描述, 风化程度, 孔号, ti) VALUES ('1', ?, '描述', ?, ?, ?)",
        {bottom, grade, number, ti}));
  }
  // The bottom is derived from the top plus 0.1, so a top of 4.5 stores a bottom of about 4.6 as a
  // float.
  void sample(const std::string& number, const std::string& type, float top,
              const std::string& ti = "2020-01-01 00:00:00") {
    EXPECT_TRUE(project.db().execute(
        "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, ti) VALUES (?, ?, ?, ?, ?)",
        {number, type, top, top + 0.1f, ti}));
  }
  std::string text(const std::string& sql, const std::vector<BindValue>& v = {}) {
    return project.db().scalarText(sql, v);
  }
  long long count(const std::string& sql, const std::vector<BindValue>& v = {}) {
    return project.db().scalarInteger(sql, v);
  }

  TempDir dir;
  ScriptedPrompt prompt;
  // Members start in declaration order, so prompt exists before session takes it by reference.
  ProjectSession session{prompt};
  // Must come after session: declared above it, this reference would be bound before session is
  // built.
  ProjectDatabase& project = session.project();
};

}  // namespace corvane::test
