/*
 * Builds a ZIP archive in memory holding a README and one CSV per table, then writes it over a
 * chosen path. MemoryZip wraps a libzip archive opened on a growable memory source: open() must
 * come first, add() may then be called any number of times, and finish() closes the archive and
 * copies its bytes out. build_open_export drives it on the caller's connection, and export_open
 * holds DbState::mutex only while the archive is built, so the file is written with the lock
 * released. Failures come back as rejection texts, not exceptions.
 */
#include "transfer/open_export.h"

#include <zip.h>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "db/connection.h"
#include "transfer/csv_table.h"
#include "transfer/transfer_error.h"
#include "util/file_io.h"

namespace ombrelune::transfer {

namespace {

// Every entry gets this fixed date and time, so entry timestamps do not depend on when the export
// ran.
constexpr zip_uint16_t kDosTime1980 = 0;                       // 00:00:00
constexpr zip_uint16_t kDosDate1980 = (0 << 9) | (1 << 5) | 1; // 1980-01-01
// Octal file type and permission bits; add() shifts them into the upper 16 bits of the external
// attributes, where Unix-made ZIP entries keep their mode.
constexpr zip_uint32_t kRegularFile0644 = 0100644;

// Deleters for unique_ptr: a source is released with zip_source_free, and an archive that never
// reached zip_close is dropped with zip_discard, which writes nothing.
struct SourceFree {
  void operator()(zip_source_t* s) const noexcept { zip_source_free(s); }
};
struct ZipDiscard {
  void operator()(zip_t* z) const noexcept { zip_discard(z); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

std::string archive_error(const std::string& detail) {
  return TransferError::archive(detail).text();
}

std::string zip_message(zip_t* z) {
  return zip_error_strerror(zip_get_error(z));
}

// Builds the archive in a growable memory source. Entry texts are owned here until close().
class MemoryZip {
public:
  Result<void, std::string> open() {
    zip_error_t err;
    zip_error_init(&err);
    buffer_.reset(zip_source_buffer_create(nullptr, 0, 0, &err));
    if (!buffer_) {
      std::string m = zip_error_strerror(&err);
      zip_error_fini(&err);
      return make_err(archive_error(m));
    }
    zip_source_keep(buffer_.get()); // survives zip_close so the bytes can be read back
    // ZIP_TRUNCATE starts an empty archive on the fresh buffer.
    zip_.reset(zip_open_from_source(buffer_.get(), ZIP_TRUNCATE, &err));
    if (!zip_) {
      std::string m = zip_error_strerror(&err);
      zip_error_fini(&err);
      zip_source_free(buffer_.get()); // drop the reference the failed open did not take
      return make_err(archive_error(m));
    }
    zip_error_fini(&err);
    return {};
  }

  Result<void, std::string> add(const std::string& name, std::string text) {
    // zip_source_buffer with freep 0 only points at the bytes, and libzip reads them at zip_close,
    // so each text must stay in texts_ until finish().
    const std::string& kept = texts_.emplace_back(std::move(text));
    zip_source_t* src = zip_source_buffer(zip_.get(), kept.data(), kept.size(), 0);
    if (src == nullptr) return make_err(archive_error(zip_message(zip_.get())));
    const zip_int64_t index = zip_file_add(zip_.get(), name.c_str(), src, ZIP_FL_ENC_UTF_8);
    // A failed zip_file_add leaves the source unowned, so it is freed here; on success the archive
    // owns it.
    if (index < 0) {
      zip_source_free(src);
      return make_err(archive_error(zip_message(zip_.get())));
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // Each entry is set explicitly to deflate, the fixed 1980 timestamp and mode 0644 rather than
    // left to libzip's defaults.
    if (zip_set_file_compression(zip_.get(), i, ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_dostime(zip_.get(), i, kDosTime1980, kDosDate1980, 0) != 0 ||
        zip_file_set_external_attributes(zip_.get(), i, 0, ZIP_OPSYS_UNIX,
                                         kRegularFile0644 << 16) != 0) {
      return make_err(archive_error(zip_message(zip_.get())));
    }
    return {};
  }

  // zip_close writes the archive into the kept buffer source; the source is then reopened and read
  // whole, st.size bytes, and a short read counts as failure.
  Result<std::vector<unsigned char>, std::string> finish() {
    if (zip_close(zip_.get()) != 0) return make_err(archive_error(zip_message(zip_.get())));
    (void)zip_.release(); // closed and freed by zip_close
    // The entry texts are no longer needed once zip_close has read them.
    texts_.clear();
    zip_source_t* src = buffer_.get();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(src, &st) != 0 || zip_source_open(src) != 0) {
      return make_err(archive_error(zip_error_strerror(zip_source_error(src))));
    }
    std::vector<unsigned char> out(static_cast<size_t>(st.size));
    const zip_int64_t n = zip_source_read(src, out.data(), out.size());
    zip_source_close(src);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
      return make_err(archive_error("не удалось прочитать собранный архив"));
    }
    return out;
  }

private:
  SourcePtr buffer_;
  ZipPtr zip_;
  std::deque<std::string> texts_; // stable addresses for the entry sources
};

} // namespace

std::string open_export_readme() {
  return "Экспорт Ombrelune в открытом виде.\r\n"
         "Файл НЕ зашифрован: храните его так же бережно, как дневник и выписки.\r\n"
         "Каждая таблица — отдельный CSV (UTF-8, разделитель — запятая).\r\n"
         "Суммы денег — в минимальных единицах валюты (копейки, центы).\r\n"
         "Для переноса на другой компьютер используйте зашифрованный экспорт (.ombrel).\r\n";
}

// The README is added first and the tables after it, so entries appear in the archive in that
// order.
Result<std::vector<unsigned char>, std::string> build_open_export(sqlite3* db) {
  MemoryZip zip;
  if (auto r = zip.open(); !r) return make_err(r.error());
  if (auto r = zip.add("README.txt", open_export_readme()); !r) return make_err(r.error());

  // Table names are gathered, and the statement finalised at the block's end, before any table_csv
  // call runs its own queries on the same connection.
  std::vector<std::string> tables;
  {
    auto stmt = db::prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                "LIKE 'sqlite_%' ORDER BY name");
    if (!stmt) return make_err(stmt.error().text());
    for (;;) {
      const int rc = sqlite3_step(stmt.value().get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return make_err(db::sqlite_error(db).text());
      const auto* name = sqlite3_column_text(stmt.value().get(), 0);
      tables.emplace_back(reinterpret_cast<const char*>(name)); // NOLINT(*-reinterpret-cast)
    }
  }
  for (const std::string& table : tables) {
    auto csv = table_csv(db, table);
    if (!csv) return make_err(csv.error().text());
    if (auto r = zip.add(table + ".csv", std::move(csv).value()); !r) return make_err(r.error());
  }
  return zip.finish();
}

Result<void, std::string> export_open(db::DbState& state, const std::filesystem::path& path) {
  // Optional only because it is filled inside the locked block and used after it.
  std::optional<std::vector<unsigned char>> archive;
  {
    std::lock_guard lock(state.mutex);
    // Without an open database nothing is built or written.
    if (!state.open) return make_err(db::DbError::not_open().text());
    auto built = build_open_export(state.open->connection.get());
    if (!built) return make_err(built.error());
    archive = std::move(built).value();
  }
  // Written beside the target and renamed over it: an earlier export of the same name survives
  // a failure or a crash part-way.
  if (auto w = write_file_in_place_of(path, *archive); !w) {
    return make_err(TransferError::file_system(w.error()).text());
  }
  return {};
}

} // namespace ombrelune::transfer
