// db_query, db_execute and db_batch through the dispatcher on a real SQLCipher database.
#include "db/sql_bridge.h"
#include "db/sql_values.h"
#include "store_test_support.h"

namespace ombrelune::db {
namespace {

using testing_support::Json;
using testing_support::TestHost;
namespace fs = std::filesystem;

// Fixture for the bridge commands: each test starts with the vault of account "bridge" open and an
// empty table t whose column v is UNIQUE, the constraint later used to make a batch statement fail
// midway.
class SqlBridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // ASSERT inside SetUp ends the test at once when the vault cannot be opened, so no case runs
    // against a closed database and reports unrelated errors.
    ASSERT_EQ(host.ok("db_open", {{"googleSub", "bridge"}})["status"], "ok");
    // The table is made through db_execute itself, so a fixture failure here already shows up as a
    // failed expectation inside host.ok.
    host.ok("db_execute", {{"sql", "CREATE TABLE t (id INTEGER PRIMARY KEY, v UNIQUE, n)"},
                           {"params", Json::array()}});
  }
  Json query(const std::string& sql, Json params = Json::array()) {
    return host.ok("db_query", {{"sql", sql}, {"params", std::move(params)}});
  }
  Json execute(const std::string& sql, Json params = Json::array()) {
    return host.ok("db_execute", {{"sql", sql}, {"params", std::move(params)}});
  }
  // Returns only the rejection text; host.err also fails the test when the command unexpectedly
  // succeeds, so callers need only compare the text.
  std::string fails(const char* command, const std::string& sql, Json params = Json::array()) {
    return host.err(command, {{"sql", sql}, {"params", std::move(params)}});
  }
  // Reads the single row the aggregate returns; the alias c is the key in the row object, and the
  // JSON number converts to int64_t.
  int64_t count() { return query("SELECT count(*) AS c FROM t")[0]["c"]; }

  TestHost host;
};

// Each SQLite storage class maps to one JSON type: NULL to null, integers exactly, reals as
// numbers except infinities, which become null, blobs as lowercase hex text, and text whose
// invalid UTF-8 bytes become U+FFFD.
TEST_F(SqlBridgeTest, ResultValuesConvertByStorageClass) {
  struct Case {
    const char* expr;
    Json expected;
  };
  const Case cases[] = {
      {"NULL", nullptr},
      {"9007199254740993", Json(int64_t{9007199254740993})},
      {"9223372036854775807", Json(INT64_MAX)},
      {"-9223372036854775807 - 1", Json(INT64_MIN)},
      {"0.5", 0.5},
      {"1e999", nullptr},
      {"-1e999", nullptr},
      {"x'00ff1A'", "00ff1a"},
      {"x''", ""},
      {"'текст'", "текст"},
      {"CAST(x'41ff42c3' AS TEXT)", "A\xEF\xBF\xBD"
                                    "B\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    // Tags any failure inside the loop with the expression under test.
    SCOPED_TRACE(c.expr);
    const Json rows = query(std::string("SELECT ") + c.expr + " AS v");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0]["v"], c.expected);
    // Comparing the dumped text as well checks the digits actually written, so the largest
    // integers fail here if they pass through a double on the way out.
    if (c.expected.is_number_integer()) {
      EXPECT_EQ(rows.dump(), "[{\"v\":" + c.expected.dump() + "}]") << "written exactly";
    }
  }
  // Two result columns with the same name collapse into one key, and the later value wins: 2 over
  // 1.
  EXPECT_EQ(query("SELECT 1 AS a, 2 AS a").dump(), R"([{"a":2}])");
  // Keys come out in byte order, not select order: "Mid" sorts before "alpha" because uppercase
  // letters precede lowercase ones.
  EXPECT_EQ(query("SELECT 3 AS zeta, 1 AS alpha, 2 AS Mid").dump(),
            R"([{"Mid":2,"alpha":1,"zeta":3}])");
  // A query with no rows yields an empty array, not null.
  EXPECT_EQ(query("SELECT * FROM t"), Json::array());
}

// valid_utf8 is called directly: valid sequences of any length pass through unchanged, and a lone
// lead byte or a stray byte inside ASCII text becomes one U+FFFD.
TEST_F(SqlBridgeTest, InvalidUtf8BecomesReplacementCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"ok", "ok"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"\xE2\x82", "\xEF\xBF\xBD"}, // truncated sequence is one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(valid_utf8(in), out);
}

// Each JSON type binds to one SQLite type: booleans as integers 1 and 0, an unsigned number too
// large for int64 as a real, and 1.0 as a real even though its value is whole, because it was
// parsed as a floating-point number.
TEST_F(SqlBridgeTest, ParametersBindByJsonType) {
  const Json params = {true,
                       false,
                       nullptr,
                       "строка",
                       1.5,
                       -7,
                       INT64_MAX,
                       Json::parse("18446744073709551615"),
                       Json::parse("1.0")};
  Json placeholders = Json::array();
  std::string sql = "SELECT ";
  // Builds one pair of columns per parameter, for i = 1 "typeof(?1) AS t1, ?1 AS v1", so the type
  // and the value are read from the same numbered binding.
  for (size_t i = 1; i <= params.size(); ++i) {
    if (i > 1) sql += ", ";
    sql += "typeof(?" + std::to_string(i) + ") AS t" + std::to_string(i) + ", ?" +
           std::to_string(i) + " AS v" + std::to_string(i);
  }
  // A SELECT without FROM yields exactly one row, so only the first is read.
  const Json row = query(sql, params)[0];
  const std::pair<const char*, Json> expected[] = {
      {"integer", 1}, {"integer", 0},  {"null", nullptr},      {"text", "строка"},
      {"real", 1.5},  {"integer", -7}, {"integer", INT64_MAX}, {"real", 18446744073709551615.0},
      {"real", 1.0},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(row["t" + std::to_string(i + 1)], expected[i].first);
    EXPECT_EQ(row["v" + std::to_string(i + 1)], expected[i].second);
  }
  // Objects and arrays have no SQLite type and are refused by both commands with the same text.
  for (const Json& bad : {Json::object(), Json::array({1})}) {
    EXPECT_EQ(fails("db_query", "SELECT ?", Json::array({bad})), "неподдерживаемый тип параметра");
    EXPECT_EQ(fails("db_execute", "INSERT INTO t(v) VALUES (?)", Json::array({bad})),
              "неподдерживаемый тип параметра");
  }
  // The refused INSERTs left the table empty.
  EXPECT_EQ(count(), 0);
}

// Rules on the statement itself: one statement per call, the exact parameter count, db_query only
// for reads, db_execute only for statements that return no rows; SQLite's own errors come back
// after a shared prefix.
TEST_F(SqlBridgeTest, StatementRules) {
  struct Case {
    const char* command;
    const char* sql;
    Json params;
    const char* error; // nullptr: succeeds
  };
  // Trailing semicolons, whitespace and comments after the single statement do not count as a
  // second one. With ?3 in the SQL, SQLite expects three parameters although only two placeholders
  // appear, so two values are refused. A RETURNING clause counts as returning rows.
  const Case cases[] = {
      {"db_query", "INSERT INTO t(v) VALUES (1)", Json::array(),
       "db_query принимает только запросы на чтение"},
      {"db_query", "SELECT 1; SELECT 2", Json::array(),
       "ошибка SQLite: передано несколько SQL-инструкций, допускается одна"},
      {"db_execute", "INSERT INTO t(v) VALUES (1); INSERT INTO t(v) VALUES (2)", Json::array(),
       "ошибка SQLite: передано несколько SQL-инструкций, допускается одна"},
      {"db_query", "SELECT 1 ; -- trailing\n ; /* more */ ;", Json::array(), nullptr},
      {"db_query", "SELECT ?, ?3", Json::array({1, 2}),
       "ошибка SQLite: передано параметров: 2, нужно: 3"},
      {"db_execute", "INSERT INTO t(v) VALUES (?)", Json::array(),
       "ошибка SQLite: передано параметров: 0, нужно: 1"},
      {"db_execute", "SELECT 1", Json::array(),
       "ошибка SQLite: инструкция вернула строки; для запросов используйте db_query"},
      {"db_execute", "INSERT INTO t(v) VALUES ('r') RETURNING id", Json::array(),
       "ошибка SQLite: инструкция вернула строки; для запросов используйте db_query"},
      {"db_execute", "INSERT INTO nope VALUES (1)", Json::array(),
       "ошибка SQLite: no such table: nope"},
      {"db_query", "", Json::array(), "ошибка SQLite: нет SQL-инструкции"},
      {"db_query", "SELEC 1", Json::array(), "ошибка SQLite: near \"SELEC\": syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // host() yields the raw Reply, so success and failure can both be checked in one loop.
    auto r = host(c.command, {{"sql", c.sql}, {"params", c.params}});
    if (c.error == nullptr) {
      EXPECT_TRUE(r.ok()) << r.error();
    } else {
      // ASSERT stops this case before error() is read from a reply that succeeded.
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), c.error);
    }
  }
  EXPECT_EQ(count(), 0) << "rejected statements change nothing";
  EXPECT_EQ(query("SELECT 1 AS one").dump(), R"([{"one":1}])") << "db_query runs the SELECT";
}

// changes counts the rows the statement itself changed, 0 for statements that change none; last_id
// keeps the rowid of the latest insert on the connection, so it stays 3 through the UPDATE, CREATE
// and DELETE.
TEST_F(SqlBridgeTest, ExecuteReportsChangesAndLastId) {
  // The first insert into the empty table gets rowid 1.
  EXPECT_EQ(execute("INSERT INTO t(v) VALUES (?)", {"a"}), (Json{{"changes", 1}, {"last_id", 1}}));
  execute("INSERT INTO t(v) VALUES ('b')");
  execute("INSERT INTO t(v) VALUES ('c')");
  EXPECT_EQ(execute("UPDATE t SET n = 1"), (Json{{"changes", 3}, {"last_id", 3}}));
  EXPECT_EQ(execute("CREATE TABLE u (x)"), (Json{{"changes", 0}, {"last_id", 3}}))
      << "a statement that changed no rows does not repeat the previous count";
  EXPECT_EQ(execute("DELETE FROM t WHERE v = 'zzz'"), (Json{{"changes", 0}, {"last_id", 3}}));
  // The trigger inserts one row into u per updated row of t; those two inserts neither add to
  // changes nor move last_id, which stays 3.
  execute("CREATE TRIGGER tr AFTER UPDATE ON t BEGIN INSERT INTO u VALUES (new.id); END");
  EXPECT_EQ(execute("UPDATE t SET n = 2 WHERE id <= 2"), (Json{{"changes", 2}, {"last_id", 3}}))
      << "rows changed by triggers do not count";
}

// A failing statement undoes the earlier statements of its batch and stops the later ones; a
// successful batch returns one changes/last_id object per statement, in order.
TEST_F(SqlBridgeTest, BatchIsAllOrNothing) {
  // An empty statement list succeeds with an empty result array.
  EXPECT_EQ(host.ok("db_batch", {{"statements", Json::array()}}), Json::array());
  execute("INSERT INTO t(v) VALUES ('taken')");
  const Json failing = Json::array({
      {{"sql", "INSERT INTO t(v) VALUES (?)"}, {"params", {"one"}}},
      {{"sql", "UPDATE t SET n = 5"}, {"params", Json::array()}},
      {{"sql", "INSERT INTO t(v) VALUES (?)"}, {"params", {"taken"}}},
      {{"sql", "INSERT INTO t(v) VALUES ('never')"}, {"params", Json::array()}},
  });
  // The third statement repeats 'taken' and breaks UNIQUE on v, so the first insert and the UPDATE
  // are undone and the fourth never runs.
  EXPECT_EQ(host.err("db_batch", {{"statements", failing}}),
            "ошибка SQLite: UNIQUE constraint failed: t.v");
  // Only the row made outside the batch remains, with n still null.
  EXPECT_EQ(query("SELECT v, n FROM t").dump(), R"([{"n":null,"v":"taken"}])");

  const Json good = Json::array({
      {{"sql", "INSERT INTO t(v) VALUES (?)"}, {"params", {"x"}}},
      {{"sql", "INSERT INTO t(v) VALUES (?)"}, {"params", {"y"}}},
      {{"sql", "UPDATE t SET n = 1"}, {"params", Json::array()}},
  });
  // The rolled-back insert left rowid 2 free again: 'taken' is row 1, so x gets 2 and y 3, and the
  // UPDATE changes all three rows.
  EXPECT_EQ(host.ok("db_batch", {{"statements", good}}),
            Json::parse(R"([{"changes":1,"last_id":2},{"changes":1,"last_id":3},)"
                        R"({"changes":3,"last_id":3}])"));
  // The connection is usable and outside a transaction after a failed batch.
  EXPECT_EQ(
      host.err("db_batch",
               {{"statements", Json::array({{{"sql", "SELECT 1"}, {"params", Json::array()}}})}}),
      "ошибка SQLite: инструкция вернула строки; для запросов используйте db_query");
  // Three changes show the good batch was committed, and a statement after the failed batch runs
  // normally.
  EXPECT_EQ(execute("UPDATE t SET n = 9")["changes"], 3);
}

// What could weaken the encryption, copy the data out of the file or leave a transaction open
// is refused before it runs, through every command, and the vault still opens with its key.
TEST_F(SqlBridgeTest, EncryptionAttachAndTransactionControlAreRefused) {
  // The one text every refused statement gets, whichever command carries it.
  const std::string refused = "ошибка SQLite: инструкция недоступна через мост SQL: настройки "
                              "шифрования, ATTACH/DETACH, VACUUM INTO и управление транзакциями "
                              "выполняет только приложение";
  execute("INSERT INTO t(v) VALUES ('kept')");
  // A path inside the test's temp folder that ATTACH or VACUUM INTO would create if they ran.
  const std::string leak = (host.dir.path() / "leak.db").string();
  const std::vector<std::string> statements = {
      "PRAGMA rekey = 'other'",
      "PRAGMA main.rekey = \"x'0000000000000000000000000000000000000000000000000000000000000000'\"",
      "PRAGMA hexrekey = '00'",
      "PRAGMA key = 'other'",
      "PRAGMA cipher_use_hmac = OFF",
      "pragma CIPHER_PLAINTEXT_HEADER_SIZE = 32",
      "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
      "PRAGMA cipher_compatibility = 3",
      "PRAGMA cipher_page_size = 8192",
      "PRAGMA kdf_iter = 1",
      "ATTACH DATABASE '" + leak + "' AS x KEY ''",
      "ATTACH DATABASE '' AS x",
      "DETACH DATABASE x",
      "VACUUM INTO '" + leak + "'",
      "VACUUM main INTO '" + leak + "'",
      "BEGIN",
      "BEGIN IMMEDIATE",
      "COMMIT",
      "END",
      "ROLLBACK",
      "SAVEPOINT s",
      "RELEASE s",
      "ROLLBACK TO s",
  };
  for (const std::string& sql : statements) {
    SCOPED_TRACE(sql);
    // SQLite already refuses VACUUM as a query and inside the batch's transaction.
    const bool vacuum = sql.starts_with("VACUUM");
    // For VACUUM, db_query is only checked for failing at all, since SQLite's own refusal may come
    // first; db_execute must still give the bridge's text.
    if (vacuum) {
      EXPECT_FALSE(fails("db_query", sql).empty());
      EXPECT_EQ(fails("db_execute", sql), refused);
      continue;
    }
    // Every other statement is refused with the identical text by all three commands.
    EXPECT_EQ(fails("db_query", sql), refused);
    EXPECT_EQ(fails("db_execute", sql), refused);
    EXPECT_EQ(host.err("db_batch",
                       {{"statements", Json::array({{{"sql", sql}, {"params", Json::array()}}})}}),
              refused);
  }
  EXPECT_FALSE(fs::exists(leak)) << "nothing was written outside the vault";

  // The host keeps what it needs: reads of harmless settings, a plain VACUUM, the batch.
  EXPECT_EQ(query("PRAGMA user_version")[0]["user_version"], 25);
  // A plain VACUUM without INTO stays allowed through db_execute.
  execute("VACUUM");
  host.ok("db_batch", {{"statements", Json::array({{{"sql", "INSERT INTO t(v) VALUES ('batch')"},
                                                    {"params", Json::array()}}})}});
  // A write after a refused BEGIN is not left in an open transaction: it survives a reopen.
  execute("INSERT INTO t(v) VALUES ('after')");
  // Closing and reopening drops anything an open transaction held, so the rows listed below were
  // committed.
  host.ok("db_close");
  ASSERT_EQ(host.ok("db_open", {{"googleSub", "bridge"}})["status"], "ok");
  // All three writes of this test are present, in insertion order.
  EXPECT_EQ(query("SELECT v FROM t ORDER BY id").dump(),
            R"([{"v":"kept"},{"v":"batch"},{"v":"after"}])");
}

// A value as large as a legitimate one (a 7 MB file as Base64) passes; one that would take
// gigabytes is refused before it is built.
TEST_F(SqlBridgeTest, ValuesAreBoundedInLength) {
  // Ten MiB plus three characters of Base64-like text, bound as one parameter, is stored whole and
  // its exact length reported back.
  const std::string base64(10 * 1024 * 1024 + 3, 'Q');
  execute("INSERT INTO t(v) VALUES (?)", {base64});
  EXPECT_EQ(query("SELECT length(v) AS n FROM t")[0]["n"], base64.size());
  // Results of a billion and of a hundred million bytes are both refused by SQLite's size limit,
  // so that limit lies between the 10 MiB value above and these sizes.
  EXPECT_EQ(fails("db_query", "SELECT zeroblob(1000000000) AS z"),
            "ошибка SQLite: string or blob too big");
  EXPECT_EQ(fails("db_query", "SELECT length(randomblob(100000000)) AS z"),
            "ошибка SQLite: string or blob too big");
}

// Details callers rely on: params is a required array; parameters are checked before the
// statement is prepared; a refused INSERT … RETURNING leaves no trace, its row id included.
TEST_F(SqlBridgeTest, ContractDetails) {
  // 'first' gets rowid 1.
  execute("INSERT INTO t(v) VALUES ('first')");
  // The refused insert would have taken rowid 2; the next UPDATE still reports last_id 1, so both
  // its row and its rowid were undone.
  EXPECT_EQ(fails("db_execute", "INSERT INTO t(v) VALUES ('undone') RETURNING id"),
            "ошибка SQLite: инструкция вернула строки; для запросов используйте db_query");
  EXPECT_EQ(execute("UPDATE t SET n = 1"), (Json{{"changes", 1}, {"last_id", 1}}));

  // A missing params key and a null params are both refused, even for SQL with no placeholders.
  for (const char* command : {"db_query", "db_execute"}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(host.err(command, {{"sql", "SELECT 1"}}).empty());
    EXPECT_FALSE(host.err(command, {{"sql", "SELECT 1"}, {"params", nullptr}}).empty());
  }
  // The same rule holds for each statement inside a batch.
  for (const Json& statement : {Json{{"sql", "UPDATE t SET n = 2"}},
                                Json{{"sql", "UPDATE t SET n = 2"}, {"params", nullptr}}}) {
    EXPECT_FALSE(host.err("db_batch", {{"statements", Json::array({statement})}}).empty());
  }
  // n is still 1, so neither refused batch ran its UPDATE.
  EXPECT_EQ(query("SELECT n FROM t")[0]["n"], 1);

  // Both SQL strings hold two statements, yet the parameter error is what comes back, not the
  // multi-statement error: parameters are checked before preparing, and the DROP TABLE never runs.
  const Json object_param = Json::array({Json::object({{"a", 1}})});
  EXPECT_EQ(fails("db_execute", "INSERT INTO t(v) VALUES (?); DROP TABLE t", object_param),
            "неподдерживаемый тип параметра");
  EXPECT_EQ(fails("db_query", "SELECT ?; SELECT 2", object_param),
            "неподдерживаемый тип параметра");
}

// run_query builds a JSON value tree while run_query_text writes JSON text as it steps; for each
// query the text must equal the tree dumped compactly, with non-ASCII kept as is and invalid UTF-8
// replaced.
TEST_F(SqlBridgeTest, StreamedRowsMatchTheValueTree) {
  const char* const cases[] = {
      "SELECT NULL AS n, 0 AS z, -1 AS m, 9223372036854775807 AS big, -9223372036854775807 - 1 AS "
      "small, 9007199254740993 AS beyond",
      "SELECT 0.0 AS a, -0.0 AS b, 0.1 AS c, 1e21 AS d, 1e-7 AS e, 1e15 AS f, 1e16 AS g, 1.0 / 3 "
      "AS "
      "h, 100.0 AS i, -2.5 AS j, 5e-324 AS k, 1.7976931348623157e308 AS l, 1e999 AS m, -1e999 AS n",
      "SELECT '' AS a, 'a\"b\\c/d' AS b, char(0, 1, 8, 9, 10, 12, 13, 31, 127) AS c, "
      "'ёжик \xF0\x9F\x98\x80' AS d",
      "SELECT CAST(x'c3' AS TEXT) AS a, CAST(x'41ff42c3' AS TEXT) AS b, CAST(x'eda080' AS TEXT) AS "
      "c, CAST(x'f4908080' AS TEXT) AS d, CAST(x'e28278' AS TEXT) AS e, CAST(x'c0af22' AS TEXT) AS "
      "f",
      "SELECT x'' AS a, x'00ff1A' AS b, zeroblob(3) AS c",
      "SELECT 1 AS b, 2 AS a, 3 AS b, 4 AS \"\", 5 AS \"ключ\", 6 AS \"q\"\"uote\", 7 AS Z, 8 AS "
      "\"a\nb\", 9 AS a",
      "SELECT 1 WHERE 0",
      "SELECT column1 AS v FROM (VALUES (1), (2.5), ('x'), (x'01'), (NULL))",
      "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 50) "
      "SELECT i, i / 3.0 AS r, hex(i) AS h, CAST(x'ff' AS TEXT) || i AS t FROM c",
  };
  // The bridge functions are called directly on the host's connection, bypassing the dispatcher,
  // so the database mutex of the host state is held for the whole loop.
  std::lock_guard lock(host.state->db.mutex);
  sqlite3* db = host.state->db.open->connection.get();
  for (const char* sql : cases) {
    SCOPED_TRACE(sql);
    auto tree = run_query(db, sql, Json::array());
    auto text = run_query_text(db, sql, Json::array());
    ASSERT_TRUE(tree.ok()) << tree.error().text();
    ASSERT_TRUE(text.ok()) << text.error().text();
    // dump(-1, ' ', false, replace) means no indentation, non-ASCII written unescaped, and invalid
    // UTF-8 replaced with U+FFFD.
    EXPECT_EQ(text.value(), tree.value().dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  // Errors must match as well, not only results.
  EXPECT_EQ(run_query_text(db, "SELECT 1; SELECT 2", Json::array()).error().text(),
            run_query(db, "SELECT 1; SELECT 2", Json::array()).error().text());
}

// Without db_open, every bridge command, an empty batch included, fails with the same not-open
// text.
TEST(SqlBridgeClosedTest, EveryCommandNeedsAnOpenDatabase) {
  TestHost host;
  EXPECT_EQ(host.err("db_query", {{"sql", "SELECT 1"}, {"params", Json::array()}}),
            "база данных не открыта");
  EXPECT_EQ(host.err("db_execute", {{"sql", "SELECT 1"}, {"params", Json::array()}}),
            "база данных не открыта");
  EXPECT_EQ(host.err("db_batch", {{"statements", Json::array()}}), "база данных не открыта");
}

} // namespace
} // namespace ombrelune::db
