// The fault manager's record and the words of the crash screen.
#pragma once

#include "game/record.h"
#include "game/records/os.h"
#include "game/records/pad.h"
#include "game/records/stack_check.h"

namespace game {

// A check's fatal stop: the console address of the source-file name it
// reports (text in game data) and the line.
struct FatalStop {
    uint32_t file;
    int32_t line;
};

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
    // A framebuffer the VI shows from here up is taken as the crash screen's.
    static constexpr uint32_t kLowestFramebuffer = 0x80100000;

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

// Formats and texts of the fault manager and the crash screen (game data).
struct FaultTexts {
    // The debug print of the fault thread.
    static constexpr uint32_t kCpuBreak = 0x800B1924, kFault = 0x800B195C, kOtherMsg = 0x800B1990;
    static constexpr uint32_t kFaultedThread = 0x800B19C4, kFoundThread = 0x800B19E8, kWaitThread = 0x800B1A04;
    static constexpr uint32_t kThreadFile = 0x800B1A18, kThreadWhat = 0x800B1A20;
    static constexpr uint32_t kHungUp = 0x800B1A40, kWaitHungUp = 0x800B1A50;
    static constexpr uint32_t kHungUpFile = 0x800B1A64, kHungUpWhat = 0x800B1A6C;
    static constexpr uint32_t kComboStart = 0x800B1720, kReleased = 0x800B1798, kResetHeld = 0x800B17A4,
                              kComboTime = 0x800B17B0;
    // The register dump on the debug print.
    static constexpr uint32_t kLogHead = 0x800B1570, kLogThread = 0x800B1574, kLogCause = 0x800B1584,
                              kLogPc = 0x800B1598;
    static constexpr uint32_t kLogRegLine = 0x800B15B8;  // nine lines, 0x20 bytes apart
    static constexpr uint32_t kLogS8Ra = 0x800B16D8, kLogBeforeFpcsr = 0x800B16F8, kLogAfterFpcsr = 0x800B16FC;
    static constexpr uint32_t kLogFLineEnd = 0x800B1700;  // eight, 4 bytes apart
    static constexpr uint32_t kLogFReg = 0x800B13B4, kLogFRegOnly = 0x800B13C4, kLogFpcsr = 0x800B13F4,
                              kLogFpcsrName = 0x800B1404;
    // The crash screen's pages.
    static constexpr uint32_t kOverlayHead = 0x800B17DC, kOverlayPc = 0x800B17E8, kOverlayRa = 0x800B17F0,
                              kOverlayDelta = 0x800B17F8, kOverlayCurrent = 0x800B1804, kOverlayEntry = 0x800B17C0;
    static constexpr uint32_t kHeap[5] = {0x800B1820, 0x800B183C, 0x800B1858, 0x800B1874, 0x800B1890};
    static constexpr uint32_t kFramebuffer = 0x800B18AC, kWidth = 0x800B18C4, kDepth = 0x800B18D8;
    static constexpr uint32_t kThreadCause = 0x800B140C, kPcStatus = 0x800B141C;
    static constexpr uint32_t kRegLine = 0x800B143C;  // nine lines, 0x20 bytes apart
    static constexpr uint32_t kS8Ra = 0x800B155C, kFReg = 0x800B1394, kFRegOnly = 0x800B13A0, kFpcsr = 0x800B13E0,
                              kFpcsrName = 0x800B13EC;
    static constexpr uint32_t kWordHead = 0x800B1910, kWord = 0x800B191C;
    static constexpr uint32_t kStackHead = 0x800B18EC, kStackRow = 0x800B1900, kStackWord = 0x800B1908;
    static constexpr uint32_t kHungUpScreen = 0x800B1A84;
};

}  // namespace game
