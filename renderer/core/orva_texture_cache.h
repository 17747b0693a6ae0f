// What the display-list side asks of the texture cache and texture packs.
// The GPU side implements it; a headless interpreter runs without one.
#pragma once

#include <cstdint>

namespace Orva {

class TextureCache {
public:
    virtual ~TextureCache() = default;
    // Whether a texture pack registers a replacement under the hash.
    virtual bool hasReplacement(uint64_t hash) const = 0;
};

}  // namespace Orva
