// The console's video interface: the settings the game is changing
// (pending) and those on screen (current), turned into video registers by
// the VI Thread at every retrace.
#pragma once

#include <array>
#include <cstdint>
#include <chrono>

#include "didurarizod/console_clock.h"

namespace didurarizod {

// The 14 video registers in the console's register order.
enum ViReg : int {
    VI_CONTROL,
    VI_ORIGIN,
    VI_WIDTH,
    VI_V_INTR,
    VI_V_CURRENT,
    VI_BURST,
    VI_V_SYNC,
    VI_H_SYNC,
    VI_LEAP,
    VI_H_START,
    VI_V_START,
    VI_V_BURST,
    VI_X_SCALE,
    VI_Y_SCALE,
    VI_REG_COUNT,
};
using ViRegs = std::array<uint32_t, VI_REG_COUNT>;

constexpr uint32_t kViFlagBlack = 0x20;
constexpr uint32_t kViFlagRepeatLine = 0x40;
constexpr uint32_t kDummyFramebuffer0 = 0x80700000;
constexpr uint32_t kDummyFramebuffer1 = 0x80725800;

void osViSetEvent(uint8_t* rdram, uint32_t queue, uint32_t msg, uint32_t retrace_count);
void osViSwapBuffer(uint8_t* rdram, uint32_t framebuffer);
void osViSetMode(uint8_t* rdram, uint32_t mode);
void osViSetSpecialFeatures(uint32_t features);
void osViBlack(bool black);
void osViRepeatLine(bool repeat);
void osViSetXScale(float scale);
void osViSetYScale(float scale);
uint32_t osViGetNextFramebuffer();
uint32_t osViGetCurrentFramebuffer();
void set_dummy_vi(bool odd);

// VI ticks so far (the VI Thread is the only writer).
uint64_t get_total_vis();
// When tick n (from 0) is due: start + floor(n x 1,000,000 / (60 x
// multiplier)) us, derived from the count so that rounding never
// accumulates.
ConsoleClock::time_point vi_tick_due(ConsoleClock::time_point start, uint64_t n);
// How many ticks are due by `now`: the n of the first tick still to come.
uint64_t vi_ticks_due_by(ConsoleClock::time_point start, ConsoleClock::time_point now);

// While the game is held the VI Thread makes no ticks (nothing on screen
// moves), except the next `count` ones asked for here: the shell asks for
// the screens that show its overlay over the held picture after an event.
// The wanted count never shrinks by a smaller request.
void want_vi_ticks_while_paused(int count);
// Wakes a VI Thread waiting in a pause to look again (at a resume, at the
// exit).
void wake_held_vi_thread();

namespace renderer {
// The registers of the screen update the Gfx Thread is presenting.
const ViRegs& get_vi_regs();
}  // namespace renderer

// The registers the VI Thread staged at its last tick.
ViRegs get_staged_vi_regs();

}  // namespace didurarizod
