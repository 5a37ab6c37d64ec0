/*
 * Picks the most heavily weighted sensitivity row whose patterns occur in a text. Each row's
 * pattern list is flattened at compile time into one index sorted by first byte, plus a bit set
 * over a hash of each pattern's first three bytes. match_category walks the text once, uses the
 * bit set to skip positions, compares only the entries filed under that position's byte, marks hit
 * rows in a 32-bit mask and then keeps the row with the largest weight. pattern_matches tests one
 * pattern alone with the same word rule.
 */
#include "sensitivity/categories.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace corvane {

namespace {

using sv = std::string_view;

// Patterns are compared byte for byte with memcmp, so case matters. Each must be at least three
// bytes long, because the index keys on the first three. Patterns with none of '.', '/', ' ' or
// '-' count only as a whole word.
constexpr sv kAdult[] = {
    "pornhub.com",   "xvideos.com",  "xnxx.com",     "xhamster.com",  "redtube.com",
    "youporn.com",   "onlyfans.com", "chaturbate.com", "spankbang.com", "brazzers.com",
    "stripchat.com", "tube8.com",    "/porn",        "/xxx",          "/nsfw",
    "adult-friend-finder", "ashleymadison", "rule34", "fansly.com",   "literotica",
};

constexpr sv kAffairs[] = {
    "ashleymadison.com", "seeking.com", "gleeden.com", "illicitencounters.com",
    "/r/affairs",        "havinganaffair", "discreet-affair",
};

constexpr sv kCrisis[] = {
    "suicide",       "self-harm",   "selfharm",           "/r/suicidewatch",
    "/r/selfharm",   "kill myself", "want to die",        "988lifeline",
    "crisistextline.org", "samaritans.org", "/r/depression", "/r/sad",
};

constexpr sv kHealth[] = {
    "webmd.com",        "mayoclinic.org",  "healthline.com",   "medlineplus.gov",
    "medicalnewstoday.com", "nih.gov/health", "merckmanuals.com", "medscape.com",
    "/symptoms-of",     "/symptom-checker", "nhs.uk",          "is it cancer",
    "is it serious",    "what does",       "side effects of",
};

// A pattern may sit in several rows, as /r/depression does here and in the crisis list; every row
// it hits is marked.
constexpr sv kTherapy[] = {
    "betterhelp.com", "talkspace.com", "psychologytoday.com/us/therapists", "cerebral.com",
    "openpath",       "/r/depression", "/r/anxiety", "/r/adhd", "/r/bipolar", "/r/ptsd",
    "antidepressant", "ssri",          "lexapro",    "zoloft",  "prozac",     "wellbutrin",
    "xanax",          "benzo",
};

constexpr sv kPregnancy[] = {
    "plannedparenthood.org", "abortion",      "/r/abortion",   "ivf",    "fertility clinic",
    "whattoexpect.com",      "pregnancy test", "missed period", "morning after", "plan b",
    "mifepristone",
};

constexpr sv kDrugs[] = {
    "/r/drugs",  "/r/opiates", "/r/alcoholism", "erowid.org",          "drugforum",
    "rehab",     "addiction",  "narcotics anonymous", "alcoholics anonymous", "smartrecovery",
    "weed",      "marijuana",  "cannabis",      "shrooms",
};

constexpr sv kBanking[] = {
    "chase.com/personal", "bankofamerica.com/login", "wellsfargo.com/login",
    "citi.com",           "capitalone.com",          "usbank.com",
    "pnc.com",            "ynab.com",                "mint.intuit.com",
    "vanguard.com",       "fidelity.com/login",      "schwab.com",
    "robinhood.com",      "coinbase.com",            "kraken.com",
};

constexpr sv kTax[] = {
    "irs.gov", "turbotax.intuit.com", "hrblock.com", "taxact.com", "freetaxusa.com", "1040", "tax return",
};

constexpr sv kDebt[] = {
    "lendingtree.com", "creditkarma.com", "bankruptcy", "debt consolidation", "payday loan",
    "credit score",    "fico score",      "/r/personalfinance/debt", "default on loan", "garnish",
};

constexpr sv kDating[] = {
    "tinder.com", "bumble.com", "hinge.co",  "match.com",  "okcupid.com",
    "pof.com",    "/r/dating",  "/r/tinder", "/r/bumble",  "/r/relationship_advice",
};

constexpr sv kJobs[] = {
    "linkedin.com/jobs",   "linkedin.com/job/", "indeed.com/viewjob", "glassdoor.com/job-listing",
    "monster.com",         "looking for new job", "quit my job",      "fire my boss",
    "wellfound.com",       "ycombinator.com/jobs", "ziprecruiter.com",
};

constexpr sv kLegal[] = {
    "divorce attorney", "divorce lawyer", "criminal defense", "/r/legaladvice", "expungement",
    "bankruptcy attorney", "custody lawyer", "dui lawyer", "dwi lawyer", "civil rights attorney",
};

constexpr sv kImmigration[] = {
    "uscis.gov", "immigration lawyer", "green card", "h1-b", "h1b",
    "asylum application", "i-485", "i-130", "deportation",
};

constexpr sv kGambling[] = {
    "draftkings.com", "fanduel.com", "betmgm.com",   "bet365.com",    "caesars.com/sportsbook",
    "poker",          "/r/gambling", "bovada.lv",    "online casino",
};

constexpr sv kSurveillance[] = {
    "how to know if my partner", "is my partner cheating", "spy on phone", "track partner",
    "mspy", "flexispy", "is my spouse cheating", "find out if cheating",
};

constexpr sv kEmbarrassing[] = {
    "how to talk to", "how to ask out", "is it normal to", "am i ugly", "am i fat", "small penis",
    "erectile",       "premature ejaculation", "stinky", "smell down there", "embarrassing", "cringe",
};

constexpr sv kPolitics[] = {
    "/r/conservative", "/r/liberal", "/r/politicaldiscussion", "donaldjtrump.com", "biden2024", "trump-news",
};

constexpr sv kReligion[] = {
    "/r/atheism", "/r/exmormon", "/r/exchristian", "/r/exjw", "leaving the church", "questioning my faith",
    "deconversion",
};

}  // namespace

// A row's position here is its bit in the hit mask and its row number in the index. When two hit
// rows have equal weight, match_category keeps the earlier one.
constexpr std::array<SensitivityCategory, kSensitivityCategoryCount> SENSITIVITY_CATEGORIES = {{
    {"Adult content", "\U0001F51E", kAdult, "Adult content — anyone with this computer can see this.", 10},
    {"Affairs / hookups", "\U0001F494", kAffairs, "Discreet-relationships site — high-stakes if seen.", 10},
    {"Mental health crisis", "\U0001F198", kCrisis, "Mental-health crisis content — deeply private.", 10},
    {"Health / medical", "\U0001FA7A", kHealth, "Medical research — most personal kind of search.", 8},
    {"Therapy / mental health", "\U0001F9E0", kTherapy, "Mental health / medication — deeply private.", 9},
    {"Pregnancy / fertility", "\U0001F930", kPregnancy, "Reproductive-health topic — extremely private.", 9},
    {"Drugs / substance", "\U0001F48A", kDrugs, "Substance / recovery topic — sensitive.", 9},
    {"Banking / financial", "\U0001F4B0", kBanking, "Personal finance / banking — sensitive.", 8},
    {"Tax / IRS", "\U0001F4D1", kTax, "Tax / IRS — financial-sensitivity flag.", 8},
    {"Debt / loans", "\U0001F4B8", kDebt, "Debt / credit — financial pressure.", 8},
    {"Dating", "\U0001F498", kDating, "Dating apps / relationship advice.", 7},
    {"Job search", "\U0001F4BC", kJobs, "Job-hunting — usually a secret from current employer.", 7},
    {"Legal trouble", "\u2696\uFE0F", kLegal, "Legal-help research — significant life event.", 8},
    {"Immigration", "\U0001F6C2", kImmigration, "Immigration topic — life-changing personal matter.", 7},
    {"Gambling", "\U0001F3B0", kGambling, "Gambling — embarrassment risk.", 7},
    {"Surveillance / suspicion", "\U0001F575\uFE0F", kSurveillance,
     "Suspicion / surveillance search — relationship pressure.", 8},
    {"Embarrassing searches", "\U0001FAE3", kEmbarrassing, "Personal / embarrassing query.", 6},
    {"Politics / activism", "\U0001F3DB\uFE0F", kPolitics, "Political content — divisive in some circles.", 6},
    {"Religion / belief", "\U0001F6D0", kReligion, "Faith-questioning content — sensitive in many families.", 5},
}};

namespace {

// Example: "poker" has no separator, so it must stand alone as a word, while "irs.gov" matches
// anywhere inside other text.
constexpr bool has_separator(sv pattern) {
  for (char c : pattern)
    if (c == '.' || c == '/' || c == ' ' || c == '-') return true;
  return false;
}

// Whether the occurrence of `len` bytes at `pos` stands alone as a word.
inline bool bounded_as_word(sv text, size_t pos, size_t len) {
  // A match must touch the text's start or end, or be flanked by bytes that are not word bytes.
  if (pos > 0 && is_word_byte(static_cast<unsigned char>(text[pos - 1]))) return false;
  size_t end = pos + len;
  return end == text.size() || !is_word_byte(static_cast<unsigned char>(text[end]));
}

// The matcher's index: every pattern filed under its first byte, and a bit
// set over a hash of each pattern's first three bytes. A pass over the text
// hashes the three bytes at each position and compares patterns only where
// the bit is set, so one text costs one pass instead of one search per
// pattern. Built at compile time; never changes.
constexpr size_t kPatternTotal = [] {
  // Total number of patterns over all rows; this sets the size of kIndex.
  size_t n = 0;
  for (const SensitivityCategory& c : SENSITIVITY_CATEGORIES) n += c.patterns.size();
  return n;
}();

constexpr size_t kShortestPattern = [] {
  // match_category stops scanning once fewer than this many bytes remain, since no pattern could
  // fit after that point.
  size_t n = SIZE_MAX;
  for (const SensitivityCategory& c : SENSITIVITY_CATEGORIES)
    for (sv p : c.patterns) n = std::min(n, p.size());
  return n;
}();
static_assert(kShortestPattern >= 3, "the index keys patterns by their first three bytes");

// head lets most candidates be rejected with one integer compare before memcmp. row is the bit set
// in the hit mask, and whole_word holds !has_separator(pattern).
struct IndexEntry {
  uint32_t head = 0;  // the first three bytes, packed
  uint8_t row = 0;
  bool whole_word = false;
  sv pattern;
};

// A 16-bit hash of three bytes packed as a | b << 8 | c << 16.
constexpr uint32_t head_hash(uint32_t packed) { return (packed * 0x9E3779B1u) >> 16; }

constexpr uint32_t pack3(unsigned char a, unsigned char b, unsigned char c) {
  return uint32_t{a} | uint32_t{b} << 8 | uint32_t{c} << 16;
}

// The three bytes at `p`, packed; reads four when `four_readable` (one load
// on little-endian machines).
inline uint32_t head_at(const unsigned char* p, bool four_readable) {
  // On little-endian machines, the low three bytes of a four-byte load are p[0], p[1], p[2], which
  // is pack3's order; the mask drops the fourth byte. Elsewhere, or within the last three bytes of
  // the text, the bytes are read one by one.
  if constexpr (std::endian::native == std::endian::little) {
    if (four_readable) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v & 0xFFFFFFu;
    }
  }
  return pack3(p[0], p[1], p[2]);
}

// Index entries sorted (stably) by first byte.
constexpr std::array<IndexEntry, kPatternTotal> kIndex = [] {
  std::array<IndexEntry, kPatternTotal> a{};
  size_t n = 0;
  for (size_t row = 0; row < SENSITIVITY_CATEGORIES.size(); ++row) {
    for (sv p : SENSITIVITY_CATEGORIES[row].patterns) {
      IndexEntry e{pack3(static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1]),
                         static_cast<unsigned char>(p[2])),
                   static_cast<uint8_t>(row), !has_separator(p), p};
      size_t i = n++;
      // Entries shift only past a strictly greater first byte, so patterns that share a first byte
      // keep their row order.
      while (i > 0 && static_cast<unsigned char>(a[i - 1].pattern[0]) > static_cast<unsigned char>(p[0])) {
        a[i] = a[i - 1];
        --i;
      }
      a[i] = e;
    }
  }
  return a;
}();

// kFirstByteStart[b] .. kFirstByteStart[b + 1]: the entries whose pattern
// starts with byte b.
constexpr std::array<uint16_t, 257> kFirstByteStart = [] {
  std::array<uint16_t, 257> s{};
  size_t k = 0;
  // Entry k starts with byte b when kFirstByteStart[b] <= k < kFirstByteStart[b + 1]. s[256]
  // equals the total count, so t[i] + 1 stays in range even for byte 255.
  for (size_t b = 0; b <= 256; ++b) {
    while (k < kIndex.size() && static_cast<unsigned char>(kIndex[k].pattern[0]) < b) ++k;
    s[b] = static_cast<uint16_t>(k);
  }
  return s;
}();

constexpr std::array<uint64_t, 1024> kHeadBits = [] {
  std::array<uint64_t, 1024> bits{};
  for (const IndexEntry& e : kIndex) {
    // The 16-bit hash splits into a word index h >> 6 (0..1023) and a bit h & 63, so 1024 words of
    // 64 bits cover all 65536 hash values.
    uint32_t h = head_hash(e.head);
    bits[h >> 6] |= uint64_t{1} << (h & 63);
  }
  return bits;
}();

// Each row needs its own bit in the uint32_t hit mask.
static_assert(kSensitivityCategoryCount <= 32, "rows are tracked in a 32-bit mask");

}  // namespace

bool pattern_matches(sv pattern, sv text) {
  // An empty pattern has no separator and then returns false below, so it never matches.
  if (has_separator(pattern)) return text.find(pattern) != sv::npos;
  if (pattern.empty() || pattern.size() > text.size()) return false;
  // Every position is tried because an early occurrence that fails the word test does not rule out
  // a later one. Example: "poker" inside "pokerface poker" fails at 0 and matches at 10.
  for (size_t j = 0; j + pattern.size() <= text.size(); ++j) {
    if (std::memcmp(text.data() + j, pattern.data(), pattern.size()) == 0 &&
        bounded_as_word(text, j, pattern.size()))
      return true;
  }
  return false;
}

const SensitivityCategory* match_category(sv text) {
  // Which rows hit: one bit per row. Whether a row hits does not depend on
  // the order in which its patterns are found, so one pass over the text
  // that marks every counting occurrence gives the same rows as testing the
  // patterns one by one.
  uint32_t hit = 0;
  const size_t n = text.size();
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i + kShortestPattern <= n; ++i) {
    // The four-byte load is allowed only while i + 4 <= n, so it never reads past the text.
    const uint32_t head = head_at(t + i, i + 4 <= n);
    const uint32_t h = head_hash(head);
    // A clear bit means no pattern's head hashes to h, so no pattern can start here. A set bit can
    // still be a hash collision, which the head compare below rejects.
    if (!((kHeadBits[h >> 6] >> (h & 63)) & 1)) continue;
    for (size_t k = kFirstByteStart[t[i]], end = kFirstByteStart[t[i] + 1]; k < end; ++k) {
      const IndexEntry& e = kIndex[k];
      const size_t len = e.pattern.size();
      // Rows already hit are skipped, since a row's result does not change once marked. len > n -
      // i rejects patterns longer than the bytes left.
      if (e.head != head || len > n - i || (hit & (uint32_t{1} << e.row))) continue;
      // The head already matched the first three bytes, so only the rest is compared; len - 3
      // cannot underflow because of the static_assert above.
      if (std::memcmp(t + i + 3, e.pattern.data() + 3, len - 3) != 0) continue;
      if (e.whole_word && !bounded_as_word(text, i, len)) continue;
      hit |= uint32_t{1} << e.row;
    }
  }
  const SensitivityCategory* best = nullptr;
  // The loop stops as soon as no row was hit, and best stays nullptr in that case.
  for (size_t row = 0; hit != 0 && row < SENSITIVITY_CATEGORIES.size(); ++row) {
    if (!(hit & (uint32_t{1} << row))) continue;
    const SensitivityCategory& c = SENSITIVITY_CATEGORIES[row];
    if (!best || c.weight > best->weight) best = &c;
  }
  return best;
}

}  // namespace corvane
