/*
 * Decodes form-urlencoded names and values. Plus signs become spaces in scratch, the
 * percent-escapes then decode into out, and only when out is ill-formed UTF-8 is it repaired into
 * scratch and swapped back. parse_form_urlencoded collects each pair from for_each_form_pair.
 */
#include "url/form_urlencoded.h"

#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace corvane::url {

void form_urlencoded_decode_into(std::string& out, std::string& scratch, std::string_view piece) {
  out.clear();
  scratch.clear();
  // "+" becomes a space before decoding, so "%2B" still decodes to "+".
  std::size_t run = 0;
  // Copies whole runs between plus signs: "a+b" appends "a", a space, then "b".
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != '+') continue;
    scratch.append(piece.substr(run, i - run));
    scratch.push_back(' ');
    run = i + 1;
  }
  scratch.append(piece.substr(run));
  append_percent_decoded(out, scratch);
  if (!is_valid_utf8(out)) {
    scratch.clear();
    append_utf8_repaired(scratch, out);
    // The swap keeps both buffers' storage for the next piece.
    out.swap(scratch);
  }
}

std::string form_urlencoded_decode(std::string_view piece) {
  std::string out;
  std::string scratch;
  form_urlencoded_decode_into(out, scratch, piece);
  return out;
}

std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view input) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for_each_form_pair(input, [&](const std::string& name, const std::string& value) {
    pairs.emplace_back(name, value);
    return true;
  });
  return pairs;
}

}  // namespace corvane::url
