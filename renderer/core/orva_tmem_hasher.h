// Names a texture by what one tile reads from TMEM: its texel bytes, the
// palette entries they use and the tile's size and layout. Texture packs
// store these names, so every version must stay bit for bit as it was.
#pragma once

#include <cstdint>

#include "orva_records.h"

namespace Orva {

struct TMEMHasher {
    // The version the texture cache names its textures with; older ones are
    // computed only for packs made with them.
    static constexpr uint32_t CurrentHashVersion = 5;

    // TMEM holds 4096 bytes. `tlut` is the tile's TLUT mode, 0 without a
    // palette.
    static uint64_t hash(const uint8_t* TMEM, const LoadTile& loadTile, uint16_t width, uint16_t height, uint32_t tlut,
                         uint32_t version);
};

}  // namespace Orva
