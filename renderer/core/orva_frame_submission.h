// What the display-list side asks of the GPU side when it closes a frame or
// fills a present. The GPU side implements it; headless there is none, and
// a frame then closes without any GPU work.
#pragma once

#include <cstdint>
#include <vector>

#include "orva_framebuffer_manager.h"

namespace Orva {

struct Workload;

class FrameSubmission {
public:
    virtual ~FrameSubmission() = default;

    // Sends the workload's draw data not uploaded yet and the transforms
    // its calls index, and grows the vertex passes' outputs to its counts.
    virtual void uploadDrawData(Workload& workload) = 0;
    // Blocks until the ubershader pipelines exist: every draw can be drawn.
    virtual void waitForUbershaders() = 0;
    // Records the frame's uploads into the framebuffer worker, executes
    // them and waits for them and for the texture uploads.
    virtual void submitUploads() = 0;

    // Rendering to RAM: once before the first pair, then each step renders
    // pairs [first, end) and writes them into RDRAM before returning, and
    // once after the last.
    virtual void beginRenderToRAM(Workload& workload) = 0;
    virtual void renderPairsToRAM(Workload& workload, uint32_t first, uint32_t end) = 0;
    virtual void endRenderToRAM(Workload& workload) = 0;

    // Turns what the game wrote into the framebuffer's RDRAM into change
    // operations (a write-changes operation first when there was anything
    // to write), drawn from the pool, prepared without a command list.
    virtual void uploadRAM(Framebuffer& framebuffer, FramebufferChangePool& pool,
                           std::vector<FramebufferOperation>& operations) = 0;
};

}  // namespace Orva
