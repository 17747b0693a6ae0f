// Blocks that wait for the player to land a heavy blow on the ground beside
// them and then break: an effect around them, a sound, and by kind an
// object released in their place or two pieces of debris thrown.
#define GAME_SECTION_ROM 0xC77340u
#define GAME_SECTION_RAM 0x80530490u
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/pound_block.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = PoundBlockOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float random_fraction(const Frame& f) { return static_cast<float>(f.call_d<random_unit_next>()); }

void break_sound(const Frame& f, uint32_t level) {
    f.call<sound_request_effect>(Data::kBreakSound, U32(f.call<sound_args_level_set>(level)));
}

}  // namespace

// pound_block_entry: the one init, whatever the kind.
GAME_FUNC(0x80530490, 0x10, pound_block_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<pound_block_init>());
}

// pound_block_init: hidden, full, the default motion, waiting.
GAME_FUNC(0x805304A0, 0x3C, pound_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.call<pound_block_set_state>(o, uint32_t{Data::kWaiting});
}

// pound_block_request_effect: the effect around the block, half again its
// size, a little in front of it; none while no overlay offers the service.
GAME_FUNC(0x805304DC, 0x90, pound_block_request_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(ctx, ColourParticleRequest::kSize);
    const uint32_t request = locals.addr(0), motion = ColourParticleRequest::motion.at(request);
    f.set(request, ColourParticleRequest::colour_index, 0);
    for (uint32_t i = 0; i < 3; i++)
        ParticleRequest::position.set(
            rdram, motion, i,
            f.get(o, GameObject::local_pos[i]) - (i == 2 ? overlay_f32(f, Data::kEffectDepth) : 0.0f));
    for (uint32_t i = 0; i < 2; i++) {
        ParticleRequest::scale.set(rdram, motion, i, f.get(o, GameObject::local_scale[i]) * Data::kEffectGrowth);
        ParticleRequest::speed.set(rdram, motion, i, 0.0f);
        ParticleRequest::steps.set(rdram, motion, i, 0.0f);
    }
    kinds::call_service(f, Data::kEffectSlot, request);
}

// pound_block_release_object(object, kind): an object of the kind dropped at
// the block's place through the stage's bonus spawner. A stage without the
// spawner's record, or a record without its routine, releases nothing.
GAME_FUNC(0x8053056C, 0x7C, pound_block_release_object) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), kind = f.arg_u32(1);
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::bonus_spawn);
    if (record == 0) return;
    f.set(record, BonusSpawnRecord::kind, static_cast<uint16_t>(kind));
    f.set(record, BonusSpawnRecord::offset_x, 0.0f);
    f.set(record, BonusSpawnRecord::offset_y, Data::kReleaseRise);
    const uint32_t routine = f.get(record, BonusSpawnRecord::routine);
    if (routine == 0) return;
    ZadoveStackFrame locals(ctx, 12);
    const uint32_t at = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(at + 4 * i, f.get(o, GameObject::world_pos[i]));
    f.call_addr(routine, at, 0u, 0u, kind);
}

// pound_block_throw_debris: two pieces from the block's place at random
// offsets about their own. The draws are made even while no overlay offers
// the pieces' routine, so the random sequence runs on as with it.
GAME_FUNC(0x805305E8, 0xDC, pound_block_throw_debris) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float bias = overlay_f32(f, Data::kSpreadBias), width = overlay_f32(f, Data::kSpreadWidth);
    ZadoveStackFrame locals(ctx, 12);
    const uint32_t offset = locals.addr(0);
    for (uint32_t n = 0; n < Data::kDebrisCount; n++) {
        const uint32_t piece = overlay_base() + Data::kDebris + Data::kDebrisSize * n;
        const float x = random_fraction(f) * width - bias + f.rd<float>(piece);
        const float y = random_fraction(f) * width - bias + f.rd<float>(piece + 4);
        f.wr<float>(offset, x);
        f.wr<float>(offset + 4, y);
        f.wr<float>(offset + 8, f.rd<float>(piece + 8));
        const uint32_t pieces = f.get(GameGlobals::kAddress, GameGlobals::burst_spawn_hook);
        if (pieces != 0) f.call_addr(pieces, GameObject::world_pos.at(o), offset);
    }
}

// pound_block_break: the sound and what the kind leaves; any other kind
// breaks silently.
GAME_FUNC(0x805306C4, 0xB0, pound_block_break) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kReleasesFirst:
            break_sound(f, Data::kFirstLevel);
            f.call<pound_block_release_object>(o, uint32_t{Data::kFirstReleased});
            break;
        case Data::kReleasesSecond:
            break_sound(f, Data::kSecondLevel);
            f.call<pound_block_release_object>(o, uint32_t{Data::kSecondReleased});
            break;
        case Data::kThrowsDebris:
            break_sound(f, Data::kDebrisLevel);
            f.call<pound_block_throw_debris>(o);
            break;
        default:
            break;
    }
}

// pound_block_state_wait: breaks when the player pounds the ground within
// the trigger distance along x.
GAME_FUNC(0x80530774, 0x98, pound_block_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const float dx = f.get(o, GameObject::local_pos[0]) - f.get(p, GameObject::world_pos[0]);
    if (f.get(p, GameObject::mode) != Data::kPlayerPoundMode) return;
    if (f.get(p, GameObject::sub_state) != Data::kPlayerPoundSubState) return;
    if (std::fabs(dx) > overlay_f32(f, Data::kTriggerDistance)) return;
    // A player between probe sets has no contact to read.
    const uint32_t probes = f.get(p, GameObject::probe_set);
    if (probes == 0 || (f.get(probes, ObjProbeSet::contact) & Data::kPoundContact) == 0) return;
    f.call<pound_block_request_effect>(o);
    f.call<pound_block_break>(o);
    f.call<pound_block_set_state>(o, uint32_t{Data::kRemoving});
}

// pound_block_state_remove: the block is gone the frame after it broke.
GAME_FUNC(0x8053080C, 0x28, pound_block_state_remove) {
    Frame f(rdram, ctx);
    f.call<object_release>(f.arg_u32(0));
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// pound_block_set_state(object, state): its routine from the state table.
GAME_FUNC(0x80530834, 0x2C, pound_block_set_state) {
    Frame f(rdram, ctx);
    kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + Data::kStateTable);
}
