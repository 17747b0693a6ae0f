// Defeats of other objects: the score with the chain multiplier that a
// defeater hands on to what it beats, and the ways a beaten object leaves
// play: a spin and fall, a squash, a shrink that regrows, a hit away, and
// the puff it vanishes in.
#include "behaviour/follow_ring.h"
#include "game/records/handled_objects.h"
#include "game/records/shared_states.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr auto kScore = GameGlobals::tallies[GameGlobals::kTallyCategory5Points];  // the defeat score

// The chain counter of an object's probe set; an object without probes
// counts as the start of a chain.
uint8_t defeat_chain(const Frame& f, uint32_t o) {
    const uint32_t set = probes_of(f, o);
    return set != 0 ? f.get(set, ObjProbeSet::chain_counter) : 0;
}
void set_chain(const Frame& f, uint32_t o, uint32_t c) {
    const uint32_t set = probes_of(f, o);
    if (set != 0) f.set(set, ObjProbeSet::chain_counter, c);
}

void vertical_step(const Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1],
          f.call_f<func_80065ABC>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                  f.get(o, GameObject::target_velocity[1])));
}

void chain_sound(const Frame& f, uint32_t o, uint32_t effect) {
    const uint32_t args = U32(f.call<func_80067D5C>(defeat_chain(f, o), f.get(o, GameObject::screen_x),
                                                  f.get(o, GameObject::screen_y)));
    f.call<func_80067818>(effect, args);
}

}  // namespace

// func_8003D8DC(defeater, defeated): points of the defeated object's class
// times the multiplier of the defeater's chain. The u8 counter wrapped
// after 256 defeats in the air and dropped the multiplier from 16 back to
// 2: it stops at 255.
GAME_FUNC(0x8003D8DC, 0x108) {
    Frame f(rdram, ctx);
    const uint32_t d = f.arg_u32(0), v = f.arg_u32(1);
    const uint32_t slot = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::current_slot));
    const uint32_t bits = f.get(probe_header_of(f, v), ProbeHeader::item_bits);
    const uint32_t cls = (bits & f.get(PickupTables::masks[slot])) >> (f.get(PickupTables::shifts[slot]) & 31);
    const int32_t points = f.get(PickupTables::points[cls]);
    const uint8_t r = defeat_chain(f, d);
    const int32_t m = r >= 3 ? 16 : 2 << r;
    if (r < 0xFF) set_chain(f, d, r + 1);
    if (points <= 0) return;
    int32_t score = f.get(GameGlobals::kAddress, kScore) + m * points;
    if (score < 0) score = 0;
    const uint32_t player = U32(f.call<func_8004700C>());
    if (player != 0) f.call<func_8002B03C>(player, cls, m);
    f.set(GameGlobals::kAddress, kScore, score);
}

// func_8003D9E4(object, source): the source is credited, and the object
// goes on with the source's chain.
GAME_FUNC(0x8003D9E4, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    if (source == 0) return;
    f.call<func_8003D8DC>(source, o);
    set_chain(f, o, defeat_chain(f, source));
}

// func_8003DA30(object, source): out of play: credited, its links let go,
// off its parent and out of the category lists.
GAME_FUNC(0x8003DA30, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    f.call<func_8003D9E4>(o, source);
    if (object_support(f, o) != 0) f.call<func_80061170>(o);
    const uint32_t header = probe_header_of(f, o);
    if (f.get(header, ProbeHeader::want_list2) != 0) f.call<func_80060FE0>(o);
    if (f.get(o, GameObject::parent) != 0) f.call<func_8004816C>(o);
    f.call<func_8005FE48>(o);
    f.set(header, ProbeHeader::honour_lists, 0);
    f.set(header, ProbeHeader::want_list2, 0);
}

// func_8003DAB8(object): vanishes in a puff twice its base size. A stage
// without a puff service once ended the program through the lookup of
// address 0: the puff is left out instead.
GAME_FUNC(0x8003DAB8, 0xFC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    send_message(f, o, 0xFF);
    const float s = 2.0f * f.get(o, GameObject::base_scale[0]);
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t size = frame.addr();
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(size + 4 * i, s);
    call_if_set(f, objects::service_routine(f, DefeatData::kPuffService), GameObject::world_pos.at(o), size,
                static_cast<uint32_t>(FollowKind::kPuff));
    f.call<func_800447C8>(o);
    set_changed(f);
}

// func_8003DB3C(object): the defeat sound with the chain, then the puff.
GAME_FUNC(0x8003DB3C, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    chain_sound(f, o, 36);
    f.call<func_8003DAB8>(o);
}

// func_8003DBB4(object, source): the plain defeat.
GAME_FUNC(0x8003DBB4, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8003D9E4>(o, f.arg_u32(1));
    f.call<func_8003DB3C>(o);
}

// func_8003DBDC(object): the spin and fall, 23 frames to the puff.
GAME_FUNC(0x8003DBDC, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = f.get(o, GameObject::kind_word) - 10;
    f.set(o, GameObject::kind_word, c);
    if (c < 32) return static_cast<void>(f.call<func_8003DAB8>(o));
    float a = f.get(o, kTurnAngle) + 16.0f;
    while (a >= 360.0f) a -= 360.0f;
    f.set(o, kTurnAngle, a);
    vertical_step(f, o);
}

// func_8003DC78(object, source): the spin-and-fall defeat.
GAME_FUNC(0x8003DC78, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    f.set(o, GameObject::mode, DefeatData::kModeSpin);
    f.set(o, GameObject::state_routine, function_address<func_8003DBDC>);
    f.set(o, GameObject::kind_word, DefeatData::kCountdown);
    f.call<func_8003DA30>(o, source);
    chain_sound(f, o, 0x22D);
    f.set(o, GameObject::motion_routine, function_address<func_800483B8>);
    f.set(o, GameObject::velocity[1], -3.0f);
    f.set(o, GameObject::velocity_step[1], f.get(DefeatData::spin_fall_step));
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], 6.0f);
}

// func_8003DD18(object): the squash, 8 frames to the puff.
GAME_FUNC(0x8003DD18, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = f.get(o, GameObject::kind_word);
    f.set(o, GameObject::kind_word, c - 32);
    f.set(o, GameObject::local_scale[1],
          static_cast<float>(c) * (1.0f / 256.0f) * f.get(o, GameObject::base_scale[1]));
    if (c - 32 < 16) f.call<func_8003DB3C>(o);
}

// func_8003DD70(object, source): the defeat of an object landed on: a
// squash and a rumble.
GAME_FUNC(0x8003DD70, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    f.call<func_80067818>(0x22Fu, U32(f.call<func_80067BBC>(f.get(o, GameObject::screen_x),
                                                           f.get(o, GameObject::screen_y))));
    f.set(o, GameObject::mode, DefeatData::kModeSquash);
    f.set(o, GameObject::state_routine, function_address<func_8003DD18>);
    f.set(o, GameObject::kind_word, DefeatData::kCountdown);
    f.call<func_8003DA30>(o, source);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, kTurnAngle, 0.0f);
    impact_feedback(f, 60, 0, 1);
}

// func_8003E070(object): one step of the regrow; the number of scale axes
// still below their base.
GAME_FUNC(0x8003E070, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float k = f.get(DefeatData::regrow_factor);
    int32_t n = 2;
    for (uint32_t i = 0; i < 2; i++) {
        float s = f.get(o, GameObject::local_scale[i]) * k;
        const float base = f.get(o, GameObject::base_scale[i]);
        if (s >= base) {
            s = base;
            n--;
        }
        f.set(o, GameObject::local_scale[i], s);
    }
    f.ret(n);
}

// func_8003E0D4(object): the flight of a spat object ends when it has
// landed three times or stands on something.
GAME_FUNC(0x8003E0D4, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = probes_of(f, o);
    if (f.get(set, ObjProbeSet::landings) < 3 && f.get(set, ObjProbeSet::carrier) == 0) return;
    f.set(o, GameObject::velocity[0], 0.0f);
    send_message(f, o, CatchData::kMessageStopped);
}

// func_8003E1C0(object): the fall and regrow of a shrunk object.
GAME_FUNC(0x8003E1C0, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    vertical_step(f, o);
    f.call<func_8003E070>(o);
}

// func_8003E1F8(object): as func_8003E1C0, and once fully regrown the end
// test of the flight.
GAME_FUNC(0x8003E1F8, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    vertical_step(f, o);
    if (f.call<func_8003E070>(o) == 0) f.call<func_8003E0D4>(o);
}

namespace {

// What the shrink and the spit share: a launch along the player's aim with
// the object shrunk to `factor` of its base, falling back to the ground.
void launch_shrunk(const Frame& f, uint32_t o, uint8_t mode, uint32_t frame_routine, bool new_flight, float factor) {
    f.set(o, GameObject::mode, mode);
    if (f.get(o, GameObject::hidden) != 1) f.call<func_8003D894>(o, 0u);
    f.set(o, GameObject::state_routine, frame_routine);
    if (new_flight) f.set(probes_of(f, o), ObjProbeSet::landings, 0u);
    f.call<func_8003E120>(o);
    for (uint32_t i = 0; i < 2; i++)
        f.set(o, GameObject::local_scale[i], f.get(o, GameObject::base_scale[i]) * factor);
    f.set(o, GameObject::offscreen_routine, function_address<func_80048E0C>);
    f.set(o, GameObject::motion_routine, function_address<func_800483B8>);
}

}  // namespace

// func_8003E240(object): put down shrunk, out of every list.
GAME_FUNC(0x8003E240, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    launch_shrunk(f, o, DefeatData::kModeShrink, function_address<func_8003E1C0>, false,
                  f.get(DefeatData::shrink_factor));
    clear_list_wishes(f, o);
    f.call<func_8005FE48>(o);
}

// func_8003E304(object): spat out along the aim; it regrows in flight and
// keeps its handler and its contact cooldown.
GAME_FUNC(0x8003E304, 0xD0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    launch_shrunk(f, o, CatchData::kModeSpat, function_address<func_8003E1F8>, true,
                  f.get(CatchData::spat_scale));
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::primary, f.get(header, ProbeHeader::secondary));
    if (f.get(header, ProbeHeader::want_list0) != 0) f.set(probes_of(f, o), ObjProbeSet::contact_cooldown, 20);
}

// func_8003E3D4(object, source): hit away: it falls out of play.
GAME_FUNC(0x8003E3D4, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    f.set(o, GameObject::mode, DefeatData::kModeHitAway);
    send_message(f, o, DefeatData::kModeHitAway);
    f.set(o, GameObject::state_routine, function_address<func_8003E1C0>);
    f.set(o, GameObject::offscreen_routine, function_address<func_80048DE8>);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::motion_routine, function_address<func_800483B8>);
    f.set(o, GameObject::velocity_step[1], f.get(DefeatData::hit_away_step));
    f.set(o, GameObject::target_velocity[1], 6.0f);
    f.set(probe_header_of(f, o), ProbeHeader::primary, 0u);
    f.call<func_8005FE48>(o);
    f.call<func_8003DA30>(o, source);
}

// func_8003E478(object, source): hit away with its sound.
GAME_FUNC(0x8003E478, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    object_sound(f, o, 0x3B);
    f.call<func_8003E3D4>(o, source);
}
