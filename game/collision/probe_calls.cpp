// The per-frame handler call of an object's probe header, and whether the
// player rides on an object.
#include "game/function.h"
#include "collision/probe_access.h"

using namespace game;

// probe_primary_handler_call(object): the probe header's primary handler, when there is
// one, with the caller's other argument registers passed on.
GAME_FUNC(0x8004A028, 0x3C, probe_primary_handler_call) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    if (set == 0) return;
    const uint32_t header = f.get(set, ObjProbeSet::header);
    if (header == 0) return;  // released set: no handler to run
    const uint32_t handler = f.get(header, ProbeHeader::primary);
    if (handler == 0) return;
    f.call_addr(handler, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// player_rides_on(object): 1 when the player stands on the object.
GAME_FUNC(0x8005F960, 0x48, player_rides_on) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    const uint32_t set = player != 0 ? f.get(player, GameObject::probe_set) : 0;
    f.ret(set != 0 && f.get(set, ObjProbeSet::carrier) == o ? 1 : 0);
}
