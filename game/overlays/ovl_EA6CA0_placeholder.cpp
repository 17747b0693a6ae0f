// The placeholder kind: at its init it asks the replacement service for an
// object of the kind the play record's index chooses, at its own place,
// hands its back-reference on to it and goes. Without a replacement it is
// simply destroyed.
#define GAME_SECTION_ROM 0xEA6CA0u
#define GAME_SECTION_RAM 0x807AF000u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/placeholder.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PlaceholderOverlay;
using R = ReplacementRequest;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the one init.
GAME_FUNC(0x807AF000, 0x10, placeholder_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<placeholder_init>());
}

// Init: the replacement at the placeholder's place, still; the
// placeholder's back-reference follows it and the placeholder goes.
GAME_FUNC(0x807AF010, 0xB0, placeholder_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, R::kSize);
    const uint32_t request = locals.addr(0);
    const auto n = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::drop_kind));
    f.set(request, R::object, o);
    f.set(request, R::kind, f.rd<uint16_t>(D::kReplacementKinds + 2 * n));
    for (uint32_t i = 0; i < 3; i++) f.set(request, R::position[i], f.get(o, GameObject::local_pos[i]));
    for (uint32_t i = 0; i < 2; i++) f.set(request, R::speeds[i], 0.0f);
    f.set(request, R::spare, 0u);
    const uint32_t replacement = kinds::call_service(f, D::kReplacementSlot, request);
    if (replacement == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<object_holder_set_value>(replacement, f.get(o, GameObject::holder), f.get(o, GameObject::holder_value));
    f.call<object_tree_release>(o);
}
