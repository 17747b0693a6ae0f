// The per-frame handler call of an object's probe header, and whether the
// player rides on an object.
#include "game/function.h"
#include "game/sections.h"
#include "zadove/translated.h"


namespace {
constexpr uint32_t kProbeSet = 0x174;      // GameObject: ObjProbeSet pointer
constexpr uint32_t kProbeHeader = 0x00;    // ObjProbeSet
constexpr uint32_t kProbeCarrier = 0x04;   // ObjProbeSet: what the object rides on
constexpr uint32_t kPrimaryHandler = 0x44; // probe header
}  // namespace

// func_8004A028(object): the probe header's primary handler, when there is
// one, with the caller's other argument registers passed on.
GAME_FUNC(0x8004A028, 0x3C) {
    Frame f(rdram, ctx);
    uint32_t set = rd<uint32_t>(rdram, f.arg_u32(0) + kProbeSet);
    if (set == 0) return;
    uint32_t header = rd<uint32_t>(rdram, set + kProbeHeader);
    if (header == 0) return;  // released set: no handler to run
    uint32_t handler = rd<uint32_t>(rdram, header + kPrimaryHandler);
    if (handler == 0) return;
    LOOKUP_FUNC(handler)(rdram, ctx);  // a tail call: registers as they stand
}

// func_8005F960(object): 1 when the player stands on the object.
GAME_FUNC(0x8005F960, 0x48) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    uint32_t player = U32(f.call<func_8004700C>());
    uint32_t set = player != 0 ? rd<uint32_t>(rdram, player + kProbeSet) : 0;
    f.ret(set != 0 && rd<uint32_t>(rdram, set + kProbeCarrier) == o ? 1 : 0);
}

