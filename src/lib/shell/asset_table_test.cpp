/*
 * Tests asset lookup and decoding, first on a small hand-built table and then on the generated
 * one. SmallTable compresses one page and adds a second entry whose bytes do not decode. It then
 * searches for a seed that puts the two keys in distinct slots out of four, which is the placement
 * rule the generator follows. The last test walks dist/ when it has been built and demands a
 * byte-for-byte match for every file, with no extra entries.
 */
#include "lib/shell/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/shell/asset_hash.h"

namespace corvane {
namespace {

std::string compress(const std::string& in) {
  // Leaves room for the encoder's worst case plus a margin; n then shrinks to the number of bytes
  // actually written.
  std::string out(BrotliEncoderMaxCompressedSize(in.size()) + 16, '\0');
  size_t n = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, in.size(),
                                    reinterpret_cast<const uint8_t*>(in.data()), &n,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(n);
  return out;
}

// A two-entry table laid out the way the generator lays it out.
struct SmallTable {
  std::string a = compress("<html>hello</html>");
  // The explicit length of 10 keeps exactly these bytes. The entry below announces 5 decoded
  // bytes, which this stream must not produce.
  std::string b = std::string("\x0b\x02\x80garbage", 10);  // not a brotli stream of 5 bytes
  std::vector<EmbeddedAsset> entries;
  std::vector<int32_t> slots;
  AssetTable table;

  SmallTable() {
    entries = {{"/index.html", reinterpret_cast<const unsigned char*>(a.data()), a.size(), 18},
               {"/broken.js", reinterpret_cast<const unsigned char*>(b.data()), b.size(), 5}};
    // Tries seeds 0, 1, 2 and so on, and keeps the first seed where the two keys' slots modulo 4
    // differ; every other slot stays -1.
    for (uint32_t seed = 0;; ++seed) {
      std::vector<int32_t> s(4, -1);
      size_t i0 = asset_key_hash(entries[0].key, seed) % 4, i1 = asset_key_hash(entries[1].key, seed) % 4;
      if (i0 == i1) continue;
      s[i0] = 0;
      s[i1] = 1;
      slots = s;
      table = AssetTable{entries, slots, seed, {}};
      break;
    }
  }
};

TEST(AssetTable, FindsAndDecodesAKey) {
  SmallTable t;
  auto got = get_embedded_asset(t.table, "/index.html");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(std::string(got->begin(), got->end()), "<html>hello</html>");
}

TEST(AssetTable, OtherKeysAndDamagedBytesFindNothing) {
  SmallTable t;
  // None of these keys is stored exactly as written, and the stored key must match exactly, so
  // each lookup finds nothing. They differ by case, by a missing or extra slash or character, or
  // were never stored at all.
  for (const char* key : {"", "/", "index.html", "/index.html/", "/INDEX.HTML", "/index.htm", "/nope.js"})
    EXPECT_FALSE(get_embedded_asset(t.table, key).has_value()) << key;
  EXPECT_FALSE(get_embedded_asset(t.table, "/broken.js").has_value());
  // A default table has no slots, which the lookup checks before it takes the modulo.
  EXPECT_FALSE(get_embedded_asset(AssetTable{}, "/index.html").has_value());
}

TEST(AssetTable, DecodeInsistsOnTheAnnouncedSize) {
  std::string c = compress("abcdef");
  auto* p = reinterpret_cast<const unsigned char*>(c.data());
  EXPECT_TRUE(brotli_decode(p, c.size(), 6).has_value());
  EXPECT_FALSE(brotli_decode(p, c.size(), 5).has_value());
  EXPECT_FALSE(brotli_decode(p, c.size(), 7).has_value());
  // A stream cut short by one byte fails too, even with the right announced size.
  EXPECT_FALSE(brotli_decode(p, c.size() - 1, 6).has_value());
}

TEST(AssetTable, ContentTypes) {
  struct Case {
    const char* key;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-AbC123.js", "text/javascript"},
      {"/assets/index-AbC123.css", "text/css"},
      {"/icon.png", "image/png"},
      {"/corvane.svg", "image/svg+xml"},
      {"/ICON.PNG", "image/png"},
      {"/data.json", "application/json"},
      {"/font.woff2", "font/woff2"},
      {"/favicon.ico", "image/x-icon"},
      {"/README", "application/octet-stream"},
      {"/archive.tar.gz", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(content_type_for(c.key), c.type) << c.key;
}

std::string read_file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The compiled-in table holds every file of dist/, byte for byte, under its
// path with a leading "/", and nothing else.
TEST(AssetTable, EmbeddedTableMatchesDist) {
  namespace fs = std::filesystem;
  fs::path dist = CORVANE_DIST_DIR;
  // Skips rather than fails when the front end has not been built.
  if (!fs::is_directory(dist)) GTEST_SKIP() << "dist/ not built";
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // The key is the path below dist/ with forward slashes and a leading "/", so dist/assets/a.js
    // becomes "/assets/a.js".
    std::string key = "/" + entry.path().lexically_relative(dist).generic_string();
    auto got = get_embedded_asset(embedded_assets(), key);
    ASSERT_TRUE(got.has_value()) << key;
    EXPECT_EQ(std::string(got->begin(), got->end()), read_file_bytes(entry.path())) << key;
  }
  EXPECT_EQ(iter_embedded_assets(embedded_assets()).size(), files);
  EXPECT_TRUE(get_embedded_asset(embedded_assets(), "/index.html").has_value());
  EXPECT_FALSE(get_embedded_asset(embedded_assets(), "/no-such-file.js").has_value());
  for (const std::string& h : asset_csp_hashes(embedded_assets(), "index.html")) {
    // 53 characters: the quote and "sha256-" prefix make 8, the base64 form of a 32-byte digest
    // adds 44, and the closing quote adds 1.
    EXPECT_EQ(h.size(), 53u) << h;
    EXPECT_EQ(h.rfind("'sha256-", 0), 0u) << h;
  }
}

}  // namespace
}  // namespace corvane
