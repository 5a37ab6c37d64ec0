/*
 * Turns the scan records into compact JSON text and reads them back from parsed JSON values.
 * Writing goes through put_ helpers that append to one string, with ObjectOut adding the braces,
 * commas and keys. Reading goes through a table of Member entries per record, which read_record
 * drives in either the named (object) form or the positional (array) form. Writer order, table
 * order and struct declaration order are the same, so a written record reads back equal and its
 * positional form lines up. Errors are plain texts carried in Result, and the first one stops the
 * read.
 */
#include "chromium/scan_records_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "lib/json_text.h"

namespace corvane {

using nlohmann::json;

// ======================================================================
// Writing
// ======================================================================

namespace {

// The shortest decimal that reads back to `d` (finite), laid out so that a
// whole number keeps one fractional zero: 3.0, 4.2, 0.001, 1e16, 1.5e-7.
std::string format_f64(double d) {
  char sci[64];
  // Without a precision, scientific to_chars yields the shortest digits that read back to d. For
  // example, 4.2 gives "4.2e+00" and 0.001 gives "1e-03".
  auto res = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
  std::string_view s(sci, static_cast<size_t>(res.ptr - sci));  // "-d.ddde+XX"
  std::string out;
  // The sign is copied as is, so -0.0 comes out as "-0.0".
  if (!s.empty() && s.front() == '-') {
    out += '-';
    s.remove_prefix(1);
  }
  // The digits are collected without the point, then the exponent is parsed with a leading '+'
  // skipped. from_chars takes the '-' and the leading zeros, so "e-07" gives -7.
  size_t e_pos = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e_pos))
    if (c != '.') digits += c;
  int exp10 = 0;
  std::string_view exp_text = s.substr(e_pos + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp10);

  const int n = static_cast<int>(digits.size());
  // Example: 4.2 has digits "42" and exponent 0, so point is 1.
  const int point = exp10 + 1;  // digits before the decimal point
  // Whole numbers with up to 16 integer digits are padded with zeros and given ".0". So 3.0
  // becomes "3.0", and 1e15 becomes a one, fifteen zeros and ".0".
  if (n <= point && point <= 16) {
    out += digits;
    out.append(static_cast<size_t>(point - n), '0');
    out += ".0";
  } else if (0 < point && point <= 16) {
    out += digits.substr(0, static_cast<size_t>(point));
    out += '.';
    out += digits.substr(static_cast<size_t>(point));
  } else if (-5 < point && point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else {
    out += digits.substr(0, 1);
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(point - 1);
  }
  return out;
}

// Appends the members of one object: `key(...)` before each value.
class ObjectOut {
 public:
  // The opening brace is written on construction and the closing one on destruction. Each put_
  // function's object therefore ends when its ObjectOut leaves scope, after the last value has
  // been appended.
  explicit ObjectOut(std::string& out) : out_(out) { out_ += '{'; }
  ~ObjectOut() { out_ += '}'; }
  ObjectOut(const ObjectOut&) = delete;
  ObjectOut& operator=(const ObjectOut&) = delete;

  // Returns the buffer so the caller appends the value right after the colon. The name is copied
  // without any escaping.
  std::string& key(const char* name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

void put_text(std::string& out, const std::string& s) { out += json_quote(s); }
void put_u64(std::string& out, uint64_t v) { out += std::to_string(v); }
void put_bool(std::string& out, bool v) { out += v ? "true" : "false"; }

void put_opt_i64(std::string& out, const std::optional<int64_t>& v) {
  if (v)
    out += std::to_string(*v);
  else
    out += "null";
}

void put_opt_text(std::string& out, const std::optional<std::string>& v) {
  if (v)
    put_text(out, *v);
  else
    out += "null";
}

// A non-finite span cannot be a JSON number, so it is written as null, like an absent one.
void put_opt_f64(std::string& out, const std::optional<double>& v) {
  if (v && std::isfinite(*v))
    out += format_f64(*v);
  else
    out += "null";
}

// Writes the items separated by commas; an empty vector gives "[]".
template <class T, class F>
void put_list(std::string& out, const std::vector<T>& items, F put_one) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    put_one(out, items[i]);
  }
  out += ']';
}

void put_top_site(std::string& out, const TopSite& s) {
  ObjectOut o(out);
  put_text(o.key("host"), s.host);
  put_u64(o.key("visit_count"), s.visit_count);
}

void put_top_tracker(std::string& out, const TopTracker& t) {
  ObjectOut o(out);
  put_text(o.key("host"), t.host);
  put_u64(o.key("cookie_count"), t.cookie_count);
}

void put_recent_visit(std::string& out, const RecentVisit& v) {
  ObjectOut o(out);
  put_text(o.key("url"), v.url);
  put_text(o.key("title"), v.title);
  put_opt_i64(o.key("last_visit_unix"), v.last_visit_unix);
}

void put_recent_search(std::string& out, const RecentSearch& s) {
  ObjectOut o(out);
  put_text(o.key("query"), s.query);
  put_opt_i64(o.key("last_used_unix"), s.last_used_unix);
}

// This key order must match kBrowserScanMembers, because the positional form is read by index.
void put_browser_scan(std::string& out, const BrowserScan& b) {
  ObjectOut o(out);
  put_text(o.key("browser"), b.browser);
  put_bool(o.key("installed"), b.installed);
  put_opt_text(o.key("profile_path"), b.profile_path);
  put_u64(o.key("history_total"), b.history_total);
  put_opt_i64(o.key("history_oldest_unix"), b.history_oldest_unix);
  put_opt_i64(o.key("history_newest_unix"), b.history_newest_unix);
  put_opt_f64(o.key("history_years_span"), b.history_years_span);
  put_list(o.key("top_sites"), b.top_sites, put_top_site);
  put_list(o.key("recent_visits"), b.recent_visits, put_recent_visit);
  put_list(o.key("recent_searches"), b.recent_searches, put_recent_search);
  put_u64(o.key("cookies_total"), b.cookies_total);
  put_u64(o.key("cookies_unique_domains"), b.cookies_unique_domains);
  put_u64(o.key("cookies_third_party_estimate"), b.cookies_third_party_estimate);
  put_list(o.key("top_trackers"), b.top_trackers, put_top_tracker);
  put_u64(o.key("passwords_count"), b.passwords_count);
  put_u64(o.key("autofill_entries"), b.autofill_entries);
  put_list(o.key("warnings"), b.warnings, put_text);
}

void put_multi_scan(std::string& out, const MultiScan& m) {
  ObjectOut o(out);
  put_list(o.key("browsers"), m.browsers, put_browser_scan);
  put_u64(o.key("total_history"), m.total_history);
  put_u64(o.key("total_cookies"), m.total_cookies);
  put_u64(o.key("total_third_party"), m.total_third_party);
  put_u64(o.key("total_passwords"), m.total_passwords);
  put_u64(o.key("total_autofill"), m.total_autofill);
  put_u64(o.key("installed_count"), m.installed_count);
}

// Each public writer starts from an empty string, so its result is exactly one JSON value.
template <class T>
std::string written(void (*put)(std::string&, const T&), const T& record) {
  std::string out;
  put(out, record);
  return out;
}

}  // namespace

std::string write_multi_scan(MultiScan scan) { return written(put_multi_scan, scan); }
std::string write_browser_scan(const BrowserScan& b) { return written(put_browser_scan, b); }
std::string write_top_site(const TopSite& s) { return written(put_top_site, s); }
std::string write_recent_visit(const RecentVisit& v) { return written(put_recent_visit, v); }
std::string write_recent_search(const RecentSearch& s) { return written(put_recent_search, s); }
std::string write_top_tracker(const TopTracker& t) { return written(put_top_tracker, t); }

// ======================================================================
// Reading
// ======================================================================

namespace {

// An error text, or none when the value was taken.
using ReadError = std::optional<std::string>;

// describe_unexpected supplies the description of the offending value; these two builders only
// choose the "invalid type" or "invalid value" wording.
std::string invalid_type(const json& v, const char* expected) {
  return "invalid type: " + describe_unexpected(v) + ", expected " + expected;
}

std::string invalid_value(const json& v, const char* expected) {
  return "invalid value: " + describe_unexpected(v) + ", expected " + expected;
}

// An integer that fits in 64 bits, as the parser stored it: unsigned when
// written without a minus sign, signed otherwise ("-0" is a signed 0).
// Numbers with a fraction or an exponent, or beyond 64 bits, are floats.

ReadError read_u64(const json& v, uint64_t& out) {
  // The parser stores non-negative integers as unsigned, and these are taken whole, up to
  // 18446744073709551615.
  if (v.is_number_unsigned()) {
    out = v.get<uint64_t>();
    return {};
  }
  // Signed integers come from "-0" or from values built in code from signed types. A negative one
  // is an invalid value, not an invalid type.
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < 0) return invalid_value(v, "u64");
    out = static_cast<uint64_t>(i);
    return {};
  }
  // Floats (including integers too large for 64 bits), strings, booleans, null, arrays and objects
  // all fall here.
  return invalid_type(v, "u64");
}

ReadError read_u32(const json& v, uint32_t& out) {
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    // Example: 4294967296 is unsigned but above the 32-bit limit, so it is an invalid value.
    if (u > std::numeric_limits<uint32_t>::max()) return invalid_value(v, "u32");
    out = static_cast<uint32_t>(u);
    return {};
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < 0 || i > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) return invalid_value(v, "u32");
    out = static_cast<uint32_t>(i);
    return {};
  }
  return invalid_type(v, "u32");
}

ReadError read_opt_i64(const json& v, std::optional<int64_t>& out) {
  // null clears the optional, so it reads the same as a missing key.
  if (v.is_null()) {
    out.reset();
    return {};
  }
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    // Unsigned values above the signed maximum are refused. Values below the signed minimum never
    // reach this branch, because the parser stores them as floats.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return invalid_value(v, "i64");
    out = static_cast<int64_t>(u);
    return {};
  }
  if (v.is_number_integer()) {
    out = v.get<int64_t>();
    return {};
  }
  return invalid_type(v, "i64");
}

ReadError read_opt_f64(const json& v, std::optional<double>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  // Integers become the nearest double, so a span sent back as 3 reads equal to 3.0, and
  // 9007199254740993 becomes 9007199254740992.
  if (v.is_number_unsigned()) {
    out = static_cast<double>(v.get<uint64_t>());
    return {};
  }
  if (v.is_number_integer()) {
    out = static_cast<double>(v.get<int64_t>());
    return {};
  }
  if (v.is_number_float()) {
    out = v.get<double>();
    return {};
  }
  return invalid_type(v, "f64");
}

ReadError read_text(const json& v, std::string& out) {
  if (!v.is_string()) return invalid_type(v, "a string");
  out = v.get<std::string>();
  return {};
}

ReadError read_opt_text(const json& v, std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  if (!v.is_string()) return invalid_type(v, "a string");
  out = v.get<std::string>();
  return {};
}

ReadError read_bool(const json& v, bool& out) {
  if (!v.is_boolean()) return invalid_type(v, "a boolean");
  out = v.get<bool>();
  return {};
}

template <class T, class F>
ReadError read_list(const json& v, std::vector<T>& out, F read_one) {
  // Elements are read into a local vector, and out is replaced only when all of them succeed. The
  // first bad element's error is returned unchanged, without its index.
  if (!v.is_array()) return invalid_type(v, "a sequence");
  std::vector<T> items;
  items.reserve(v.size());
  for (const json& e : v) {
    T item{};
    if (ReadError err = read_one(e, item)) return err;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return {};
}

// A list member whose elements are records: each element by its reader.
template <class T>
ReadError read_record_elements(const json& v, std::vector<T>& out, Result<T> (*read_one)(const json&)) {
  // Adapts a Result-returning record reader to the ReadError shape read_list calls, moving out
  // either the record or the error text.
  return read_list(v, out, [read_one](const json& e, T& item) -> ReadError {
    Result<T> r = read_one(e);
    if (!r.ok()) return std::move(r.error());
    item = std::move(r.value());
    return {};
  });
}

// One member of record R: its JSON key, whether it may be absent, and how
// its value is read into the record.
template <class R>
struct Member {
  const char* name;
  // An optional member may be missing from the named form, but the positional form always needs
  // every element.
  bool optional;
  // Reads one JSON value into its field of the record, returning an error text or nothing.
  ReadError (*read)(const json& v, R& out);
};

// The texts that name a record in error messages.
struct RecordName {
  const char* expected;         // "struct MultiScan"
  const char* expected_length;  // "struct MultiScan with 7 elements"
};

template <class R, size_t N>
Result<R> read_record(const json& v, const RecordName& name, const std::array<Member<R>, N>& members) {
  // Fields that are not set keep their defaults, which leaves a missing optional member absent.
  R out{};
  if (v.is_object()) {
    // Marks which members were found, indexed like the members array.
    std::array<bool, N> seen{};
    // The parsed object holds each key once, in ascending byte order.
    for (const auto& [key, value] : v.items()) {
      // The member table is searched linearly. A key that matches no name, with letter case
      // counted, falls through the loop and is skipped whatever its value.
      for (size_t i = 0; i < N; ++i) {
        if (key != members[i].name) continue;
        if (seen[i]) return fail("duplicate field `" + key + "`");
        seen[i] = true;
        // The first failing member's error ends the read, so later keys are not visited.
        if (ReadError err = members[i].read(value, out)) return fail(std::move(*err));
        break;
      }
    }
    // Missing required members are reported only after every present key was read, and the first
    // one in declaration order wins.
    for (size_t i = 0; i < N; ++i)
      if (!seen[i] && !members[i].optional) return fail(std::string("missing field `") + members[i].name + "`");
    return out;
  }
  if (v.is_array()) {
    const size_t len = v.size();
    for (size_t i = 0; i < N; ++i) {
      // Elements are read in order until one is missing. A six-element MultiScan array reads all
      // six, then fails at index 6 with "invalid length 6".
      if (i >= len) return fail("invalid length " + std::to_string(len) + ", expected " + name.expected_length);
      if (ReadError err = members[i].read(v[i], out)) return fail(std::move(*err));
    }
    // An overlong array is refused only after its first N elements read cleanly, so a bad element
    // among them is reported instead.
    if (len > N) return fail("invalid length " + std::to_string(len) + ", expected fewer elements in array");
    return out;
  }
  // Any other JSON kind is a type error that names the record, such as "expected struct TopSite".
  return fail(invalid_type(v, name.expected));
}

// Member readers, one per field; `+[]` turns each lambda into a plain function.
#define CV_MEMBER(R, field, optional, reader) \
  Member<R> { #field, optional, +[](const json& v, R& r) -> ReadError { return reader(v, r.field); } }
// Record lists are always required, and each element is read with the given record reader in
// either form.
#define CV_RECORDS(R, field, element_reader)                                                                 \
  Member<R> {                                                                                                \
    #field, false, +[](const json& v, R& r) -> ReadError { return read_record_elements(v, r.field, element_reader); } \
  }

// Each table lists its members in declaration order, which is also the positional index and the
// writer's key order.
const std::array<Member<TopSite>, 2> kTopSiteMembers = {
    CV_MEMBER(TopSite, host, false, read_text),
    CV_MEMBER(TopSite, visit_count, false, read_u64),
};

const std::array<Member<TopTracker>, 2> kTopTrackerMembers = {
    CV_MEMBER(TopTracker, host, false, read_text),
    CV_MEMBER(TopTracker, cookie_count, false, read_u64),
};

const std::array<Member<RecentVisit>, 3> kRecentVisitMembers = {
    CV_MEMBER(RecentVisit, url, false, read_text),
    CV_MEMBER(RecentVisit, title, false, read_text),
    CV_MEMBER(RecentVisit, last_visit_unix, true, read_opt_i64),
};

const std::array<Member<RecentSearch>, 2> kRecentSearchMembers = {
    CV_MEMBER(RecentSearch, query, false, read_text),
    CV_MEMBER(RecentSearch, last_used_unix, true, read_opt_i64),
};

// Warnings are a plain list of strings, each read with read_text.
ReadError read_warnings(const json& v, std::vector<std::string>& out) { return read_list(v, out, read_text); }

const std::array<Member<BrowserScan>, 17> kBrowserScanMembers = {
    CV_MEMBER(BrowserScan, browser, false, read_text),
    CV_MEMBER(BrowserScan, installed, false, read_bool),
    CV_MEMBER(BrowserScan, profile_path, true, read_opt_text),
    CV_MEMBER(BrowserScan, history_total, false, read_u64),
    CV_MEMBER(BrowserScan, history_oldest_unix, true, read_opt_i64),
    CV_MEMBER(BrowserScan, history_newest_unix, true, read_opt_i64),
    CV_MEMBER(BrowserScan, history_years_span, true, read_opt_f64),
    CV_RECORDS(BrowserScan, top_sites, read_top_site),
    CV_RECORDS(BrowserScan, recent_visits, read_recent_visit),
    CV_RECORDS(BrowserScan, recent_searches, read_recent_search),
    CV_MEMBER(BrowserScan, cookies_total, false, read_u64),
    CV_MEMBER(BrowserScan, cookies_unique_domains, false, read_u64),
    CV_MEMBER(BrowserScan, cookies_third_party_estimate, false, read_u64),
    CV_RECORDS(BrowserScan, top_trackers, read_top_tracker),
    CV_MEMBER(BrowserScan, passwords_count, false, read_u64),
    CV_MEMBER(BrowserScan, autofill_entries, false, read_u64),
    CV_MEMBER(BrowserScan, warnings, false, read_warnings),
};

// installed_count is the one 32-bit member, so it is read with read_u32.
const std::array<Member<MultiScan>, 7> kMultiScanMembers = {
    CV_RECORDS(MultiScan, browsers, read_browser_scan),
    CV_MEMBER(MultiScan, total_history, false, read_u64),
    CV_MEMBER(MultiScan, total_cookies, false, read_u64),
    CV_MEMBER(MultiScan, total_third_party, false, read_u64),
    CV_MEMBER(MultiScan, total_passwords, false, read_u64),
    CV_MEMBER(MultiScan, total_autofill, false, read_u64),
    CV_MEMBER(MultiScan, installed_count, false, read_u32),
};

#undef CV_MEMBER
#undef CV_RECORDS

}  // namespace

Result<MultiScan> read_multi_scan(const json& v) {
  // The count in the length text equals the table's seven members.
  return read_record(v, {"struct MultiScan", "struct MultiScan with 7 elements"}, kMultiScanMembers);
}

Result<BrowserScan> read_browser_scan(const json& v) {
  return read_record(v, {"struct BrowserScan", "struct BrowserScan with 17 elements"}, kBrowserScanMembers);
}

Result<TopSite> read_top_site(const json& v) {
  return read_record(v, {"struct TopSite", "struct TopSite with 2 elements"}, kTopSiteMembers);
}

Result<TopTracker> read_top_tracker(const json& v) {
  return read_record(v, {"struct TopTracker", "struct TopTracker with 2 elements"}, kTopTrackerMembers);
}

Result<RecentVisit> read_recent_visit(const json& v) {
  return read_record(v, {"struct RecentVisit", "struct RecentVisit with 3 elements"}, kRecentVisitMembers);
}

Result<RecentSearch> read_recent_search(const json& v) {
  return read_record(v, {"struct RecentSearch", "struct RecentSearch with 2 elements"}, kRecentSearchMembers);
}

// Anything but an array fails with "expected a sequence"; otherwise the first bad element's error
// is returned.
template <class T>
Result<std::vector<T>> read_record_list(const json& v, Result<T> (*read_one)(const json&)) {
  std::vector<T> out;
  if (ReadError err = read_record_elements(v, out, read_one)) return fail(std::move(*err));
  return out;
}

// The template is defined only in this file, so these five element types are the ones other files
// can use it with.
template Result<std::vector<BrowserScan>> read_record_list(const json&, Result<BrowserScan> (*)(const json&));
template Result<std::vector<TopSite>> read_record_list(const json&, Result<TopSite> (*)(const json&));
template Result<std::vector<TopTracker>> read_record_list(const json&, Result<TopTracker> (*)(const json&));
template Result<std::vector<RecentVisit>> read_record_list(const json&, Result<RecentVisit> (*)(const json&));
template Result<std::vector<RecentSearch>> read_record_list(const json&, Result<RecentSearch> (*)(const json&));

Result<MultiScan, ArgError> read_multi_scan_argument(const json& scan) {
  Result<MultiScan> r = read_multi_scan(scan);
  // The reader's text becomes the ArgError's reason unchanged.
  if (!r.ok()) return fail(ArgError{std::move(r.error())});
  return std::move(r.value());
}

}  // namespace corvane
