// Two kinds that stand still and share one init, one contact routine and
// one state table: the container that the partner breaks in its striking
// mode, which puffs and leaves an object in its place, and the token that
// counts itself placed when made and collected when the player touches it.
#define GAME_SECTION_ROM 0xDF6C60u
#define GAME_SECTION_RAM 0x806DF000u
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/counted_token.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::PickupSpawnRequest;
using game::ProbeHeader;
using Data = game::CountedTokenOverlay;
using Work = game::CountedTokenWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

bool touched(const game::Frame& f, uint32_t o) {
    return (f.get(game::work_of(f, o), Work::flags) & Work::kTouched) != 0;
}

// r2 = 1 with the work's touched flag set when `hit`.
void mark_when(const game::Frame& f, bool hit, uint32_t w) {
    if (hit) f.set(w, Work::flags, f.get(w, Work::flags) | Work::kTouched);
    f.ret(hit ? 1 : 0);
}

void released(const game::Frame& f, uint32_t o) {
    f.call<object_release>(o);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

}  // namespace

// Entry: the one init of both kinds.
GAME_FUNC(0x806DF000, 0x10, counted_token_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<counted_token_init>());
}

// (touching object, work): struck by the partner in its striking mode.
GAME_FUNC(0x806DF010, 0x40, counted_token_strike_test) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(0), w = f.arg_u32(1);
    mark_when(f,
              f.get(other, GameObject::kind_code) == Data::kStrikerKind &&
                  f.get(other, GameObject::mode) == Data::kStrikingMode,
              w);
}

// (touching object, work): touched by the player.
GAME_FUNC(0x806DF050, 0x30, counted_token_touch_test) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(0), w = f.arg_u32(1);
    mark_when(f, f.get(other, GameObject::kind_code) == game::KindCode::kPlayer, w);
}

// Contact (object, touching object): each kind its own test.
GAME_FUNC(0x806DF080, 0x7C, counted_token_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kContainerKind && f.call<counted_token_strike_test>(other, game::work_of(f, o)) != 0) return;
    if (kind == Data::kTokenKind) f.call<counted_token_touch_test>(other, game::work_of(f, o));
}

GAME_FUNC(0x806DF0FC, 0x18, counted_token_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<counted_token_contact>());
}

// Init of both kinds: hidden, still, the touched flag clear; a token counts
// itself placed.
GAME_FUNC(0x806DF114, 0xA4, counted_token_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, Work::flags, 0u);
    f.call<counted_token_install_contact>(o);
    uint32_t mode = f.get(o, GameObject::mode);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kContainerKind) {
        mode = Data::kModeIntact;
    } else if (kind == Data::kTokenKind) {
        f.set(o, GameObject::offscreen_routine, 0u);
        mode = Data::kModeToken;
        f.set(GameGlobals::kAddress, GameGlobals::reveal_target,
              f.get(GameGlobals::kAddress, GameGlobals::reveal_target) + 1);
    }
    f.call<counted_token_set_mode>(o, mode);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// (address of 3 f32): a puff of the effect service there.
GAME_FUNC(0x806DF1B8, 0x74, counted_token_puff) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t request = locals.addr(0);
    f.set(request, EffectArgs::flags, 0u);
    f.set(request, EffectArgs::x, f.rd<float>(at));
    f.set(request, EffectArgs::y, f.rd<float>(at + 4));
    f.set(request, EffectArgs::z, f.rd<float>(at + 8));
    f.set(request, EffectArgs::scale_x, Data::kPuffSize);
    f.set(request, EffectArgs::scale_y, Data::kPuffSize);
    f.set(request, EffectArgs::vel_x, 0.0f);
    f.set(request, EffectArgs::vel_y, 0.0f);
    f.set(request, EffectArgs::param1, 0.0f);
    f.set(request, EffectArgs::param2, 0.0f);
    game::kinds::call_service(f, Data::kPuffSlot, request);
}

// Container, intact: once struck it leaves the contact lists, puffs and
// breaks with its sound.
GAME_FUNC(0x806DF22C, 0x70, counted_token_state_intact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!touched(f, o)) return;
    f.set(probe_header(f, o), ProbeHeader::want_list1, int16_t{0});
    f.call<object_leave_contact_lists>(o);
    f.call<counted_token_puff>(GameObject::local_pos.at(o));
    f.call<counted_token_set_mode>(o, Data::kModeBroken);
    const uint32_t args = U32(f.call<sound_args_level_set>(0u));
    f.call<sound_request_effect>(Data::kBreakSound, args);
}

// Container, broken: the object it leaves is asked for at its place, and it
// goes.
GAME_FUNC(0x806DF29C, 0x90, counted_token_state_broken) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    using R = PickupSpawnRequest;
    ZadoveStackFrame locals(f.ctx, R::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, R::parent, o);
    f.set(r, R::kind, Data::kLeftKind);
    f.set(r, R::position[0], f.get(o, GameObject::local_pos[0]));
    f.set(r, R::position[1], f.get(o, GameObject::local_pos[1]));
    f.set(r, R::position[2], f.get(o, GameObject::local_pos[2]) + overlay_f32(f, Data::kLeftDepth));
    f.set(r, R::speed[0], 0.0f);
    f.set(r, R::speed[1], 0.0f);
    f.set(r, R::placement, R::kListed);
    game::kinds::call_service(f, Data::kLeaveSlot, r);
    released(f, o);
}

// Token: once touched it counts itself collected and goes.
GAME_FUNC(0x806DF32C, 0x50, counted_token_state_token) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!touched(f, o)) return;
    f.set(GameGlobals::kAddress, GameGlobals::reveal_count,
          f.get(GameGlobals::kAddress, GameGlobals::reveal_count) + 1);
    released(f, o);
}

// (object, mode).
GAME_FUNC(0x806DF37C, 0x34, counted_token_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::restart_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + Data::kStateTable);
}
