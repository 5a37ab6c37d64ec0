// The nineteen sensitivity categories and the matcher that picks the best one
// for a piece of text.
//
// `SENSITIVITY_CATEGORIES` is a fixed, read-only table; its order is part of
// the contract (on equal weight the earlier row wins). A pattern that holds
// one of the separator bytes ".", "/", " " or "-" matches as a plain
// substring; any other pattern matches only as a whole word, bounded by the
// text's ends or by bytes that are not ASCII letters, digits or "_".
//
// `match_category` expects text that the caller has already lower-cased (full
// Unicode lower-casing, see unicode_text.h); it folds no case itself. It is
// pure and allocation-free and may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace corvane {

struct SensitivityCategory {
  std::string_view name;                      // the hit's category and the key of per-category counts
  std::string_view emoji;                     // one emoji, some with U+FE0F
  std::span<const std::string_view> patterns;  // lower case, tested in order
  std::string_view description;               // one sentence; the hit's reason
  uint8_t weight;                             // 5 to 10; decides between rows, the hit's score
};

inline constexpr size_t kSensitivityCategoryCount = 19;

extern const std::array<SensitivityCategory, kSensitivityCategoryCount> SENSITIVITY_CATEGORIES;

// ASCII letters, ASCII digits and "_"; every other byte (0x80 and above
// included) is a word boundary.
constexpr bool is_word_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
}

// One pattern against `text`, on bytes: substring mode when the pattern holds
// a separator byte, else whole-word mode (an empty pattern never matches).
bool pattern_matches(std::string_view pattern, std::string_view text);

// The hitting row of highest weight, the earliest such row on a tie; null when
// no row hits. A row hits when any of its patterns matches.
const SensitivityCategory* match_category(std::string_view lowered_text);

}  // namespace corvane
