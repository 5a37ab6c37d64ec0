/*
 * Answers encode-set membership, percent-encodes and percent-decodes through one 256-entry table
 * built at compile time, which holds one bit per encode set for every byte. Each set's flag is
 * computed from its parent's, so the header's nesting holds by construction. The encoder appends
 * runs of unchanged bytes in one call and passes each byte that needs escaping to the single-byte
 * overload; the decoder also copies runs and replaces each well-formed escape with its byte.
 */
#include "url/percent_encoding.h"

#include <array>
#include <cstdint>

namespace corvane::url {

namespace {

// One bit per set, indexed by byte. Built once at compile time.
enum : std::uint8_t {
  kBitC0 = 1 << 0,
  kBitFragment = 1 << 1,
  kBitQuery = 1 << 2,
  kBitSpecialQuery = 1 << 3,
  kBitPath = 1 << 4,
  kBitUserinfo = 1 << 5,
  kBitComponent = 1 << 6,
  kBitForm = 1 << 7,
};

constexpr bool contains(std::string_view chars, int b) {
  for (char c : chars) {
    if (static_cast<unsigned char>(c) == b) return true;
  }
  return false;
}

constexpr std::array<std::uint8_t, 256> build_table() {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    // b > 0x7E puts DEL and every byte from 0x80 up into the C0 set, and through the nesting into
    // all other sets.
    const bool c0 = b < 0x20 || b > 0x7E;
    const bool fragment = c0 || contains(" \"<>`", b);
    const bool query = c0 || contains(" \"#<>", b);
    const bool special_query = query || b == '\'';
    const bool path = query || contains("?^`{}", b);
    const bool userinfo = path || contains("/:;=@[\\]|", b);
    const bool component = userinfo || contains("$%&+,", b);
    const bool form = component || contains("!'()~", b);
    std::uint8_t bits = 0;
    if (c0) bits |= kBitC0;
    if (fragment) bits |= kBitFragment;
    if (query) bits |= kBitQuery;
    if (special_query) bits |= kBitSpecialQuery;
    if (path) bits |= kBitPath;
    if (userinfo) bits |= kBitUserinfo;
    if (component) bits |= kBitComponent;
    if (form) bits |= kBitForm;
    t[b] = bits;
  }
  return t;
}

constexpr std::array<std::uint8_t, 256> kTable = build_table();

constexpr std::uint8_t bit_of(EncodeSet set) {
  switch (set) {
    case EncodeSet::kC0Control: return kBitC0;
    case EncodeSet::kFragment: return kBitFragment;
    case EncodeSet::kQuery: return kBitQuery;
    case EncodeSet::kSpecialQuery: return kBitSpecialQuery;
    case EncodeSet::kPath: return kBitPath;
    case EncodeSet::kUserinfo: return kBitUserinfo;
    case EncodeSet::kComponent: return kBitComponent;
    case EncodeSet::kFormUrlencoded: return kBitForm;
  }
  // Reached only for a value outside the enumerators, which then falls back to the widest set.
  return kBitForm;
}

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) {
  return (kTable[byte] & bit_of(set)) != 0;
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  const std::uint8_t bit = bit_of(set);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  out.reserve(out.size() + n);
  std::size_t run = 0;  // start of the pending run of bytes kept as they are
  std::size_t i = 0;
  for (;;) {
    // Most bytes need no encoding: skip four at a time, then find the one
    // that stopped the skip (or the end).
    while (i + 4 <= n && ((kTable[b[i]] | kTable[b[i + 1]] | kTable[b[i + 2]] | kTable[b[i + 3]]) & bit) == 0) {
      i += 4;
    }
    while (i < n && (kTable[b[i]] & bit) == 0) ++i;
    if (i == n) break;
    // Flushes the kept run, escapes the stopping byte and restarts the run after it. For "a b" in
    // the path set, "a" is flushed, the space becomes "%20", and the final append adds "b".
    out.append(bytes.substr(run, i - run));
    append_percent_encoded(out, b[i], set);
    run = ++i;
  }
  out.append(bytes.substr(run));
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_percent_decoded(std::string& out, std::string_view bytes) {
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // i + 2 < size ensures both hex digits exist, so a trailing "%4" or "100%" is kept unchanged.
    if (bytes[i] == '%' && i + 2 < bytes.size()) {
      const int hi = hex_value(bytes[i + 1]);
      const int lo = hex_value(bytes[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.append(bytes.substr(run, i - run));
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 3;
        // Scanning resumes after the escape, so the decoded byte is never read again: "%2541"
        // gives "%41".
        run = i;
        continue;
      }
    }
    // A '%' without two hex digits is kept and only one byte is skipped, so in "%%41" the second
    // '%' still starts an escape.
    ++i;
  }
  out.append(bytes.substr(run));
}

std::string percent_decode(std::string_view bytes) {
  std::string out;
  // Decoding never makes the text longer, so reserving the input size covers the output.
  out.reserve(bytes.size());
  append_percent_decoded(out, bytes);
  return out;
}

}  // namespace corvane::url
