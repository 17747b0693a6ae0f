// The caches between the framebuffer emulation and the GPU: one render
// target per game image, and one framebuffer object per pair of targets
// drawn together. Both are keyed by the XXH3 hash of their key's bytes (two
// keys of one hash share an entry) and have no lock: the frame pipeline's
// hand-over keeps the display-list and render threads apart.
#pragma once

#include <kiln/kiln.h>

#include <memory>
#include <unordered_map>

#include "orva_render_target.h"

namespace Orva {

struct RenderTargetManager {
    std::unordered_map<uint64_t, std::unique_ptr<RenderTarget>> targets;
    std::unordered_map<uint64_t, RenderTarget*> overrides;
    kiln::RenderMultisampling multisampling;
    bool usesHDR = false;

    // The override of the key unless ignored, else the key's own target,
    // made (without GPU images) on first use.
    RenderTarget& get(const RenderTargetKey& key, bool ignoreOverrides = false);
    void setOverride(const RenderTargetKey& key, RenderTarget* target);
    void removeOverride(const RenderTargetKey& key);
    // Both apply to targets made from now on.
    void setMultisampling(const kiln::RenderMultisampling& description) { multisampling = description; }
    void setUsesHDR(bool flag) { usesHDR = flag; }
    // Deletes every owned target; overrides stay.
    void destroyAll() { targets.clear(); }
};

struct RenderFramebufferKey {
    RenderTargetKey colorTargetKey;
    RenderTargetKey depthTargetKey;
    uint32_t reserved = 0;

    uint64_t hash() const;
};
static_assert(sizeof(RenderFramebufferKey) == 36);

struct RenderFramebufferStorage {
    RenderFramebufferKey key;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    std::unique_ptr<kiln::RenderFramebuffer> framebuffer;
    // The same attachments with the depth read-only; only with a depth target.
    std::unique_ptr<kiln::RenderFramebuffer> depthReadFramebuffer;
    uint64_t colorTargetRevision = 0;
    uint64_t depthTargetRevision = 0;
};

struct RenderFramebufferManager {
    kiln::RenderDevice* device = nullptr;
    std::unordered_map<uint64_t, RenderFramebufferStorage> storages;

    explicit RenderFramebufferManager(kiln::RenderDevice* device) : device(device) {}

    // The framebuffer objects of the key. They are made once per key: whoever
    // re-creates a target removes its storages first.
    RenderFramebufferStorage& get(const RenderFramebufferKey& key, RenderTarget* colorTarget,
                                  RenderTarget* depthTarget);
    void destroyAll() { storages.clear(); }
    void destroyAllWithRenderTarget(const RenderTarget* target);
};

}  // namespace Orva
