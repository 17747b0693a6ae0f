// The fault manager and its crash screen: the fault thread, the fatal stop's
// screen, framebuffer drawing with the game's 8 x 8 font, and the unlock
// sequence on controller 1.
#pragma once

#include "game/function.h"
#include "game/fault.h"
#include "game/os.h"
#include "zadove/translated.h"

namespace fault {

// FaultMgrState and its neighbours in the game's data.
constexpr uint32_t kMgr = 0x80108698;
constexpr uint32_t kThread = kMgr + 0x000;
constexpr uint32_t kQueue = kMgr + 0x5B0;
constexpr uint32_t kQueueSlot = kMgr + 0x5C8;
constexpr uint32_t kFramebuffer = kMgr + 0x5CC;  // u32
constexpr uint32_t kWidth = kMgr + 0x5D0;        // u16, the row stride
constexpr uint32_t kDepth = kMgr + 0x5D2;        // u16
constexpr uint32_t kStackBottom = kMgr + 0x5D8;
constexpr uint32_t kStackTop = 0x80109070;
constexpr uint32_t kStackEntry = 0x80109070;
constexpr uint32_t kStackName = 0x800B1A38;
constexpr uint32_t kThreadId = 2;
constexpr uint32_t kThreadPriority = 127;

constexpr uint32_t kPads = 0x80108630;      // four PadState records read by the screen
constexpr uint32_t kPageIndex = 0x80108690;  // s32, first registry entry of the overlay page
constexpr uint32_t kWordTable = 0x80109090;  // 16 x u32
constexpr uint32_t kResume = 0x800A8000;
constexpr uint32_t kCrashKind = 0x800A8004;
constexpr uint32_t kDisplayEnable = 0x800A8008;
constexpr uint32_t kFont = 0x800A800C;
constexpr uint32_t kCauseNames = 0x800A840C;
constexpr uint32_t kFpeNames = 0x800A8454;
constexpr uint32_t kTextColour = 0x800A846C;  // u16 pixel value
constexpr uint32_t kFloatDivisor = 0x800B1AC0;

constexpr uint32_t kMemSize = 0x80000318;
constexpr uint32_t kScreenBytes = 320 * 240 * 2;
constexpr uint32_t kClockRateHi = 0x800AAC40;  // 64-bit console clock rate, high word first
constexpr uint32_t kPadMgr = 0x8010DF40;

// Addresses of the game's own routines that are passed on by address.
constexpr uint32_t kPrintCallbackAddr = 0x8006F7FC;
constexpr uint32_t kThreadEntryAddr = 0x80070FB0;
constexpr uint32_t kPadCopyOut = 0x80074C88;  // controller manager copy-out

enum CrashKind : int32_t { kNone = 0, kCpuBreak = 1, kFault = 2, kOther = 3, kFatalStop = 4 };

constexpr uint16_t kColourNormal = 0xFFFF;
constexpr uint16_t kColourHeading = 0x7FC1;
constexpr uint16_t kColourCurrentOverlay = 0xFFC1;
constexpr uint16_t kColourMemory = 0x7BFF;
constexpr uint16_t kBoxPixel = 0x0001;

// Console thread record, the fields the crash screen reads.
namespace thread {
constexpr uint32_t kPriority = 0x04;
constexpr uint32_t kNext = 0x0C;
constexpr uint32_t kFlags = 0x12;  // u16: bit 0 CPU break, bit 1 fault
constexpr uint32_t kId = 0x14;
// General register n (at, v0, ... ra; n = 0..28), low word.
constexpr uint32_t reg(int n) { return 0x24 + 8 * static_cast<uint32_t>(n); }
constexpr int kSp = 26;
constexpr int kRa = 28;
constexpr uint32_t kStatus = 0x118;
constexpr uint32_t kPc = 0x11C;
constexpr uint32_t kCause = 0x120;
constexpr uint32_t kBadVaddr = 0x124;
constexpr uint32_t kFpcsr = 0x12C;
constexpr uint32_t freg(int even) { return 0x134 + 4 * static_cast<uint32_t>(even); }  // f(2k) at +0x134 + 8k
}  // namespace thread

// Overlay registry of the object core.
namespace registry {
constexpr uint32_t kCount = 0x800DA83C;
constexpr uint32_t kEntries = 0x800DA840;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kRam = 0x0;
constexpr uint32_t kId = 0x4;  // s16
constexpr uint32_t kLinkStart = 0x8;
constexpr uint32_t kLinkEnd = 0xC;
}  // namespace registry

// PadState fields the unlock sequence reads.
namespace pad {
constexpr uint32_t kHeld = 0x00;     // u16
constexpr uint32_t kPressed = 0x0C;  // u16
}  // namespace pad

// Buttons of controller 1.
namespace button {
constexpr uint16_t kA = 0x8000, kB = 0x4000, kZ = 0x2000, kStart = 0x1000;
constexpr uint16_t kDUp = 0x0800, kDDown = 0x0400, kDLeft = 0x0200, kDRight = 0x0100;
constexpr uint16_t kL = 0x0020, kR = 0x0010;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
}  // namespace button

// The unlock sequence's state machine, one poll at a time. step() judges a
// poll and says whether the time test is due; the caller runs it and calls
// finish_timed().
struct ComboState {
    int32_t state = 0;
    bool release = false;
};
enum class ComboPoll { kNext, kTimeTest };
// Prints through the debug print, hence rdram and ctx.
ComboPoll combo_step(uint8_t* rdram, zadove_context* ctx, ComboState& s, uint16_t pressed, uint16_t held);

// One pass of the fatal stop's screen: framebuffer, box, file and line.
void draw_hungup_screen(uint8_t* rdram, zadove_context* ctx, uint32_t file, int32_t line);
// The fatal stop after the port's report (steps that never return).
[[noreturn]] void hungup_screen_forever(uint8_t* rdram, zadove_context* ctx, uint32_t file, int32_t line);

// Fills a routine's new console frame with the debug pattern, as the game's
// compiler did, from the word below the caller's sp down to the new sp.
class PatternedStackFrame {
public:
    PatternedStackFrame(uint8_t* rdram, zadove_context* ctx, uint32_t bytes);
    ~PatternedStackFrame() { ctx_->r29 = saved_; }
    PatternedStackFrame(const PatternedStackFrame&) = delete;
    PatternedStackFrame& operator=(const PatternedStackFrame&) = delete;
    uint32_t addr(uint32_t offset = 0) const { return static_cast<uint32_t>(ctx_->r29) + offset; }

private:
    zadove_context* ctx_;
    gpr saved_;
};
constexpr uint32_t kFramePattern = 0xFFFA5A5A;

}  // namespace fault

