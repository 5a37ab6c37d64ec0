/*
 * Looks up and decodes files of the embedded front end, and maps keys to media types. A lookup
 * hashes the key with the table's seed to pick one slot and follows that slot's index into the
 * entries. It then confirms the stored key matches exactly and hands the brotli bytes to
 * brotli_decode. brotli_decode rejects any stream that is damaged or that does not decode to
 * exactly the announced size. Each call allocates its own output buffer.
 */
#include "lib/shell/asset_table.h"

#include <brotli/decode.h>

#include "lib/shell/asset_hash.h"
#include "platform/utf8.h"

namespace corvane {

namespace {

bool ends_with_ci(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  std::string_view tail = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < tail.size(); ++i)
    if (ascii_lower(static_cast<uint8_t>(tail[i])) != static_cast<uint8_t>(suffix[i])) return false;
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> brotli_decode(const unsigned char* data, size_t size, size_t decoded_size) {
  std::vector<uint8_t> out(decoded_size);
  size_t out_size = decoded_size;
  // One extra byte of room would hide a stream longer than announced, so
  // decode into exactly the announced size and insist on a full match.
  BrotliDecoderResult r = BrotliDecoderDecompress(size, data, &out_size, out.data());
  if (r != BROTLI_DECODER_RESULT_SUCCESS || out_size != decoded_size) return std::nullopt;
  return out;
}

std::optional<std::vector<uint8_t>> get_embedded_asset(const AssetTable& table, std::string_view key) {
  if (table.slots.empty()) return std::nullopt;
  // The slot holds the index of the one key that hashes there, or -1. The key comparison below
  // still rejects any other key that lands in the same slot.
  int32_t index = table.slots[asset_key_hash(key, table.seed) % table.slots.size()];
  if (index < 0 || static_cast<size_t>(index) >= table.entries.size()) return std::nullopt;
  const EmbeddedAsset& e = table.entries[static_cast<size_t>(index)];
  if (e.key != key) return std::nullopt;
  return brotli_decode(e.data, e.size, e.decoded_size);
}

std::span<const EmbeddedAsset> iter_embedded_assets(const AssetTable& table) { return table.entries; }

// The page argument is ignored, so every page gets the table's global hashes.
std::vector<std::string> asset_csp_hashes(const AssetTable& table, std::string_view /*page*/) {
  return std::vector<std::string>(table.csp_hashes.begin(), table.csp_hashes.end());
}

std::string_view content_type_for(std::string_view key) {
  struct Row {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr Row kTypes[] = {
      {".html", "text/html"},       {".htm", "text/html"},          {".js", "text/javascript"},
      {".mjs", "text/javascript"},  {".css", "text/css"},           {".json", "application/json"},
      {".map", "application/json"}, {".svg", "image/svg+xml"},      {".png", "image/png"},
      {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},        {".gif", "image/gif"},
      {".webp", "image/webp"},      {".ico", "image/x-icon"},       {".woff2", "font/woff2"},
      {".woff", "font/woff"},       {".ttf", "font/ttf"},           {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  };
  // The first matching row wins, and it is tested only against the end of the key, so
  // "/archive.tar.gz" falls through to the default.
  for (const Row& r : kTypes)
    if (ends_with_ci(key, r.ext)) return r.type;
  return "application/octet-stream";
}

}  // namespace corvane
