// The low-mip cache file of a texture pack: one GPU texture per record, its
// levels copied from one upload buffer that holds the whole file.
#pragma once

#include <kiln/kiln.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "orva_replacement_map.h"
#include "orva_texture_map.h"

namespace Orva {

// What the low-mip textures of all loaded packs may take together: a
// stand-in per texture of a pack is thousands of small textures, never
// tens of thousands, and never a pool's worth of memory.
inline constexpr uint64_t ReplacementLowMipCacheMaximumRecords = 32768;
inline constexpr uint64_t ReplacementLowMipCacheMaximumBytes = 256ull << 20;

// Makes one GPU texture per record of a low-mip cache file into
// `lowMipTextures`, recording its uploads into the begun command list and
// adding their bytes to `totalBytes`. All or nothing: a bad record, a
// buffer that can't be mapped, or more records or bytes than the caps above
// (counting what `lowMipTextures` and `totalBytes` hold already) leave the
// map as it was and give false.
bool loadLowMipCache(kiln::RenderDevice* device, kiln::RenderCommandList* commandList, const uint8_t* bytes,
                     uint64_t byteCount, std::unique_ptr<kiln::RenderBuffer>& uploadBuffer,
                     std::unordered_map<std::string, LowMipCacheTexture>& lowMipTextures, uint64_t& totalBytes);

}  // namespace Orva
