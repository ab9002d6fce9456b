#include "damage.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "own_connection.h"

namespace dw::faults {

namespace {

// Every leaf and interior page of the tables and indexes whose table is not spared; the schema's
// own pages are not listed in it, so they are never among them.
Result<std::vector<DamagedPage>> candidate_pages(OwnConnection& db) {
  std::vector<DamagedPage> pages;
  DW_CHECK(db.each(
      "SELECT d.name, d.pageno, m.type = 'index', d.pagetype = 'leaf', m.tbl_name "
      "FROM dbstat d JOIN sqlite_schema m ON m.name = d.name "
      "WHERE d.pagetype IN ('leaf', 'internal') ORDER BY d.name, d.path",
      [&pages](const OwnConnection::Row& row) {
        if (std::find(std::begin(kSparedTables), std::end(kSparedTables), row[4].value_or("")) !=
            std::end(kSparedTables)) {
          return;
        }
        pages.push_back(
            {row[0].value_or(""), std::stoll(row[1].value_or("0")), row[2] == "1", row[3] == "1"});
      }));
  return pages;
}

const DamagedPage* any_of(const std::vector<const DamagedPage*>& pages, std::mt19937_64& rng) {
  return pages.empty() ? nullptr
                       : pages[std::uniform_int_distribution<size_t>(0, pages.size() - 1)(rng)];
}

// In every table and index that spans several pages, one page zeroed, so that every full scan of
// a large one meets damage (a leaf mostly, now and then an interior page), and another leaf
// scrambled, which SQLite may or may not notice. Besides, the only page of two small ones.
std::vector<DamagedPage> choose(const std::vector<DamagedPage>& candidates, std::mt19937_64& rng) {
  std::map<std::string, std::vector<const DamagedPage*>> by_btree;
  for (const DamagedPage& p : candidates) by_btree[p.btree].push_back(&p);
  std::vector<DamagedPage> chosen;
  std::vector<const DamagedPage*> small;
  for (const auto& [btree, pages] : by_btree) {
    if (pages.size() == 1) {
      small.push_back(pages.front());
      continue;
    }
    std::vector<const DamagedPage*> leaves, interior;
    for (const DamagedPage* p : pages) (p->leaf ? leaves : interior).push_back(p);
    const DamagedPage* zeroed =
        std::bernoulli_distribution(0.25)(rng) ? any_of(interior, rng) : any_of(leaves, rng);
    if (!zeroed) zeroed = any_of(pages, rng);
    chosen.push_back(*zeroed);
    chosen.back().zeroed = true;
    std::erase(leaves, zeroed);
    if (const DamagedPage* scrambled = any_of(leaves, rng)) chosen.push_back(*scrambled);
  }
  std::shuffle(small.begin(), small.end(), rng);
  for (size_t i = 0; i < 2 && i < small.size(); ++i) {
    chosen.push_back(*small[i]);
    chosen.back().zeroed = std::bernoulli_distribution(0.5)(rng);
  }
  return chosen;
}

}  // namespace

Result<void> add_history(const std::filesystem::path& file, DateTime end, int count) {
  OwnConnection db(file);
  DW_CHECK(db.each("BEGIN"));
  DW_CHECK(
      db.each("INSERT OR IGNORE INTO apps (app_id, process_name, display_name) "
              "VALUES ('history.code', 'code', 'Code')"));
  const DateTime first = end.plus_seconds(-10 * int64_t{count});
  for (int64_t i = 0; i < count; ++i) {
    DW_CHECK(
        db.each("INSERT INTO activity_events (id, ts_start, ts_end, app_id) "
                "VALUES (?1, ?2, ?3, 'history.code')",
                {fmt::format("history-{}", i), to_stored_text(first.plus_seconds(10 * i)),
                 to_stored_text(first.plus_seconds(10 * i + 10))}));
  }
  return db.each("COMMIT");
}

Result<std::vector<DamagedPage>> damage_pages(const std::filesystem::path& file,
                                              std::mt19937_64& rng) {
  std::vector<DamagedPage> chosen;
  int64_t page_size = 0;
  {
    OwnConnection db(file);
    bool busy = true;
    DW_CHECK(db.each("PRAGMA wal_checkpoint(TRUNCATE)",
                     [&busy](const OwnConnection::Row& row) { busy = row[0] != "0"; }));
    if (busy) return Error{"wal_checkpoint: the file is busy"};
    DW_CHECK(db.each("PRAGMA page_size", [&page_size](const OwnConnection::Row& row) {
      page_size = std::stoll(row[0].value_or("0"));
    }));
    DW_TRY(auto candidates, candidate_pages(db));
    chosen = choose(candidates, rng);
  }
  // Written past SQLite, once its connection is closed: nothing of it caches the pages.
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  for (const DamagedPage& p : chosen) {
    const int64_t at = (p.page - 1) * page_size;
    if (p.zeroed) {
      out.seekp(at);
      out.put('\0');
      continue;
    }
    // The cell pointers follow the page header: 8 bytes on a leaf, 12 on an interior page.
    out.seekp(at + (p.leaf ? 8 : 12));
    for (int i = 0; i < 8; ++i) out.put(static_cast<char>(rng() & 0xff));
  }
  out.flush();
  if (!out) return Error{"cannot write " + file.string()};
  return chosen;
}

std::string describe(const std::vector<DamagedPage>& pages) {
  std::string text;
  for (const DamagedPage& p : pages) {
    text += fmt::format("{}{} {} page {} ({})", text.empty() ? "" : ", ", p.btree,
                        p.leaf ? "leaf" : "interior", p.page,
                        p.zeroed ? "type byte zeroed" : "cell pointers scrambled");
  }
  return text;
}

Result<std::string> make_damaged_copy(const std::filesystem::path& from,
                                      const std::filesystem::path& to, DateTime history_end,
                                      std::mt19937_64& rng, const std::filesystem::path& kept) {
  std::error_code ec;
  std::filesystem::create_directories(to, ec);
  for (const char* name : {"dayweaver.db", "dayweaver.db-wal"}) {
    if (!ec && std::filesystem::exists(from / name)) {
      std::filesystem::copy_file(from / name, to / name, ec);
    }
  }
  if (ec) return Error{"cannot copy the database: " + ec.message()};
  const std::filesystem::path file = to / "dayweaver.db";
  DW_CHECK(add_history(file, history_end, kHistoryEvents));
  DW_TRY(auto pages, damage_pages(file, rng));
  std::filesystem::copy_file(file, kept, ec);
  return describe(pages);
}

Result<std::string> read_setting(const std::filesystem::path& file, std::string_view key) {
  OwnConnection db(file, SQLITE_OPEN_READONLY);
  std::string value;
  DW_CHECK(db.each("SELECT value FROM settings WHERE key = ?1", {std::string(key)},
                   [&value](const OwnConnection::Row& row) { value = row[0].value_or(""); }));
  return value;
}

bool tells_of_damage(std::string_view error) {
  return error.find("malformed") != std::string_view::npos ||
         error.find("not a database") != std::string_view::npos ||
         error.find("corrupt") != std::string_view::npos;
}

}  // namespace dw::faults
