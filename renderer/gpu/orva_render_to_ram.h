// The framebuffer side of rendering a frame back into RDRAM before the game
// continues: which pairs must reach RDRAM before a later pair's textures are
// resolved, the images and targets a pair draws into, their conversion into
// native images after its draws, and the write-back into RDRAM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "orva_framebuffer_manager.h"
#include "orva_framebuffer_pair.h"

namespace Orva {

struct RenderWorker;
struct RenderTarget;
struct RenderTargetManager;
struct RenderFramebufferManager;
struct RenderFramebufferStorage;
struct ShaderLibrary;
struct Workload;

// The images and targets of one framebuffer pair.
struct RenderToRAMPair {
    Framebuffer* color = nullptr;
    Framebuffer* depth = nullptr;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    // The pair reads or writes depth in a depth image of its own; otherwise
    // it draws with the shared depth target and writes no depth back.
    bool ownDepth = false;
    // Where the pair sits in its workload and the framebuffer objects it
    // is drawn through.
    uint32_t pairIndex = 0;
    RenderFramebufferStorage* storage = nullptr;
};

class RenderToRAM {
public:
    RenderToRAM();
    ~RenderToRAM();

    // Whether pair `index` is drawn only once the pairs before it are in
    // RDRAM: with copies on the GPU, only when a draw sampled an image
    // loaded from a framebuffer (its sync flag); without, every pair after
    // the first, whose flag is then set.
    static bool mustRenderFirst(uint32_t index, bool copyWithGPU, uint8_t& syncFlag);
    // The ends of the frame's batches in pair order: each batch renders the
    // pairs from the previous end up to (not including) its own, and the
    // last ends at the pair count. Sets the pairs' sync flags as
    // mustRenderFirst does.
    static std::vector<uint32_t> batchEnds(std::vector<FramebufferPair>& pairs, uint32_t pairCount, bool copyWithGPU);

    // Registers the pair's images, fetches its targets and grows them to
    // cover the colour image; false, with nothing touched, for a pair that
    // drew nothing. Targets re-created here lose their framebuffer objects.
    bool prepare(RenderWorker* worker, const FramebufferPair& pair, FramebufferManager& manager,
                 RenderTargetManager& targetManager, RenderFramebufferManager& framebufferObjects,
                 RenderToRAMPair& out);
    // Before the pair draws into a target: cleared when the image was
    // never drawn, its pixels brought over from the target that holds them
    // when it was last drawn as the other kind of image, and the rows of
    // RDRAM not read yet (what the CPU left there) kept in the workload's
    // storage and drawn in as changes.
    static void reload(RenderWorker* worker, Workload& workload, uint32_t pairIndex, Framebuffer& framebuffer,
                       RenderTarget* target, Framebuffer::Type type, uint8_t fmt, RenderTargetManager& targetManager,
                       FramebufferChangePool& pool, const uint8_t* rdram, size_t rdramSize,
                       const ShaderLibrary* library);
    // After the pair's draws: stamps the images as written by the GPU and
    // converts the drawn rows of its targets into their native images.
    void convert(RenderWorker* worker, const FramebufferPair& pair, RenderToRAMPair& images,
                 FramebufferManager& manager, const ShaderLibrary* library);
    // Once the GPU has finished: the converted rows into RDRAM at the
    // images' addresses, cut at their heights and at the end of RDRAM.
    void writeBack(RenderToRAMPair& images, uint8_t* rdram, size_t rdramSize);

    // The depth target of pairs without a depth image, made on first need.
    RenderTarget* sharedDepthTarget() const { return sharedDepth.get(); }
    // Made again on next need, with the sample count of that time.
    void releaseSharedDepthTarget() { sharedDepth.reset(); }

private:
    std::unique_ptr<RenderTarget> sharedDepth;
};

}  // namespace Orva
