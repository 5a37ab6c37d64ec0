// The per-site key of a host: its registrable domain, by a short rule.
//
// Leading "www." repetitions are removed; the key is the last two labels,
// or the last three when the last two form one of `TWO_LABEL_SUFFIXES`
// ("co.uk", "com.au", ...). A host of one label is its own key. No case
// folding: hosts come lower-cased from the URL parser.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::array<std::string_view, 28> TWO_LABEL_SUFFIXES = {
    "co.uk",  "ac.uk",  "gov.uk", "org.uk", "ltd.uk", "plc.uk", "co.jp",  "ne.jp",  "or.jp",  "ac.jp",
    "go.jp",  "co.kr",  "or.kr",  "com.au", "net.au", "org.au", "edu.au", "gov.au", "com.br", "org.br",
    "gov.br", "com.mx", "gob.mx", "co.in",  "co.nz",  "co.za",  "com.sg", "com.hk",
};

// `host` without every leading "www.".
std::string_view strip_www(std::string_view host);

std::string registrable_domain(std::string_view host);

// The same key as a view into `host` (the key is always a suffix of it).
std::string_view registrable_domain_of(std::string_view host);

}  // namespace corvane
