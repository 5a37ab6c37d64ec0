/*
 * Turns one history row into a category hit: a raw address is screened against the skip list,
 * parsed into reusable scratch storage, and, on a known engine's results page, its search terms
 * are pulled from the query. Host, path, terms and a useful title are lower-cased into
 * scratch.text for match_category, and a hit record then copies the row's strings and the
 * category's fields. The host view handed back points into the scratch, so the record must be
 * built before the scratch serves another row.
 */
#include "sensitivity/url_classifier.h"

#include "sensitivity/search_engines.h"
#include "sensitivity/site_key.h"
#include "sensitivity/unicode_text.h"
#include "url/form_urlencoded.h"

namespace corvane {

namespace {

bool skipped(std::string_view url) {
  // No prefix in SKIPPED_URL_PREFIXES starts with 'h', so an address beginning with it can skip
  // the scan without changing the result.
  if (url.empty() || url[0] == 'h') return false;  // most addresses: http and https
  for (std::string_view prefix : SKIPPED_URL_PREFIXES)
    if (url.starts_with(prefix)) return true;
  return false;
}

// The title adds to the text only when it says something the address does not.
std::string_view title_part(std::string_view title, std::string_view url) {
  if (title.starts_with("http://") || title.starts_with("https://")) return {};
  if (title == url || is_blank(title)) return {};
  return title;
}

}  // namespace

std::optional<std::string> search_query_of_url(const url::Url& parsed, std::string_view param) {
  std::optional<std::string> found;
  url::for_each_form_pair(parsed.query ? std::string_view(*parsed.query) : std::string_view{},
                          [&](const std::string& name, const std::string& value) {
                            // Returning false after the first match stops the walk, so in
                            // "q=first&q=second" the later pair cannot overwrite "first".
                            if (name != param) return true;
                            found = value;
                            return false;
                          });
  return found;
}

std::string text_to_match(std::string_view host, std::string_view path, std::string_view terms,
                          std::string_view url, std::string_view title) {
  std::string_view titled = title_part(title, url);
  std::string text;
  text.reserve(host.size() + path.size() + terms.size() + titled.size() + 3);
  text.append(host).append(1, ' ').append(path).append(1, ' ').append(terms).append(1, ' ').append(titled);
  return text;
}

const SensitivityCategory* classify_url_category(std::string_view url, std::string_view title, UrlScratch& scratch,
                                                 std::string_view& host) {
  if (skipped(url)) return nullptr;
  url::Url& parsed = scratch.parsed;
  if (!url::parse_into(url, parsed)) return nullptr;
  // The view points into scratch.parsed and becomes the caller's host; it is set before matching,
  // hit or not.
  host = strip_www(parsed.host ? std::string_view(*parsed.host) : std::string_view{});
  const std::string& path = parsed.path;

  const SearchEngine* engine = is_search_results_page(find_search_engine(host), host, path);
  std::optional<std::string> terms;
  if (engine) terms = normalize_search_query(search_query_of_url(parsed, engine->query_param));

  // Lower-casing the four parts one by one equals lower-casing the joined
  // text: the blank between them is neither cased nor case-ignorable, so no
  // context-dependent mapping (final sigma) looks across it.
  std::string& text = scratch.text;
  text.clear();
  append_lower_case_full(text, host);
  text.push_back(' ');
  append_lower_case_full(text, path);
  text.push_back(' ');
  if (terms) append_lower_case_full(text, *terms);
  text.push_back(' ');
  // title_part compares the title with the raw url string, not the parsed form.
  append_lower_case_full(text, title_part(title, url));
  return match_category(text);
}

SensitiveHit make_sensitive_hit(std::string_view url, std::string_view title, std::string_view host,
                                std::string_view browser, const SensitivityCategory& category) {
  // The nullopt fills last_visit_unix; the category's weight becomes the score and its description
  // the reason.
  return SensitiveHit{std::string(url),
                      std::string(title),
                      std::string(host),
                      std::nullopt,
                      std::string(browser),
                      std::string(category.name),
                      std::string(category.emoji),
                      category.weight,
                      std::string(category.description)};
}

std::optional<SensitiveHit> classify_url(std::string_view url, std::string_view title, std::string_view browser,
                                         UrlScratch& scratch) {
  std::string_view host;
  const SensitivityCategory* category = classify_url_category(url, title, scratch, host);
  if (!category) return std::nullopt;
  return make_sensitive_hit(url, title, host, browser, *category);
}

std::optional<SensitiveHit> classify_url(std::string_view url, std::string_view title, std::string_view browser) {
  UrlScratch scratch;
  return classify_url(url, title, browser, scratch);
}

}  // namespace corvane
