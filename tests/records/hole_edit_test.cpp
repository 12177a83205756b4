/*
 * Tests adding, copying, renaming and deleting holes through the session. Each test checks the
 * current hole, its place in the order, the rows of the layer and sample tables and the prompts
 * shown. The fake prompt answers questions from a queue filled in before each call and records
 * every call. This lets the tests check both the text shown and that no queued answer was left
 * unused.
 */
#include "records/hole_edit.h"

#include <gtest/gtest.h>

#include "project_fixture.h"
#include "records/current_hole.h"
#include "records/header_fields.h"
#include "records/hole_order.h"

namespace corvane {
namespace {

class HoleEdit : public test::ProjectFixture {
 protected:
  // Holes made the way the window makes them, none copied.
  void addPlain(std::initializer_list<const char*> numbers) {
    for (const char* n : numbers) {
      // The copy question is asked only when a hole is already current; the first hole adds
      // without a question. A No is queued only then, so no unused answer is left behind.
      if (!current.empty()) prompt.answers.push_back(Answer::No);
      ASSERT_TRUE(addHoleFromWindow(session, n)) << n;
    }
  }
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
};

// The first hole needs no question and gets scale 100, position 1, and YS and SX of 1. YS is
// stored as text.
TEST_F(HoleEdit, FirstHoleAsksNothingAndPagesAtOneToHundred) {
  ASSERT_TRUE(addHoleFromWindow(session, "ZK1"));
  EXPECT_TRUE(prompt.calls.empty());
  EXPECT_EQ(current.孔号, "ZK1");
  EXPECT_GT(current.id, 0);
  EXPECT_EQ(current.比例, 100);
  EXPECT_EQ(current.position, 1);
  EXPECT_EQ(text("select YS || '/' || typeof(YS) || '/' || SX from 桩号孔号表"), "1/text/1");
  EXPECT_TRUE(project.isChanged());
  // Adding refreshed the order itself, so the hole-set flag is already cleared again.
  EXPECT_FALSE(project.holeSetChanged()) << "the order was renumbered";
}

// A plain hole added while another is current takes the project name and the scale from it, but
// neither the date nor the constructed pile length.
TEST_F(HoleEdit, PlainHoleTakesTheSharedHeaderFields) {
  addPlain({"10"});
  ASSERT_TRUE(writeHeaderField(project, current, HeaderField::工程名称, "大桥"));
  ASSERT_TRUE(writeHeaderField(project, current, HeaderField::比例, "200"));
  ASSERT_TRUE(writeHeaderField(project, current, HeaderField::开孔日期, "2008年03月05日"));
  ASSERT_TRUE(writeHeaderField(project, current, HeaderField::施工桩长, "12.5"));
  addPlain({"2"});
  EXPECT_EQ(prompt.calls.back().text, hole_text::kAskCopy);
  EXPECT_EQ(current.孔号, "2");
  // "2" is placed before "10" because plain numbers sort by value, not as text.
  EXPECT_EQ(current.position, 1);
  EXPECT_EQ(current.工程名称, "大桥");
  EXPECT_EQ(current.比例, 200);
  EXPECT_EQ(current.开孔日期, "") << "dates are not carried over";
  EXPECT_EQ(current.施工桩长, 0);
}

TEST_F(HoleEdit, CopyKeepsLayersSamplesAndTheirTi) {
  addPlain({"A"});
  layer("A", 5.0f, "桩身", "2019-05-05 10:00:00");
  layer("A", 5.3f, "沉渣", "2019-05-05 10:00:01");
  sample("A", "砼样", 1.0f, "2019-05-06 08:00:00");
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 检测桩长=5, 砼样数量=1, 终孔深度=5.3"));
  // Yes answers the copy question, so B is a copy of A, the current hole.
  prompt.answers.push_back(Answer::Yes);
  ASSERT_TRUE(addHoleFromWindow(session, "B"));
  EXPECT_EQ(current.孔号, "B");
  EXPECT_FLOAT_EQ(current.终孔深度, 5.3f);
  EXPECT_EQ(count("select count(*) from 分层表 where 孔号='B'"), 2);
  EXPECT_EQ(text("select group_concat(ti) from (select ti from 分层表 where 孔号='B' order by id)"),
            "2019-05-05 10:00:00,2019-05-05 10:00:01");
  EXPECT_EQ(text("select ti from 取样标贯表 where 孔号='B'"), "2019-05-06 08:00:00");
  // ifnull turns a null into '-': the copy leaves 检测桩长 and 砼样数量 empty, although A's were set,
  // while 终孔深度 was carried over.
  EXPECT_EQ(text("select ifnull(检测桩长,'-') || ifnull(砼样数量,'-') from 桩号孔号表 where 孔号='B'"),
            "--");
  EXPECT_EQ(count("select count(*) from 分层表 where 孔号='A'"), 2) << "the source is untouched";
}

TEST_F(HoleEdit, BlankOrTakenNumbersStayInTheWindow) {
  // A number of blanks only counts as blank and gets an information prompt, not a warning.
  EXPECT_FALSE(addHoleFromWindow(session, "  "));
  EXPECT_EQ(prompt.calls.back().text, hole_text::kEnterNumber);
  EXPECT_EQ(prompt.calls.back().icon, Icon::Information);
  addPlain({"A"});
  EXPECT_FALSE(addHoleFromWindow(session, "A"));
  EXPECT_EQ(prompt.calls.back().text, "A已存在。");
  EXPECT_EQ(prompt.calls.back().title, "注意");
  EXPECT_EQ(prompt.calls.back().icon, Icon::Warning);
  // Also when no hole is shown (just after opening a project).
  current.clear();
  // The duplicate check still refuses A with no current hole to compare against.
  EXPECT_FALSE(addHole(session, "A", false).added);
  EXPECT_EQ(count("select count(*) from 桩号孔号表"), 1);
  // Trailing blanks are kept; only the blank test ignores them.
  EXPECT_TRUE(addHole(session, "A ", false).added);
  EXPECT_EQ(count("select count(*) from 桩号孔号表 where 孔号='A '"), 1);
}

// The full-width ＃ is stored and returned for the box as ASCII #. The renamed hole is placed again
// in the order, and its layers and samples move with it.
TEST_F(HoleEdit, RenameMovesLayersAndSamples) {
  addPlain({"A", "C"});
  ASSERT_TRUE(current.load(project, holeId(project, "A")));
  current.position = 1;
  layer("A", 3.0f);
  sample("A", "岩样", 1.0f);
  const RenameResult r = renameHole(session, "ZK＃1");
  EXPECT_TRUE(r.renamed);
  EXPECT_EQ(r.boxText, "ZK#1");
  EXPECT_EQ(current.孔号, "ZK#1");
  EXPECT_EQ(current.position, 2) << "ZK#1 now sorts after C";
  EXPECT_EQ(order.numbers(), (std::vector<std::string>{"C", "ZK#1"}));
  EXPECT_EQ(count("select count(*) from 分层表 where 孔号='ZK#1'"), 1);
  EXPECT_EQ(count("select count(*) from 取样标贯表 where 孔号='ZK#1'"), 1);
  EXPECT_EQ(count("select count(*) from 分层表 where 孔号='A'"), 0);
}

TEST_F(HoleEdit, RenameRefusedWhenTakenOrBlank) {
  addPlain({"A", "B"});
  layer("B", 3.0f);
  // Saved so that the refused rename can be checked to leave the project unchanged.
  ASSERT_TRUE(project.save());
  RenameResult r = renameHole(session, "A");
  EXPECT_FALSE(r.renamed);
  EXPECT_TRUE(r.keepFocus);
  EXPECT_EQ(prompt.calls.back().text, "A已存在。");
  EXPECT_FALSE(project.isChanged());
  EXPECT_EQ(count("select count(*) from 分层表 where 孔号='B'"), 1);

  r = renameHole(session, " ");
  EXPECT_FALSE(r.renamed);
  EXPECT_EQ(prompt.calls.back().text, hole_text::kEnterNumber);
  // Renaming a hole to its own number must show nothing more, so the number of calls is kept to
  // compare.
  const auto calls = prompt.calls.size();
  r = renameHole(session, "B");
  EXPECT_FALSE(r.renamed);
  EXPECT_EQ(prompt.calls.size(), calls) << "its own number is no change";
  EXPECT_FALSE(project.isChanged());
}

// Numbers with line breaks, tabs, other control characters or broken bytes are refused
// wherever a number is typed, before anything is written, with a clear message.
TEST_F(HoleEdit, NumbersWithControlCharactersOrBrokenTextAreRefused) {
  // The NUL case is built with an explicit length of 3, so the byte stays inside the string
  // instead of ending it. The last two cases hold bytes that do not form valid text.
  const std::pair<std::string, const char*> cases[] = {
      {"ZK\n1", hole_text::kControlCharacter},  {"ZK\r1", hole_text::kControlCharacter},
      {"ZK\t1", hole_text::kControlCharacter},  {"ZK\x01", hole_text::kControlCharacter},
      {"ZK\x7F", hole_text::kControlCharacter}, {std::string("Z\0K", 3), hole_text::kControlCharacter},
      {"ZK\xB1", hole_text::kInvalidText},      {"\xD7\xEA\xBF\xD7", hole_text::kInvalidText},
  };
  addPlain({"A"});
  const std::int64_t id = current.id;
  // The same number is tried through each entry point: the pure check, addHole's error, the window
  // add and the rename.
  for (const auto& [number, message] : cases) {
    EXPECT_EQ(holeNumberProblem(number), message);
    const AddHoleResult added = addHole(session, number, false);
    EXPECT_FALSE(added.added);
    EXPECT_EQ(added.error, message);

    prompt.calls.clear();
    EXPECT_FALSE(addHoleFromWindow(session, number));
    // A hole is current, so the window would normally ask about copying. A single call shows that
    // the refusal comes before that question.
    ASSERT_EQ(prompt.calls.size(), 1u) << "nothing asked before the refusal";
    EXPECT_EQ(prompt.calls.back().text, message);
    EXPECT_EQ(prompt.calls.back().icon, Icon::Warning);

    prompt.calls.clear();
    const RenameResult renamed = renameHole(session, number);
    EXPECT_FALSE(renamed.renamed);
    EXPECT_TRUE(renamed.keepFocus);
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls.back().text, message);
  }
  // None of the refused numbers added a row or changed which hole is current.
  EXPECT_EQ(count("select count(*) from 桩号孔号表"), 1);
  EXPECT_EQ(current.孔号, "A");
  EXPECT_EQ(current.id, id);
  // Ordinary numbers of every kind still pass.
  for (const char* fine : {"ZK1", "孔＃2", "1-1 (补)", "\xF0\x9F\x98\x80"})
    EXPECT_EQ(holeNumberProblem(fine), "") << fine;
}

// A message names a hole by at most its first 64 characters.
TEST_F(HoleEdit, MessagesQuoteLongNumbersShort) {
  // 70 K's and a 1, 71 characters in all, so the quoted form cuts it to 64 characters plus an
  // ellipsis.
  const std::string longNumber = std::string(70, 'K') + "1";
  addPlain({longNumber.c_str()});
  EXPECT_EQ(current.孔号, longNumber) << "the number itself is kept whole";
  EXPECT_FALSE(addHoleFromWindow(session, longNumber));
  EXPECT_EQ(prompt.calls.back().text, std::string(64, 'K') + "…已存在。");
  // No declines the deletion; only the wording of the question matters here, so the result is
  // dropped.
  prompt.answers.push_back(Answer::No);
  static_cast<void>(deleteHole(session, longNumber, true));
  EXPECT_EQ(prompt.calls.back().text, "是否删除当前孔 " + std::string(64, 'K') + "… ？");
}

TEST_F(HoleEdit, DeleteChoosesTheNextCurrentHole) {
  // Hole 4 gets a layer and a sample so that the first deletion can be seen to remove them too.
  addPlain({"1", "2", "3", "4"});
  layer("4", 2.0f);
  sample("4", "标贯", 1.0f);
  // The last in the order: the one before it, first page.
  prompt.answers.push_back(Answer::Yes);
  DeleteResult r = deleteHole(session, "4", true);
  EXPECT_TRUE(r.deleted);
  EXPECT_TRUE(r.firstPage);
  EXPECT_EQ(current.孔号, "3");
  EXPECT_EQ(current.position, 3);
  EXPECT_EQ(count("select count(*) from 分层表 where 孔号='4'"), 0);
  EXPECT_EQ(count("select count(*) from 取样标贯表 where 孔号='4'"), 0);
  EXPECT_EQ(prompt.calls.back().text, "是否删除当前孔 4 ？");
  EXPECT_EQ(prompt.calls.back().icon, Icon::Warning);

  // In the middle: the hole that moves up into its place, same page.
  ASSERT_TRUE(current.load(project, holeId(project, "2")));
  current.position = 2;
  prompt.answers.push_back(Answer::Yes);
  r = deleteHole(session, "2", true);
  EXPECT_FALSE(r.firstPage);
  EXPECT_EQ(current.孔号, "3");
  EXPECT_EQ(current.position, 2);
  // Hole 3 moved up into position 2, and the order was written back as its SX.
  EXPECT_EQ(count("select SX from 桩号孔号表 where 孔号='3'"), 2);

  // No: nothing happens.
  prompt.answers.push_back(Answer::No);
  EXPECT_FALSE(deleteHole(session, "3", true).deleted);
  EXPECT_EQ(order.size(), 2);

  // From the list view the current hole stays, at its new place.
  prompt.answers.push_back(Answer::Yes);
  // Deleting 1 moves hole 3 from position 2 to 1, and the current hole follows that place.
  EXPECT_TRUE(deleteHole(session, "1", false).deleted);
  EXPECT_EQ(current.孔号, "3");
  EXPECT_EQ(current.position, 1);

  // The only hole: nothing is current any more.
  prompt.answers.push_back(Answer::Yes);
  EXPECT_TRUE(deleteHole(session, "3", true).deleted);
  EXPECT_TRUE(current.empty());
  EXPECT_TRUE(order.empty());
}

}  // namespace
}  // namespace corvane
