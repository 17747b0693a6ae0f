/*
 * Looks up render targets and framebuffer objects by key hash and makes them on first use. A
 * render target comes back without GPU images, so it has to be set up or resized before its
 * texture is put into a framebuffer object. Framebuffer objects refer to the textures their
 * targets had at creation, so re-creating a target must be paired with destroyAllWithRenderTarget.
 */
#include "orva_render_target_manager.h"

#include <xxhash.h>

namespace Orva {

RenderTarget& RenderTargetManager::get(const RenderTargetKey& key, bool ignoreOverrides) {
    const uint64_t hash = key.hash();
    if (!ignoreOverrides) {
        auto overridden = overrides.find(hash);
        if (overridden != overrides.end()) return *overridden->second;
    }
    // A miss inserts an empty pointer, which the next lines fill. The map owns the target through
    // that pointer, so references handed out survive later insertions and end with destroyAll.
    std::unique_ptr<RenderTarget>& target = targets[hash];
    if (target == nullptr)
        target = std::make_unique<RenderTarget>(key.address, Framebuffer::Type(key.type), multisampling, usesHDR);
    return *target;
}

void RenderTargetManager::setOverride(const RenderTargetKey& key, RenderTarget* target) {
    overrides[key.hash()] = target;
}

void RenderTargetManager::removeOverride(const RenderTargetKey& key) { overrides.erase(key.hash()); }

uint64_t RenderFramebufferKey::hash() const { return XXH3_64bits(this, sizeof(*this)); }

RenderFramebufferStorage& RenderFramebufferManager::get(const RenderFramebufferKey& key, RenderTarget* colorTarget,
                                                        RenderTarget* depthTarget) {
    RenderFramebufferStorage& storage = storages[key.hash()];
    // Only the first call for a key records its targets and their revisions; later calls leave the
    // stored ones as they are.
    if (storage.colorTarget == nullptr && storage.depthTarget == nullptr) {
        storage.key = key;
        storage.colorTarget = colorTarget;
        storage.depthTarget = depthTarget;
        storage.colorTargetRevision = colorTarget != nullptr ? colorTarget->textureRevision : 0;
        storage.depthTargetRevision = depthTarget != nullptr ? depthTarget->textureRevision : 0;
    }
    // Made once: a storage that already has its objects keeps them.
    if (storage.framebuffer == nullptr) {
        const kiln::RenderTexture* colorAttachments[] = {colorTarget != nullptr ? colorTarget->texture.get() : nullptr};
        kiln::RenderFramebufferDesc desc;
        desc.colorAttachments = colorTarget != nullptr ? colorAttachments : nullptr;
        desc.colorAttachmentsCount = colorTarget != nullptr ? 1 : 0;
        desc.depthAttachment = depthTarget != nullptr ? depthTarget->texture.get() : nullptr;
        storage.framebuffer = device->createFramebuffer(desc);
        if (depthTarget != nullptr) {
            // The description is reused with just this flag changed, so both objects share the
            // same attachments.
            desc.depthAttachmentReadOnly = true;
            storage.depthReadFramebuffer = device->createFramebuffer(desc);
        }
    }
    return storage;
}

void RenderFramebufferManager::destroyAllWithRenderTarget(const RenderTarget* target) {
    std::erase_if(storages, [target](const auto& entry) {
        return entry.second.colorTarget == target || entry.second.depthTarget == target;
    });
}

}  // namespace Orva
