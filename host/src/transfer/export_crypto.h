// Argon2id key derivation and XChaCha20-Poly1305 sealing for export files.
//
// Stateless and safe to call from any thread. Keys live on the caller's stack; callers wipe
// them with wipe() when done.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "transfer/transfer_error.h"
#include "util/result.h"

namespace ombrelune::transfer {

using SecretKey = std::array<unsigned char, 32>;
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kNonceSize = 24;
inline constexpr size_t kTagSize = 16;

struct KdfParams {
  uint32_t memory_kib;
  uint32_t passes;
  uint32_t lanes;
};

/// What every export is written with: 64 MiB, 3 passes, 1 lane.
inline constexpr KdfParams kWriteKdf{65536, 3, 1};

/// Argon2id, version 0x13, 32-byte output, no secret or associated data. Fails with crypto()
/// iff Argon2 refuses the parameters (time cost 0, memory below 8 KiB per lane, …) or cannot
/// allocate.
Result<SecretKey, TransferError> derive_key(std::string_view password,
                                            std::span<const unsigned char, kSaltSize> salt,
                                            const KdfParams& params);

/// Fills `out` from the operating system's random source.
void random_bytes(std::span<unsigned char> out);

/// Encrypts `text` in place and writes its tag; `ad` is authenticated but not encrypted.
Result<void, TransferError> seal_in_place(std::span<unsigned char> text,
                                          std::span<unsigned char, kTagSize> tag,
                                          std::span<const unsigned char> ad,
                                          std::span<const unsigned char, kNonceSize> nonce,
                                          const SecretKey& key);

/// Verifies `tag` over `ad` and `text`, then decrypts `text` in place. Returns false (and leaves
/// `text` unchanged) iff the tag does not verify.
bool open_in_place(std::span<unsigned char> text, std::span<const unsigned char, kTagSize> tag,
                   std::span<const unsigned char> ad,
                   std::span<const unsigned char, kNonceSize> nonce, const SecretKey& key);

/// Overwrites secret bytes so the compiler cannot drop the store.
void wipe(std::span<unsigned char> secret);

} // namespace ombrelune::transfer
