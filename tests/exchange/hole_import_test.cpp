/*
 * Checks importing chosen holes from another project file into the open one. Each test fills a
 * second ProjectDatabase, saves and closes it, then opens it with openImportSource and passes it
 * to importHoles. chooseImportSource is used instead where a refused file must be reported to the
 * user. importHoles returns the holes that arrived, under which numbers, and why it stopped. The
 * tests cover the renaming of taken numbers, the values derived from a hole's layers and samples,
 * per-hole rollback on failure and cancellation between holes. They also cover importSummary's
 * text and how showLastImported makes the last new hole current.
 */
#include "exchange/hole_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "../records/project_fixture.h"
#include "records/current_hole.h"
#include "records/hole_order.h"

namespace corvane {
namespace {

// The open project (from the fixture) and another project file to import from, written
// by the store code and saved, as the user would have it.
class HoleImport : public test::ProjectFixture {
 protected:
  // The base fixture's set-up must run first, since sourcePath is made inside its folder and the
  // open project must exist before anything is imported.
  void SetUp() override {
    test::ProjectFixture::SetUp();
    sourcePath = dir.path("other.gcs");
    ASSERT_TRUE(other.createFile(sourcePath));
    ASSERT_TRUE(other.beginSession());
  }

  // A source hole of 12 m: a concrete layer, sediment, rock; two concrete samples, one
  // rock sample and one penetration test.
  void sourceHole(const std::string& number) {
    // Several header values are expected to be replaced rather than copied: 类型 'X', 备注, YS 9 and
    // 检测桩长 99 all arrive changed, as the first test shows.
    auto& db = other.db();
    ASSERT_TRUE(db.execute(
        "INSERT INTO 桩号孔号表 (孔号, 类型, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, "
        "开孔日期, 终孔日期, 比例, 检测, 校对, 图头, 终孔深度, 备注, SX, YS, 检测桩长) VALUES "
        "(?, 'X', '工程“甲”', '检测所', 11.5, 'C30', '800', 3.25, '2026年01月06日', "
        "'2026年01月07日', 200, '张三', '已校对', '钻芯柱状图', 12, '备注', 7, 9, 99)",
        {number}));
    const char* layer =
        "INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) VALUES "
        "(?, ?, ?, ?, ?, ?, ?)";
    // Entered out of depth order: they arrive in depth order.
    ASSERT_TRUE(db.execute(layer, {"3", 12.0f, "中风化花岗岩", "85", "花岗岩", "中风化", number}));
    // The description holds a CR LF pair, which must arrive byte for byte.
    ASSERT_TRUE(db.execute(layer, {"1", 10.0f, "混凝土：\r\n胶结好", "98", "砼", "桩身", number}));
    // A bottom of 10.05 under the layer ending at 10.0 gives the 5 cm 沉渣 layer behind 沉渣厚度 5.
    ASSERT_TRUE(db.execute(layer, {"2", 10.05f, "沉渣", "90", "砂", "沉渣", number}));
    const char* sample =
        "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, 层号) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '9')";
    // Every sample gives 层号 '9', which matches no layer, and fills fields its kind may not carry.
    // The import recomputes 层号, drops those fields and turns the strength text '35.6' into a
    // number. The last row's top lies above the rock sample's, to test reordering.
    ASSERT_TRUE(db.execute(sample, {number, "砼样", 1.0f, 1.3f, "1-1", "35.6", 7, 7.5f}));
    ASSERT_TRUE(db.execute(sample, {number, "标贯", 10.01f, 10.04f, "x", 1.0f, 23.0, 21.4f}));
    ASSERT_TRUE(db.execute(sample, {number, "岩样", 11.0f, 11.2f, "1-3", 60.25f, nullptr, nullptr}));
    ASSERT_TRUE(db.execute(sample, {number, "砼样", 5.0f, 5.3f, "1-2", nullptr, nullptr, nullptr}));
  }
  void saveSource() {
    ASSERT_TRUE(other.save());
    other.closeProject();
  }
  // EXPECT rather than ASSERT because a value must be returned; if the open fails, importHoles
  // still gets the unopened source.
  ImportResult run(const std::vector<std::string>& holes) {
    SqlDatabase source;
    EXPECT_TRUE(openImportSource(source, sourcePath, project));
    return importHoles(project, source, holes);
  }
  // Every column of a hole's rows but id and ti, as text with its storage type.
  std::string rowsOf(const std::string& table, const std::string& columns,
                     const std::string& number) {
    // Each row becomes its column texts joined by '|' in id order, so expected strings also fix
    // insertion order; typeof() columns tell NULL, text and real apart.
    std::string out;
    SqlRecordset rs = project.query("select " + columns + " from " + table +
                                        " where 孔号=? order by id",
                                    {number});
    while (rs.next()) {
      for (int i = 0; i < rs.columnCount(); ++i) out += rs.text(i) + "|";
      out += "\n";
    }
    EXPECT_FALSE(rs.failed());
    return out;
  }

  test::ScriptedPrompt otherPrompt;
  ProjectDatabase other{otherPrompt};
  std::string sourcePath;
};

TEST_F(HoleImport, ATakenNumberIsToldAndTheHoleArrivesWholeUnderTheNewNumber) {
  hole("ZK1");
  sourceHole("ZK1");
  saveSource();
  const std::string before = test::readFile(sourcePath);
  const ImportResult r = run({"ZK1"});
  ASSERT_TRUE(r.complete());
  ASSERT_EQ(r.imported.size(), 1u);
  // ZK1 is taken in the open project, so the hole arrives under the number with 重复 and a counter
  // appended.
  EXPECT_EQ(r.imported[0].number, "ZK1重复1");

  // Two prompts: a warning that the number is taken, then a note naming the new number.
  ASSERT_EQ(prompt.calls.size(), 2u);
  EXPECT_EQ(prompt.calls[0].text, "ZK1已存在。");
  EXPECT_EQ(prompt.calls[0].icon, Icon::Warning);
  EXPECT_EQ(prompt.calls[0].title, "注意");
  EXPECT_EQ(prompt.calls[1].text, "已将导入孔“ZK1”孔号改为 “ZK1重复1” 导入数据库，请校对这两个钻孔。");
  EXPECT_EQ(prompt.calls[1].icon, Icon::Information);
  EXPECT_EQ(prompt.calls[1].title, "注意");

  // The header as in the source; 类型 empty; derived values from the layers (the pile
  // ends at 10, the sediment is 5 cm, the hole at 12); counts; one page at 1:200.
  EXPECT_EQ(rowsOf("桩号孔号表",
                   "typeof(类型), 类型, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, "
                   "开孔日期, 终孔日期, 比例, 检测, 校对, 图头, 终孔深度, typeof(备注), YS, 检测桩长, "
                   "沉渣厚度, 砼样数量, 岩样数量, 标贯数量",
                   "ZK1重复1"),
            "text||工程“甲”|检测所|11.5|C30|800|3.25|2026年01月06日|2026年01月07日|200|张三|已校对|"
            "钻芯柱状图|12.0|null|1|10.0|5|2|1|1|\n");
  // ti is filled in on the new header row; the layer and sample rows are checked for the same
  // below.
  EXPECT_EQ(count("select count(*) from 桩号孔号表 where 孔号='ZK1重复1' and ti is null"), 0);
  // Layers were entered 3, 1, 2 and arrive in depth order, so ordering by id gives 1, 2, 3.
  EXPECT_EQ(rowsOf("分层表", "层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度", "ZK1重复1"),
            "1|10.0|混凝土：\r\n胶结好|98|砼|桩身|\n"
            "2|10.05|沉渣|90|砂|沉渣|\n"
            "3|12.0|中风化花岗岩|85|花岗岩|中风化|\n");
  // In the order of their tops; each with the layer number of the layer its bottom lies
  // in; the strength a number; the fields a kind does not carry left empty.
  EXPECT_EQ(rowsOf("取样标贯表",
                   "类型, 顶深度, 底深度, 样号, 抗压强度, typeof(抗压强度), 实测击数, 校正击数, 层号",
                   "ZK1重复1"),
            "砼样|1.0|1.3|1-1|35.6|real|||1|\n"
            "砼样|5.0|5.3|1-2||null|||1|\n"
            "标贯|10.01|10.04|||null|23|21.4|2|\n"
            "岩样|11.0|11.2|1-3|60.25|real|||3|\n");
  EXPECT_EQ(count("select count(*) from 分层表 where ti is null"), 0);
  EXPECT_EQ(count("select count(*) from 取样标贯表 where ti is null"), 0);
  // The import marks the project changed and is undone as one step whose name gives the hole
  // count.
  EXPECT_TRUE(project.isChanged());
  // The new holes took their places in the stored order, as part of the import's step.
  EXPECT_FALSE(project.holeSetChanged());
  EXPECT_EQ(count("select count(*) from 桩号孔号表 where SX is null"), 0);
  EXPECT_EQ(project.history().undoName(), "导入钻孔 (1个)");
  EXPECT_EQ(test::readFile(sourcePath), before) << "the other file is never written";
}

// The rename counter runs across the whole import call instead of restarting per hole, and each
// taken candidate is reported before the next is tried. In the third case ZK1 and ZK1重复1 are both
// taken, so two notices precede ZK1重复2. In the fourth, A's new number A重复1 makes the next chosen
// hole, A重复1 itself, taken.
TEST_F(HoleImport, RenamingCounterRunsOnThroughOneImport) {
  struct Case {
    std::vector<std::string> present;
    std::vector<std::string> chosen;
    std::vector<std::string> numbers;
    std::vector<std::string> messages;
  };
  const std::string notice = "已将导入孔“";
  const std::vector<Case> cases = {
      {{}, {"ZK1"}, {"ZK1"}, {}},
      {{"ZK1", "ZK2"}, {"ZK1", "ZK2"}, {"ZK1重复1", "ZK2重复2"},
       {"ZK1已存在。", notice + "ZK1”孔号改为 “ZK1重复1” 导入数据库，请校对这两个钻孔。", "ZK2已存在。",
        notice + "ZK2”孔号改为 “ZK2重复2” 导入数据库，请校对这两个钻孔。"}},
      {{"ZK1", "ZK1重复1"}, {"ZK1"}, {"ZK1重复2"},
       {"ZK1已存在。", "ZK1重复1已存在。",
        notice + "ZK1”孔号改为 “ZK1重复2” 导入数据库，请校对这两个钻孔。"}},
      // A hole renamed earlier in the same import takes the number the next one would.
      {{"A"}, {"A", "A重复1"}, {"A重复1", "A重复1重复2"},
       {"A已存在。", notice + "A”孔号改为 “A重复1” 导入数据库，请校对这两个钻孔。", "A重复1已存在。",
        notice + "A重复1”孔号改为 “A重复1重复2” 导入数据库，请校对这两个钻孔。"}},
  };
  for (const Case& c : cases) {
    test::TempDir caseDir;
    test::ScriptedPrompt casePrompt;
    // Each case has its own folder and target project, so prompts and numbers never carry over
    // between cases.
    ProjectDatabase target(casePrompt);
    ASSERT_TRUE(target.createFile(caseDir.path("t.gcs")));
    ASSERT_TRUE(target.beginSession());
    for (const std::string& n : c.present)
      ASSERT_TRUE(target.db().execute("INSERT INTO 桩号孔号表 (孔号) VALUES (?)", {n}));
    test::ScriptedPrompt sourcePrompt;
    ProjectDatabase source(sourcePrompt);
    ASSERT_TRUE(source.createFile(caseDir.path("s.gcs")));
    for (const std::string& n : c.chosen)
      ASSERT_TRUE(source.db().execute("INSERT INTO 桩号孔号表 (孔号, 比例) VALUES (?, 100)", {n}));
    source.closeProject();

    SqlDatabase db;
    ASSERT_TRUE(openImportSource(db, caseDir.path("s.gcs"), target));
    const ImportResult r = importHoles(target, db, c.chosen);
    ASSERT_TRUE(r.complete());
    std::vector<std::string> numbers;
    for (const ImportedHole& h : r.imported) {
      numbers.push_back(h.number);
      EXPECT_EQ(findHole(target, h.number), HoleLookup::Present);
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(casePrompt.texts(), c.messages);
  }
}

// Besides the cases the comment below names, 终孔深度 given as blanks arrives as 40.0, the bottom of
// the only layer. The empty strength text becomes NULL while 层号 is still found, and no prompt
// appears since no number clashes.
TEST_F(HoleImport, EmptyNumberColumnsArriveEmptyAndTheHoleIsWhole) {
  // Empty as NULL, as an empty text and as blanks; a scale of 0 pages as 1:100.
  ASSERT_TRUE(other.db().execute(
      "INSERT INTO 桩号孔号表 (孔号, 施工桩长, 桩顶标高, 比例, 终孔深度) VALUES ('ZK7', NULL, '', 0, ' ')"));
  ASSERT_TRUE(other.db().execute(
      "INSERT INTO 分层表 (层号, 层底深度, 孔号) VALUES ('1', 40, 'ZK7')"));
  ASSERT_TRUE(other.db().execute(
      "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度) VALUES ('ZK7', '砼样', 1, 1.3, '1', '')"));
  saveSource();
  const ImportResult r = run({"ZK7"});
  ASSERT_TRUE(r.complete());
  EXPECT_TRUE(prompt.calls.empty());
  EXPECT_EQ(rowsOf("桩号孔号表", "typeof(施工桩长), typeof(桩顶标高), 比例, 终孔深度, YS, 砼样数量", "ZK7"),
            "null|null|100|40.0|3|1|\n");
  EXPECT_EQ(rowsOf("分层表", "层底深度", "ZK7"), "40.0|\n");
  EXPECT_EQ(rowsOf("取样标贯表", "typeof(抗压强度), 层号", "ZK7"), "null|1|\n");
}

// '1e300', '1e30' and '-1e39' are stored as text in the source; each arrives as that same text
// rather than as a converted or rounded number.
TEST_F(HoleImport, NumbersTheirColumnCannotHoldKeepTheirText) {
  ASSERT_TRUE(other.db().execute(
      "INSERT INTO 桩号孔号表 (孔号, 施工桩长, 比例) VALUES ('ZK8', '1e300', 100)"));
  ASSERT_TRUE(other.db().execute(
      "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 实测击数, 校正击数) "
      "VALUES ('ZK8', '标贯', 1, 1.3, '1e30', '-1e39')"));
  saveSource();
  ASSERT_TRUE(run({"ZK8"}).complete());
  EXPECT_EQ(rowsOf("桩号孔号表", "施工桩长", "ZK8"), "1e300|\n");
  EXPECT_EQ(rowsOf("取样标贯表", "实测击数, 校正击数", "ZK8"), "1e30|-1e39|\n");
}

// The number carries both quote kinds and an emoji, and the text a CR LF pair and an SQL-looking
// tail; each must arrive unchanged in every column it was put in.
TEST_F(HoleImport, HoleNumbersAndTextsArriveUnchanged) {
  const std::string number = "ZK'1\" 😀";
  const std::string odd = "它's \"引号\"\r\n第二行 😀 ' OR 1=1 --";
  ASSERT_TRUE(other.db().execute(
      "INSERT INTO 桩号孔号表 (孔号, 工程名称, 比例) VALUES (?, ?, 100)", {number, odd}));
  ASSERT_TRUE(other.db().execute(
      "INSERT INTO 分层表 (层号, 层底深度, 描述, 孔号) VALUES (?, 3, ?, ?)", {odd, odd, number}));
  ASSERT_TRUE(other.db().execute(
      "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号) VALUES (?, '砼样', 1, 1.3, ?)",
      {number, odd}));
  // A file of another build may hold a hole number as a number, in every table.
  ASSERT_TRUE(other.db().execute("INSERT INTO 桩号孔号表 (孔号, 比例) VALUES (12, 100)"));
  ASSERT_TRUE(other.db().execute("INSERT INTO 分层表 (层号, 层底深度, 孔号) VALUES (1, 5, 12)"));
  saveSource();
  ASSERT_TRUE(run({number, "12"}).complete());
  EXPECT_EQ(text("select 工程名称 from 桩号孔号表 where 孔号=?", {number}), odd);
  EXPECT_EQ(text("select 描述 from 分层表 where 孔号=?", {number}), odd);
  EXPECT_EQ(text("select 样号 from 取样标贯表 where 孔号=?", {number}), odd);
  // The sample's 层号 is the 层号 of the layer its bottom (1.3) lies in, the only layer here, whose 层号
  // is the odd text.
  EXPECT_EQ(text("select 层号 from 取样标贯表 where 孔号=?", {number}), odd);
  // Choosing "12" also brings the header whose 孔号 is the integer 12 and its layer with integer 孔号,
  // whose bottom 5 gives 终孔深度 5.0.
  EXPECT_EQ(text("select 终孔深度 from 桩号孔号表 where 孔号='12'"), "5.0");
}

// Another program may have stored a number with a line break or broken bytes: it cannot
// come in, and the import stops before anything arrives.
TEST_F(HoleImport, NumbersBreakingTheRuleAreRefusedBeforeAnythingArrives) {
  // ZK1 is valid and listed first, yet nothing is imported, so every chosen number is checked
  // before any row is written. The error shows the number with ZK? in it for both the line break
  // and the invalid UTF-8 byte.
  sourceHole("ZK1");
  const std::string bads[] = {"ZK\n2", "ZK\xB1"};
  for (const std::string& bad : bads)
    ASSERT_TRUE(other.db().execute("INSERT INTO 桩号孔号表 (孔号, 比例) VALUES (?, 100)", {bad}));
  saveSource();
  for (const std::string& bad : bads) {
    prompt.calls.clear();
    const ImportResult r = run({"ZK1", bad});
    EXPECT_EQ(r.stop, ImportStop::BadNumber);
    EXPECT_TRUE(r.imported.empty());
    EXPECT_EQ(count("select count(*) from 桩号孔号表"), 0);
    ASSERT_FALSE(prompt.calls.empty());
    EXPECT_EQ(prompt.calls.back().icon, Icon::Error);
    EXPECT_NE(prompt.calls.back().text.find("ZK?"), std::string::npos) << prompt.calls.back().text;
    EXPECT_NE(prompt.calls.back().text.find("未导入任何钻孔"), std::string::npos);
  }
}

// ZK2's header and layers are written before its 标贯 row is refused. All of that hole's rows are
// undone and ZK3 is never tried, while ZK1 stays with its three layers. The database error reaches
// the user once.
TEST_F(HoleImport, AFailureInsideAHoleLeavesNoneOfItAndStopsTheImport) {
  sourceHole("ZK1");
  sourceHole("ZK2");
  sourceHole("ZK3");
  saveSource();
  ASSERT_TRUE(project.save());
  // The open project refuses the third sample of ZK2, after its row and layers went in.
  ASSERT_TRUE(project.db().execute(
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON 取样标贯表 WHEN NEW.孔号='ZK2' AND NEW.类型='标贯' "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  const ImportResult r = run({"ZK1", "ZK2", "ZK3"});
  EXPECT_EQ(r.stop, ImportStop::WriteFailed);
  ASSERT_EQ(r.imported.size(), 1u);
  EXPECT_EQ(r.imported[0].number, "ZK1");
  for (const char* table : {"桩号孔号表", "分层表", "取样标贯表"}) {
    EXPECT_EQ(count(std::string("select count(*) from ") + table + " where 孔号='ZK2'"), 0) << table;
    EXPECT_EQ(count(std::string("select count(*) from ") + table + " where 孔号='ZK3'"), 0) << table;
  }
  EXPECT_EQ(count("select count(*) from 分层表 where 孔号='ZK1'"), 3);
  ASSERT_EQ(prompt.calls.size(), 1u) << "told once";
  EXPECT_NE(prompt.calls[0].text.find("disk full"), std::string::npos);
  EXPECT_EQ(prompt.calls[0].icon, Icon::Error);
}

// The trigger fires only on an update of YS, so refusing it shows the import updates YS after
// inserting the header row; the whole hole is undone and nothing stays.
TEST_F(HoleImport, AFailedHoleAloneLeavesTheProjectUnchanged) {
  sourceHole("ZK1");
  saveSource();
  // Saving first means isChanged below reflects only the import.
  ASSERT_TRUE(project.save());
  ASSERT_TRUE(project.db().execute(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF YS ON 桩号孔号表 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  EXPECT_EQ(run({"ZK1"}).stop, ImportStop::WriteFailed);
  EXPECT_FALSE(project.isChanged());
  EXPECT_EQ(count("select count(*) from 桩号孔号表"), 0);
  EXPECT_EQ(count("select count(*) from 分层表"), 0);
}

// Each path is offered as the dialog's answer and refused with exactly one information message of
// the form 无法打开数据库!（reason） [path], leaving source closed. The extension check is case-sensitive,
// and the open project's own file p.gcs is refused too.
TEST_F(HoleImport, FilesThatAreNoProjectToImportFromAreRefused) {
  sourceHole("ZK1");
  saveSource();
  const std::string good = test::readFile(sourcePath);
  const auto copy = [&](const std::string& name, const std::string& bytes) {
    const std::string path = dir.path(name);
    test::writeFile(path, bytes);
    return path;
  };
  test::ScriptedPrompt keyPrompt;
  ProjectDatabase otherKey(keyPrompt, "another key");
  ASSERT_TRUE(otherKey.createFile(dir.path("key.gcs")));
  otherKey.closeProject();
  SqlDatabase bare;
  // bare has the project's key but only the one table.
  ASSERT_TRUE(bare.open(dir.path("bare.gcs"), project.key(), OpenMode::CreateIfMissing));
  ASSERT_TRUE(bare.execute("CREATE TABLE 桩号孔号表 (id INTEGER PRIMARY KEY, 孔号)"));
  bare.close();
  // Every table there, one column short.
  test::ScriptedPrompt shortPrompt;
  ProjectDatabase shortColumn(shortPrompt);
  ASSERT_TRUE(shortColumn.createFile(dir.path("column.gcs")));
  // 分层表 is remade without 采取率, so only one column is missing.
  ASSERT_TRUE(shortColumn.db().execute(
      "DROP TABLE 分层表; CREATE TABLE 分层表 (id INTEGER PRIMARY KEY, 层号, 层底深度, 描述, 岩性花纹, "
      "风化程度, 孔号, ti)"));
  shortColumn.closeProject();

  // A pipe never answers a read: it is refused before anything opens it.
  ASSERT_EQ(::mkfifo(dir.path("pipe.gcs").c_str(), 0600), 0);

  struct Refused {
    std::string what, path, reason;
  };
  const std::vector<Refused> refused = {
      {"upper case extension", copy("data.GCS", good), "文件扩展名不是gcs"},
      {"no extension", copy("data", good), "文件扩展名不是gcs"},
      {"another key", dir.path("key.gcs"), "文件不是钻芯数据文件，或密钥不符"},
      {"truncated", copy("cut.gcs", good.substr(0, good.size() / 2)), "工程文件已损坏"},
      {"not a database", copy("text.gcs", std::string(4096, 'x')), "文件不是钻芯数据文件，或密钥不符"},
      {"tables missing", dir.path("bare.gcs"), "文件不是钻芯数据文件，或密钥不符"},
      {"column missing", dir.path("column.gcs"), "源工程缺少钻孔数据的表或列"},
      {"missing file", dir.path("none.gcs"), "文件不存在"},
      {"a pipe", dir.path("pipe.gcs"), "不是普通文件"},
      {"a folder", [&] {
         std::filesystem::create_directory(dir.path("folder.gcs"));
         return dir.path("folder.gcs");
       }(), "不是普通文件"},
      {"the open project itself", dir.path("p.gcs"), "不能从当前打开的工程导入"},
  };
  for (const Refused& r : refused) {
    SqlDatabase source;
    prompt.calls.clear();
    prompt.files = {r.path};
    EXPECT_FALSE(chooseImportSource(project, source)) << r.what;
    EXPECT_FALSE(source.isOpen()) << r.what;
    ASSERT_EQ(prompt.calls.size(), 1u) << r.what;
    EXPECT_EQ(prompt.calls[0].text, "无法打开数据库!（" + r.reason + "） [" + r.path + "]") << r.what;
    EXPECT_EQ(prompt.calls[0].icon, Icon::Information) << r.what;
  }
  // The same file under a name ending in gcs opens; a cancelled dialog says nothing.
  SqlDatabase source;
  prompt.calls.clear();
  prompt.fileRequests.clear();
  prompt.files = {copy("data.gcs", good), std::nullopt};
  EXPECT_TRUE(chooseImportSource(project, source));
  EXPECT_FALSE(chooseImportSource(project, source));
  EXPECT_TRUE(prompt.calls.empty());
  // Both calls asked for a file to open, not to save, under the same title and filter.
  ASSERT_EQ(prompt.fileRequests.size(), 2u);
  EXPECT_EQ(prompt.fileRequests[0].title, "导入柱状图");
  EXPECT_FALSE(prompt.fileRequests[0].save);
  EXPECT_EQ(prompt.fileRequests[0].filter, "钻芯数据文件 (*.gcs);;所有文件 (*)");
}

// The progress callback runs before each hole with the count done and the total, and returns
// whether to go on. It allows (0, 2) and refuses at (1, 2), so ZK1 stays imported and ZK2 never
// starts.
TEST_F(HoleImport, StoppingBetweenHolesKeepsTheHolesDone) {
  sourceHole("ZK1");
  sourceHole("ZK2");
  saveSource();
  SqlDatabase source;
  ASSERT_TRUE(openImportSource(source, sourcePath, project));
  std::vector<std::pair<int, int>> calls;
  const ImportResult r = importHoles(project, source, {"ZK1", "ZK2"}, [&](int done, int total) {
    calls.emplace_back(done, total);
    return done < 1;
  });
  EXPECT_EQ(r.stop, ImportStop::Cancelled);
  ASSERT_EQ(r.imported.size(), 1u);
  EXPECT_EQ((calls), (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
  EXPECT_EQ(findHole(project, "ZK1"), HoleLookup::Present);
  EXPECT_EQ(findHole(project, "ZK2"), HoleLookup::Absent);
  // The summary names the chosen number that did not arrive.
  EXPECT_EQ(importSummary(r, {"ZK1", "ZK2"}), "已导入1个钻孔，未导入1个：ZK2。");
}

// ImportedHole holds the chosen number, then the number it arrived under. A full import lists
// arrival numbers; when chosen holes are missing the text adds their count and chosen numbers. At
// most twenty numbers are listed, then 等, so K21 to K25 are left out.
TEST(ImportSummary, SaysHowManyArrivedUnderWhichNumbersAndWhichDidNot) {
  const auto result = [](std::vector<ImportedHole> imported, ImportStop stop) {
    ImportResult r;
    r.imported = std::move(imported);
    r.stop = stop;
    return r;
  };
  std::vector<std::string> many;
  std::vector<ImportedHole> manyArrived;
  for (int i = 1; i <= 25; ++i) {
    many.push_back("K" + std::to_string(i));
    manyArrived.push_back({many.back(), many.back()});
  }
  const struct {
    ImportResult result;
    std::vector<std::string> chosen;
    std::string summary;
  } cases[] = {
      {result({{"1#-1", "1#-1重复1"}, {"1#-2", "1#-2重复2"}}, ImportStop::None),
       {"1#-1", "1#-2"}, "已导入2个钻孔：1#-1重复1、1#-2重复2。"},
      {result({{"A", "A"}}, ImportStop::None), {"A"}, "已导入1个钻孔：A。"},
      {result({}, ImportStop::SourceFailed), {"A", "B"}, "已导入0个钻孔，未导入2个：A、B。"},
      {result({{"A", "A重复1"}}, ImportStop::WriteFailed), {"A", "B", "C"},
       "已导入1个钻孔，未导入2个：B、C。"},
      {result(manyArrived, ImportStop::None), many,
       "已导入25个钻孔：K1、K2、K3、K4、K5、K6、K7、K8、K9、K10、K11、K12、K13、K14、K15、K16、"
       "K17、K18、K19、K20等。"},
  };
  for (const auto& c : cases) EXPECT_EQ(importSummary(c.result, c.chosen), c.summary);
}

// The order comes out as ZK1, ZK1重复1, ZK3, ZK5. The last imported hole, ZK1 renamed, becomes
// current with its id and position 2 (counted from 1), and the page goes back from 3 to 1.
TEST_F(HoleImport, TheLastImportedHoleBecomesCurrentAtItsPlaceFromPageOne) {
  hole("ZK5");
  hole("ZK1");
  sourceHole("ZK3");
  sourceHole("ZK1");
  saveSource();
  const ImportResult r = run({"ZK3", "ZK1"});
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  current.page = 3;
  showLastImported(session, r);
  EXPECT_EQ(order.numbers(), (std::vector<std::string>{"ZK1", "ZK1重复1", "ZK3", "ZK5"}));
  EXPECT_EQ(current.孔号, "ZK1重复1");
  EXPECT_EQ(current.id, holeId(project, "ZK1重复1"));
  EXPECT_EQ(current.position, 2);
  EXPECT_EQ(current.page, 1);
  EXPECT_FALSE(project.holeSetChanged()) << "the order was renumbered";
}

}  // namespace
}  // namespace corvane
