// libFuzzer harness for the export reader: header checks, payload length and Meta JSON.
//
// The first input byte picks the mode: even → the rest is a whole file (costs capped so a run
// stays fast); odd → the rest is a payload, sealed with a cheap key derivation so the fuzzer
// reaches the payload and Meta checks behind the tag. Build and run for a bounded time:
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Ihost/src \
//     $(pkg-config --cflags libsodium libargon2 nlohmann_json) \
//     bench/fuzz/export_reader_fuzz.cc host/src/transfer/export_format.cc \
//     host/src/transfer/export_crypto.cc $(pkg-config --libs libsodium libargon2) \
//     -o /tmp/export_reader_fuzz && /tmp/export_reader_fuzz -max_total_time=60 -rss_limit_mb=4096
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "transfer/export_format.h"

using namespace ombrelune::transfer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool sealed = (data[0] & 1) != 0;
  ++data;
  --size;
  if (!sealed) {
    Bytes file(data, data + size);
    if (file.size() >= 20) {
      uint32_t memory = 0, passes = 0;
      std::memcpy(&memory, file.data() + 8, 4);
      std::memcpy(&passes, file.data() + 12, 4);
      if (memory > 1024 || passes > 2) return 0; // valid but slow: not what is being fuzzed
    }
    (void)open_export(std::move(file), "password");
    return 0;
  }
  // Seal the payload exactly as a writer would, then read it back.
  constexpr KdfParams kdf{64, 1, 1};
  Bytes file(kHeaderSize + size + kTagSize);
  const unsigned char magic[8] = {'O', 'M', 'B', 'R', 'E', 'L', 0, 1};
  std::memcpy(file.data(), magic, 8);
  const uint32_t fields[3] = {kdf.memory_kib, kdf.passes, kdf.lanes};
  std::memcpy(file.data() + 8, fields, 12); // little-endian host
  if (size > 0) std::memcpy(file.data() + kHeaderSize, data, size);
  auto key =
      derive_key("password", std::span<const unsigned char, kSaltSize>(file.data() + 20, 16), kdf);
  if (!key) __builtin_trap();
  if (!seal_in_place({file.data() + kHeaderSize, size},
                     std::span<unsigned char, kTagSize>(file.data() + kHeaderSize + size, 16),
                     {file.data(), kHeaderSize},
                     std::span<const unsigned char, kNonceSize>(file.data() + 36, 24),
                     key.value())) {
    __builtin_trap();
  }
  auto opened = open_export(std::move(file), "password");
  if (opened.ok() && opened.value().database().size() + 4 > size) __builtin_trap();
  return 0;
}
