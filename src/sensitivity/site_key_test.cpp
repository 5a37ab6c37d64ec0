// Per-site keys.
#include "sensitivity/site_key.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(RegistrableDomain, Cases) {
  struct Case {
    std::string_view host, want;
  };
  const Case cases[] = {
      {"www.example.com", "example.com"},
      {"www.www.example.com", "example.com"},
      {"a.b.example.com", "example.com"},
      {"www.bbc.co.uk", "bbc.co.uk"},
      {"news.bbc.co.uk", "bbc.co.uk"},
      {"co.uk", "co.uk"},
      {"shop.example.com.au", "example.com.au"},
      {"example.co.uk.evil.com", "evil.com"},
      {"a.b.c.d", "c.d"},
      {"localhost", "localhost"},
      {"", ""},
      {"www.", ""},
      {"192.168.0.1", "0.1"},
      {"example.com.", "com."},
      {"a.co.uk.", "uk."},
      {".", "."},
      {"..", "."},
      {".co.uk", ".co.uk"},
      {"x..co.uk", ".co.uk"},
      {"[::1]", "[::1]"},
      {"Example.COM", "Example.COM"},  // no case folding
  };
  for (const Case& c : cases) EXPECT_EQ(registrable_domain(c.host), c.want) << c.host;
}

TEST(StripWww, EveryLeadingRepetition) {
  EXPECT_EQ(strip_www("www.www.x.com"), "x.com");
  EXPECT_EQ(strip_www("wwww.x.com"), "wwww.x.com");
  EXPECT_EQ(strip_www("x.www.com"), "x.www.com");
  EXPECT_EQ(strip_www("WWW.x.com"), "WWW.x.com");
}

}  // namespace
}  // namespace corvane
