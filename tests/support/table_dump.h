#pragma once
// Every row of every table of a project file with each value's type and exact contents
// (reals to 17 digits, texts and blobs as hex) and the tables' id counters: two dumps are
// equal exactly when the files hold the same data.
#include <string>

#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane::test {

inline std::string dumpTables(SqlDatabase& db) {
  std::string out;
  std::vector<std::string> tables;
  for (const schema::TableDef& t : schema::tables()) tables.push_back(t.name);
  tables.push_back("sqlite_sequence");
  for (const std::string& table : tables) {
    if (!db.tableExists(table)) continue;
    std::string columns;
    SqlRecordset info = db.prepare("PRAGMA main.table_info(\"" + table + "\")");
    while (info.next()) {
      const std::string c = "\"" + info.text(1) + "\"";
      columns += " || '|' || typeof(" + c + ") || ':' || CASE typeof(" + c +
                 ") WHEN 'real' THEN printf('%.17g', " + c + ") ELSE hex(" + c + ") END";
    }
    out += "[" + table + "]\n";
    SqlRecordset rs = db.prepare("SELECT rowid" + columns + " FROM \"" + table + "\" ORDER BY rowid");
    while (rs.next()) out += rs.text(0) + "\n";
    if (rs.failed()) out += "(read failed)\n";
  }
  return out;
}

}  // namespace corvane::test
