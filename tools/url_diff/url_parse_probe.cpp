// url-parse-probe: reads one URL per input line and prints, per line, one
// JSON object with the parsed components ({"failure":true} when parsing
// fails). With --hex every input line is the hex encoding of the URL bytes,
// so that inputs may hold newlines, NUL or ill-formed UTF-8.
// Used by the differential test against another URL implementation.

#include <cstdio>
#include <string>
#include <string_view>

#include "url/form_urlencoded.h"
#include "url/url.h"

namespace {

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20 || c == 0x7F) {
      out.append("\\u00");
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
}

// The comma rule depends on out holding only "{" (size 1) before the first field, so every later
// field is preceded by a comma.
void field(std::string& out, const char* name, std::string_view value) {
  if (out.size() > 1) out.push_back(',');
  append_json_string(out, name);
  out.push_back(':');
  append_json_string(out, value);
}

// Clears out first, so a false return can leave partial bytes behind. Empty hex gives an empty
// string and true.
bool decode_hex(std::string_view hex, std::string& out) {
  out.clear();
  if (hex.size() % 2 != 0) return false;
  auto val = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = val(hex[i]);
    const int lo = val(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // For example, "4a" gives 4 * 16 + 10 = 74, the byte 'J'.
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Only argv[1] is checked, and any other argument is ignored.
  const bool hex = argc > 1 && std::string_view(argv[1]) == "--hex";
  std::string line;
  std::string input;
  std::string out;
  corvane::url::Url url;
  int ch;
  bool more = true;
  while (more) {
    line.clear();
    while ((ch = std::getchar()) != EOF && ch != '\n') line.push_back(static_cast<char>(ch));
    if (ch == EOF) {
      more = false;
      // A last line without a trailing newline is still parsed. An empty remainder after the final
      // newline prints nothing.
      if (line.empty()) break;
    }
    if (hex) {
      // A bad hex line ends the program with status 2, and no later lines are processed.
      if (!decode_hex(line, input)) return 2;
    } else {
      input = line;
    }
    out.clear();
    out.push_back('{');
    if (!corvane::url::parse_into(input, url)) {
      out.append("\"failure\":true");
    } else {
      namespace u = corvane::url;
      field(out, "href", u::href(url));
      field(out, "protocol", u::protocol(url));
      field(out, "username", url.username);
      field(out, "password", url.password);
      field(out, "host", u::host_port(url));
      field(out, "hostname", u::hostname(url));
      // An absent port is printed as an empty string.
      field(out, "port", url.port ? std::to_string(*url.port) : std::string());
      field(out, "pathname", u::pathname(url));
      field(out, "search", u::search(url));
      field(out, "hash", u::hash(url));
      out.append(",\"params\":[");
      bool first = true;
      // An absent query is treated as empty. Each name/value pair is written as a two-element JSON
      // array.
      u::for_each_form_pair(url.query.value_or(std::string()), [&](const std::string& n, const std::string& v) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back('[');
        append_json_string(out, n);
        out.push_back(',');
        append_json_string(out, v);
        out.push_back(']');
        return true;
      });
      out.push_back(']');
    }
    out.append("}\n");
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return 0;
}
