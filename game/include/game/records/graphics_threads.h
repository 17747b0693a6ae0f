// game/include/game/records/graphics_threads.h
// The graphics thread with its frame handshake, the VI/swap thread with the
// pool of frame records, and the frame timing record they share with the
// RSP task scheduler. Queues and threads are console records at fixed
// addresses; these are their addresses.
#pragma once

#include "game/record.h"

namespace game {

// RSP and RDP ticks of the current and the previous frame, accumulated by
// the scheduler and rotated by the graphics thread at each frame.
struct FrameTiming {
    static constexpr uint32_t kAddress = 0x8010DA10;
    static constexpr Field<uint64_t> audio_rsp{0x28}, audio_rsp_previous{0x30};
    static constexpr Field<uint64_t> gfx_rsp{0x38}, gfx_rsp_previous{0x40};
    static constexpr Field<uint64_t> gfx_rdp{0x48}, gfx_rdp_previous{0x50};
    static constexpr uint32_t kPrevious = 8;  // from a current field to its previous one
};

struct GfxThread {
    static constexpr uint32_t kRequestQueue = 0x80109CA0, kRequestBuffer = 0x80109CB8;
    static constexpr uint32_t kDoneQueue = 0x80109CC0, kDoneBuffer = 0x80109CD8;
    static constexpr uint32_t kThread = 0x801090D0;
    static constexpr int32_t kThreadId = 4;
    static constexpr int32_t kPriority = 12;
    static constexpr uint32_t kStackBottom = 0x80109280, kStackTop = 0x80109C80;
    static constexpr uint32_t kStackCheck = 0x80109C80;
    static constexpr uint32_t kStackThreshold = 0x400;
    static constexpr uint32_t kStackName = 0x800B1B24;
    static constexpr uint32_t kDoneName = 0x800B1B04;
    static constexpr uint32_t kRequestName = 0x800B1B14, kRequestNameLoop = 0x800B1AF4;
    static constexpr uint32_t kEntry = 0x800714C0;
};

struct ViThread {
    static constexpr uint32_t kPoolQueue = 0x8010A1D0, kPoolBuffer = 0x8010A1E8;  // free FrameRecords
    static constexpr int32_t kPoolSlots = 3;
    static constexpr uint32_t kDisplayQueue = 0x8010A1F8, kDisplayBuffer = 0x8010A210;
    static constexpr uint32_t kRetraceQueue = 0x8010A1B0, kRetraceBuffer = 0x8010A1C8;
    static constexpr uint32_t kRetraceClient = 0x8010A218;
    static constexpr int16_t kRetraceMessage = 1;  // first s16 of a retrace message
    static constexpr uint32_t kThread = 0x80109CE0;
    static constexpr int32_t kThreadId = 6;
    static constexpr int32_t kPriority = 16;
    static constexpr uint32_t kStackBottom = 0x80109E90, kStackTop = 0x8010A190;
    static constexpr uint32_t kStackCheck = 0x8010A190;
    static constexpr uint32_t kStackThreshold = 0x100;
    static constexpr uint32_t kStackName = 0x800B1BC0;
    static constexpr uint32_t kPoolName = 0x800B1B78, kDisplayName = 0x800B1B88, kRetraceName = 0x800B1B98,
                              kThreadName = 0x800B1BB0;
    static constexpr uint32_t kEntry = 0x80071974;
    static constexpr int32_t kMainThreadId = 3;
    static constexpr int32_t kFramebufferBits = 16;
    // The three FrameRecords the bring-up registers (game data).
    static constexpr uint32_t kFrameRecords = 0x800A6E34;
    static constexpr int32_t kFrameRecordCount = 3;

    static constexpr Global<int32_t> registered{0x800A8484};  // records registered in the pool
    static constexpr Global<int32_t> main_taken{0x800A8480};  // taken minus put back by thread 3
    // Non-zero blanks each shown frame: raised at a game-state start whose
    // start flag was clear, lowered when the transition ends.
    static constexpr Global<int32_t> black{0x800A8488};
    // While IrqGlobals::reset_state is non-zero no frame is shown, no audio
    // frame is built and the frame build submits only its marker.
};

}  // namespace game
