// What the display-list side asks of the texture cache and texture packs.
// The GPU side implements it; a headless interpreter runs without one.
#pragma once

#include <cstdint>
#include <vector>

#include "orva_records.h"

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

    // Queues `bytesCount` bytes of TMEM (none for a null pointer) to become
    // the texture of `hash`; `decodeTMEM` turns them into RGBA texels as the
    // load tile reads them, otherwise the raw bytes are kept.
    virtual void queueGPUUploadTMEM(uint64_t /*hash*/, uint64_t /*creationFrame*/, const uint8_t* /*bytes*/,
                                    int /*bytesCount*/, int /*width*/, int /*height*/, uint32_t /*tlut*/,
                                    const LoadTile& /*loadTile*/, bool /*decodeTMEM*/) {}
    // Returns once every upload queued before the call can be used.
    virtual void waitForGPUUploads() {}
    // Drops the textures idle for long enough at `submissionFrame`; their
    // hashes go to `evictedHashes`. True when any was dropped.
    virtual bool evict(uint64_t /*submissionFrame*/, std::vector<uint64_t>& evictedHashes) {
        evictedHashes.clear();
        return false;
    }
    // While the lock is held, dropped textures stay alive: a frame being
    // recorded elsewhere may still sample them.
    virtual void incrementLock() {}
    virtual void decrementLock() {}
};

}  // namespace Orva
