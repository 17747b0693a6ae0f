// What the display-list side asks of the texture cache and texture packs.
// The GPU side implements it; a headless interpreter runs without one.
#pragma once

#include <cstdint>

namespace kiln {
class RenderTexture;
}

namespace Orva {

class TextureCache {
public:
    virtual ~TextureCache() = default;
    // Whether a texture pack registers a replacement under the hash.
    virtual bool hasReplacement(uint64_t hash) const = 0;
    // Whether a texture was uploaded under the hash, with its index; marks
    // it used in the frame. A cache without GPU textures holds none.
    virtual bool useTexture(uint64_t /*hash*/, uint64_t /*frame*/, uint32_t& /*index*/) { return false; }
    // The GPU texture at an index useTexture gave (a palette of a
    // reinterpretation binds it).
    virtual const kiln::RenderTexture* getTexture(uint32_t /*index*/) const { return nullptr; }
};

}  // namespace Orva
