// Arbitrary bytes as a Local Storage file. The site read from the raw bytes,
// whole or fed in pieces, must be the site that the file's lower-cased text
// form gives.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ai_prompts/ai_sites.h"
#include "platform/utf8.h"
#include "sensitivity/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const AiSite* expected = ai_site_for_local_storage(lower_case_full(lossy_text(bytes)));
  if (ai_site_for_local_storage_file(bytes) != expected) std::abort();
  LocalStorageSiteCount count;
  const size_t step = 1 + (size ? data[size - 1] : 0);
  for (size_t at = 0; at < size; at += step) count.feed(bytes.substr(at, step), false);
  count.feed({}, true);
  if (count.site() != expected) std::abort();
  return 0;
}
