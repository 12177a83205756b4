/*
 * Checks how project settings move between the stored columns and SettingsForm. loadSettingsForm()
 * turns stored text into choices. confirmSettingsForm() validates the form and writes the columns;
 * when keepAsDefaults is ticked, it also writes a defaults file that new projects read at
 * beginSession(). Stored values the form does not recognise survive a confirm, and wrong input is
 * named through the prompt with nothing written. Template names are gathered from folders by
 * prefix and suffix.
 */
#include "patterns/settings_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "store/project_database.h"
#include "store/settings_defaults.h"
#include "test_support.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the project at a defaults file in the temporary folder that does not exist yet, so a
    // new project starts from the built-in values.
    project.setSettingsDefaultsFile(dir.path("config/defaults.txt"));
    ASSERT_TRUE(project.createFile(dir.path("p.gcs")));
    ASSERT_TRUE(project.beginSession());
  }
  // Reads a column's stored text as written, to compare with what confirmSettingsForm() stored.
  std::string stored(const std::string& column) { return project.setting(column); }

  TempDir dir;
  ScriptedPrompt prompt;
  // Members are built in declaration order, so prompt exists before project, which is constructed
  // with it.
  ProjectDatabase project{prompt};
};

TEST_F(Settings, ANewProjectOpensWithTheBuiltInChoices) {
  const SettingsForm f = loadSettingsForm(project);
  EXPECT_EQ(f.sampleTolerance, "0.30");
  EXPECT_EQ(f.rounding, Rounding::None);
  EXPECT_FALSE(f.oneDecimal);
  EXPECT_EQ(f.cadTemplate, "钻芯柱状图.dwg");
  // The stored old default names the template the program ships now.
  EXPECT_EQ(f.reportTemplate, "报告模板.docx");
  EXPECT_EQ(f.layout, ReportLayout::First);
  EXPECT_EQ(f.conclusions, ConclusionMode::Automatic);
  EXPECT_TRUE(f.proofreadBeforeReport);
  EXPECT_FALSE(f.ownPageNumbers);
  EXPECT_FALSE(f.reportPageNumbers);
  EXPECT_FALSE(f.pageBoxesEnabled);
  EXPECT_FALSE(f.keepAsDefaults);
  EXPECT_FALSE(conclusionsAreCustom(project)) << "not open through openFile";
}

TEST_F(Settings, StoredValuesShowAsTheirControls) {
  struct Case {
    const char* column;
    const char* value;
    std::function<void(const SettingsForm&)> check;
  };
  const Case cases[] = {
      {"取舍", "1", [](const SettingsForm& f) {
         EXPECT_EQ(f.rounding, Rounding::HalfUp);
         EXPECT_TRUE(f.oneDecimal);
       }},
      {"取舍", "2", [](const SettingsForm& f) {
         EXPECT_EQ(f.rounding, Rounding::OddUpEvenDown);
         EXPECT_TRUE(f.oneDecimal);
       }},
      {"取舍", "9", [](const SettingsForm& f) {
         // 9 is no known rounding: the form shows Unset and leaves the one-decimal box clear.
         EXPECT_EQ(f.rounding, Rounding::Unset);
         EXPECT_FALSE(f.oneDecimal);
       }},
      {"报告版式", "1", [](const SettingsForm& f) { EXPECT_EQ(f.layout, ReportLayout::Second); }},
      {"报告版式", "x", [](const SettingsForm& f) { EXPECT_EQ(f.layout, ReportLayout::Unset); }},
      {"结论", "1", [](const SettingsForm& f) { EXPECT_EQ(f.conclusions, ConclusionMode::Custom); }},
      {"自动校对", "0", [](const SettingsForm& f) { EXPECT_FALSE(f.proofreadBeforeReport); }},
      {"插入页码", "1", [](const SettingsForm& f) {
         EXPECT_TRUE(f.ownPageNumbers);
         EXPECT_FALSE(f.reportPageNumbers);
         EXPECT_FALSE(f.pageBoxesEnabled);
         EXPECT_EQ(f.startPage, "");
       }},
      {"插入页码", "3", [](const SettingsForm& f) {
         EXPECT_TRUE(f.ownPageNumbers);
         EXPECT_TRUE(f.reportPageNumbers);
         EXPECT_TRUE(f.pageBoxesEnabled);
         EXPECT_EQ(f.startPage, "1");
         EXPECT_EQ(f.fontSize, "13");
       }},
      {"插入页码", "7", [](const SettingsForm& f) {
         // 7 is none of the values 0 to 3 that the confirm tests store (0 none, 1 own, 2 report, 3
         // both), so neither box is ticked.
         EXPECT_FALSE(f.ownPageNumbers);
         EXPECT_FALSE(f.reportPageNumbers);
       }},
      // Kept as it is, not whether a file of that name exists.
      {"CAD柱状图模板", "旧模板.dwg", [](const SettingsForm& f) { EXPECT_EQ(f.cadTemplate, "旧模板.dwg"); }},
  };
  // Each case writes one column, loads the form and checks its controls; discard() then undoes the
  // write, so the next case starts from the built-in values.
  for (const Case& c : cases) {
    ASSERT_TRUE(project.writeSetting(c.column, c.value));
    SCOPED_TRACE(std::string(c.column) + "=" + c.value);
    c.check(loadSettingsForm(project));
    ASSERT_TRUE(project.discard());
  }
}

TEST_F(Settings, ConfirmingStoresTheChoicesAndReopensThem) {
  SettingsForm f = loadSettingsForm(project);
  f.chooseRounding(Rounding::OddUpEvenDown);
  f.sampleTolerance = "0.5";
  f.layout = ReportLayout::Second;
  f.conclusions = ConclusionMode::Custom;
  f.proofreadBeforeReport = false;
  f.cadTemplate = "钻芯柱状图A3.dwg";
  ASSERT_TRUE(confirmSettingsForm(project, prompt, f));
  EXPECT_TRUE(project.isChanged());
  EXPECT_EQ(stored("取舍"), "2");
  EXPECT_EQ(stored("取样差距"), "0.5");
  EXPECT_EQ(stored("报告版式"), "1");
  EXPECT_EQ(stored("结论"), "1");
  EXPECT_EQ(stored("自动校对"), "0");
  EXPECT_EQ(stored("CAD柱状图模板"), "钻芯柱状图A3.dwg");
  // Neither page-number box is ticked, which is stored as 0.
  EXPECT_EQ(stored("插入页码"), "0");
  const SettingsForm again = loadSettingsForm(project);
  // The stored 2 loads back as OddUpEvenDown with the one-decimal box ticked.
  EXPECT_EQ(again.rounding, Rounding::OddUpEvenDown);
  EXPECT_TRUE(again.oneDecimal);
  EXPECT_TRUE(prompt.calls.empty());
}

TEST_F(Settings, PageNumbersTouchTheStartPageAndFontOnlyWhenInsertedInTheReport) {
  ASSERT_TRUE(project.writeSetting("起始页", "5"));
  ASSERT_TRUE(project.writeSetting("插入页码字体", "0"));
  SettingsForm f = loadSettingsForm(project);
  f.ownPageNumbers = true;
  // Only the own page numbers are ticked, so 插入页码 becomes 1 and the stored start page and font,
  // even the font 0, are left as they were.
  ASSERT_TRUE(confirmSettingsForm(project, prompt, f));
  EXPECT_EQ(stored("插入页码"), "1");
  EXPECT_EQ(stored("起始页"), "5");
  EXPECT_EQ(stored("插入页码字体"), "0");

  // Ticking 插入报告 fills the boxes; a font size 0 (or no whole number) becomes 13.
  for (const auto& [font, shown] : std::vector<std::pair<std::string, std::string>>{
           {"0", "13"}, {"abc", "13"}, {"", "13"}, {"15", "15"}}) {
    // The last pair leaves fontSize at 15, which the confirm below stores.
    f.setReportPageNumbers(true, "5", font);
    EXPECT_EQ(f.fontSize, shown) << font;
    EXPECT_EQ(f.startPage, "5");
    EXPECT_TRUE(f.pageBoxesEnabled);
  }
  f.startPage = "3";
  ASSERT_TRUE(confirmSettingsForm(project, prompt, f));
  // Both boxes ticked store 3, together with the start page 3 and font 15 taken from the form.
  EXPECT_EQ(stored("插入页码"), "3");
  EXPECT_EQ(stored("起始页"), "3");
  EXPECT_EQ(stored("插入页码字体"), "15");
  f.setReportPageNumbers(false, "", "");
  EXPECT_FALSE(f.pageBoxesEnabled);
}

TEST_F(Settings, AnUnknownRoundingOrLayoutSurvivesConfirming) {
  ASSERT_TRUE(project.writeSetting("取舍", "7"));
  ASSERT_TRUE(project.writeSetting("报告版式", "x"));
  ASSERT_TRUE(project.writeSetting("结论", "?"));
  // None of these three values maps to a choice, and confirming the unchanged form writes each
  // back exactly as stored.
  ASSERT_TRUE(confirmSettingsForm(project, prompt, loadSettingsForm(project)));
  EXPECT_EQ(stored("取舍"), "7");
  EXPECT_EQ(stored("报告版式"), "x");
  EXPECT_EQ(stored("结论"), "?");
}

TEST_F(Settings, WrongValuesAreNamedAndNothingIsWritten) {
  struct Case {
    std::string tolerance, start, font;
    bool inserted;
    const char* message;  // nullptr: accepted
  };
  // The tolerance must be a number not below 0 even when the report box is clear. With the box
  // ticked, the start page must be a whole number from 1 and the font size a whole number from 6
  // to 72: 5, 73 and 1e1 are refused, while 6 and 72 pass.
  const Case cases[] = {
      {"abc", "1", "13", true, settings_text::kBadTolerance},
      {"-0.1", "1", "13", true, settings_text::kBadTolerance},
      {"", "1", "13", false, settings_text::kBadTolerance},
      {"0", "0", "13", true, settings_text::kBadStartPage},
      {"0", "", "13", true, settings_text::kBadStartPage},
      {"0", "1.5", "13", true, settings_text::kBadStartPage},
      {"0", "1", "5", true, settings_text::kBadFontSize},
      {"0", "1", "73", true, settings_text::kBadFontSize},
      {"0", "1", "1e1", true, settings_text::kBadFontSize},
      // Not stored while 插入报告 is clear, so not checked.
      {" 0.25 ", "", "abc", false, nullptr},
      {"1", "12", "72", true, nullptr},
      {"0", "1", "6", true, nullptr},
  };
  for (const Case& c : cases) {
    SettingsForm f = loadSettingsForm(project);
    f.sampleTolerance = c.tolerance;
    f.reportPageNumbers = c.inserted;
    f.startPage = c.start;
    f.fontSize = c.font;
    prompt.calls.clear();
    const bool kept = confirmSettingsForm(project, prompt, f);
    SCOPED_TRACE(c.tolerance + "|" + c.start + "|" + c.font);
    if (c.message) {
      EXPECT_FALSE(kept);
      ASSERT_EQ(prompt.calls.size(), 1u);
      EXPECT_EQ(prompt.calls[0].text, c.message);
      EXPECT_EQ(prompt.calls[0].icon, Icon::Warning);
      EXPECT_FALSE(project.isChanged());
    } else {
      EXPECT_TRUE(kept);
      EXPECT_TRUE(prompt.calls.empty());
      // Accepted text is stored as typed, so " 0.25 " keeps its spaces.
      EXPECT_EQ(stored("取样差距"), c.tolerance);
    }
    // Undoes the write and clears the changed flag, so isChanged() starts false for the next case.
    ASSERT_TRUE(project.discard());
    project.markSaved();
  }
}

TEST_F(Settings, KeptDefaultsAreWhatNewProjectsStartWith) {
  SettingsForm f = loadSettingsForm(project);
  f.chooseRounding(Rounding::HalfUp);
  f.sampleTolerance = "0.45";
  f.conclusions = ConclusionMode::Custom;
  // Report page numbers only, with font 0: the kept file gets 插入页码 2 and font 13.
  f.setReportPageNumbers(true, "7", "0");
  f.reportTemplate = "报告模板=旧\\新.doc";  // the separator and escape survive
  f.keepAsDefaults = true;
  // 校对 is changed in this project, yet a fresh project starts with 未校对, so it is not kept as a
  // default.
  ASSERT_TRUE(project.writeSetting("校对", "已校对"));
  ASSERT_TRUE(confirmSettingsForm(project, prompt, f));
  ASSERT_TRUE(fs::exists(dir.path("config/defaults.txt")));

  ProjectDatabase fresh(prompt);
  fresh.setSettingsDefaultsFile(dir.path("config/defaults.txt"));
  ASSERT_TRUE(fresh.createFile(dir.path("new.gcs")));
  ASSERT_TRUE(fresh.beginSession());
  EXPECT_EQ(fresh.setting("取舍"), "1");
  EXPECT_EQ(fresh.setting("取样差距"), "0.45");
  EXPECT_EQ(fresh.setting("结论"), "1");
  EXPECT_EQ(fresh.setting("插入页码"), "2");
  EXPECT_EQ(fresh.setting("起始页"), "7");
  EXPECT_EQ(fresh.setting("插入页码字体"), "13");
  EXPECT_EQ(fresh.setting("报告模板"), "报告模板=旧\\新.doc");
  // What describes the file itself stays built in.
  EXPECT_EQ(fresh.setting("校对"), "未校对");
  EXPECT_EQ(fresh.setting("版本"), "2.1");
  EXPECT_TRUE(prompt.calls.empty());

  // Without the box ticked the kept file is left alone.
  f.keepAsDefaults = false;
  f.sampleTolerance = "0.9";
  ASSERT_TRUE(confirmSettingsForm(project, prompt, f));
  // The kept file still holds 0.45 as its first entry, not the 0.9 just confirmed.
  EXPECT_EQ(readSettingsDefaults(dir.path("config/defaults.txt"))->at(0),
            (std::pair<std::string, std::string>{"取样差距", "0.45"}));
}

TEST_F(Settings, AHandWrittenDefaultsFileKeepsOnlyEditableSettings) {
  // 版本 is not editable and is ignored, the line without "=" and the unknown column are dropped,
  // and of the two 取样差距 lines the later one, 0.7, wins.
  writeFile(dir.path("hand.txt"), "版本=9.9\n取样差距=0.6\r\nnonsense\n无此列=1\n取样差距=0.7\n");
  ProjectDatabase fresh(prompt);
  fresh.setSettingsDefaultsFile(dir.path("hand.txt"));
  ASSERT_TRUE(fresh.createFile(dir.path("new.gcs")));
  ASSERT_TRUE(fresh.beginSession());
  EXPECT_EQ(fresh.setting("取样差距"), "0.7");
  EXPECT_EQ(fresh.setting("版本"), "2.1");
  // 取舍 is absent from the file, so the built-in 0 stays.
  EXPECT_EQ(fresh.setting("取舍"), "0");
}

TEST_F(Settings, DefaultsThatCannotBeKeptAreToldAfterTheProjectKeptThem) {
  // A plain file sits where the folder should be, so the defaults file cannot be written.
  writeFile(dir.path("blocker"), "a file where the folder should be");
  project.setSettingsDefaultsFile(dir.path("blocker/defaults.txt"));
  SettingsForm f = loadSettingsForm(project);
  f.sampleTolerance = "0.4";
  f.keepAsDefaults = true;
  // The project still takes the change; only keeping the defaults fails, and that is told once
  // with an Error icon.
  EXPECT_TRUE(confirmSettingsForm(project, prompt, f));
  EXPECT_EQ(stored("取样差距"), "0.4");
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].icon, Icon::Error);
  // rfind with start 0 returns 0 only when the text begins with the notice.
  EXPECT_EQ(prompt.calls[0].text.rfind(settings_text::kDefaultsNotKept, 0), 0u);
}

TEST(TemplateNames, MatchingFilesOfBothFoldersOnceSortedByName) {
  TempDir dir;
  fs::create_directories(dir.path("a"));
  fs::create_directories(dir.path("b"));
  // A folder with a matching name is skipped.
  fs::create_directories(dir.path("a/钻芯柱状图X.dwg"));  // a folder, not a template
  for (const char* f : {"a/钻芯柱状图A3.dwg", "a/钻芯柱状图.dwg", "a/报告模板.doc", "a/报告模板-汇总.docx",
                        "a/报告模板.docx", "a/其他.dwg", "b/钻芯柱状图.dwg", "b/钻芯柱状图B.DWG",
                        "b/钻芯柱状图.dwg.bak"})
    writeFile(dir.path(f), "x");
  // The missing folder is skipped, and 钻芯柱状图.dwg, found in both a and b, is listed once. The
  // suffix matches in any case, while .dwg.bak and names without the prefix are left out. Byte
  // order puts "." before "A", so 钻芯柱状图.dwg comes first.
  EXPECT_EQ(templateNames({dir.path("a"), dir.path("missing"), dir.path("b")}, kCadTemplatePrefix,
                          kCadTemplateSuffix),
            (std::vector<std::string>{"钻芯柱状图.dwg", "钻芯柱状图A3.dwg", "钻芯柱状图B.DWG"}));
  // Reports are written from .docx templates only.
  EXPECT_EQ(templateNames({dir.path("a")}, kReportTemplatePrefix, kReportTemplateSuffix),
            (std::vector<std::string>{"报告模板-汇总.docx", "报告模板.docx"}));
  // A .doc name or an empty one maps to 报告模板.docx; another .docx name is kept as it is.
  EXPECT_EQ(reportTemplateName("报告模板.doc"), "报告模板.docx");
  EXPECT_EQ(reportTemplateName(""), "报告模板.docx");
  EXPECT_EQ(reportTemplateName("报告模板-本单位.docx"), "报告模板-本单位.docx");
  EXPECT_TRUE(templateNames({dir.path("missing")}, kCadTemplatePrefix, kCadTemplateSuffix).empty());
}

}  // namespace
}  // namespace corvane::test
