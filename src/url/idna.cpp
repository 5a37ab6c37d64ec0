#include "url/idna.h"

#include <unicode/uidna.h>
#include <unicode/utypes.h>

#include <climits>
#include <cstdint>

#include "platform/utf8.h"

namespace corvane::url {

namespace {

// Errors that only the checks the URL host rules turn off would report:
// DNS lengths and empty labels (VerifyDnsLength) and hyphen placement
// (CheckHyphens). ICU always runs them, so their bits are ignored.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// The UTS #46 instance is immutable once opened and safe to share between
// threads; it is opened on first use and lives for the program's lifetime.
const UIDNA* uts46() {
  static const UIDNA* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                             UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    UIDNA* idna = uidna_openUTS46(options, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return instance;
}

// With hyphen checks off, a Punycode label must still not decode to a label
// that itself starts with "xn--" (ICU 72 predates that rule). Only domains
// with an "xn--" label in their ASCII form can break it.
bool decodes_to_ace_label(const UIDNA* idna, const std::string& ascii) {
  std::string unicode(ascii.size() * 4 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t len = uidna_nameToUnicodeUTF8(idna, ascii.data(), static_cast<int32_t>(ascii.size()),
                                              unicode.data(), static_cast<int32_t>(unicode.size()), &info,
                                              &status);
  if (U_FAILURE(status)) return true;
  unicode.resize(static_cast<std::size_t>(len));
  return has_ace_label(unicode);
}

std::optional<std::string> icu_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46();
  if (idna == nullptr || domain.size() > static_cast<std::size_t>(INT32_MAX / 16)) return std::nullopt;
  std::string out;
  out.resize(domain.size() * 2 + 64);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t len = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                               out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.resize(static_cast<std::size_t>(len));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(len));
    if (has_ace_label(out) && decodes_to_ace_label(idna, out)) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

}  // namespace

bool has_ace_label(std::string_view domain) {
  std::size_t start = 0;
  while (start <= domain.size()) {
    if (domain.size() - start >= 4 && (domain[start] == 'x' || domain[start] == 'X') &&
        (domain[start + 1] == 'n' || domain[start + 1] == 'N') && domain[start + 2] == '-' &&
        domain[start + 3] == '-') {
      return true;
    }
    const std::size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return false;
}

bool is_forbidden_host_byte(unsigned char b) {
  switch (b) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_byte(unsigned char b) {
  return b <= 0x1F || b == '%' || b == 0x7F || is_forbidden_host_byte(b);
}

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  std::optional<std::string> result;
  if (is_ascii(domain) && !has_ace_label(domain)) {
    // UTS #46 maps ASCII upper case to lower case and keeps every other ASCII
    // code point when STD3 rules are off, so this is the whole mapping.
    result.emplace(domain);
    for (char& c : *result) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  } else {
    result = icu_to_ascii(domain);
    if (!result) return std::nullopt;
  }
  if (result->empty()) return std::nullopt;
  for (char c : *result) {
    if (is_forbidden_domain_byte(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return result;
}

}  // namespace corvane::url
