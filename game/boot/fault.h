// The fault manager and its crash screen: the unlock sequence on
// controller 1, the fatal stop's screen, the register page's readings of a
// thread record, and the patterned stack frame the crash screen's routines
// open.
#pragma once

#include "game/function.h"

namespace game::boot {

// The unlock sequence's state machine, one poll at a time. combo_step()
// judges a poll and says whether the time test is due; the caller runs it.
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

// Exception-cause name index: the reserved codes 23 (watch) and 31 (VCE)
// are folded onto the two names after the first sixteen.
inline uint32_t cause_index(uint32_t cause) {
    const uint32_t i = (cause >> 2) & 31;
    if (i == 23) return 16;
    if (i == 31) return 17;
    return i;
}
// Whether a single-precision value is shown with its value (zero or normal).
inline bool freg_printable(uint32_t bits) {
    const uint32_t e = (bits >> 23) & 0xFF;
    return (e == 0 && bits == 0) || (e >= 1 && e <= 254);
}
// First set exception bit among 17..12, as an index into the name table;
// -1 when none is set.
inline int fpcsr_index(uint32_t v) {
    for (int i = 0; i < 6; i++) {
        if (v & (1u << (17 - i))) return i;
    }
    return -1;
}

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

// Bytes of the 320 x 240 16-bit screen the crash screen draws into.
constexpr uint32_t kScreenBytes = 320 * 240 * 2;

}  // namespace game::boot
