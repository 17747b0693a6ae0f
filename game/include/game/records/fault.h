// The fault manager's record and the words of the crash screen.
#pragma once

#include "game/record.h"
#include "game/records/os.h"
#include "game/records/pad.h"
#include "game/records/stack_check.h"

namespace game {

// The fault manager (one, at kAddress): its thread, event queue, the
// framebuffer the pages draw into, and its stack.
struct FaultMgrState {
    static constexpr uint32_t kAddress = 0x80108698;
    static constexpr uint32_t kStackSize = 1024;
    static constexpr uint32_t kStackName = 0x800B1A38;  // text in game data
    static constexpr Embedded<OSThread> thread{0x000};
    static constexpr Embedded<OSMesgQueue> queue{0x5B0};
    static constexpr Field<uint32_t> queue_slot{0x5C8};
    static constexpr Field<uint32_t> framebuffer{0x5CC};
    static constexpr Field<uint16_t> width{0x5D0};  // pixels, the row stride
    static constexpr Field<uint16_t> depth{0x5D2};  // bits per pixel
    static constexpr uint32_t kStack = 0x5D8;       // kStackSize bytes, top at the stack-check entry
    static constexpr Embedded<StackCheckEntry> stack_check{0x9D8};
};

// Words of the crash screen.
struct CrashScreen {
    // `crash_kind` values.
    static constexpr int32_t kNone = 0, kCpuBreak = 1, kFault = 2, kOther = 3, kFatalStop = 4;
    // `text_colour` values and the box pixel.
    static constexpr uint16_t kColourNormal = 0xFFFF, kColourHeading = 0x7FC1, kColourCurrentOverlay = 0xFFC1,
                              kColourMemory = 0x7BFF, kBoxPixel = 0x0001;
    static constexpr uint32_t kFontGroupBytes = 64;  // eight codes: 8 rows of two words

    static constexpr GlobalArray<PadState, PadMgr::kPorts, PadState::kSize> pads{0x80108630};
    static constexpr Global<int32_t> page_index{0x80108690};  // first registry entry of the overlay page
    static constexpr GlobalArray<uint32_t, 16> word_table{0x80109090};
    static constexpr Global<int32_t> resume{0x800A8000};
    static constexpr Global<int32_t> crash_kind{0x800A8004};  // non-zero also stops the rumble
    static constexpr Global<int32_t> display_enable{0x800A8008};
    static constexpr GlobalArray<uint32_t, 256> font{0x800A800C};  // 128 glyphs of 8 x 8
    static constexpr GlobalArray<uint32_t, 18> cause_names{0x800A840C};
    static constexpr GlobalArray<uint32_t, 6> fpe_names{0x800A8454};
    static constexpr Global<uint16_t> text_colour{0x800A846C};
    static constexpr Global<float> time_divisor{0x800B1AC0};  // divides the unlock sequence's time
};

}  // namespace game
