/*
 * Parses minisign key and signature texts and checks signatures with libsodium's Ed25519 and
 * BLAKE2b. Both parsers split the text into lines, drop trailing blank lines, decode the Base64
 * payloads and check their exact byte lengths and algorithm tag before copying fields into fixed
 * arrays. verify() parses the signature text itself, so callers pass only the key, the data and
 * the raw text.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ombrelune::updater::minisign {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

bool sodium_ready() {
  // sodium_init runs once, on the first call from any thread; a failed init makes verify report
  // BadSignature.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  // The text length bounds the decoded length; with no ignore set and no end pointer, whitespace
  // or trailing junk fails the whole decode.
  std::vector<std::uint8_t> out(text.size());
  std::size_t len = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // A trailing newline adds no empty last line, because the loop stops once the text is used up;
  // blank lines in the middle are kept, so line counts stay exact.
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

template <std::size_t N> void copy_into(std::array<std::uint8_t, N>& to, const std::uint8_t* from) {
  std::copy(from, from + N, to.begin());
}

bool ed25519_ok(const std::uint8_t* sig, const std::uint8_t* msg, std::size_t len,
                const PublicKey& key) {
  return crypto_sign_verify_detached(sig, msg, len, key.key.data()) == 0;
}

} // namespace

std::optional<PublicKey> parse_public_key(std::string_view text) {
  auto lines = split_lines(text);
  while (!lines.empty() && trim(lines.back()).empty())
    lines.pop_back();
  if (lines.empty() || lines.size() > 2) return std::nullopt;
  if (lines.size() == 2 && !lines[0].starts_with(kUntrusted)) return std::nullopt;
  auto raw = base64_decode(trim(lines.back()));
  // A key decodes to 42 bytes: the "Ed" tag, an 8-byte key id at offset 2 and the 32-byte Ed25519
  // key at offset 10.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  PublicKey key;
  copy_into(key.key_id, raw->data() + 2);
  copy_into(key.key, raw->data() + 10);
  return key;
}

std::optional<PublicKey> decode_wrapped_public_key(std::string_view base64) {
  auto text = base64_decode(trim(base64));
  if (!text || text->empty()) return std::nullopt;
  return parse_public_key(
      std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

std::optional<Signature> parse_signature(std::string_view text) {
  auto lines = split_lines(text);
  while (!lines.empty() && trim(lines.back()).empty())
    lines.pop_back();
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return std::nullopt;
  }
  auto sig = base64_decode(trim(lines[1]));
  auto global = base64_decode(trim(lines[3]));
  // The signature line decodes to 74 bytes: a 2-byte algorithm tag, the 8-byte key id at offset 2
  // and the 64-byte signature at offset 10; the global signature is 64 bytes alone.
  if (!sig || sig->size() != 74 || !global || global->size() != 64) return std::nullopt;
  Signature s;
  if ((*sig)[0] != 'E') return std::nullopt;
  if ((*sig)[1] == 'd') {
    s.algorithm = Algorithm::Legacy;
  } else if ((*sig)[1] == 'D') {
    s.algorithm = Algorithm::Prehashed;
  } else {
    return std::nullopt;
  }
  copy_into(s.key_id, sig->data() + 2);
  copy_into(s.signature, sig->data() + 10);
  // The trusted comment is kept without its prefix, since that bare text is what the global
  // signature covers.
  s.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  copy_into(s.global_signature, global->data());
  return s;
}

Verdict verify(const PublicKey& key, std::span<const std::uint8_t> data, std::string_view text) {
  if (!sodium_ready()) return Verdict::BadSignature;
  auto sig = parse_signature(text);
  if (!sig) return Verdict::Malformed;
  if (sig->key_id != key.key_id) return Verdict::KeyMismatch;
  if (sig->algorithm == Algorithm::Prehashed) {
    // BLAKE2b with libsodium's largest 64-byte output and no key; the Ed25519 check then runs over
    // these 64 bytes instead of the data.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
    if (!ed25519_ok(sig->signature.data(), hash.data(), hash.size(), key)) {
      return Verdict::BadSignature;
    }
  } else if (!ed25519_ok(sig->signature.data(), data.data(), data.size(), key)) {
    return Verdict::BadSignature;
  }
  // The global signature covers the 64 signature bytes followed directly by the trusted comment,
  // with no separator.
  std::vector<std::uint8_t> global(sig->signature.begin(), sig->signature.end());
  global.insert(global.end(), sig->trusted_comment.begin(), sig->trusted_comment.end());
  if (!ed25519_ok(sig->global_signature.data(), global.data(), global.size(), key)) {
    return Verdict::BadTrustedComment;
  }
  return Verdict::Valid;
}

std::string key_id_hex(const std::array<std::uint8_t, 8>& key_id) {
  std::string out;
  char buf[3];
  // Walks the bytes from last to first, e.g. 01 02 03 04 05 06 07 08 prints "0807060504030201".
  for (auto it = key_id.rbegin(); it != key_id.rend(); ++it) {
    std::snprintf(buf, sizeof buf, "%02X", *it);
    out += buf;
  }
  return out;
}

} // namespace ombrelune::updater::minisign
