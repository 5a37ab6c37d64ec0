/*
 * Converts URL IP-address hosts between text and numbers. parse_ipv4 splits on dots, reads each
 * part with parse_ipv4_number and packs the parts into one 32-bit value; ends_in_number only looks
 * at the last label. parse_ipv6 makes one pass through the text with a bounds-checked reader,
 * fills eight 16-bit pieces, and finally moves the pieces written after a "::" to the end. The two
 * append functions write the canonical text for these values, so a parse followed by an append
 * normalises a host. No state is shared between calls.
 */
#include "url/ip_address.h"

#include <cstddef>

namespace corvane::url {

namespace {

// Numbers above this are all equally invalid; parsing saturates here so any
// number of digits is safe.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One IPv4 part: decimal, "0"-prefixed octal or "0x"-prefixed hex. An empty
// part fails; "0x" alone is zero.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int radix = 10;
  // Only a '0' followed by more characters switches the radix, so "0" alone stays decimal zero;
  // "0x" leaves nothing behind, the loop never runs and the value is 0.
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : s) {
    const int d = hex_digit(c);
    // hex_digit accepts a-f whatever the radix, so this radix check is what rejects "09" in octal
    // or "a" in decimal.
    if (d < 0 || d >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    // The value is at most 2^40 before each multiply, so value * 16 + 15 cannot overflow 64 bits;
    // a saturated value is above 2^32 and fails the range checks in parse_ipv4.
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

}  // namespace

bool ends_in_number(std::string_view domain) {
  // Only one trailing dot is dropped: "1.2.." becomes "1.2.", whose empty last label returns
  // false.
  if (!domain.empty() && domain.back() == '.') {
    if (domain.size() == 1) return false;  // a lone "." is one empty label
    domain.remove_suffix(1);
  }
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_digit(c);
  if (all_digits) return true;
  // A bare "0x" counts as well, because the empty rest passes the loop; parse_ipv4_number reads it
  // as zero.
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    for (char c : last.substr(2)) {
      if (hex_digit(c) < 0) return false;
    }
    return true;
  }
  return false;
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  // The size check leaves a lone "." intact, which then splits into two empty parts and fails.
  if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
  std::uint64_t numbers[4];
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    const std::string_view part =
        input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Checked before parsing, so a fifth part fails without writing past numbers[3].
    if (count == 4) return std::nullopt;
    const auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers[count++] = *n;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t last = numbers[count - 1];
  // The last part fills the 5 - count remaining bytes; with count 3 it must be below 2^16, so
  // "1.2.65536" fails.
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

void append_ipv4(std::string& out, std::uint32_t address) {
  for (int i = 3; i >= 0; --i) {
    const unsigned byte = (address >> (8 * i)) & 0xFF;
    char buf[3];
    int len = 0;
    if (byte >= 100) buf[len++] = static_cast<char>('0' + byte / 100);
    if (byte >= 10) buf[len++] = static_cast<char>('0' + byte / 10 % 10);
    buf[len++] = static_cast<char>('0' + byte % 10);
    out.append(buf, static_cast<std::size_t>(len));
    if (i != 0) out.push_back('.');
  }
}

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  const std::size_t n = input.size();
  // at() yields -1 past the end, so the look-aheads below may read beyond the input without
  // separate bounds checks.
  auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };

  // A leading colon must begin "::". piece becomes 1, so piece 0 is a reserved zero, just as the
  // ':' branch below reserves one.
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    ++piece;
    compress = piece;
  }
  while (at(p) != -1) {
    if (piece == 8) return std::nullopt;
    // The first ':' of an inner "::" was already consumed as the previous piece's terminator.
    // Raising piece here reserves at least one zero piece, so eight explicit pieces plus "::" fail
    // on the piece == 8 check.
    if (at(p) == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      ++piece;
      compress = piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && at(p) != -1 && hex_digit(static_cast<char>(at(p))) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_digit(static_cast<char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // Embedded IPv4 tail: fills the last two pieces.
      if (length == 0) return std::nullopt;
      // Rewinds over the digits just read so they are parsed again as the first decimal number;
      // piece must be at most 6 to leave room for the two pieces the tail fills.
      p -= static_cast<std::size_t>(length);
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (at(p) == -1 || !is_digit(static_cast<char>(at(p)))) return std::nullopt;
        while (at(p) != -1 && is_digit(static_cast<char>(at(p)))) {
          const int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;  // no leading zeros
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Each number shifts into the current piece, so 1 then 2 gives 0x0102; after the second
        // and the fourth number the next piece starts.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (at(p) == -1) return std::nullopt;
    } else if (at(p) != -1) {
      return std::nullopt;
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  // Moves the piece - compress pieces written after "::" to the end of the array. For "1::2",
  // pieces 0 and 2 are set, piece is 3 and compress is 2, so one swap moves address[2] to
  // address[7].
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
  // First longest run of at least two zero pieces.
  int compress = -1;
  // Because best starts at 1, only runs of two or more zeros qualify, and the strict > keeps the
  // first of several equal runs.
  int best = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  bool ignore_zero = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // The previous piece already wrote its ':', so one more is enough unless the run starts at
      // piece 0. A run that reaches piece 7 leaves no trailing ':', so "1::" prints as written.
      out.append(i == 0 ? "::" : ":");
      ignore_zero = true;
      continue;
    }
    const unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned d = (v >> shift) & 0xF;
      // Leading zero digits are dropped; shift == 0 still writes one digit, so a zero piece prints
      // as "0".
      if (d != 0 || started || shift == 0) {
        out.push_back(kHex[d]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
}

}  // namespace corvane::url
