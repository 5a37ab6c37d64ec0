// Arbitrary text through the prompt filter and the prompt cut. The filter
// must agree with its plain form (full lower-casing, one search per pattern).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ai_prompts/prompt_filter.h"
#include "ai_prompts/prompt_filter_reference.h"
#include "platform/env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool accepted = looks_like_prompt(text);
  if (accepted != reference_looks_like_prompt(text)) std::abort();
  if (accepted && size < kMinPromptBytes) std::abort();
  const std::string cut = truncate_prompt(text);
  if (size <= kMaxPromptBytes) {
    if (cut != text) std::abort();
  } else {
    if (cut.size() > kMaxPromptBytes + 3 || !std::string_view(cut).ends_with("\u2026")) std::abort();
    // A cut of valid text stays valid: it never splits a character.
    if (is_valid_utf8(text) && !is_valid_utf8(cut)) std::abort();
  }
  return 0;
}
