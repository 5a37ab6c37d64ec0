// The embedded web front end: a table of brotli-compressed files.
//
// The build turns dist/ into a generated table (`embedded_assets()`); each
// key is a file's path below dist/ with a leading "/". `get_embedded_asset`
// finds a key in constant time (one hashed slot, one comparison) and
// decompresses its bytes into a new buffer; a missing key or bytes that do
// not decompress give nothing. Nothing is cached and nothing is shared
// between calls, so any thread may look up. `content_type_for` names the
// media type the page's requests are answered with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct EmbeddedAsset {
  std::string_view key;
  const unsigned char* data;  // brotli stream
  size_t size;                // stored (compressed) bytes
  size_t decoded_size;        // bytes of the original file
};

struct AssetTable {
  std::span<const EmbeddedAsset> entries;
  // One slot per hash value modulo the slot count: an index into `entries`,
  // or -1 for an empty slot.
  std::span<const int32_t> slots;
  uint32_t seed = 0;
  // Content-security hashes of the inline scripts of the table's pages, in
  // the quoted source-expression form ("'sha256-...'").
  std::span<const std::string_view> csp_hashes;
};

// The table compiled from dist/ (generated at build time).
const AssetTable& embedded_assets();

std::optional<std::vector<uint8_t>> get_embedded_asset(const AssetTable& table, std::string_view key);

// Every (key, stored bytes) pair of the table, in table order.
std::span<const EmbeddedAsset> iter_embedded_assets(const AssetTable& table);

// The global hashes followed by those of `page` (no page has any of its own).
std::vector<std::string> asset_csp_hashes(const AssetTable& table, std::string_view page);

// Media type for a key, from its extension (case-insensitive);
// "application/octet-stream" for anything unknown.
std::string_view content_type_for(std::string_view key);

// Decodes a whole brotli stream whose decoded size is known; nothing when the
// stream is damaged or decodes to another size.
std::optional<std::vector<uint8_t>> brotli_decode(const unsigned char* data, size_t size, size_t decoded_size);

}  // namespace corvane
