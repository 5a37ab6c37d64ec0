// libFuzzer target for the URL parser.
//
// Any input must parse without a crash or sanitizer report. When it parses,
// the serialisation must be ASCII, must parse again, and the second parse must
// serialise to the same text with the same components (the parser's output
// is a fixed point). The query's form pairs must decode to well-formed UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/form_urlencoded.h"
#include "url/url.h"
#include "url/utf8.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace u = corvane::url;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  u::for_each_form_pair(input, [](const std::string& name, const std::string& value) {
    check(u::is_valid_utf8(name) && u::is_valid_utf8(value));
    return true;
  });

  const auto first = u::parse(input);
  if (!first) return 0;
  const std::string href = u::href(*first);
  for (char c : href) check(static_cast<unsigned char>(c) < 0x80);

  const auto second = u::parse(href);
  check(second.has_value());
  check(u::href(*second) == href);
  check(*second == *first);
  return 0;
}
