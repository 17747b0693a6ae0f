// Soft bumpers with a random look and size that wobble as they stand: one
// kind is placed in one of four orientations, moves along its axis until
// its probe meets a tile and settles there aligned to it; the other rises
// to the ceiling, shakes when the player comes near, drops, and tumbles
// away from the floor. The player touching either is hurt; the partner
// bounces off and makes it wobble fast.
#define GAME_SECTION_ROM 0xD99520u
#define GAME_SECTION_RAM 0x80672FE0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/settling_bumper.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::SettlingBumperOverlay;
using Work = game::SettlingBumperWork;
using CeilingWork = game::CeilingBumperWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }
uint32_t bits(float v) { return zadove_float_to_bits(v); }

uint32_t header_of(const game::Frame& f, uint32_t o) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    return set == 0 ? 0 : f.get(set, ObjProbeSet::header);
}
uint32_t entry_of(const game::Frame& f, uint32_t o, uint32_t probe) {
    return f.get(header_of(f, o), ProbeHeader::entries) + ProbeEntry::kSize * probe;
}
bool pushed_out(const game::Frame& f, uint32_t o, uint32_t probe) {
    return f.get(entry_of(f, o, probe), ProbeEntry::valid) != 0;
}
float tile_angle(const game::Frame& f, uint32_t o, uint32_t probe) {
    return f.call_f<tile_angle_by_code>(uint32_t{f.get(entry_of(f, o, probe), ProbeEntry::code)}, probe);
}
float wrapped(const game::Frame& f, float a) { return f.call_f<angle_wrap>(a); }

int32_t random_in(const game::Frame& f, int32_t low, int32_t high) {
    return static_cast<int32_t>(f.call<settling_bumper_random>(low, high));
}

// Speed component i one step on toward its target, not past it.
void speed_up(const game::Frame& f, uint32_t o, uint32_t i) {
    const float v = f.get(o, GameObject::velocity[i]) + f.get(o, GameObject::velocity_step[i]);
    const float target = f.get(o, GameObject::target_velocity[i]);
    f.set(o, GameObject::velocity[i], v < target ? v : target);
}

// (object, probe): the step block's tick on toward the ticks-per-frame
// limit in `Ticks` of the work record; at the limit the frame moves one in
// the direction `Dir`. r2 = 1 when it ran past the last frame forward, 2
// past frame 0 backward, else 0.
template <auto Ticks, int Dir>
void frame_tick(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0), block = GameObject::step_block.at(o);
    f.ret(0);
    const uint32_t t = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, t);
    if (static_cast<int32_t>(t) < f.get(game::work_of(f, o), Ticks)) return;
    f.set(block, ObjStepBlock::tick, 0u);
    const int32_t frame = f.get(block, ObjStepBlock::step) + Dir;
    f.set(block, ObjStepBlock::step, frame);
    const auto count = static_cast<int32_t>(f.get(f.get(block, ObjStepBlock::chain), ObjStateEntry::frame_count));
    if (Dir > 0 && frame >= count) f.ret(1);
    if (Dir < 0 && frame < 0) f.ret(2);
}

// (object): forth and back through the frames, neither end shown twice;
// r2 = 1 when it turned back at the end, 2 when it turned forward at 0.
template <auto Forward, auto Backward>
void ping_pong(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0), block = GameObject::step_block.at(o);
    const int32_t before = f.get(block, ObjStepBlock::step);
    f.set(block, ObjStepBlock::prev_step, before);
    f.ret(0);
    if (f.get(block, ObjStepBlock::counter) == ObjStepBlock::kForward) {
        if (f.call<Forward>(o) != 1) return;
        f.set(block, ObjStepBlock::counter, ObjStepBlock::kBackward);
        f.set(block, ObjStepBlock::step, before - 1);
        f.ret(1);
    } else if (f.get(block, ObjStepBlock::counter) == ObjStepBlock::kBackward) {
        if (f.call<Backward>(o) != 2) return;
        f.set(block, ObjStepBlock::counter, ObjStepBlock::kForward);
        f.set(block, ObjStepBlock::step, before + 1);
        f.ret(2);
    }
}

// (object): a random frame and direction, the ping-pong step; r2 = 1.
template <auto Step>
void start_wobble(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0), block = GameObject::step_block.at(o);
    f.set(block, ObjStepBlock::step, random_in(f, 0, Data::kFirstFrames));
    f.set(block, ObjStepBlock::counter, random_in(f, 0, 1) == 0 ? ObjStepBlock::kBackward : ObjStepBlock::kForward);
    f.set(block, ObjStepBlock::routine, game::address_of<Step>());
    f.ret(1);
}

// (object): the entry of its index in the kind's table, its start routine
// and the frame it shows.
void start_animation(const game::Frame& f, uint32_t entries) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = entries + ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start != 0) f.call_addr(start, o);
    game::kinds::show_step_pose(f, o);
}

// (object): the step routine, the frame it reached; after a run forward
// to the end the wobble slows by one tick, to `slowest`.
template <auto Ticks>
void run_animation(const game::Frame& f, int32_t slowest) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    const uint32_t r = step == 0 ? 0 : static_cast<uint32_t>(f.call_addr(step, o));
    game::kinds::show_step_pose(f, o);
    if (r != 1) return;
    const uint32_t w = game::work_of(f, o);
    const int32_t t = f.get(w, Ticks) + 1;
    f.set(w, Ticks, t < slowest ? t : slowest);
}

// (object, mode, sub-state, facing): the routine of the kind's table, then
// the sub-state's motion for the facing.
template <auto ApplyMotion>
void set_mode(const game::Frame& f, uint32_t table) {
    game::kinds::set_mode_variant_and_motion<ApplyMotion>(f, at(table), Data::kStateRow);
}

// The work record of `size` bytes set up by `Init`; r2 = 1, or 0 (and no
// work word) when none could be had.
template <auto Init>
void make_work(const game::Frame& f, uint32_t size) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<Init>(o);
    f.ret(1);
}

void install_touch(const game::Frame& f, uint32_t routine) {
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, routine);
}

// (bumper, other, offset, half size): the player is hurt from the side of
// the contact; the partner quickens the wobble and bounces off.
template <auto Ticks>
void touch(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == game::ObjId::kPlayerKind) {
        f.call<shared_state_request_contact>(other, o, offset, 0u);
    } else if (kind == game::ObjId::kPartnerKind) {
        f.set(game::work_of(f, o), Ticks, Data::kTicksFastest);
        f.call<settling_bumper_bounce>(other, offset, half);
    }
}

// What the set-ups of both kinds end with.
void show_standing(const game::Frame& f, uint32_t o, uint32_t graphics) {
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(graphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
}

// One settling frame along an axis: the wobble, the speed, the probe; on
// its push-out the bumper is put against the tile at the tile's angle,
// made touchable and stopped. `probe_call` runs the probe's callback,
// `angle_of` gives the settled angle.
template <class ProbeCall, class AngleOf>
void settle(const game::Frame& f, uint32_t axis, uint32_t probe, uint32_t filter, ProbeCall&& probe_call,
            AngleOf&& angle_of) {
    const uint32_t o = f.arg_u32(0);
    f.call<settling_bumper_run_animation>(o);
    speed_up(f, o, axis);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    probe_call(o);
    if (!pushed_out(f, o, probe)) return;
    f.call<probe_solid_callback_push>(o, probe, filter, 0u);
    f.set(o, GameObject::local_rot[2], angle_of(o));
    f.call<settling_bumper_set_mode>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubSettled},
                                     static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
    f.call<settling_bumper_join_lists>(o);
    f.set(o, GameObject::motion_routine, 0u);
}

// The angle of a ceiling tile, or upside down where it lies within the
// limits.
float ceiling_angle(const game::Frame& f, uint32_t o, uint32_t upper, uint32_t lower) {
    const float a = tile_angle(f, o, 1);
    return a > overlay_f32(f, upper) || a < overlay_f32(f, lower) ? wrapped(f, a) : 180.0f;
}

void probe_with(const game::Frame& f, uint32_t o, uint32_t probe, uint32_t push) {
    f.call<probe_solid_callback>(o, probe, push, bits(1.0f));
}

}  // namespace

// Entry: the set-up of the kind the id names, 0 for the ids between that
// name none.
GAME_FUNC(0x80672FE0, 0x4C, settling_bumper_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kUpright:
        case Data::kUpsideDown:
        case Data::kWallLeft:
        case Data::kWallRight:
            return f.ret(game::address_of<settling_bumper_init>());
        case Data::kCeiling:
            return f.ret(game::address_of<ceiling_bumper_init>());
        default:
            return f.ret(0);
    }
}

// (low, high): a random integer of the range; 0 when it is empty, without
// drawing a number when it has one value.
GAME_FUNC(0x8067302C, 0x84, settling_bumper_random) {
    Frame f(rdram, ctx);
    const int32_t low = f.arg_s32(0), high = f.arg_s32(1);
    if (high < low) return f.ret(0);
    if (high == low) return f.ret(low);
    const auto r = static_cast<uint32_t>(f.call<random_next>());
    f.ret(low + static_cast<int32_t>(r % static_cast<uint32_t>(high - low + 1)));
}

// (other, offset, half size): the other's speed turned back on the side it
// touched when it is past that side's limit; the bounce sounds either way.
GAME_FUNC(0x806730B0, 0x144, settling_bumper_bounce) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(0), offset = f.arg_u32(1), half = f.arg_u32(2);
    const auto side = static_cast<uint32_t>(f.call<box_nearest_side>(offset, half));
    if (side >= 1 && side <= 4) {
        const uint32_t axis = side <= 2 ? 0 : 1;
        const float v = f.get(other, GameObject::velocity[axis]);
        const float limit = overlay_f32(f, Data::kBounceLimits + 4 * (side - 1));
        if (side % 2 == 1 ? v > limit : v < limit) f.set(other, GameObject::velocity[axis], -v);
    }
    const uint32_t args =
        U32(f.call<sound_args_pan>(f.get(other, GameObject::screen_x), f.get(other, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kBounceSound, args);
}

// One of twelve looks of the kind's picture.
GAME_FUNC(0x806731F4, 0x48, settling_bumper_random_look) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t look = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::image_data) +
                          static_cast<uint32_t>(Data::kLookStep * random_in(f, 0, Data::kLookChoices));
    f.call<object_palette_select>(o, look);
}

// (object, points): the probes' offsets from the points at the object's
// size factors, the points kept as the kind's.
GAME_FUNC(0x8067323C, 0x278, settling_bumper_scale_probes) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), points = f.arg_u32(1);
    const uint32_t h = header_of(f, o);
    if (h == 0) return;
    const uint32_t scale = f.get(h, ProbeHeader::scale);
    const float sx = f.get(scale, game::ProbeScale::x), sy = f.get(scale, game::ProbeScale::y);
    f.set(h, ProbeHeader::kind_data, points);
    const uint32_t xs = f.get(h, ProbeHeader::x_offsets), ys = f.get(h, ProbeHeader::y_offsets);
    for (uint32_t i = 0; i < f.get(h, ProbeHeader::count); i++) {
        const uint32_t p = points + game::ProbeKindPoint::kSize * i;
        f.wr<float>(xs + 4 * i, static_cast<float>(f.get(p, game::ProbeKindPoint::x)) * sx);
        f.wr<float>(ys + 4 * i, static_cast<float>(f.get(p, game::ProbeKindPoint::y)) * sy);
    }
}

// One of three sizes, the probes following the two that are not 1.
GAME_FUNC(0x806734B4, 0xAC, settling_bumper_random_size) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t choice = random_in(f, 0, 2);
    if (choice == 1) {
        f.set(o, GameObject::local_scale[0], 1.0f);
        f.set(o, GameObject::local_scale[1], 1.0f);
        return;
    }
    const float size = overlay_f32(f, choice == 0 ? Data::kSizeSmall : Data::kSizeLarge);
    f.set(o, GameObject::local_scale[0], size);
    f.set(o, GameObject::local_scale[1], size);
    f.call<settling_bumper_scale_probes>(o, at(Data::kProbePoints));
}

// Out of the contact lists until it has settled.
GAME_FUNC(0x80673560, 0x30, settling_bumper_leave_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_leave_contact_lists>(o);
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{0});
}

GAME_FUNC(0x80673590, 0x2C, settling_bumper_join_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
}

GAME_FUNC(0x806735BC, 0x64, settling_bumper_tick_forward) {
    Frame f(rdram, ctx);
    frame_tick<Work::ticks, 1>(f);
}

GAME_FUNC(0x80673620, 0x60, settling_bumper_tick_backward) {
    Frame f(rdram, ctx);
    frame_tick<Work::ticks, -1>(f);
}

GAME_FUNC(0x80673680, 0xA8, settling_bumper_ping_pong) {
    Frame f(rdram, ctx);
    ping_pong<settling_bumper_tick_forward, settling_bumper_tick_backward>(f);
}

GAME_FUNC(0x80673728, 0x74, settling_bumper_wobble_start) {
    Frame f(rdram, ctx);
    start_wobble<settling_bumper_ping_pong>(f);
}

GAME_FUNC(0x8067379C, 0x6C, settling_bumper_start_animation) {
    Frame f(rdram, ctx);
    start_animation(f, at(Data::kEntries));
}

GAME_FUNC(0x80673808, 0x94, settling_bumper_run_animation) {
    Frame f(rdram, ctx);
    run_animation<Work::ticks>(f, Data::kTicksSlowest);
}

// Sub-state 0: falling onto the floor below.
GAME_FUNC(0x8067389C, 0xC8, settling_bumper_settle_down) {
    Frame f(rdram, ctx);
    settle(
        f, 1, 0, game::address_of<removal_routine_empty>(),
        [&](uint32_t o) { probe_with(f, o, 0, game::address_of<probe_entry_push_layered_biased>()); },
        [&](uint32_t o) { return tile_angle(f, o, 0); });
}

// Sub-state 1: upside down, onto the ceiling above.
GAME_FUNC(0x80673964, 0x118, settling_bumper_settle_up) {
    Frame f(rdram, ctx);
    settle(
        f, 1, 1, game::address_of<probe_cancel_push_y_valid>(),
        [&](uint32_t o) { probe_with(f, o, 1, game::address_of<probe_entry_push_up_biased>()); },
        [&](uint32_t o) { return ceiling_angle(f, o, Data::kUpsideUpper, Data::kUpsideLower); });
}

// Sub-states 2 and 3: sideways onto a wall.
GAME_FUNC(0x80673A7C, 0xD8, settling_bumper_settle_side_a) {
    Frame f(rdram, ctx);
    settle(
        f, 0, 2, game::address_of<probe_cancel_side_a_valid>(),
        [&](uint32_t o) { f.call<probe_solid_entry_callback>(o, 2u, game::address_of<probe_entry_push_right_any>()); },
        [&](uint32_t o) { return wrapped(f, tile_angle(f, o, 2)); });
}

GAME_FUNC(0x80673B54, 0xD8, settling_bumper_settle_side_b) {
    Frame f(rdram, ctx);
    settle(
        f, 0, 3, game::address_of<probe_cancel_side_b_valid>(),
        [&](uint32_t o) { f.call<probe_solid_entry_callback>(o, 3u, game::address_of<probe_entry_push_left_any>()); },
        [&](uint32_t o) { return wrapped(f, tile_angle(f, o, 3)); });
}

// Settled: it only wobbles.
GAME_FUNC(0x80673C2C, 0x20, settling_bumper_state_rest) {
    Frame f(rdram, ctx);
    f.call<settling_bumper_run_animation>(f.arg_u32(0));
}

GAME_FUNC(0x80673C4C, 0x7C, settling_bumper_touch) {
    Frame f(rdram, ctx);
    touch<Work::ticks>(f);
}

GAME_FUNC(0x80673CC8, 0x5C, settling_bumper_apply_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, at(Data::kMotions));
}

GAME_FUNC(0x80673D24, 0x10, settling_bumper_work_init) {
    Frame f(rdram, ctx);
    f.set(game::work_of(f, f.arg_u32(0)), Work::ticks, Data::kTicksSlowest);
}

GAME_FUNC(0x80673D34, 0x44, settling_bumper_work_alloc) {
    Frame f(rdram, ctx);
    make_work<settling_bumper_work_init>(f, Work::kSize);
}

GAME_FUNC(0x80673D78, 0x18, settling_bumper_install_touch) {
    Frame f(rdram, ctx);
    install_touch(f, game::address_of<settling_bumper_touch>());
}

// The kind's record, look, wobble, size and touch; out of the contact
// lists until it settles. r2 = 0 without a work record.
GAME_FUNC(0x80673D90, 0x64, settling_bumper_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<settling_bumper_work_alloc>(o) == 0) return f.ret(0);
    f.call<settling_bumper_random_look>(o);
    f.call<settling_bumper_start_animation>(o);
    f.call<settling_bumper_random_size>(o);
    f.call<settling_bumper_install_touch>(o);
    f.call<settling_bumper_leave_lists>(o);
    f.ret(1);
}

// Set-up of the four-orientation kind: its kind id gives the axis it
// settles along and the angle it stands at.
GAME_FUNC(0x80673DF4, 0x118, settling_bumper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<settling_bumper_set_up>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    show_standing(f, o, Data::kGraphics);
    struct Orientation {
        uint16_t kind;
        uint8_t sub;
        float angle;
        bool turned;
    };
    static constexpr Orientation kOrientations[] = {{Data::kUpright, 0, 0.0f, false},
                                                    {Data::kUpsideDown, 1, 180.0f, true},
                                                    {Data::kWallLeft, 2, -90.0f, true},
                                                    {Data::kWallRight, 3, 90.0f, true}};
    const uint16_t kind = f.get(o, GameObject::kind_code);
    for (const Orientation& v : kOrientations) {
        if (v.kind != kind) continue;
        f.call<settling_bumper_set_mode>(o, uint32_t{Data::kMode}, uint32_t{v.sub}, 0u);
        if (v.turned) f.set(o, GameObject::local_rot[2], v.angle);
    }
}

GAME_FUNC(0x80673F0C, 0x60, settling_bumper_set_mode) {
    Frame f(rdram, ctx);
    set_mode<settling_bumper_apply_motion>(f, Data::kStateTable);
}

// The ceiling bumper.

GAME_FUNC(0x80673F6C, 0x64, ceiling_bumper_tick_forward) {
    Frame f(rdram, ctx);
    frame_tick<CeilingWork::ticks, 1>(f);
}

GAME_FUNC(0x80673FD0, 0x60, ceiling_bumper_tick_backward) {
    Frame f(rdram, ctx);
    frame_tick<CeilingWork::ticks, -1>(f);
}

GAME_FUNC(0x80674030, 0xA8, ceiling_bumper_ping_pong) {
    Frame f(rdram, ctx);
    ping_pong<ceiling_bumper_tick_forward, ceiling_bumper_tick_backward>(f);
}

GAME_FUNC(0x806740D8, 0x74, ceiling_bumper_wobble_start) {
    Frame f(rdram, ctx);
    start_wobble<ceiling_bumper_ping_pong>(f);
}

GAME_FUNC(0x8067414C, 0x6C, ceiling_bumper_start_animation) {
    Frame f(rdram, ctx);
    start_animation(f, at(Data::kCeilingEntries));
}

GAME_FUNC(0x806741B8, 0x94, ceiling_bumper_run_animation) {
    Frame f(rdram, ctx);
    run_animation<CeilingWork::ticks>(f, f.get(game::work_of(f, f.arg_u32(0)), CeilingWork::slowest));
}

// Falling: the angle turns toward upright, by the kind's steps near the
// half turn, and is upright otherwise.
GAME_FUNC(0x8067424C, 0xB8, ceiling_bumper_turn_upright) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float a = wrapped(f, f.get(o, GameObject::local_rot[2]));
    float turned = 180.0f;
    if (a > -179.0f && a < overlay_f32(f, Data::kTurnUpperA)) {
        turned = a - overlay_f32(f, Data::kTurnStepA);
    } else if (a > overlay_f32(f, Data::kTurnLowerB) && a < 179.0f) {
        turned = a + overlay_f32(f, Data::kTurnStepB);
    }
    f.set(o, GameObject::local_rot[2], turned);
}

GAME_FUNC(0x80674304, 0x38, ceiling_bumper_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_rot[2],
          wrapped(f, f.get(o, GameObject::local_rot[2]) + f.get(game::work_of(f, o), CeilingWork::spin)));
}

// Sub-state 0: rising to the ceiling, where it hangs upside down.
GAME_FUNC(0x8067433C, 0x10C, ceiling_bumper_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ceiling_bumper_run_animation>(o);
    speed_up(f, o, 1);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    probe_with(f, o, 1, game::address_of<probe_entry_push_up_biased>());
    if (!pushed_out(f, o, 1)) return;
    f.call<probe_solid_callback_push>(o, 1u, game::address_of<probe_cancel_push_y_valid>(), 0u);
    f.set(o, GameObject::local_rot[2], ceiling_angle(f, o, Data::kHangUpper, Data::kHangLower));
    f.call<ceiling_bumper_set_mode>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubHang}, 0u);
}

// Sub-state 1: hanging until the player is near in x.
GAME_FUNC(0x80674448, 0x98, ceiling_bumper_state_hang) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    f.call<ceiling_bumper_run_animation>(o);
    if (p == 0) return;
    const float dx = f.get(o, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0]);
    if ((dx < 0.0f ? -dx : dx) >= Data::kNearPlayer) return;
    f.set(game::work_of(f, o), CeilingWork::slowest, Data::kRecoverShaking);
    f.set(o, GameObject::kind_word, random_in(f, Data::kShakeShortest, Data::kShakeLongest));
    f.call<ceiling_bumper_set_mode>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubShake}, 0u);
}

// Sub-state 2: shaking for its timer, then the drop.
GAME_FUNC(0x806744E0, 0x54, ceiling_bumper_state_shake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ceiling_bumper_run_animation>(o);
    const int32_t t = f.get(o, GameObject::kind_word);
    if (t >= 1) return f.set(o, GameObject::kind_word, t - 1);
    f.set(game::work_of(f, o), CeilingWork::slowest, Data::kRecoverFalling);
    f.call<ceiling_bumper_set_mode>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubFall}, 0u);
}

// Sub-state 3: falling and turning upright; the floor kicks it off by its
// slope and a random part, and sets it spinning.
GAME_FUNC(0x80674534, 0x140, ceiling_bumper_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<ceiling_bumper_run_animation>(o);
    speed_up(f, o, 1);
    f.call<ceiling_bumper_turn_upright>(o);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    probe_with(f, o, 0, game::address_of<probe_entry_push_layered_biased>());
    if (!pushed_out(f, o, 0)) return;
    const float a = wrapped(f, tile_angle(f, o, 0));
    const auto r = static_cast<float>(f.call_d<random_unit_next>());
    f.set(o, GameObject::velocity[0],
          f.get(o, GameObject::velocity[0]) + overlay_f32(f, Data::kKickAngleFactor) * a +
              (r * overlay_f32(f, Data::kKickScale) - overlay_f32(f, Data::kKickOffset)));
    f.set(o, GameObject::velocity[1], overlay_f32(f, Data::kBounceFactor) * f.get(o, GameObject::velocity[1]));
    f.set(w, CeilingWork::slowest, Data::kRecoverTumbling);
    f.set(w, CeilingWork::ticks, Data::kTicksFastest);
    const auto r2 = static_cast<float>(f.call_d<random_unit_next>());
    f.set(w, CeilingWork::spin, r2 * Data::kSpinRange - Data::kSpinOffset);
    f.call<ceiling_bumper_set_mode>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubTumble}, 0u);
}

// Sub-state 4: falling on, spinning.
GAME_FUNC(0x80674674, 0x40, ceiling_bumper_state_tumble) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ceiling_bumper_run_animation>(o);
    speed_up(f, o, 1);
    f.call<ceiling_bumper_spin>(o);
}

GAME_FUNC(0x806746B4, 0x7C, ceiling_bumper_touch) {
    Frame f(rdram, ctx);
    touch<CeilingWork::ticks>(f);
}

GAME_FUNC(0x80674730, 0x5C, ceiling_bumper_apply_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, at(Data::kCeilingMotions));
}

GAME_FUNC(0x8067478C, 0x1C, ceiling_bumper_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    f.set(w, CeilingWork::ticks, Data::kTicksSlowest);
    f.set(w, CeilingWork::slowest, Data::kTicksSlowest);
    f.set(w, CeilingWork::spin, 0.0f);
}

GAME_FUNC(0x806747A8, 0x44, ceiling_bumper_work_alloc) {
    Frame f(rdram, ctx);
    make_work<ceiling_bumper_work_init>(f, CeilingWork::kSize);
}

GAME_FUNC(0x806747EC, 0x18, ceiling_bumper_install_touch) {
    Frame f(rdram, ctx);
    install_touch(f, game::address_of<ceiling_bumper_touch>());
}

// The record, look, wobble and size, upside down, and the touch; r2 = 0
// without a work record.
GAME_FUNC(0x80674804, 0x70, ceiling_bumper_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<ceiling_bumper_work_alloc>(o) == 0) return f.ret(0);
    f.call<settling_bumper_random_look>(o);
    f.call<ceiling_bumper_start_animation>(o);
    f.call<settling_bumper_random_size>(o);
    f.set(o, GameObject::local_rot[2], 180.0f);
    f.call<ceiling_bumper_install_touch>(o);
    f.ret(1);
}

GAME_FUNC(0x80674874, 0x70, ceiling_bumper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<ceiling_bumper_set_up>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    show_standing(f, o, Data::kCeilingGraphics);
    f.call<ceiling_bumper_set_mode>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubRise}, 0u);
}

GAME_FUNC(0x806748E4, 0x6C, ceiling_bumper_set_mode) {
    Frame f(rdram, ctx);
    set_mode<ceiling_bumper_apply_motion>(f, Data::kCeilingStateTable);
}
