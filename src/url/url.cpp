#include "url/url.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "url/host.h"
#include "url/idna.h"
#include "url/ip_address.h"
#include "url/percent_encoding.h"
#include "platform/utf8.h"

namespace corvane::url {

namespace {

constexpr int kEof = -1;

enum class State {
  kSchemeStart,
  kScheme,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kPathOrAuthority,
  kAuthority,
  kHost,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
char to_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// "." or "%2e" (any case).
bool is_single_dot(std::string_view s) { return s == "." || iequals(s, "%2e"); }

// ".." with either dot possibly written "%2e" (any case).
bool is_double_dot(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// A letter followed by ":" or "|" ("C:" or "C|").
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

void reset(Url& url) {
  url.scheme.clear();
  url.username.clear();
  url.password.clear();
  url.host.reset();
  url.port.reset();
  url.path.clear();
  url.query.reset();
  url.fragment.reset();
  url.opaque_path = false;
}

// The parsing state machine over pre-processed input (well-formed UTF-8,
// trimmed, no tabs or newlines). Works on bytes: every byte outside ASCII is
// percent-encoded in every component, and every delimiter is ASCII, so the
// result equals a parse over code points.
class Parser {
 public:
  Parser(std::string_view in, Url& url) : in_(in), url_(url) {}

  bool run() {
    State state = State::kSchemeStart;
    for (;;) {
      const int c = at(p_);
      switch (state) {
        case State::kSchemeStart:
          if (!is_alpha(c)) return false;  // no scheme and no base URL
          url_.scheme.push_back(to_lower(c));
          state = State::kScheme;
          break;

        case State::kScheme:
          if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
            url_.scheme.push_back(to_lower(c));
          } else if (c == ':') {
            special_ = is_special_scheme(url_.scheme);
            file_ = url_.scheme == "file";
            if (file_) {
              state = State::kFile;
            } else if (special_) {
              state = State::kSpecialAuthoritySlashes;
            } else if (at(p_ + 1) == '/') {
              state = State::kPathOrAuthority;
              ++p_;
            } else {
              url_.opaque_path = true;
              state = State::kOpaquePath;
            }
          } else {
            return false;  // not a scheme: a relative reference
          }
          break;

        case State::kSpecialAuthoritySlashes:
          state = State::kSpecialAuthorityIgnoreSlashes;
          if (c == '/' && at(p_ + 1) == '/') {
            ++p_;
          } else {
            --p_;
          }
          break;

        case State::kSpecialAuthorityIgnoreSlashes:
          if (c != '/' && c != '\\') {
            state = State::kAuthority;
            buffer_start_ = p_;
            --p_;
          }
          break;

        case State::kPathOrAuthority:
          if (c == '/') {
            state = State::kAuthority;
            buffer_start_ = p_ + 1;
          } else {
            state = State::kPath;
            --p_;
          }
          break;

        case State::kAuthority:
          if (c == '@') {
            add_credentials(buffer());
            at_sign_seen_ = true;
            buffer_start_ = p_ + 1;
          } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
            if (at_sign_seen_ && p_ == buffer_start_) return false;  // credentials but no host
            p_ = buffer_start_ - 1;
            state = State::kHost;
          }
          break;

        case State::kHost:
          if (c == ':' && !inside_brackets_) {
            if (p_ == buffer_start_) return false;
            if (!set_host(buffer())) return false;
            state = State::kPort;
            buffer_start_ = p_ + 1;
          } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
            if (special_ && p_ == buffer_start_) return false;
            if (!set_host(buffer())) return false;
            state = State::kPathStart;
            --p_;
          } else if (c == '[') {
            inside_brackets_ = true;
          } else if (c == ']') {
            inside_brackets_ = false;
          }
          break;

        case State::kPort:
          if (is_digit(c)) {
            // Digits are collected in the input; the value is read at the end.
          } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
            if (!set_port(buffer())) return false;
            state = State::kPathStart;
            --p_;
          } else {
            return false;
          }
          break;

        case State::kFile:
          url_.host.emplace();
          if (c == '/' || c == '\\') {
            state = State::kFileSlash;
          } else {
            state = State::kPath;
            --p_;
          }
          break;

        case State::kFileSlash:
          if (c == '/' || c == '\\') {
            state = State::kFileHost;
            buffer_start_ = p_ + 1;
          } else {
            state = State::kPath;
            --p_;
          }
          break;

        case State::kFileHost:
          if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
            const std::string_view host_text = buffer();
            --p_;
            if (is_windows_drive_letter(host_text)) {
              // "file://C:/x": the drive letter is the first path segment.
              open_segment();
              url_.path.append(host_text);
              state = State::kPath;
            } else if (host_text.empty()) {
              url_.host.emplace();
              state = State::kPathStart;
            } else {
              if (!set_host(host_text)) return false;
              if (*url_.host == "localhost") url_.host->clear();
              state = State::kPathStart;
            }
          }
          break;

        case State::kPathStart:
          if (special_) {
            state = State::kPath;
            if (c != '/' && c != '\\') --p_;
          } else if (c == '?') {
            url_.query.emplace();
            state = State::kQuery;
          } else if (c == '#') {
            url_.fragment.emplace();
            state = State::kFragment;
          } else if (c != kEof) {
            state = State::kPath;
            if (c != '/') --p_;
          }
          break;

        case State::kPath:
          if (c == kEof || ends_segment(static_cast<char>(c))) {
            close_segment(c == '/' || (special_ && c == '\\'));
            if (c == '?') {
              url_.query.emplace();
              state = State::kQuery;
            } else if (c == '#') {
              url_.fragment.emplace();
              state = State::kFragment;
            }
          } else {
            // Encode the rest of the segment in one go.
            if (segment_start_ == kNoSegment) open_segment();
            const std::size_t begin = static_cast<std::size_t>(p_);
            std::size_t end = begin + 1;
            while (end < in_.size() && !ends_segment(in_[end])) ++end;
            append_percent_encoded(url_.path, in_.substr(begin, end - begin), EncodeSet::kPath);
            p_ = static_cast<std::ptrdiff_t>(end) - 1;
          }
          break;

        case State::kOpaquePath:
          if (c == '?') {
            url_.query.emplace();
            state = State::kQuery;
          } else if (c == '#') {
            url_.fragment.emplace();
            state = State::kFragment;
          } else if (c == ' ') {
            // A space right before "?" or "#" is encoded so that the path
            // keeps it when query or fragment are later dropped.
            const int next = at(p_ + 1);
            url_.path.append(next == '?' || next == '#' ? "%20" : " ");
          } else if (c != kEof) {
            append_percent_encoded(url_.path, static_cast<unsigned char>(c), EncodeSet::kC0Control);
          }
          break;

        case State::kQuery: {
          // The query runs to the first "#" or the end.
          const std::size_t begin = static_cast<std::size_t>(p_);
          std::size_t end = in_.find('#', begin);
          if (end == std::string_view::npos) end = in_.size();
          append_percent_encoded(*url_.query, in_.substr(begin, end - begin),
                                 special_ ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
          p_ = static_cast<std::ptrdiff_t>(end);
          if (end < in_.size()) {
            url_.fragment.emplace();
            state = State::kFragment;
          }
          break;
        }

        case State::kFragment: {
          const std::size_t begin = static_cast<std::size_t>(p_);
          if (begin < in_.size()) {
            append_percent_encoded(*url_.fragment, in_.substr(begin), EncodeSet::kFragment);
          }
          p_ = static_cast<std::ptrdiff_t>(in_.size());
          break;
        }
      }
      if (p_ >= static_cast<std::ptrdiff_t>(in_.size())) break;
      ++p_;
    }
    return true;
  }

 private:
  static constexpr std::size_t kNoSegment = static_cast<std::size_t>(-1);

  bool ends_segment(char c) const {
    return c == '/' || c == '?' || c == '#' || (special_ && c == '\\');
  }

  int at(std::ptrdiff_t i) const {
    return i >= 0 && static_cast<std::size_t>(i) < in_.size() ? static_cast<unsigned char>(in_[i]) : kEof;
  }

  // The input from the start of the current buffer up to the pointer.
  std::string_view buffer() const {
    return in_.substr(static_cast<std::size_t>(buffer_start_),
                      static_cast<std::size_t>(p_ - buffer_start_));
  }

  void add_credentials(std::string_view text) {
    // An "@" seen earlier belongs to the credentials.
    if (at_sign_seen_) (password_token_seen_ ? url_.password : url_.username).append("%40");
    for (char ch : text) {
      if (ch == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_percent_encoded(password_token_seen_ ? url_.password : url_.username,
                             static_cast<unsigned char>(ch), EncodeSet::kUserinfo);
    }
  }

  bool set_host(std::string_view text) {
    auto host = parse_host(text, !special_);
    if (!host) return false;
    url_.host = std::move(host);
    return true;
  }

  bool set_port(std::string_view digits) {
    if (digits.empty()) return true;
    std::uint32_t value = 0;
    for (char d : digits) {
      value = value * 10 + static_cast<std::uint32_t>(d - '0');
      if (value > 65535) return false;
    }
    const auto port = static_cast<std::uint16_t>(value);
    if (default_port(url_.scheme) == port) {
      url_.port.reset();
    } else {
      url_.port = port;
    }
    return true;
  }

  void open_segment() {
    segment_start_ = url_.path.size();
    url_.path.push_back('/');
  }

  // Ends the current segment (possibly empty) at a "/", "?", "#" or the end,
  // resolving "." and ".." segments.
  void close_segment(bool at_slash) {
    if (segment_start_ == kNoSegment) open_segment();
    const std::size_t start = segment_start_;
    segment_start_ = kNoSegment;
    const std::string_view segment = std::string_view(url_.path).substr(start + 1);
    if (is_double_dot(segment)) {
      url_.path.resize(start);
      shorten_path();
      if (!at_slash) url_.path.push_back('/');
    } else if (is_single_dot(segment)) {
      url_.path.resize(start);
      if (!at_slash) url_.path.push_back('/');
    } else if (file_ && start == 0 && is_windows_drive_letter(segment)) {
      url_.path[start + 2] = ':';
    }
  }

  // Removes the last segment, except a lone drive letter of a file: URL.
  void shorten_path() {
    std::string& path = url_.path;
    if (file_ && path.size() == 3 && is_alpha(static_cast<unsigned char>(path[1])) && path[2] == ':') return;
    if (path.empty()) return;
    path.resize(path.rfind('/'));
  }

  std::string_view in_;
  Url& url_;
  std::ptrdiff_t p_ = 0;
  std::ptrdiff_t buffer_start_ = 0;
  std::size_t segment_start_ = kNoSegment;
  bool special_ = false;
  bool file_ = false;
  bool at_sign_seen_ = false;
  bool password_token_seen_ = false;
  bool inside_brackets_ = false;
};

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

enum class HostByte : std::uint8_t { kOther, kPlain, kUpper };

// Letters, digits, ".", "-" and "_": host bytes that the domain mapping
// only lower-cases.
constexpr std::array<HostByte, 256> build_host_bytes() {
  std::array<HostByte, 256> t{};
  for (int b = 0; b < 256; ++b) {
    if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' || b == '-' || b == '_') {
      t[b] = HostByte::kPlain;
    } else if (b >= 'A' && b <= 'Z') {
      t[b] = HostByte::kUpper;
    }
  }
  return t;
}
constexpr std::array<HostByte, 256> kHostBytes = build_host_bytes();

// The fast path for the addresses a browser history is mostly made of:
// "http(s)://host[:port][/path][?query][#fragment]" (also ws, wss, ftp) with
// a lower-case scheme, no credentials, an ASCII host of letters, digits, "-",
// "." and "_" that has no "xn--" label and does not end in a number, and a
// path without "\" or "." / ".." segments. For such input every state of the
// general parser reduces to: host lower-cased (all of the domain mapping for
// these bytes), path, query and fragment each percent-encoded in one piece
// ("/" is in no encode set, so encoding the segments one by one gives the
// same bytes). Anything else returns false before the result is complete,
// and the caller runs the general parser, which also gives every failure.
class SimpleSpecialParser {
 public:
  SimpleSpecialParser(std::string_view in, Url& url) : in_(in), url_(url) {}

  bool run() {
    std::uint16_t default_port_value = 0;
    std::size_t p = 0;
    if (!take_scheme(default_port_value, p)) return false;

    // Host: simple host bytes up to ":", "/", "?", "#" or the end (any other
    // byte, "\" and "@" among them, sends the input to the general parser).
    std::size_t end = p;
    bool upper = false;
    while (end < in_.size()) {
      const HostByte kind = kHostBytes[static_cast<unsigned char>(in_[end])];
      if (kind == HostByte::kOther) break;
      upper |= kind == HostByte::kUpper;
      ++end;
    }
    if (!take_host(in_.substr(p, end - p), upper)) return false;
    if (end < in_.size() && in_[end] == ':') {
      const std::size_t digits = ++end;
      while (end < in_.size() && is_digit(in_[end])) ++end;
      if (!take_port(in_.substr(digits, end - digits), default_port_value)) return false;
    } else {
      url_.port.reset();
    }
    if (end < in_.size() && in_[end] != '/' && in_[end] != '?' && in_[end] != '#') return false;

    // Path: "/" alone when the authority is followed by "?", "#" or nothing.
    p = end;
    std::size_t fragment_start = in_.find('#', p);
    if (fragment_start == std::string_view::npos) fragment_start = in_.size();
    const std::size_t path_end = std::min(in_.find('?', p), fragment_start);
    if (!take_path(in_.substr(p, path_end - p))) return false;
    p = path_end;

    if (p < in_.size() && in_[p] == '?') {
      const std::size_t query_end = fragment_start;
      engage(url_.query);
      append_percent_encoded(*url_.query, in_.substr(p + 1, query_end - p - 1), EncodeSet::kSpecialQuery);
      p = query_end;
    } else {
      url_.query.reset();
    }
    if (p < in_.size()) {  // in_[p] == '#'
      engage(url_.fragment);
      append_percent_encoded(*url_.fragment, in_.substr(p + 1), EncodeSet::kFragment);
    } else {
      url_.fragment.reset();
    }
    url_.username.clear();
    url_.password.clear();
    url_.opaque_path = false;
    return true;
  }

 private:
  // Empties an optional string, keeping its storage when it has one.
  static void engage(std::optional<std::string>& s) {
    if (s) {
      s->clear();
    } else {
      s.emplace();
    }
  }

  // A lower-case special scheme other than file, then "://" and a byte
  // that is not another slash.
  bool take_scheme(std::uint16_t& default_port_value, std::size_t& p) {
    const std::size_t colon = in_.find(':');
    if (colon == std::string_view::npos || colon > 5) return false;
    const std::string_view scheme = in_.substr(0, colon);
    if (scheme == "https" || scheme == "wss") {
      default_port_value = 443;
    } else if (scheme == "http" || scheme == "ws") {
      default_port_value = 80;
    } else if (scheme == "ftp") {
      default_port_value = 21;
    } else {
      return false;
    }
    if (in_.size() < colon + 4 || in_[colon + 1] != '/' || in_[colon + 2] != '/' || in_[colon + 3] == '/' ||
        in_[colon + 3] == '\\') {
      return false;
    }
    url_.scheme.assign(scheme);
    p = colon + 3;
    return true;
  }

  // `text` holds only simple host bytes, upper-case letters among them when
  // `upper`.
  bool take_host(std::string_view text, bool upper) {
    if (text.empty() || has_ace_label(text) || ends_in_number(text)) return false;
    engage(url_.host);
    std::string& host = *url_.host;
    host.assign(text);
    if (upper) {
      for (char& c : host) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
    }
    return true;
  }

  // `digits` holds only digits; an empty port is no port.
  bool take_port(std::string_view digits, std::uint16_t default_port_value) {
    std::uint32_t value = 0;
    for (char d : digits) {
      value = value * 10 + static_cast<std::uint32_t>(d - '0');
      if (value > 65535) return false;
    }
    if (digits.empty() || value == default_port_value) {
      url_.port.reset();
    } else {
      url_.port = static_cast<std::uint16_t>(value);
    }
    return true;
  }

  // `text` is empty or starts with "/" and holds no "?" or "#".
  bool take_path(std::string_view text) {
    url_.path.clear();
    if (text.empty()) {
      url_.path.push_back('/');
      return true;
    }
    if (text.find('\\') != std::string_view::npos) return false;
    // A segment that starts with "." or "%2e" may be a dot segment.
    for (std::size_t slash = 0; slash != std::string_view::npos; slash = text.find('/', slash + 1)) {
      const std::string_view rest = text.substr(slash + 1);
      if (!rest.empty() &&
          (rest[0] == '.' || (rest.size() >= 3 && rest[0] == '%' && rest[1] == '2' && (rest[2] | 0x20) == 'e'))) {
        return false;
      }
    }
    append_percent_encoded(url_.path, text, EncodeSet::kPath);
    return true;
  }

  std::string_view in_;
  Url& url_;
};

// False when every byte of `s` is in 0x20..0x7F, eight bytes at a time; the
// common case needs no UTF-8 repair and holds no tab or newline. May be true
// for such input too (then only the exact checks are run for nothing).
bool may_have_control_or_non_ascii(std::string_view s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  std::size_t i = 0;
  std::uint64_t flags = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    // High bit of a byte set when it is >= 0x80, or (Mycroft's test) when a
    // byte is below 0x20.
    flags |= w | ((w - kOnes * 0x20) & ~w);
  }
  bool tail = false;
  for (; i < s.size(); ++i) tail |= static_cast<unsigned char>(s[i]) < 0x20 || static_cast<unsigned char>(s[i]) >= 0x80;
  return tail || (flags & kHighs) != 0;
}

bool has_non_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool has_tab_or_newline(std::string_view s) {
  for (char c : s) {
    if (c == '\t' || c == '\n' || c == '\r') return true;
  }
  return false;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

bool parse_into(std::string_view input, Url& out) {
  std::string repaired;
  std::string cleaned;
  if (may_have_control_or_non_ascii(input)) {
    if (has_non_ascii(input) && !is_valid_utf8(input)) {
      append_utf8_repaired(repaired, input);
      input = repaired;
    }
    while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
    if (has_tab_or_newline(input)) {
      cleaned.reserve(input.size());
      for (char c : input) {
        if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
      }
      input = cleaned;
    }
  } else {
    while (!input.empty() && input.front() == ' ') input.remove_prefix(1);
    while (!input.empty() && input.back() == ' ') input.remove_suffix(1);
  }
  if (SimpleSpecialParser(input, out).run()) return true;
  reset(out);
  return Parser(input, out).run();
}

std::optional<Url> parse(std::string_view input) {
  Url url;
  if (!parse_into(input, url)) return std::nullopt;
  return url;
}

void append_href(std::string& out, const Url& url) {
  out.append(url.scheme);
  out.push_back(':');
  if (url.host) {
    out.append("//");
    if (!url.username.empty() || !url.password.empty()) {
      out.append(url.username);
      if (!url.password.empty()) {
        out.push_back(':');
        out.append(url.password);
      }
      out.push_back('@');
    }
    out.append(*url.host);
    if (url.port) {
      out.push_back(':');
      out.append(std::to_string(*url.port));
    }
  } else if (!url.opaque_path && url.path.size() > 1 && url.path[0] == '/' && url.path[1] == '/') {
    out.append("/.");
  }
  out.append(url.path);
  if (url.query) {
    out.push_back('?');
    out.append(*url.query);
  }
  if (url.fragment) {
    out.push_back('#');
    out.append(*url.fragment);
  }
}

std::string href(const Url& url) {
  std::string out;
  append_href(out, url);
  return out;
}

std::string protocol(const Url& url) { return url.scheme + ":"; }

std::string hostname(const Url& url) { return url.host.value_or(std::string()); }

std::string host_port(const Url& url) {
  std::string out = url.host.value_or(std::string());
  if (url.host && url.port) {
    out.push_back(':');
    out.append(std::to_string(*url.port));
  }
  return out;
}

std::string pathname(const Url& url) { return url.path; }

std::string search(const Url& url) {
  if (!url.query || url.query->empty()) return std::string();
  return "?" + *url.query;
}

std::string hash(const Url& url) {
  if (!url.fragment || url.fragment->empty()) return std::string();
  return "#" + *url.fragment;
}

}  // namespace corvane::url
