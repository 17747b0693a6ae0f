// The stage controller's one-request wrappers: sound effects, sound
// events, sound-scene changes, the sound-layer variable and rumble.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/rumble.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// The second argument is fixed at 0 here; a sound that needs a computed argument word calls
// func_80067818 directly, as 0x80445978 does for sound 554.
void effect(const Frame& f, uint32_t sound) { f.call<func_80067818>(sound, 0u); }
void event(const Frame& f, uint32_t code) { f.call<func_800677F8>(code); }
void scene(const Frame& f, uint32_t code) { f.call<func_800679B0>(code); }

// The three rumble request bytes, always written together in this order.
void rumble(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    // Only element 0 of each array is written, at a fixed place with no queue, so a later request
    // simply replaces the bytes of an earlier one.
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}

}  // namespace

GAME_FUNC(0x80445954, 0x24) { effect(Frame(rdram, ctx), 551); }
GAME_FUNC(0x80445978, 0x2C) {
    Frame f(rdram, ctx);
    // The caller's word is not passed on as it is: func_80067D28 turns it into the argument word
    // that goes with sound 554.
    const uint32_t args = static_cast<uint32_t>(f.call<func_80067D28>(f.arg_u32(0)));
    f.call<func_80067818>(554u, args);
}
GAME_FUNC(0x804459A4, 0x24) { effect(Frame(rdram, ctx), 515); }
GAME_FUNC(0x804459C8, 0x24) { effect(Frame(rdram, ctx), 516); }
GAME_FUNC(0x804459EC, 0x24) { effect(Frame(rdram, ctx), 514); }
GAME_FUNC(0x80445A10, 0x24) { effect(Frame(rdram, ctx), 590); }
// func_80445D08 sends this event just before it runs a slot hook.
GAME_FUNC(0x80445A34, 0x20) { event(Frame(rdram, ctx), 22); }
GAME_FUNC(0x80445A54, 0x20) { event(Frame(rdram, ctx), 3); }
GAME_FUNC(0x80445A94, 0x20) { event(Frame(rdram, ctx), 5); }
GAME_FUNC(0x80445AB4, 0x20) { event(Frame(rdram, ctx), 6); }
GAME_FUNC(0x80445AD4, 0x20) { event(Frame(rdram, ctx), 7); }
GAME_FUNC(0x80445AF4, 0x20) { event(Frame(rdram, ctx), 8); }
GAME_FUNC(0x80445B14, 0x20) { scene(Frame(rdram, ctx), 41); }
GAME_FUNC(0x80445B34, 0x20) { scene(Frame(rdram, ctx), 49); }
// Sent by func_8045297C when the camera run's hold is over and sub-mode 28 begins.
GAME_FUNC(0x80445B54, 0x20) { scene(Frame(rdram, ctx), 50); }
// The sound-layer variable: only the low 16 bits count, signed.
GAME_FUNC(0x80445B74, 0x28) {
    Frame f(rdram, ctx);
    // The sign is extended to the full word: 0x0001FFFF is cut to 0xFFFF and goes out as -1
    // (0xFFFFFFFF), while 0x7FFF stays 32767.
    f.call<func_80067AF4>(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(f.arg_u32(0)))));
}
GAME_FUNC(0x80445B9C, 0x20) { event(Frame(rdram, ctx), 23); }
GAME_FUNC(0x80445BBC, 0x20) { scene(Frame(rdram, ctx), 22); }
GAME_FUNC(0x80445BDC, 0x28) { rumble(Frame(rdram, ctx), 50, 10, 9); }
// Goes through func_80445BDC, so a change to its 50, 10, 9 changes this entry too.
GAME_FUNC(0x80445C04, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80445BDC>();
}
GAME_FUNC(0x80445C24, 0x28) { rumble(Frame(rdram, ctx), 40, 10, 5); }
// The menu's cursor-move routine does nothing.
GAME_FUNC(0x80445C4C, 0x8) {}
GAME_FUNC(0x80445C54, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80445C4C>();
}
GAME_FUNC(0x80445C74, 0x28) { rumble(Frame(rdram, ctx), 50, 30, 5); }
// Sends the 50, 30, 5 request of func_80445C74, the longest hold value of the three.
GAME_FUNC(0x80445C9C, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80445C74>();
}
