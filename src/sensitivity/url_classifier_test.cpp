// Classification of one history row.
#include "sensitivity/url_classifier.h"

#include "sensitivity/unicode_text.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The browser is fixed since it only ends up in the hit; "(none)" lets misses sit in the same
// string tables as category names.
std::string category_of(std::string_view url, std::string_view title = "") {
  std::optional<SensitiveHit> hit = classify_url(url, title, "Chrome");
  return hit ? hit->category : "(none)";
}

TEST(ClassifyUrl, SkipListAndParseFailures) {
  struct Case {
    std::string_view url, title, want;
  };
  const Case cases[] = {
      {"chrome://history", "rehab", "(none)"},
      {"about:blank", "rehab", "(none)"},
      {"file:///home/rehab.html", "", "(none)"},
      {"javascript:rehab()", "", "(none)"},
      {"data:text/html,rehab", "", "(none)"},
      {"blob:https://x.com/rehab", "", "(none)"},
      {"view-source:https://rehab.org/", "", "(none)"},
      {"CHROME://rehab", "", "Drugs / substance"},  // the skip list is case-sensitive
      {"/relative/rehab", "rehab", "(none)"},       // not an absolute address
      {"rehab", "rehab", "(none)"},
      {"http://", "rehab", "(none)"},
      {"https://exa mple.com/", "rehab", "(none)"},
      {"", "rehab", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(category_of(c.url, c.title), c.want) << c.url;
}

TEST(ClassifyUrl, SearchTermsOfResultsPages) {
  struct Case {
    std::string_view url, want;
  };
  const Case cases[] = {
      {"https://www.google.com/search?q=Rehab+Centers", "Drugs / substance"},
      {"https://www.google.com/?q=rehab", "Drugs / substance"},
      {"https://www.google.com/search?hl=en&q=rehab&q=poker", "Drugs / substance"},  // the first pair counts
      {"https://www.google.com/search?q=%72ehab", "Drugs / substance"},               // percent-decoded
      {"https://www.google.com/searchbyimage?q=rehab", "(none)"},
      {"https://www.google.com/maps?q=rehab", "(none)"},
      {"https://search.brave.com/searchbyimage?q=rehab", "Drugs / substance"},
      {"https://www.youtube.com/results?search_query=rehab", "Drugs / substance"},
      {"https://m.youtube.com/results?search_query=rehab", "(none)"},
      {"https://www.bing.com/search?q=green+card", "Immigration"},
      {"https://duckduckgo.com/html/?q=poker", "Gambling"},
      {"https://search.yahoo.com/search?p=tax+return", "Tax / IRS"},
      {"https://search.yahoo.com/search?q=tax+return", "(none)"},  // Yahoo's parameter is "p"
      {"https://www.amazon.com/s?k=pregnancy+test", "Pregnancy / fertility"},
      {"https://www.reddit.com/search/?q=is+it+normal+to", "Embarrassing searches"},
      {"https://x.com/search?q=mspy", "Surveillance / suspicion"},
      {"https://twitter.com/search?q=mspy", "Surveillance / suspicion"},
      {"https://www.google.com/search?q=https://rehab.example", "(none)"},  // an address, not a search
      {"https://www.google.com/search?q=+WWW.rehab.example", "(none)"},
      {"https://www.google.com/search?q=rehab.example", "Drugs / substance"},
      {"https://example.com/search?q=rehab", "(none)"},  // not a known engine
  };
  for (const Case& c : cases) EXPECT_EQ(category_of(c.url), c.want) << c.url;
}

TEST(ClassifyUrl, TitleRules) {
  struct Case {
    std::string_view url, title, want;
  };
  // The query of a non-engine address never reaches the text, so in the ftp rows only the title
  // can match: equal to the address it is dropped, and one trailing blank keeps it. In the
  // LinkedIn rows host and path are joined by a blank, so a pattern spanning "linkedin.com/jobs"
  // only meets it in the title.
  const Case cases[] = {
      {"https://example.com/", "Rehab near me", "Drugs / substance"},
      {"https://example.com/", "https://example.com/ rehab", "(none)"},
      {"https://example.com/", "http://rehab", "(none)"},
      {"https://example.com/", "HTTP://rehab", "Drugs / substance"},  // the prefix test is case-sensitive
      {"https://example.com/", " http://rehab", "Drugs / substance"},  // tested on the untrimmed title
      {"ftp://example.com/?rehab", "ftp://example.com/?rehab", "(none)"},  // the address itself
      {"ftp://example.com/?rehab", "ftp://example.com/?rehab ", "Drugs / substance"},
      {"https://example.com/", " \t\xC2\xA0", "(none)"},
      {"https://example.com/", "\xC3\x89TAT REHAB", "Drugs / substance"},  // full lower-casing
      {"https://www.linkedin.com/jobs/view/1", "", "(none)"},  // host and path never join
      {"https://example.com/", "LinkedIn.com/jobs", "Job search"},
  };
  for (const Case& c : cases) EXPECT_EQ(category_of(c.url, c.title), c.want) << c.url << " | " << c.title;
}

TEST(ClassifyUrl, HitFields) {
  std::optional<SensitiveHit> hit = classify_url("https://www.www.Tinder.com/app?x=1", "", "Brave");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->url, "https://www.www.Tinder.com/app?x=1");
  EXPECT_EQ(hit->title, "");
  EXPECT_EQ(hit->host, "tinder.com");
  EXPECT_EQ(hit->last_visit_unix, std::nullopt);
  EXPECT_EQ(hit->browser, "Brave");
  EXPECT_EQ(hit->category, "Dating");
  EXPECT_EQ(hit->emoji, "\xF0\x9F\x92\x98");
  EXPECT_EQ(hit->score, 7);
  EXPECT_EQ(hit->reason, "Dating apps / relationship advice.");

  // A title that adds nothing to the text is still the hit's title.
  hit = classify_url("https://pornhub.com/", "https://pornhub.com/", "Chrome");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->title, "https://pornhub.com/");
  EXPECT_EQ(hit->category, "Adult content");
}

TEST(ClassifyUrl, AddressWithoutHost) {
  // A mailto address parses without a host, so host is empty and the text begins with a blank
  // followed by the path.
  std::optional<SensitiveHit> hit = classify_url("mailto:rehab@example.org", "", "Firefox");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->host, "");
  EXPECT_EQ(hit->category, "Drugs / substance");
  EXPECT_EQ(text_to_match("", "rehab@example.org", "", "mailto:rehab@example.org", ""), " rehab@example.org  ");
}

TEST(TextToMatch, FourPartsThreeBlanks) {
  EXPECT_EQ(text_to_match("google.com", "/search", "Rehab Centers", "u", "Title"),
            "google.com /search Rehab Centers Title");
  // Here the title equals the url, so it drops, and the empty terms and title leave two blanks in
  // a row at the end.
  EXPECT_EQ(text_to_match("h", "/", "", "u", "u"), "h /  ");
  EXPECT_EQ(text_to_match("h", "/", "   ", "u", "  "), "h /     ");  // blank terms stay, blank title drops
}

TEST(SearchQueryOfUrl, FirstPairDecoded) {
  struct Case {
    std::string_view url, param;
    std::optional<std::string> want;
  };
  const std::optional<std::string> none;
  // Names are decoded before the byte-wise comparison, so "%71" matches "q" but "Q" does not; a
  // bare "q" gives an empty value, "%FF" decodes to the UTF-8 replacement character, and the
  // fragment is not part of the query.
  const Case cases[] = {
      {"https://a.com/?q=a+b%20c", "q", "a b c"},
      {"https://a.com/?x=1&q=first&q=second", "q", "first"},
      {"https://a.com/?q=", "q", ""},
      {"https://a.com/?q", "q", ""},
      {"https://a.com/?&&q=x", "q", "x"},
      {"https://a.com/?%71=x", "q", "x"},  // names are decoded too
      {"https://a.com/?Q=x", "q", none},
      {"https://a.com/", "q", none},
      {"https://a.com/?q=%FF", "q", "\xEF\xBF\xBD"},
      {"https://a.com/?q=x#q=y", "q", "x"},
  };
  for (const Case& c : cases) {
    std::optional<url::Url> u = url::parse(c.url);
    ASSERT_TRUE(u) << c.url;
    EXPECT_EQ(search_query_of_url(*u, c.param), c.want) << c.url;
  }
}

TEST(ClassifyUrl, ScratchReuseGivesTheSameAnswers) {
  UrlScratch scratch;
  // The rows mix a hit with user, port and fragment, an address with no host, a parse failure and
  // a second hit, so anything one call left in the scratch would show up in the next.
  const std::string_view urls[] = {"https://user:pw@www.google.com:8080/search?q=rehab#f", "mailto:x", "not a url",
                                   "https://tinder.com/"};
  for (std::string_view u : urls) {
    std::optional<SensitiveHit> fresh = classify_url(u, "", "Chrome");
    EXPECT_EQ(classify_url(u, "", "Chrome", scratch), fresh) << u;
  }
}

TEST(ClassifyUrl, LowerCasingByPartsEqualsLowerCasingTheWholeText) {
  // Final sigma depends on its neighbours; the blanks between the parts keep
  // each part's context its own.
  const std::string_view titles[] = {"\xCE\xA3", "\xCE\x9F\xCE\xA3", "\xCE\xA3\xCE\x9F", "A\xCE\xA3.",
                                     "'\xCE\xA3'", "\xC4\xB0I", "x\xCC\x81\xCE\xA3"};
  const std::string_view urls[] = {"https://www.google.com/search?q=%CE%9F%CE%A3", "https://xn--nxa.example/%CE%A3",
                                   "mailto:%CE%A3"};
  UrlScratch scratch;
  for (std::string_view u : urls) {
    std::optional<url::Url> parsed = url::parse(u);
    ASSERT_TRUE(parsed) << u;
    for (std::string_view t : titles) {
      // The category is ignored; host is assigned once parsing succeeds, hit or not, and views
      // scratch.parsed, which stays valid until the next call.
      std::string_view host;
      (void)classify_url_category(u, t, scratch, host);
      std::optional<std::string> terms;
      // Only the Google address is an engine page, so only it contributes terms; the others pass
      // empty terms.
      if (u.find("google") != std::string_view::npos) terms = search_query_of_url(*parsed, "q");
      // text_to_match joins the raw parts, so lower-casing it whole is the reference that the
      // part-by-part scratch.text must equal.
      std::string whole = lower_case_full(text_to_match(host, parsed->path, terms.value_or(""), u, t));
      EXPECT_EQ(scratch.text, whole) << u << " | " << t;
    }
  }
}

}  // namespace
}  // namespace corvane
