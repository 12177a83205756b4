/*
 * Exercises SqlDatabase and SqlRecordset on keyed files in a scratch folder and on in-memory
 * databases: open modes and keys, refusal of foreign files, the recordset cursor and typed
 * readers, parameter binding, the SQL builders and backup. Tests that open a file and fail read
 * its bytes before and after, to show that a failed open wrote nothing.
 */
#include "store/sql_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace corvane {
namespace {

using test::TempDir;

// Each file test creates with this key and reopens with it; any other key must be refused.
constexpr const char* kKey = "test-key";

TEST(SqlDatabase, OpenNeverCreatesWithoutBeingAsked) {
  TempDir dir;
  SqlDatabase db;
  // ReadWrite on a missing path fails and leaves no file; only CreateIfMissing creates one.
  EXPECT_FALSE(db.open(dir.path("missing.gcs"), kKey, OpenMode::ReadWrite));
  EXPECT_FALSE(std::filesystem::exists(dir.path("missing.gcs")));
  EXPECT_FALSE(db.isOpen());
}

TEST(SqlDatabase, NewFileIsEncryptedAndOnlyOpensWithItsKey) {
  TempDir dir;
  const std::string path = dir.path("p.gcs");
  {
    SqlDatabase db;
    ASSERT_TRUE(db.open(path, kKey, OpenMode::CreateIfMissing));
    ASSERT_TRUE(db.execute("CREATE TABLE t (a)"));
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (?)", {"钻芯"}));
  }
  EXPECT_FALSE(isPlainSqliteFile(path));
  // The stored text must not appear anywhere in the raw file bytes.
  EXPECT_EQ(test::readFile(path).find("钻芯"), std::string::npos);

  const std::string before = test::readFile(path);
  SqlDatabase wrong;
  EXPECT_FALSE(wrong.open(path, "other", OpenMode::ReadWrite));
  EXPECT_FALSE(wrong.isOpen());
  EXPECT_EQ(test::readFile(path), before) << "a failed open must not write";

  SqlDatabase right;
  ASSERT_TRUE(right.open(path, kKey, OpenMode::ReadWrite));
  EXPECT_EQ(right.scalarText("SELECT a FROM t"), "钻芯");
}

TEST(SqlDatabase, ForeignFilesAreRefusedUntouched) {
  TempDir dir;
  const std::string text = dir.path("notes.gcs");
  test::writeFile(text, std::string(4096, 'x'));
  const std::string plain = dir.path("plain.db");
  {
    // An unencrypted database cannot be read with a key.
    SqlDatabase p;
    // An empty key creates an unencrypted database, the second kind of foreign file.
    ASSERT_TRUE(p.open(plain, "", OpenMode::CreateIfMissing));
    ASSERT_TRUE(p.execute("CREATE TABLE t (a); INSERT INTO t VALUES (1)"));
  }
  // Three foreign paths: 4096 bytes of 'x', a plain SQLite file and a folder; each must fail in
  // ReadWrite and ReadOnly, and the folder, having no bytes, skips the comparison.
  for (const std::string& path : {text, plain, dir.dir().string()}) {
    const std::string before = std::filesystem::is_regular_file(path) ? test::readFile(path) : "";
    SqlDatabase db;
    EXPECT_FALSE(db.open(path, kKey, OpenMode::ReadWrite)) << path;
    EXPECT_FALSE(db.open(path, kKey, OpenMode::ReadOnly)) << path;
    if (std::filesystem::is_regular_file(path)) EXPECT_EQ(test::readFile(path), before);
  }
}

TEST(SqlRecordset, CountThenNextReadsEveryRowFromTheFirst) {
  SqlDatabase db;
  ASSERT_TRUE(db.openInMemory());
  ASSERT_TRUE(db.execute("CREATE TABLE t (n); INSERT INTO t VALUES (1),(2),(3)"));
  SqlRecordset rs = db.prepare("SELECT n FROM t ORDER BY n");
  // Counting must not move the cursor: with 3 rows the position stays -1, then next() gives
  // positions 1, 2, 3, and the fourth call returns false and resets it to -1.
  ASSERT_EQ(rs.count(), 3);
  EXPECT_EQ(rs.rowPosition(), -1);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.rowPosition(), i);
    EXPECT_EQ(rs.integer(0), i);
  }
  EXPECT_FALSE(rs.next());
  EXPECT_EQ(rs.rowPosition(), -1);
  // Readers out of range or after finalize give empty values, never fail.
  EXPECT_EQ(rs.text(-1), "");
  EXPECT_TRUE(rs.finalize());
  EXPECT_FALSE(rs.next());
  // After finalize the counts and readers give zero values rather than failing.
  EXPECT_EQ(rs.count(), 0);
  EXPECT_EQ(rs.integer(0), 0);
}

TEST(SqlRecordset, InvalidStatementGivesNoRows) {
  SqlDatabase db;
  ASSERT_TRUE(db.openInMemory());
  bool ok = true;
  // The optional flag reports the failed prepare; lastStatement keeps the text that failed.
  SqlRecordset rs = db.prepare("SELEKT nothing", &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(rs.isValid());
  EXPECT_EQ(rs.count(), 0);
  EXPECT_EQ(rs.text(0), "");
  EXPECT_EQ(db.lastStatement(), "SELEKT nothing");
  EXPECT_FALSE(db.errorMessage().empty());
  ASSERT_TRUE(db.execute("SELECT 1"));
  EXPECT_EQ(db.errorMessage(), "") << "no 'not an error' after a success";
}

TEST(SqlRecordset, TypedReaders) {
  SqlDatabase db;
  ASSERT_TRUE(db.openInMemory());
  ASSERT_TRUE(db.execute("CREATE TABLE t (v)"));
  const char* truths[] = {"1", "yes", "on", "true", "真"};
  // "TRUE " is false although "true" is true, so a trailing space is enough to make a value false.
  const char* falsities[] = {"0", "no", "", "TRUE "};
  for (const char* t : truths) {
    SqlRecordset rs = db.prepare("SELECT ?", {t});
    ASSERT_TRUE(rs.next());
    EXPECT_TRUE(rs.boolean(0)) << t;
  }
  for (const char* t : falsities) {
    SqlRecordset rs = db.prepare("SELECT ?", {t});
    ASSERT_TRUE(rs.next());
    EXPECT_FALSE(rs.boolean(0)) << t;
  }
  SqlRecordset rs = db.prepare("SELECT 12.35, '2008-03-05 14:02:11', NULL, x'00ff', 4000000000");
  ASSERT_TRUE(rs.next());
  // real() returns a float: it equals 12.35f but widened to double it differs from 12.35.
  EXPECT_EQ(rs.real(0), 12.35f);
  EXPECT_NE(static_cast<double>(rs.real(0)), 12.35);
  EXPECT_EQ(rs.dateTime(1), (DateTime{2008, 3, 5, 14, 2, 11}));
  // NULL cannot be read as a date and gives a default DateTime.
  EXPECT_EQ(rs.dateTime(2), DateTime{}) << "unreadable dates give 1 January 100";
  EXPECT_EQ(rs.blob(3), (Blob{0x00, 0xff}));
  // 4000000000 is beyond 32-bit range, so it needs integer64.
  EXPECT_EQ(rs.integer64(4), 4000000000LL);
}

TEST(SqlDatabase, BoundValuesRoundTripUnchangedAndFloatsStoreTheirShortestDecimal) {
  SqlDatabase db;
  ASSERT_TRUE(db.openInMemory());
  ASSERT_TRUE(db.execute("CREATE TABLE t (a, b)"));
  const std::string tricky[] = {"it's", "say \"hi\"", "back\\slash", "😀 emoji",
                                "two\r\nlines", "'); DROP TABLE t; --"};
  for (const std::string& s : tricky) {
    ASSERT_TRUE(db.execute("DELETE FROM t"));
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (?, ?)", {s, 12.35f}));
    EXPECT_EQ(db.scalarText("SELECT a FROM t"), s);
  }
  // 12.35f widened directly would be 12.350000381469727; the stored real equals 12.35 and reads
  // back as "12.35".
  EXPECT_EQ(db.scalarText("SELECT typeof(b) || ':' || (b = 12.35) FROM t"), "real:1");
  EXPECT_EQ(db.scalarText("SELECT b FROM t"), "12.35");
  EXPECT_TRUE(db.tableExists("t"));
}

TEST(SqlRecordset, ExecuteWithValuesRunsAgainAndNamedTargetsBind) {
  SqlDatabase db;
  ASSERT_TRUE(db.openInMemory());
  ASSERT_TRUE(db.execute("CREATE TABLE t (a, b)"));
  SqlRecordset ins = db.prepare("INSERT INTO t VALUES (:a, :b)");
  ASSERT_TRUE(ins.executeWithValues({BindValue(1).at(":a"), BindValue("x").at(":b")}));
  // The same prepared insert runs a second time; "1" and "2" target the parameters by position
  // instead of by name.
  ASSERT_TRUE(ins.executeWithValues({BindValue(2).at("1"), BindValue(nullptr).at("2")}));
  EXPECT_EQ(ins.parameterCount(), 2);
  // Parameter numbers start at 1, so position 2 is ":b".
  EXPECT_EQ(ins.parameterName(2), ":b");
  // A name the statement does not have cannot be bound.
  EXPECT_FALSE(ins.bind(BindValue(3).at(":nope")));
  EXPECT_EQ(db.scalarText("SELECT group_concat(a || '=' || ifnull(b, 'null'), ',') FROM t"),
            "1=x,2=null");
}

TEST(SqlDatabase, Builders) {
  // ColumnDef fields in order: name, type, default, size, flags; a column given only a name gets
  // no type in its SQL.
  const ColumnDef id{"id", ColumnType::Integer, "", 0,
                     ColumnFlag::PrimaryKey | ColumnFlag::AutoIncrement};
  EXPECT_EQ(SqlDatabase::createTableSql("T", {id, {"a"}, {"b"}}),
            "CREATE TABLE 'T' (id INTEGER PRIMARY KEY AUTOINCREMENT,a,b)");
  EXPECT_EQ(SqlDatabase::columnSql({"n", ColumnType::Text, "", 20, ColumnFlag::NotNull}),
            "n TEXT(20) NOT NULL");
  EXPECT_EQ(SqlDatabase::columnSql({"r", ColumnType::Real, "0.5"}), "r REAL DEFAULT (0.5)");
  EXPECT_EQ(SqlDatabase::columnSql({"b", ColumnType::Blob}), "b BLOB");
  SqlDatabase db;
  ASSERT_TRUE(db.openInMemory());
  ASSERT_TRUE(db.createTable("T", {id, {"a"}}));
  EXPECT_TRUE(db.addColumn("T", {"c", ColumnType::Integer}));
  EXPECT_TRUE(db.createIndex("ix", "T", "a"));
  EXPECT_TRUE(db.renameTable("T", "U"));
  EXPECT_EQ(db.listTables(true), std::vector<std::string>{"U"});
  // listTables(true) leaves out sqlite_sequence, so false gives 2 names.
  EXPECT_EQ(db.listTables(false).size(), 2u) << "sqlite_sequence is listed too";
  EXPECT_TRUE(db.dropTable("U"));
  EXPECT_FALSE(db.tableExists("U"));
}

TEST(SqlDatabase, BackupCopiesEveryPageWithTheKey) {
  TempDir dir;
  SqlDatabase src;
  ASSERT_TRUE(src.open(dir.path("a.gcs"), kKey, OpenMode::CreateIfMissing));
  ASSERT_TRUE(src.execute("CREATE TABLE t (a); INSERT INTO t VALUES ('孔1')"));
  SqlDatabase dst;
  ASSERT_TRUE(dst.open(dir.path("b.gcs"), kKey, OpenMode::CreateIfMissing));
  // The target was opened with the same key; reopening it with that key must read the row, and the
  // file must still be encrypted.
  ASSERT_TRUE(src.backupTo(dst));
  dst.close();
  SqlDatabase check;
  ASSERT_TRUE(check.open(dir.path("b.gcs"), kKey, OpenMode::ReadWrite));
  EXPECT_EQ(check.scalarText("SELECT a FROM t"), "孔1");
  EXPECT_FALSE(isPlainSqliteFile(dir.path("b.gcs")));
}

}  // namespace
}  // namespace corvane
