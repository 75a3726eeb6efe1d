/*
 * Decodes Base64 text with libsodium and writes the result over a chosen path, rejecting input
 * that does not decode to its very end.
 */
#include "transfer/saved_file.h"

#include <sodium.h>

#include <vector>

#include "transfer/transfer_error.h"
#include "util/file_io.h"

namespace ombrelune::transfer {

Result<void, std::string> save_base64_file(const std::filesystem::path& path,
                                           std::string_view base64) {
  if (sodium_init() < 0) return make_err(TransferError::crypto().text());
  // Room for three bytes per four characters plus three spare: 8 characters give 9, and ignored
  // line breaks or padding only make the output shorter.
  std::vector<unsigned char> bytes(base64.size() / 4 * 3 + 3);
  std::size_t len = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), base64.data(), base64.size(), "\r\n", &len,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != base64.data() + base64.size()) {
    return make_err(TransferError::file_system("содержимое файла повреждено").text());
  }
  bytes.resize(len);
  if (auto w = write_file_in_place_of(path, bytes); !w) {
    return make_err(TransferError::file_system(std::move(w).error()).text());
  }
  return {};
}

} // namespace ombrelune::transfer
