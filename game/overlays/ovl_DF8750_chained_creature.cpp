// The chained creature and its two body parts. Hung at the end of an
// anchor's chain it idles, walks to and fro about its home, turns and
// watches the player; once any anchor has broken apart it roams free,
// hopping at fixed places, steering, walking and spitting effects, and
// watches the player once it has been fed. Its parts are placed each frame
// from a pose table.
#define GAME_SECTION_ROM 0xDF8750u
#define GAME_SECTION_RAM 0x806E3800u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/chained_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::ChainedCreatureOverlay;
using Work = game::ChainedCreatureWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

using game::Frame;

// The header is reached through the object's probe set, so the object must already have one. Both
// pointers are read afresh on each call.
uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// Gives the address of an entry, not its contents. The index isn't checked against the header's
// count, so callers must pass one the probe loop has handed them.
uint32_t probe_entry(const Frame& f, uint32_t o, uint32_t index) {
    return f.get(probe_header(f, o), ProbeHeader::entries) + ProbeEntry::kSize * index;
}

// Adds bits without clearing those already there, so walls and floor met in the same pass add up.
// The word is zeroed at the start of each pass in chained_creature_probe, which keeps last frame's
// contacts out.
void or_blocking(const Frame& f, uint32_t o, uint32_t bits) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.set(set, ObjProbeSet::contact, f.get(set, ObjProbeSet::contact) | bits);
}

// Reads entry i of a table of 4-byte words, given by its offset in the overlay. There is no bounds
// check: the callers reset or clamp their index first, as the pose cycles do by putting the frame
// back to 0.
int32_t table_word(const Frame& f, uint32_t table, int32_t i) {
    return f.rd<int32_t>(overlay_base() + table + 4 * static_cast<uint32_t>(i));
}

float table_f32(const Frame& f, uint32_t table, int32_t i) {
    return overlay_f32(f, table + 4 * static_cast<uint32_t>(i));
}

// A counter one less when it is not yet 0; its value after.
int32_t count_down(const Frame& f, uint32_t w, game::Field<int32_t> field) {
    // The value after the step is what callers test, so a counter at 1 becomes 0 and counts as run
    // out in this same call. One already at 0 stays there and reports 0 each time.
    const int32_t v = f.get(w, field);
    if (v != 0) f.set(w, field, v - 1);
    return f.get(w, field);
}

// Once any anchor has broken apart. Before an anchor's code has published
// its flag there is nothing to read: not released.
bool chain_released(const Frame& f) {
    // The global holds the address of the flag rather than its value, hence the two reads. The
    // address must be tested first, as it is 0 until published.
    const uint32_t flag = f.get(GameGlobals::kAddress, GameGlobals::chain_release_flag);
    return flag != 0 && f.rd<uint32_t>(flag) != 0;
}

int32_t facing(const Frame& f, uint32_t o) { return f.get(o, GameObject::pose); }

// 1 when the creature stands left of the player.
int32_t side_of_player(const Frame& f, uint32_t o, uint32_t p) {
    // The 1 or 0 is meant to be compared with the facing: when the two are equal the creature
    // looks toward the player. Equal x positions give 0.
    return f.get(o, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0]) ? 1 : 0;
}

void play(const Frame& f, uint32_t o, uint32_t sound) {
    // The arguments are worked out from the screen position at the moment of the call, so the
    // sound is placed where the object is now and doesn't follow it afterwards.
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}

// Component 0 is horizontal and 1 vertical. The states write target_velocity and leave the change
// of speed to this call, which comes last in the states that use it so that it acts on the targets
// chosen in the same frame.
void step_speeds(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

float wrap_360(float a) {
    // std::fmod keeps the sign of its first argument, so a negative angle needs the extra turn:
    // -30 stays -30 and becomes 330, while 725 becomes 5.
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

void enter(const Frame& f, uint32_t o, uint8_t sub) { f.call<chained_creature_set_state>(o, Data::kMode, sub); }

// A part attached to the creature; 0 when no instance number was free or it
// could not be made.
uint32_t make_part(const Frame& f, uint32_t o, uint16_t kind, float depth) {
    const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(kind));
    // Instance 1023 is "none": the part would share it with another.
    if (instance == game::ObjId::kNoInstance) return 0;
    // The kind fills the upper 16 bits, with the class bits and the instance number below. An
    // instance number must be free for this kind before the id is built, or two objects would
    // answer to the same id.
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | Data::kChildClass | instance;
    // The depth goes through the call as the bit pattern of a float. A numeric cast would turn
    // 0.01 into 0.
    const uint32_t part = U32(f.call<object_create>(id, 0u, 0u, std::bit_cast<uint32_t>(depth)));
    if (part != 0) f.call<object_child_attach>(o, part);
    return part;
}

}  // namespace

// Entry: one init for the creature and its parts.
GAME_FUNC(0x806E3800, 0x10, chained_creature_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<chained_creature_init>());
}

namespace {

// A wall probe pushed out on the side the facing gives, the push toward
// that side blocked; only while it stands on a floor.
void wall(const Frame& f, bool left_biased) {
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1);
    // This flag is set by the floor handler and cleared by the fall limit in
    // chained_creature_probe. Both handlers run from one loop, so the order of the probes decides
    // whether a wall sees this frame's floor or the last one's.
    if (f.get(game::work_of(f, o), Work::floor_contact) == 0) return;
    if (left_biased) {
        f.call<probe_callback_always>(o, index, game::address_of<probe_entry_push_left_biased>(), 0u);
        f.call<probe_callback_push_always>(o, index, game::address_of<probe_cancel_right_push>());
        // The low four bits go with the left-biased push and the next four with the right-biased
        // one. Swapping them would block the side that is open.
        or_blocking(f, o, 0x0F);
    } else {
        f.call<probe_callback_always>(o, index, game::address_of<probe_entry_push_right_biased>(), 0u);
        f.call<probe_callback_push_always>(o, index, game::address_of<probe_cancel_left_push>());
        or_blocking(f, o, 0xF0);
    }
}

}  // namespace

// (object, probe): the wall ahead.
GAME_FUNC(0x806E3810, 0xB8, chained_creature_wall_ahead) {
    Frame f(rdram, ctx);
    wall(f, facing(f, f.arg_u32(0)) == 1);
}

// (object, probe): the wall behind; none while dropping.
GAME_FUNC(0x806E38C8, 0xC8, chained_creature_wall_behind) {
    Frame f(rdram, ctx);
    if (f.get(f.arg_u32(0), GameObject::sub_state) == Data::kDropping) return;
    // The test is the reverse of the one for the wall ahead, so for one facing the two handlers
    // push to opposite sides.
    wall(f, facing(f, f.arg_u32(0)) != 1);
}

// (object, probe): on the floor.
GAME_FUNC(0x806E3990, 0xA0, chained_creature_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1);
    f.call<probe_solid_callback>(o, index, game::address_of<probe_entry_push_layered_biased>(),
                                 std::bit_cast<uint32_t>(2.0f));
    // The entry is looked at only after the callback has run. If it isn't valid, the floor flags
    // and the blocking bits stay as they were.
    if (f.get(probe_entry(f, o, index), ProbeEntry::valid) == 0) return;
    f.call<probe_solid_callback_push>(o, index, game::address_of<removal_routine_empty>());
    const uint32_t w = game::work_of(f, o);
    // Two flags with different lives: floor_contact is cleared again when the fall limit acts, and
    // walls depend on it, while grounded isn't cleared there and tells the roaming state that a
    // floor has been met.
    f.set(w, Work::grounded, 1);
    f.set(w, Work::floor_contact, 1);
    or_blocking(f, o, 0x0F00);
}

GAME_FUNC(0x806E3A30, 0xC, chained_creature_probe_ignored) {}

// The probes read and each holding tile handled, last first; with no wall
// met it falls no faster than 1 a frame.
GAME_FUNC(0x806E3A3C, 0x198, chained_creature_probe) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const int32_t countdown = count_down(f, w, Work::fall_countdown);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    // Cleared after the probes have stepped and before any handler runs, since the handlers add
    // their blocking bits to this word.
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::contact, 0u);
    bool wall_met = false;
    const uint32_t count = f.get(probe_header(f, o), ProbeHeader::count);
    for (uint32_t i = count; i-- > 0;) {
        const uint16_t tile = f.get(probe_entry(f, o, i), ProbeEntry::code);
        // Keeps the top five bits of the tile code, so the low three bits of its upper byte don't
        // matter. Code 0x3A12 gives 0x3A, then 0x38, and is skipped, as is anything from 0x3800 to
        // 0x47FF. Codes 0 and 0xFFFF are skipped too, and probe 4 is never handled here whatever
        // it reads.
        const uint32_t kind = (tile >> 8) & 0xF8;
        if (tile == 0 || tile == 0xFFFF || kind == 0x38 || kind == 0x40 || i == 4) continue;
        // The handler is picked by probe index from a table of 4-byte routine addresses, so the
        // table needs an entry for each index that can reach this line, in the order of the
        // probes.
        f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kProbeHandlers + 4 * i), o, i);
        if (i == 2 || i == 3) wall_met = true;
    }
    // A running countdown holds off the limit below. It was stepped at the top, so the frame that
    // brings it from 1 to 0 already applies the limit.
    if (wall_met || countdown != 0) return;
    // A vertical speed of -3.5 becomes -1, the horizontal speed is dropped and its target becomes
    // 1. Clearing floor_contact makes the wall handlers do nothing until a floor is met again.
    if (f.get(o, GameObject::velocity[1]) < -1.0f) {
        f.set(o, GameObject::velocity[1], -1.0f);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::target_velocity[0], 1.0f);
        f.set(w, Work::floor_contact, 0);
    }
}

// Once released, held still while off screen and let go on screen again.
GAME_FUNC(0x806E3BD4, 0xEC, chained_creature_freeze_off_screen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (!chain_released(f)) return;
    const uint32_t speed = GameObject::velocity.at(o);
    // The limits lie 50 beyond the 0 and 320 used by the watching state, so a creature just past
    // the edge stops watching before it is frozen.
    const bool off =
        f.call<object_right_edge_test>(o, speed, 370) == 1 || f.call<object_left_edge_test>(o, speed, -50) == 1;
    const game::Field<float> speeds[4] = {GameObject::velocity[0], GameObject::velocity[1],
                                          GameObject::target_velocity[0], GameObject::target_velocity[1]};
    const bool frozen = f.get(w, Work::frozen) != 0;
    // Speeds are saved only on the change into the frozen state. Saving them on each frame off
    // screen would overwrite them with the zeros written here, and nothing would be left to
    // restore.
    if (off && !frozen) {
        for (uint32_t i = 0; i < 4; i++) {
            f.set(w, Work::saved_speeds[i], f.get(o, speeds[i]));
            f.set(o, speeds[i], 0.0f);
        }
        f.set(w, Work::frozen, 1);
    } else if (!off && frozen) {
        for (uint32_t i = 0; i < 4; i++) f.set(o, speeds[i], f.get(w, Work::saved_speeds[i]));
        f.set(w, Work::frozen, 0);
    }
}

// An effect spat from its mouth, through the effect service.
GAME_FUNC(0x806E3CC0, 0xA4, chained_creature_spit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The argument record lives in a stack frame that lasts only for this function, and every
    // field the service is to read is filled in before the call.
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, EffectArgs::flags, 0u);
    // The horizontal offset is looked up by facing, entry 0 or 1, so the effect starts on the side
    // the creature looks to.
    f.set(r, EffectArgs::x, f.get(o, GameObject::local_pos[0]) + table_f32(f, Data::kEffectX, facing(f, o)));
    f.set(r, EffectArgs::y, f.get(o, GameObject::local_pos[1]) + 8.0f);
    f.set(r, EffectArgs::z, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kEffectDepth));
    f.set(r, EffectArgs::scale_x, 1.5f);
    f.set(r, EffectArgs::scale_y, 1.5f);
    for (const auto field : {EffectArgs::vel_x, EffectArgs::vel_y, EffectArgs::param1, EffectArgs::param2})
        f.set(r, field, 0.0f);
    game::kinds::call_service(f, Data::kEffectSlot, r);
}

// Clears both the speed and its target: with the target left, the next speed step would start it
// moving again. The zero target is also the sign by which the chained walk knows to load a new
// walking speed.
GAME_FUNC(0x806E3D64, 0x14, chained_creature_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[0], 0.0f);
}

// Contact (creature, other): food is eaten.
GAME_FUNC(0x806E3D78, 0x40, chained_creature_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != Data::kFoodKind) return;
    // The flag outlasts the contact. It is acted on in the roaming and turning states, so food
    // eaten while still chained counts once the creature roams. The watching state clears it when
    // it sends the creature on.
    f.set(game::work_of(f, o), Work::fed, 1);
    f.call<object_release>(other);
}

GAME_FUNC(0x806E3DB8, 0x18, chained_creature_install_contact) {
    Frame f(rdram, ctx);
    // The routine is set in the probe header, not in the object, so the probe set must be in place
    // when init calls this.
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, game::address_of<chained_creature_contact>());
}

// The parts placed by the pose index, turned with the creature; then the
// freeze off screen.
GAME_FUNC(0x806E3DD0, 0x214, chained_creature_place_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const int32_t pose = f.get(w, Work::pose_index);
    // Each pose has one record holding the placement of part a followed by that of part b. In
    // each, two integers give the offset; part b's also supplies two scale factors at 8 and 12 and
    // an angle at 16.
    const uint32_t ea = overlay_base() + Data::kPlacements + Data::kPlacementSize * static_cast<uint32_t>(pose);
    const uint32_t eb = ea + Data::kPartPlacementSize;
    const float theta = f.get(o, GameObject::local_rot[2]);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const int32_t face = facing(f, o);
    // Sine and cosine are taken of the negated angle. With the creature at 90 degrees s is -1 and
    // c is 0, so an offset of (10, 0) ends up at (0, -10).
    const float s = f.call_f<angle_sine>(-theta), c = f.call_f<angle_cosine>(-theta);
    const uint32_t a = f.get(w, Work::part_a), b = f.get(w, Work::part_b);
    for (const auto& [part, e] : {std::pair{a, ea}, std::pair{b, eb}}) {
        float u = static_cast<float>(f.rd<int32_t>(e)) * sx;
        // Mirrored before the rotation, while u still runs along the creature's own axis. Flipping
        // the rotated result would put the parts on the wrong side whenever the creature is
        // tilted.
        if (face == 1) u = -u;
        const float v = static_cast<float>(f.rd<int32_t>(e + 4)) * sy;
        f.set(part, GameObject::local_pos[0], u * c - v * s);
        f.set(part, GameObject::local_pos[1], u * s + v * c);
        f.set(part, GameObject::pose, face);
    }
    // Worked out from part a's scale and not from part b's own, so the factor isn't applied again
    // on top of itself each frame.
    f.set(b, GameObject::local_scale[0], f.get(a, GameObject::local_scale[0]) * f.rd<float>(eb + 8));
    f.set(b, GameObject::local_scale[1], f.get(a, GameObject::local_scale[1]) * f.rd<float>(eb + 12));
    f.set(a, GameObject::local_rot[2], theta);
    const float offset = f.rd<float>(eb + 16);
    // The extra angle changes sign with the facing, to match the mirrored offset.
    f.set(b, GameObject::local_rot[2], face == 1 ? theta - offset : theta + offset);
    f.set(a, GameObject::frame_id, static_cast<uint16_t>(table_word(f, Data::kPartAPoses, pose)));
    // The freeze is settled here, so the states read the frozen flag after calling this function.
    // Testing it earlier would use last frame's answer.
    f.call<chained_creature_freeze_off_screen>(o);
}

// (creature, target angle as f32 bits): two degrees a frame the shorter
// way, until within two of the target.
GAME_FUNC(0x806E3FE4, 0x160, chained_creature_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const float t = wrap_360(f.arg_word_f(1));
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float rate = f.get(w, Work::turn_rate);
    // While a turn is under way the angle passed in is ignored, and the turn runs to the target
    // stored when it began. The call that picks a rate doesn't move the angle; the first two
    // degrees come with the next call.
    if (rate != 0.0f) {
        if (std::fabs(angle - f.get(w, Work::turn_target)) < 2.0f) {
            f.set(w, Work::turn_rate, 0.0f);
        } else {
            f.set(o, GameObject::local_rot[2], wrap_360(angle + rate));
        }
        return;
    }
    // From 350 to 10 the difference is 340, so the rate is +2 and the angle passes 360 to 0 and on
    // to 10. From 10 to 350 it is -2. Once on target, calls alternate between picking a rate and
    // clearing it, and the angle stays put.
    if (angle < t) {
        f.set(w, Work::turn_rate, t - angle < 180.0f ? 2.0f : -2.0f);
    } else {
        f.set(w, Work::turn_rate, std::fabs(t - angle) < 180.0f ? -2.0f : 2.0f);
    }
    f.set(w, Work::turn_target, t);
}

// The speed targets of the hop step just taken.
GAME_FUNC(0x806E4144, 0x80, chained_creature_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // hop_step has already moved past the hop it started, so the entry wanted is one lower: step 3
    // reads entry 2. Before the first hop the result would be -1, which is held at 0.
    const int32_t i = std::max(f.get(game::work_of(f, o), Work::hop_step) - 1, 0);
    const float a = table_f32(f, Data::kHopLaunch, i);
    f.set(o, GameObject::target_velocity[0], f.call_f<angle_cosine>(a) * 2.0f);
    f.set(o, GameObject::target_velocity[1], f.call_f<angle_sine>(a) * 2.0f);
}

// A part's one state: the creature places it.
GAME_FUNC(0x806E41C4, 0x8, chained_creature_state_part) {}

namespace {

// One step of a cycle of poses: `times` gives each pose's frames, or every
// pose lasts `ticks`. r: the frame index after the step, -1 when the timer
// still ran.
int32_t pose_step(const Frame& f, uint32_t w, uint32_t poses, uint32_t times, int32_t ticks) {
    // A timer set to 3 gives -1 on the next two calls and a step on the third. With -1 for no
    // step, callers can compare the result with a frame number and act once per step instead of on
    // every frame the pose lasts.
    if (count_down(f, w, Work::pose_timer) != 0) return -1;
    const int32_t d = f.get(w, Work::frame);
    f.set(w, Work::pose_timer, times != 0 ? table_word(f, times, d) : ticks);
    f.set(w, Work::pose_index, table_word(f, poses, d));
    // The index grows without limit here. The caller must put it back to 0 after the last pose, or
    // the next step reads beyond the table.
    f.set(w, Work::frame, d + 1);
    return d + 1;
}

// Relies on the facing being 0 or 1 and nothing else.
void flip(const Frame& f, uint32_t o) { f.set(o, GameObject::pose, 1 - facing(f, o)); }

void chained_walk(const Frame& f, uint32_t o, uint32_t w, int32_t r16, float distance) {
    // The speed for the current facing is loaded only when the target is 0. That is why each
    // change out of walking stops the creature first: after a turn it would otherwise keep the old
    // direction.
    if (f.get(o, GameObject::target_velocity[0]) == 0.0f) {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::target_velocity[0], table_f32(f, Data::kWalkSpeed, facing(f, o)));
    }
    count_down(f, w, Work::turn_cooldown);
    count_down(f, w, Work::pose_timer);
    // More than 100 from home on either side starts a turn. The turn ends by setting the cooldown
    // to 20, which gives it that many frames to walk back before the distance is tested again;
    // without it, it could turn on the spot over and over.
    if (std::fabs(f.get(w, Work::home_x) - f.get(o, GameObject::local_pos[0])) > 100.0f &&
        f.get(w, Work::turn_cooldown) == 0) {
        f.call<chained_creature_stop>(o);
        f.set(w, Work::frame, 0);
        f.set(w, Work::chained_mode, Work::kModeTurn);
        return;
    }
    if (f.get(w, Work::pose_timer) == 0) {
        // A timer of 1 runs out on the next frame, so the walk shows a new pose each frame.
        f.set(w, Work::pose_timer, 1);
        const int32_t frame = f.get(w, Work::frame);
        f.set(w, Work::pose_index, table_word(f, Data::kWalkPoses, frame));
        f.set(w, Work::frame, frame + 1);
        // With the frame running from 0 to 5, this holds only for the fourth pose, so the two
        // sounds play once in each cycle of six.
        if ((frame + 1) % 4 == 0) {
            play(f, o, Data::kStepSound);
            play(f, o, Data::kWalkSound);
        }
        if (frame + 1 > 5) {
            f.set(w, Work::frame, 0);
            // r16 is 0 in one draw out of 16, and it is looked at only at the end of a cycle, so
            // the walk isn't broken off halfway through.
            if (r16 == 0 && f.get(w, Work::turn_cooldown) == 0) {
                f.call<chained_creature_stop>(o);
                f.set(w, Work::chained_mode, Work::kModeIdleCycle);
            }
        }
    }
    // Comes last so that a close player overrides a turn to the idle cycle chosen just above. The
    // facing is kept because watching can be left with it restored.
    if (distance < 50.0f) {
        f.call<chained_creature_stop>(o);
        f.set(w, Work::chained_mode, Work::kModeWatch);
        f.set(w, Work::saved_facing, facing(f, o));
    }
}

}  // namespace

// Chained: idle, walk about its home, turn, an idle cycle, or watch the
// player; free once the chain is released.
GAME_FUNC(0x806E41CC, 0x564, chained_creature_state_chained) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    // Both numbers are drawn each frame, whether or not the current mode uses them. r16 serves the
    // walk with a chance of 1 in 16, r32 the idle mode with 1 in 32.
    const auto r16 = static_cast<int32_t>(f.call<random_next>() & 0xF);
    const auto r32 = static_cast<int32_t>(f.call<random_next>() & 0x1F);
    f.call<chained_creature_place_parts>(o);
    f.call<chained_creature_probe>(o);
    if (p == 0 || f.get(w, Work::frozen) != 0) return;
    const float distance = std::fabs(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]));
    switch (f.get(w, Work::chained_mode)) {
        case Work::kModeIdle:
            if (distance < 120.0f) {
                f.set(w, Work::frame, 0);
                f.set(w, Work::chained_mode, Work::kModeWalk);
                // From here on the idle cycle leads back to walking and not to idling, even if the
                // player goes away again.
                f.set(w, Work::noticed, 1);
            } else if (r32 == 0) {
                f.call<chained_creature_stop>(o);
                f.set(w, Work::chained_mode, Work::kModeIdleCycle);
            }
            break;
        case Work::kModeWalk:
            chained_walk(f, o, w, r16, distance);
            break;
        case Work::kModeTurn: {
            const int32_t frame = pose_step(f, w, Data::kTurnPoses, Data::kTurnTimes, 0);
            // The result is the index after the step, so the facing changes once, as the fourth of
            // the five poses is set. The fifth gives 5 and ends the turn.
            if (frame == 4) flip(f, o);  // on the step from frame 3
            if (frame > 4) {
                f.set(w, Work::turn_cooldown, 20);
                f.set(w, Work::frame, 0);
                f.set(w, Work::chained_mode, Work::kModeWalk);
            }
            break;
        }
        case Work::kModeIdleCycle: {
            // Four poses of 3 frames each make a round, and the mode ends after the second round.
            if (pose_step(f, w, Data::kIdlePoses, 0, 3) > 3) {
                f.set(w, Work::frame, 0);
                f.set(w, Work::cycles, f.get(w, Work::cycles) + 1);
                play(f, o, Data::kIdleSound);
                if (f.get(w, Work::cycles) > 1) {
                    f.set(w, Work::cycles, 0);
                    f.set(w, Work::chained_mode, f.get(w, Work::noticed) != 0 ? Work::kModeWalk : Work::kModeIdle);
                }
            }
            break;
        }
        case Work::kModeWatch: {
            const int32_t frame = pose_step(f, w, Data::kWatchPoses, Data::kWatchTimes, 0);
            if (frame == Data::kWatchFrames) {
                f.set(w, Work::frame, 0);
                // The end of the cycle is tested before the multiple of eight, so a cycle length
                // divisible by 8 doesn't play the sound twice on one frame.
                play(f, o, Data::kWatchSound);
            } else if (frame > 0 && frame % 8 == 0) {
                play(f, o, Data::kWatchSound);
            }
            // The same limit of 50 as in the walk, with equality on this side only, so at a
            // distance of exactly 50 the two modes don't hand over to each other.
            if (distance >= 50.0f) {
                f.set(w, Work::frame, 0);
                f.set(o, GameObject::pose, f.get(w, Work::saved_facing));
                f.set(w, Work::chained_mode, Work::kModeWalk);
            } else if (facing(f, o) != side_of_player(f, o, p)) {
                f.set(w, Work::frame, 0);
                // The turn ends in walking, and a player still within 50 brings it back to
                // watching at once, with the new facing saved.
                f.set(w, Work::chained_mode, Work::kModeTurn);
            }
            break;
        }
        default:
            break;
    }
    if (f.get(w, Work::released) != 0 || chain_released(f)) {
        f.set(w, Work::frame, 0);
        // Roaming sends a creature with facing 0 into the turning state, so it is started with
        // facing 1 to go straight ahead.
        f.set(o, GameObject::pose, 1);
        enter(f, o, Data::kRoaming);
    }
    step_speeds(f, o);
}

// Roaming: a hop at each of the fixed places, the walk between, steering
// toward the hop's angle, an effect now and then; fed, it turns to watch.
GAME_FUNC(0x806E4730, 0x418, chained_creature_state_roam) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    const auto r16 = static_cast<int32_t>(f.call<random_next>() & 0xF);
    f.call<chained_creature_place_parts>(o);
    // The step count moves on at each place passed, so it is even on the stretches walked and odd
    // between a take-off and the next place. Probes are left out on the odd steps, where a floor
    // or wall would disturb the hop.
    if (f.get(w, Work::hop_step) % 2 == 0) f.call<chained_creature_probe>(o);
    if (p == 0 || f.get(w, Work::frozen) != 0) return;
    const int32_t e = f.get(w, Work::hop_step);
    const float x = f.get(o, GameObject::local_pos[0]);
    // The bound is tested before the table is read, since the count ends at kHops. At most one
    // place is taken per frame, even if several have been passed.
    if (e < Data::kHops && x > table_f32(f, Data::kHopX, e)) {
        f.set(w, Work::steer_angle, table_f32(f, Data::kHopSteer, e));
        const float a = table_f32(f, Data::kHopLaunch, e);
        f.set(o, GameObject::target_velocity[0], f.call_f<angle_cosine>(a) * 2.0f);
        f.set(o, GameObject::target_velocity[1], f.call_f<angle_sine>(a) * 2.0f);
        // The current speed is dropped so that the hop builds up from rest toward its targets,
        // which together have a length of 2 whatever the angle.
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(w, Work::hop_step, e + 1);
        if (e + 1 >= Data::kHops) {
            f.set(w, Work::hop_step, Data::kHops);
            f.call<chained_creature_stop>(o);
            f.set(w, Work::frame, 0);
            enter(f, o, facing(f, o) == side_of_player(f, o, p) ? Data::kWatching : Data::kTurning);
        }
    } else if (e % 2 == 0) {
        // An even step puts the vertical target back to 5, replacing what the hop left. The test
        // makes this happen once; clearing the speed on each frame would hold the creature in the
        // air.
        if (f.get(o, GameObject::target_velocity[1]) != 5.0f) {
            f.set(o, GameObject::target_velocity[1], 5.0f);
            f.set(o, GameObject::velocity[1], 0.0f);
        }
        if (f.get(w, Work::grounded) != 0) {
            // It speeds up to 3 only when already moving and the player lies at a greater x. From
            // a standstill the target is first 2, which also gets it going again.
            const bool chase = f.get(o, GameObject::target_velocity[0]) != 0.0f &&
                               f.get(o, GameObject::local_pos[0]) < f.get(p, GameObject::world_pos[0]);
            f.set(o, GameObject::target_velocity[0], chase ? 3.0f : 2.0f);
        }
    }
    f.call<chained_creature_turn>(o, std::bit_cast<uint32_t>(f.get(w, Work::steer_angle)));
    count_down(f, w, Work::turn_cooldown);
    count_down(f, w, Work::pose_timer);
    if (f.get(w, Work::fed) != 0 && f.get(w, Work::grounded) != 0) {
        f.call<chained_creature_stop>(o);
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::target_velocity[1], 0.0f);
        f.set(w, Work::frame, 0);
        if (facing(f, o) == side_of_player(f, o, p)) {
            // Keeps the watching state from sending it off for 50 frames, even with the player
            // standing right beside it.
            f.set(w, Work::watch_cooldown, 50);
            enter(f, o, Data::kWatching);
        } else {
            enter(f, o, Data::kTurning);
        }
    } else {
        if (f.get(w, Work::pose_timer) == 0) {
            f.set(w, Work::pose_timer, 1);
            const int32_t frame = f.get(w, Work::frame);
            f.set(w, Work::pose_index, table_word(f, Data::kWalkPoses, frame));
            // The frame stays within 0 to 5, so only 0 passes and the sound plays once per cycle.
            if (frame % 8 == 0) play(f, o, Data::kStepSound);
            f.set(w, Work::frame, frame + 1 > 5 ? 0 : frame + 1);
        }
        if (r16 == 0) f.call<chained_creature_spit>(o);
        // Hops run toward greater x, as the test against the places shows, so facing 0 needs a
        // turn first. The turning state launches it again, which makes up for the stop here.
        if (facing(f, o) == 0) {
            f.call<chained_creature_stop>(o);
            f.set(w, Work::frame, 0);
            enter(f, o, Data::kTurning);
        }
    }
    step_speeds(f, o);
}

// Turning: the five-pose turn, the facing flipped on the step to frame 3;
// then watching when fed or done hopping, else the next hop.
GAME_FUNC(0x806E4B48, 0x110, chained_creature_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<chained_creature_place_parts>(o);
    if (f.get(w, Work::frozen) != 0) return;
    const int32_t frame = pose_step(f, w, Data::kTurnPoses, Data::kTurnTimes, 0);
    if (frame == 3) flip(f, o);
    if (frame <= 4) return;
    // Holds the last pose for a moment, as the next state counts these 8 frames down before it
    // steps.
    f.set(w, Work::pose_timer, 8);
    f.set(w, Work::turn_cooldown, 20);
    f.set(w, Work::frame, 0);
    // Fed is tested as well as the hops left, so a creature that turned because it ate goes on to
    // watch and doesn't hop away.
    if (f.get(w, Work::hop_step) < Data::kHops && f.get(w, Work::fed) == 0) {
        f.call<chained_creature_launch>(o);
        enter(f, o, Data::kRoaming);
    } else {
        enter(f, o, Data::kWatching);
    }
}

// Watching: the idle cycle facing the player; a player come close sends it
// on its next hop, one on its other side turns it.
GAME_FUNC(0x806E4C58, 0x22C, chained_creature_state_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    f.call<chained_creature_place_parts>(o);
    if (p == 0 || f.get(w, Work::frozen) != 0) return;
    const uint32_t speed = GameObject::velocity.at(o);
    if (f.call<object_right_edge_test>(o, speed, 320) == 1 || f.call<object_left_edge_test>(o, speed, 0) == 1) return;
    if (pose_step(f, w, Data::kIdlePoses, 0, 3) > 3) {
        f.set(w, Work::frame, 0);
        f.set(w, Work::cycles, f.get(w, Work::cycles) + 1);
        play(f, o, Data::kIdleSound);
        if (f.get(w, Work::cycles) > 3) {
            f.set(w, Work::cycles, 0);
            // Replaces the 3 just set by the step, so after four rounds the cycle rests for 30
            // frames.
            f.set(w, Work::pose_timer, 30);
        }
    }
    count_down(f, w, Work::watch_cooldown);
    const float dx = std::fabs(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::local_pos[0]));
    const float dy = std::fabs(f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::local_pos[1]));
    if (dx < 24.0f && dy < 24.0f && f.get(w, Work::watch_cooldown) == 0) {
        if (f.get(w, Work::hop_step) < Data::kHops) {
            f.call<chained_creature_launch>(o);
            f.set(w, Work::pose_timer, 0);
            // Must be cleared before the change of state: left set, roaming would stop it again on
            // the ground, and turning would lead straight back here.
            f.set(w, Work::fed, 0);
            enter(f, o, facing(f, o) == 1 ? Data::kRoaming : Data::kTurning);
        }
        // Returns even when no hops are left, so a player this close doesn't make it turn.
        return;
    }
    const int32_t side = f.get(p, GameObject::world_pos[0]) > f.get(o, GameObject::world_pos[0]) ? 1 : 0;
    if (facing(f, o) != side) {
        f.set(w, Work::frame, 0);
        enter(f, o, Data::kTurning);
    }
}

// Dropping: it falls until it moves down faster than 1, then roams.
GAME_FUNC(0x806E4E84, 0x94, chained_creature_state_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<chained_creature_place_parts>(o);
    f.call<chained_creature_probe>(o);
    // Returning before the speed step matters: the freeze has zeroed the speeds and saved them,
    // and they must stay as they are until it is let go.
    if (f.get(game::work_of(f, o), Work::frozen) != 0) return;
    if (f.get(o, GameObject::velocity[1]) > 1.0f) enter(f, o, Data::kRoaming);
    step_speeds(f, o);
}

// Init of the creature and its parts; destroyed when its work or a part
// cannot be had.
GAME_FUNC(0x806E4F18, 0x204, chained_creature_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Parts go through this too and get a work block of their own, though only the creature fills
    // its fields in.
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    if (f.get(o, GameObject::kind_code) != Data::kCreatureKind) {
        f.set(o, GameObject::local_scale[0], overlay_f32(f, Data::kPartScale));
        f.set(o, GameObject::local_scale[1], overlay_f32(f, Data::kPartScale));
        enter(f, o, Data::kPart);
        // Parts must leave here. Further on the code makes two parts, and a part that did the same
        // would make more without end.
        return;
    }
    // Replaces the 0 set above for all kinds. The parts keep that 0, so they are what is shown,
    // while the creature carries position and behaviour.
    f.set(o, GameObject::hidden, uint8_t{1});
    // Clears by offset, one 4-byte word at a time, so it depends on the order of the fields in the
    // work block. A counter or flag added outside this range must be cleared separately, as the
    // float fields are just below.
    for (uint32_t at = Work::hop_step.offset; at <= Work::watch_cooldown.offset; at += 4) f.wr<uint32_t>(w + at, 0u);
    f.set(w, Work::turn_rate, 0.0f);
    f.set(w, Work::turn_target, 0.0f);
    f.set(w, Work::steer_angle, 0.0f);
    for (uint32_t i = 0; i < 4; i++) f.set(w, Work::saved_speeds[i], 0.0f);
    // The chained walk measures its 100 from this point, so the position must be final before init
    // runs.
    f.set(w, Work::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kStepX));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kStepY));
    f.set(o, GameObject::target_velocity[1], 5.0f);
    f.call<chained_creature_install_contact>(o);
    const uint32_t a = make_part(f, o, Data::kPartAKind, 0.01f);
    f.set(w, Work::part_a, a);
    if (a == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t b = make_part(f, o, Data::kPartBKind, 0.02f);
    f.set(w, Work::part_b, b);
    if (b == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<above_child_create>(o);
    // Entered last, because the chained state places both parts on its first frame and doesn't
    // test whether they exist.
    enter(f, o, Data::kChained);
}

// (object, mode, sub-state).
GAME_FUNC(0x806E511C, 0x44, chained_creature_set_state) {
    Frame f(rdram, ctx);
    // Object, mode and sub-state aren't passed on by name: the helper takes them from this call's
    // frame, so their order in the arguments must stay as it is.
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
