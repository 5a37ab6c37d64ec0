// The key hash of the embedded asset table.
//
// The asset generator and the run-time lookup must agree on it, so it lives
// here alone: 32-bit FNV-1a over the key's bytes, started from a seed that
// the generator picks so that every key of the table lands in its own slot.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

constexpr uint32_t asset_key_hash(std::string_view key, uint32_t seed) {
  uint32_t h = 2166136261u ^ seed;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // Final mix so that nearby seeds give unrelated slot patterns.
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  return h;
}

}  // namespace corvane
