// JSON forms of the URL classifier's records.
#include "sensitivity/classify_records.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

SensitiveHit sample_hit() {
  return SensitiveHit{"https://www.example.com/a?b=1", "T\xC3\xADtulo \"q\"", "example.com", 1700000000,
                      "Chrome", "Dating", "\xF0\x9F\x92\x98", 7, "Dating apps / relationship advice."};
}

TEST(ClassifyRecordsJson, HitKeysInOrderAndNullTime) {
  SensitiveHit h = sample_hit();
  EXPECT_EQ(write_sensitive_hit(h),
            "{\"url\":\"https://www.example.com/a?b=1\",\"title\":\"T\xC3\xADtulo \\\"q\\\"\",\"host\":\"example.com\","
            "\"last_visit_unix\":1700000000,\"browser\":\"Chrome\",\"category\":\"Dating\",\"emoji\":\"\xF0\x9F\x92\x98\","
            "\"score\":7,\"reason\":\"Dating apps / relationship advice.\"}");
  h.last_visit_unix = std::nullopt;
  EXPECT_NE(write_sensitive_hit(h).find("\"last_visit_unix\":null,"), std::string::npos);
  h.last_visit_unix = -5;
  EXPECT_NE(write_sensitive_hit(h).find("\"last_visit_unix\":-5,"), std::string::npos);
}

TEST(ClassifyRecordsJson, InvalidUtf8IsReplacedNotThrown) {
  SensitiveHit h = sample_hit();
  h.title = "bad \xFF byte";
  std::string out;
  ASSERT_NO_THROW(out = write_sensitive_hit(h));
  EXPECT_NE(out.find("bad \xEF\xBF\xBD byte"), std::string::npos);
}

TEST(ClassifyRecordsJson, ResultForms) {
  ClassifyResult empty;
  EXPECT_EQ(write_classify_result(empty),
            "{\"flagged\":[],\"total_urls_scanned\":0,\"category_counts\":[],\"used_foundation_models\":false}");
  ClassifyResult r;
  r.flagged = {sample_hit()};
  r.total_urls_scanned = 42;
  r.category_counts = {{"Dating", 2}, {"Gambling", 1}};
  std::string out = write_classify_result(r);
  EXPECT_EQ(out, "{\"flagged\":[" + write_sensitive_hit(sample_hit()) +
                     "],\"total_urls_scanned\":42,\"category_counts\":[[\"Dating\",2],[\"Gambling\",1]],"
                     "\"used_foundation_models\":false}");
}

TEST(ClassifyRecordsJson, ScoreFieldIsUnsigned) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  write_score_field(j, 255);
  EXPECT_EQ(j.dump(), "{\"score\":255}");
  EXPECT_TRUE(j["score"].is_number_unsigned());
}

}  // namespace
}  // namespace corvane
