// Minisign public keys and signatures: parsing and verification. Pure functions, any thread.
//
// A signature file is four lines: an untrusted comment, Base64 of the algorithm ("Ed" signs the
// data itself, "ED" signs its BLAKE2b-512 hash), key id and signature, the trusted comment, and
// Base64 of the global signature over the signature and the trusted comment.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ombrelune::updater::minisign {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

enum class Algorithm { Legacy, Prehashed }; // "Ed", "ED"

struct Signature {
  Algorithm algorithm = Algorithm::Prehashed;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

enum class Verdict { Valid, Malformed, KeyMismatch, BadSignature, BadTrustedComment };

/// Parses the two-line public-key text (comment line, key line) or a lone key line; nullopt iff
/// it is not an Ed25519 minisign key.
std::optional<PublicKey> parse_public_key(std::string_view text);

/// Decodes the build setting: Base64 wrapping the two-line public-key text. nullopt iff empty
/// or not a key.
std::optional<PublicKey> decode_wrapped_public_key(std::string_view base64);

/// Parses the four-line signature text; nullopt iff any line is missing or malformed.
std::optional<Signature> parse_signature(std::string_view text);

/// Checks `data` against the signature text. Valid iff the key ids match, the signature over the
/// data (or its hash) verifies and the trusted comment is the one that was signed.
Verdict verify(const PublicKey& key, std::span<const std::uint8_t> data, std::string_view text);

/// The key id as minisign prints it: 16 upper-case hex digits of the little-endian number.
std::string key_id_hex(const std::array<std::uint8_t, 8>& key_id);

} // namespace ombrelune::updater::minisign
