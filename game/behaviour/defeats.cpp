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
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.get(o, GameObject::target_velocity[1])));
}

void chain_sound(const Frame& f, uint32_t o, uint32_t effect) {
    const uint32_t args = U32(f.call<sound_args_pan_param>(defeat_chain(f, o), f.get(o, GameObject::screen_x),
                                                           f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(effect, args);
}

}  // namespace

// defeat_score(defeater, defeated): points of the defeated object's class
// times the multiplier of the defeater's chain. The u8 counter wrapped
// after 256 defeats in the air and dropped the multiplier from 16 back to
// 2: it stops at 255.
GAME_FUNC(0x8003D8DC, 0x108, defeat_score) {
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
    const uint32_t player = U32(f.call<player_find>());
    if (player != 0) f.call<event_queue_log>(player, cls, m);
    f.set(GameGlobals::kAddress, kScore, score);
}

// defeat_credit_source(object, source): the source is credited, and the object
// goes on with the source's chain.
GAME_FUNC(0x8003D9E4, 0x4C, defeat_credit_source) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    if (source == 0) return;
    f.call<defeat_score>(source, o);
    set_chain(f, o, defeat_chain(f, source));
}

// defeat_out_of_play(object, source): out of play: credited, its links let go,
// off its parent and out of the category lists.
GAME_FUNC(0x8003DA30, 0x88, defeat_out_of_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    f.call<defeat_credit_source>(o, source);
    if (object_support(f, o) != 0) f.call<rider_release_by_parent_class>(o);
    const uint32_t header = probe_header_of(f, o);
    if (f.get(header, ProbeHeader::want_list2) != 0) f.call<carrier_riders_detach>(o);
    if (f.get(o, GameObject::parent) != 0) f.call<object_detach>(o);
    f.call<object_category_lists_unregister>(o);
    f.set(header, ProbeHeader::honour_lists, 0);
    f.set(header, ProbeHeader::want_list2, 0);
}

// defeat_puff_vanish(object): vanishes in a puff twice its base size. A stage
// without a puff service once ended the program through the lookup of
// address 0: the puff is left out instead.
GAME_FUNC(0x8003DAB8, 0x84, defeat_puff_vanish) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    send_message(f, o, 0xFF);
    const float s = 2.0f * f.get(o, GameObject::base_scale[0]);
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t size = frame.addr();
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(size + 4 * i, s);
    call_if_set(f, objects::service_routine(f, DefeatData::kPuffService), GameObject::world_pos.at(o), size,
                static_cast<uint32_t>(FollowKind::kPuff));
    f.call<object_tree_release>(o);
    set_changed(f);
}

// defeat_sound_and_puff(object): the defeat sound with the chain, then the puff.
GAME_FUNC(0x8003DB3C, 0x78, defeat_sound_and_puff) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    chain_sound(f, o, 36);
    f.call<defeat_puff_vanish>(o);
}

// defeat_plain(object, source): the plain defeat.
GAME_FUNC(0x8003DBB4, 0x28, defeat_plain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<defeat_credit_source>(o, f.arg_u32(1));
    f.call<defeat_sound_and_puff>(o);
}

// defeat_spin_fall_frame(object): the spin and fall, 23 frames to the puff.
GAME_FUNC(0x8003DBDC, 0x9C, defeat_spin_fall_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = f.get(o, GameObject::kind_word) - 10;
    f.set(o, GameObject::kind_word, c);
    if (c < 32) return static_cast<void>(f.call<defeat_puff_vanish>(o));
    float a = f.get(o, kTurnAngle) + 16.0f;
    while (a >= 360.0f) a -= 360.0f;
    f.set(o, kTurnAngle, a);
    vertical_step(f, o);
}

// defeat_spin_fall(object, source): the spin-and-fall defeat.
GAME_FUNC(0x8003DC78, 0xA0, defeat_spin_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    f.set(o, GameObject::mode, DefeatData::kModeSpin);
    f.set(o, GameObject::state_routine, function_address<defeat_spin_fall_frame>);
    f.set(o, GameObject::kind_word, DefeatData::kCountdown);
    f.call<defeat_out_of_play>(o, source);
    chain_sound(f, o, 0x22D);
    f.set(o, GameObject::motion_routine, function_address<object_motion_default>);
    f.set(o, GameObject::velocity[1], -3.0f);
    f.set(o, GameObject::velocity_step[1], f.get(DefeatData::spin_fall_step));
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], 6.0f);
}

// defeat_squash_frame(object): the squash, 8 frames to the puff.
GAME_FUNC(0x8003DD18, 0x58, defeat_squash_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = f.get(o, GameObject::kind_word);
    f.set(o, GameObject::kind_word, c - 32);
    f.set(o, GameObject::local_scale[1], static_cast<float>(c) * (1.0f / 256.0f) * f.get(o, GameObject::base_scale[1]));
    if (c - 32 < 16) f.call<defeat_sound_and_puff>(o);
}

// defeat_squash(object, source): the defeat of an object landed on: a
// squash and a rumble.
GAME_FUNC(0x8003DD70, 0x90, defeat_squash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    f.call<sound_request_effect>(
        0x22Fu, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    f.set(o, GameObject::mode, DefeatData::kModeSquash);
    f.set(o, GameObject::state_routine, function_address<defeat_squash_frame>);
    f.set(o, GameObject::kind_word, DefeatData::kCountdown);
    f.call<defeat_out_of_play>(o, source);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, kTurnAngle, 0.0f);
    impact_feedback(f, 60, 0, 1);
}

// shrink_regrow_step(object): one step of the regrow; the number of scale axes
// still below their base.
GAME_FUNC(0x8003E070, 0x64, shrink_regrow_step) {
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

// spit_flight_end_test(object): the flight of a spat object ends when it has
// landed three times or stands on something.
GAME_FUNC(0x8003E0D4, 0x4C, spit_flight_end_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = probes_of(f, o);
    if (f.get(set, ObjProbeSet::landings) < 3 && f.get(set, ObjProbeSet::carrier) == 0) return;
    f.set(o, GameObject::velocity[0], 0.0f);
    send_message(f, o, CatchData::kMessageStopped);
}

// shrink_fall_regrow(object): the fall and regrow of a shrunk object.
GAME_FUNC(0x8003E1C0, 0x38, shrink_fall_regrow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    vertical_step(f, o);
    f.call<shrink_regrow_step>(o);
}

// spit_fall_regrow(object): as shrink_fall_regrow, and once fully regrown the end
// test of the flight.
GAME_FUNC(0x8003E1F8, 0x48, spit_fall_regrow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    vertical_step(f, o);
    if (f.call<shrink_regrow_step>(o) == 0) f.call<spit_flight_end_test>(o);
}

namespace {

// What the shrink and the spit share: a launch along the player's aim with
// the object shrunk to `factor` of its base, falling back to the ground.
void launch_shrunk(const Frame& f, uint32_t o, uint8_t mode, uint32_t frame_routine, bool new_flight, float factor) {
    f.set(o, GameObject::mode, mode);
    if (f.get(o, GameObject::hidden) != 1) f.call<hidden_flag_set_subtree>(o, 0u);
    f.set(o, GameObject::state_routine, frame_routine);
    if (new_flight) f.set(probes_of(f, o), ObjProbeSet::landings, 0u);
    f.call<caught_object_launch_speeds>(o);
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::local_scale[i], f.get(o, GameObject::base_scale[i]) * factor);
    f.set(o, GameObject::offscreen_routine, function_address<object_offscreen_restore_release>);
    f.set(o, GameObject::motion_routine, function_address<object_motion_default>);
}

}  // namespace

// shrink_put_down(object): put down shrunk, out of every list.
GAME_FUNC(0x8003E240, 0x94, shrink_put_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    launch_shrunk(f, o, DefeatData::kModeShrink, function_address<shrink_fall_regrow>, false,
                  f.get(DefeatData::shrink_factor));
    clear_list_wishes(f, o);
    f.call<object_category_lists_unregister>(o);
}

// spit_launch(object): spat out along the aim; it regrows in flight and
// keeps its handler and its contact cooldown.
GAME_FUNC(0x8003E304, 0xD0, spit_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    launch_shrunk(f, o, CatchData::kModeSpat, function_address<spit_fall_regrow>, true, f.get(CatchData::spat_scale));
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::primary, f.get(header, ProbeHeader::secondary));
    if (f.get(header, ProbeHeader::want_list0) != 0) f.set(probes_of(f, o), ObjProbeSet::contact_cooldown, 20);
}

// defeat_hit_away(object, source): hit away: it falls out of play.
GAME_FUNC(0x8003E3D4, 0xA4, defeat_hit_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    f.set(o, GameObject::mode, DefeatData::kModeHitAway);
    send_message(f, o, DefeatData::kModeHitAway);
    f.set(o, GameObject::state_routine, function_address<shrink_fall_regrow>);
    f.set(o, GameObject::offscreen_routine, function_address<object_offscreen_release>);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::motion_routine, function_address<object_motion_default>);
    f.set(o, GameObject::velocity_step[1], f.get(DefeatData::hit_away_step));
    f.set(o, GameObject::target_velocity[1], 6.0f);
    f.set(probe_header_of(f, o), ProbeHeader::primary, 0u);
    f.call<object_category_lists_unregister>(o);
    f.call<defeat_out_of_play>(o, source);
}

// defeat_hit_away_sound(object, source): hit away with its sound.
GAME_FUNC(0x8003E478, 0x50, defeat_hit_away_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    object_sound(f, o, 0x3B);
    f.call<defeat_hit_away>(o, source);
}
