// The trail movers: a hidden mover that walks by velocity or follows a
// closed path of waypoints, its body bobbing above it with a looping sound,
// and fifteen segments that each take the place the body had a fixed number
// of frames before, out of a ring of the last 160. The body and the segments
// hand a touching player on their layer a shared state.
#define GAME_SECTION_ROM 0xE1BA90u
#define GAME_SECTION_RAM 0x80714820u

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/trail_mover.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = TrailMoverOverlay;
using W = TrailMoverWork;
using S = TrailSegmentWork;
using P = TrailWaypoint;

GAME_OVERLAY_SECTION(TrailMoverOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

uint32_t ring_x(uint32_t w, int32_t i) { return w + W::kRingX + 4u * static_cast<uint32_t>(i); }
uint32_t ring_y(uint32_t w, int32_t i) { return w + W::kRingY + 4u * static_cast<uint32_t>(i); }
uint32_t ring_layer(uint32_t w, int32_t i) { return w + W::kRingLayer + static_cast<uint32_t>(i); }
uint32_t waypoint_at(const Frame& f, uint32_t w, int32_t i) {
    return f.get(w, W::path) + P::kSize * static_cast<uint32_t>(i);
}

// A part of the kind at (x, y, z); 0 when no instance number is free (1023
// would name no object) or the creation failed.
uint32_t make_part(const Frame& f, uint16_t kind, float x, float y, float z) {
    const auto n = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{kind}) & 0xFFFF);
    if (n == ObjId::kNoInstance) return 0;
    return U32(f.call<object_create>(uint32_t{kind} << 16 | 0x2000u | n, zadove_float_to_bits(x),
                                     zadove_float_to_bits(y), zadove_float_to_bits(z)));
}

// A walking set: bob, record and slowdown each frame; when `Posed`, the
// pose plays and its end leads on, else the walk's end does.
template <bool Posed>
void walk_set(const Frame& f, uint32_t next, uint32_t direction, bool approach) {
    const uint32_t o = f.arg_u32(0);
    f.call<trail_mover_bob>(o);
    f.call<trail_mover_record>(o);
    const bool walk_ended = f.call<trail_mover_walk_slowdown>(o) == 1;
    if constexpr (Posed) {
        if (f.call<trail_mover_pose_step>(o) != 1) return;
    } else {
        if (!walk_ended) return;
    }
    f.call<trail_mover_set_state>(o, uint32_t{D::kMode}, next, direction);
    if (approach) f.call<trail_mover_velocity_approach>(GameObject::velocity.at(o), 0u);
}

// A path mover: the walking mover's set-up, then the path and where on it
// the second kind of the pair starts.
void path_init(const Frame& f, uint32_t table, int16_t count, uint16_t second_kind, int32_t halfway) {
    const uint32_t o = f.arg_u32(0);
    // A mover destroyed in its set-up has no work record left to write.
    if (f.call<trail_mover_init_walker>(o) == 0) return;
    f.set(o, GameObject::motion_routine, 0u);
    const uint32_t w = work_of(f, o);
    f.set(w, W::path, data(table));
    f.set(w, W::waypoint_count, count);
    f.set(w, W::waypoint, f.get(o, GameObject::kind_code) == second_kind ? halfway : 0);
}

// Whether the object's floor probe (probe 1) pushed it out this frame; a
// probe set without that probe has none.
bool on_ground(const Frame& f, uint32_t o) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (header == 0 || f.get(header, ProbeHeader::count) < 2) return false;
    return f.get(f.get(header, ProbeHeader::entries) + ProbeEntry::kSize, ProbeEntry::valid) != 0;
}

}  // namespace

// Entry: the init of the kind asked for; the walking mover's for any code
// it does not list.
GAME_FUNC(0x80714820, 0xF4, trail_mover_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case D::kPathA:
        case D::kPathA + 1:
            return f.ret(address_of<trail_mover_init_path_a>());
        case D::kPathB:
        case D::kPathB + 1:
            return f.ret(address_of<trail_mover_init_path_b>());
        case D::kPathC:
        case D::kPathC + 1:
            return f.ret(address_of<trail_mover_init_path_c>());
        case D::kPathD:
        case D::kPathD + 1:
            return f.ret(address_of<trail_mover_init_path_d>());
        case D::kSegmentKind:
            return f.ret(address_of<trail_mover_init_segment>());
        case D::kHolderKind:
            return f.ret(address_of<trail_mover_init_holder>());
        case D::kBodyKind:
            return f.ret(address_of<trail_mover_init_body>());
        default:
            return f.ret(address_of<trail_mover_init_walker>());
    }
}

// trail_mover_body_sound_stop(body): the looping sound stopped while its
// column still plays; no column is held after.
GAME_FUNC(0x80714914, 0x58, trail_mover_body_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto column = static_cast<uint32_t>(int32_t{f.get(o, GameObject::sound_column)});
    if (column != static_cast<uint32_t>(D::kNoColumn) && f.call<sound_request_table_busy>(D::kSoundRow, column) != 0)
        f.call<sound_request_table_stop>(D::kSoundRow, column);
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// trail_mover_body_sound_keep(body): the looping sound started in a free
// column while it holds none (all ten busy: again next frame), else panned
// where the body is now.
GAME_FUNC(0x8071496C, 0x6C, trail_mover_body_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, pan)));
    } else {
        f.call<sound_request_table_update>(D::kSoundRow, static_cast<uint32_t>(int32_t{column}), pan);
    }
}

// trail_mover_set_speeds(object, direction): the walk's target speed and
// step toward -x (0) or +x (1), the fall toward 2, the first pose.
GAME_FUNC(0x807149D8, 0x60, trail_mover_set_speeds) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t direction = f.arg_s32(1);
    if (direction == 0) {
        f.set(o, GameObject::target_velocity[0], -D::kWalkSpeed);
        f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kStepMinus));
    } else {
        f.set(o, GameObject::target_velocity[0], D::kWalkSpeed);
        f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kStepPlus));
    }
    f.set(o, GameObject::target_velocity[1], D::kFallSpeed);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, D::kStepPlus));
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, direction);
    f.set(o, GameObject::motion_index, direction);
}

// trail_mover_velocity_approach(velocity block, axis): one step toward the
// target while the speed is short of it; the step may pass the target.
GAME_FUNC(0x80714A38, 0x70, trail_mover_velocity_approach) {
    Frame f(rdram, ctx);
    // The block is the object's velocity: targets and steps lie beyond it as
    // in the object.
    const uint32_t v = f.arg_u32(0) + 4u * f.arg_u32(1);
    const uint32_t t = v + (GameObject::target_velocity.offset - GameObject::velocity.offset);
    const uint32_t s = v + (GameObject::velocity_step.offset - GameObject::velocity.offset);
    const float speed = f.rd<float>(v), target = f.rd<float>(t);
    if ((target < 0.0f && target < speed) || (target >= 0.0f && target > speed)) f.wr<float>(v, speed + f.rd<float>(s));
}

// trail_mover_pose_start(object): entry `pose index` of the set's pose list
// plays from its start.
GAME_FUNC(0x80714AA8, 0x78, trail_mover_pose_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.rd<uint32_t>(data(D::kPoseLists) + 4u * f.get(o, GameObject::sub_state));
    kinds::start_entry_and_pose(
        f, o, list + ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// trail_mover_pose_step(object): r2 = the step routine's result, 1 at the
// end of the pose.
GAME_FUNC(0x80714B20, 0x5C, trail_mover_pose_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}

// trail_mover_path_step(mover): placed between the leg's two waypoints by
// the progress, which carries its rest into the next leg; the pose plays
// until it shows the leg's frame; the segments' depths by the leg's flag.
GAME_FUNC(0x80714B7C, 0x1C4, trail_mover_path_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t current = f.get(w, W::waypoint);
    const int32_t next = current + 1 == f.get(w, W::waypoint_count) ? 0 : current + 1;
    const uint32_t a = waypoint_at(f, w, current), b = waypoint_at(f, w, next);
    const int16_t leg = f.get(a, P::leg_frames);
    const float progress = f.get(w, W::progress);
    const float t = progress / static_cast<float>(leg);
    f.set(o, GameObject::local_pos[0], (1.0f - t) * f.get(a, P::x) + f.get(w, W::origin_x) + t * f.get(b, P::x));
    f.set(o, GameObject::local_pos[1], (1.0f - t) * f.get(a, P::y) + f.get(w, W::origin_y) + t * f.get(b, P::y));
    float moved = progress + f.get(w, W::progress_step);
    if (static_cast<int32_t>(moved) >= leg) {
        f.set(w, W::waypoint, next);
        moved -= static_cast<float>(leg);
    }
    f.set(w, W::progress, moved);
    if (f.get(o, GameObject::frame_id) != f.get(b, P::frame)) {
        f.call<trail_mover_pose_step>(o);
        const uint16_t shown = f.get(o, GameObject::frame_id);
        f.set(o, GameObject::pose, shown >= D::kSideFirst && shown <= D::kSideLast ? 1 : 0);
    }
    const float d = overlay_f32(f, f.get(a, P::depth_flag) != 0 ? D::kDepthFlagged : D::kDepthPlain);
    const float z = f.get(o, GameObject::local_pos[2]);
    for (int32_t k = 0; k < D::kSegments; k++) {
        const uint32_t segment = f.get(w, W::segments[k]);
        if (segment != 0) f.set(segment, GameObject::local_pos[2], z + static_cast<float>(D::kSegments - k) * d);
    }
}

// trail_mover_walk_slowdown(mover): the fall speed steps; off the ground
// the walk slows by the factor and ends (r2 = 1), as it does once stopped;
// else the walk speed steps (r2 = 0).
GAME_FUNC(0x80714D40, 0x94, trail_mover_walk_slowdown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t v = GameObject::velocity.at(o);
    f.call<trail_mover_velocity_approach>(v, 1u);
    if (!on_ground(f, o)) {
        f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * overlay_f32(f, D::kAirFactor));
        return f.ret(1);
    }
    if (f.get(o, GameObject::velocity[0]) == 0.0f) return f.ret(1);
    f.call<trail_mover_velocity_approach>(v, 0u);
    f.ret(0);
}

// trail_mover_bob(mover): the body on a sine above the mover, one turn a
// second.
GAME_FUNC(0x80714DD4, 0x90, trail_mover_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    int16_t phase = static_cast<int16_t>(f.get(w, W::bob_phase) + 1);
    if (phase > D::kBobPeriod) phase = static_cast<int16_t>(phase - D::kBobPeriod);
    f.set(w, W::bob_phase, phase);
    const uint32_t body = f.get(w, W::body);
    f.set(body, GameObject::local_pos[0], 0.0f);
    const float s = f.call_f<angle_sine>(static_cast<float>(phase) * D::kBobDegrees);
    f.set(body, GameObject::local_pos[1], -s * D::kBobHeight - D::kBobLift);
}

// trail_mover_record(mover): the body's place and the leg's layer as the
// ring's newest entry.
GAME_FUNC(0x80714E64, 0xD4, trail_mover_record) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    int32_t i = f.get(w, W::ring_index) + 1;
    if (i >= W::kRing) {
        while (i >= W::kRing) i -= W::kRing;
        f.set(w, W::wrapped, uint16_t{1});
    }
    f.set(w, W::ring_index, static_cast<int16_t>(i));
    const uint32_t body = f.get(w, W::body);
    f.wr<float>(ring_x(w, i), f.get(body, GameObject::world_pos[0]));
    f.wr<float>(ring_y(w, i), f.get(body, GameObject::world_pos[1]));
    const uint8_t layer =
        f.get(w, W::path) != 0 ? f.get(waypoint_at(f, w, f.get(w, W::waypoint)), P::layer) : uint8_t{0};
    f.wr<uint8_t>(ring_layer(w, i), layer);
}

// trail_mover_state_assemble(mover): five segments a frame under a holder
// of their own, over three frames, then the set by kind. A part that cannot
// be made takes the mover and all it has with it.
GAME_FUNC(0x80714F38, 0x22C, trail_mover_state_assemble) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t frame = f.get(o, GameObject::kind_word);
    const uint32_t holder = make_part(f, D::kHolderKind, 0.0f, 0.0f, 0.0f);
    if (holder == 0) {
        f.call<object_tree_restore_and_release>(o);
        return;
    }
    f.call<object_child_attach>(o, holder);
    f.set(holder, GameObject::attach_mode, GameObject::kAttachOffset);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    const float z = f.get(o, GameObject::local_pos[2]) + overlay_f32(f, D::kSegmentDepth);
    for (int32_t s = D::kBatch * frame; s < D::kBatch * (frame + 1) && s < D::kSegments; s++) {
        const uint32_t segment = make_part(f, D::kSegmentKind, x, y, z);
        if (segment == 0) {
            f.call<object_tree_restore_and_release>(o);
            return;
        }
        f.call<object_child_attach>(holder, segment);
        f.set(segment, GameObject::attach_mode, GameObject::kAttachFree);
        f.set(segment, GameObject::kind_word, 10 * s + 10);
        f.set(w, W::segments[s], segment);
        if (s % 3 == 0) f.call<object_category_lists_register>(segment);
    }
    f.set(o, GameObject::kind_word, frame + 1);
    if (frame + 1 != D::kAssemblyFrames) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    uint32_t next = D::kFace;
    if (kind >= D::kPathA && kind <= D::kPathB + 1) next = D::kPathFirst;
    if (kind >= D::kPathC && kind <= D::kPathD + 1) next = D::kPathSecond;
    f.call<trail_mover_set_state>(o, uint32_t{D::kMode}, next, 0u);
}

// trail_mover_state_face(mover): the walk toward the player once there is
// one.
GAME_FUNC(0x80715164, 0x64, trail_mover_state_face) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return;
    if (f.get(o, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0])) {
        f.call<trail_mover_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kWalkLeft}, 0u);
    } else {
        f.call<trail_mover_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kWalkRight}, 1u);
    }
}

// trail_mover_state_walk_left(mover): set 2 until the walk ends.
GAME_FUNC(0x807151C8, 0x48, trail_mover_state_walk_left) {
    Frame f(rdram, ctx);
    walk_set<false>(f, D::kLeftPose1, 0, false);
}

// trail_mover_state_walk_right(mover): set 3 until the walk ends.
GAME_FUNC(0x80715210, 0x48, trail_mover_state_walk_right) {
    Frame f(rdram, ctx);
    walk_set<false>(f, D::kRightPose1, 1, false);
}

// trail_mover_state_left_pose_1(mover): set 6 until its pose ends.
GAME_FUNC(0x80715258, 0x5C, trail_mover_state_left_pose_1) {
    Frame f(rdram, ctx);
    walk_set<true>(f, D::kLeftPose2, 0, false);
}

// trail_mover_state_left_pose_2(mover): set 5 until its pose ends, then the
// walk again with a first step of speed.
GAME_FUNC(0x807152B4, 0x68, trail_mover_state_left_pose_2) {
    Frame f(rdram, ctx);
    walk_set<true>(f, D::kWalkLeft, 0, true);
}

// trail_mover_state_right_pose_1(mover): set 4 until its pose ends.
GAME_FUNC(0x8071531C, 0x5C, trail_mover_state_right_pose_1) {
    Frame f(rdram, ctx);
    walk_set<true>(f, D::kRightPose2, 1, false);
}

// trail_mover_state_right_pose_2(mover): set 7 until its pose ends, then the
// walk again with a first step of speed.
GAME_FUNC(0x80715378, 0x68, trail_mover_state_right_pose_2) {
    Frame f(rdram, ctx);
    walk_set<true>(f, D::kWalkRight, 1, true);
}

// trail_mover_state_path(mover): sets 8 and 9, along the path.
GAME_FUNC(0x807153E0, 0x30, trail_mover_state_path) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<trail_mover_bob>(o);
    f.call<trail_mover_record>(o);
    f.call<trail_mover_path_step>(o);
}

// trail_mover_state_body(body): the mover's frame and facing, and the
// sound; a body left without its mover goes.
GAME_FUNC(0x80715410, 0x4C, trail_mover_state_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t mover = f.get(o, GameObject::parent);
    if (mover == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(o, GameObject::frame_id, f.get(mover, GameObject::frame_id));
    f.set(o, GameObject::pose, f.get(mover, GameObject::pose));
    f.call<trail_mover_body_sound_keep>(o);
}

// trail_mover_state_segment(segment): the place and layer of the ring entry
// written 160 - delay frames ago; shown once the ring holds it.
GAME_FUNC(0x8071545C, 0x7C, trail_mover_state_segment) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sw = work_of(f, o);
    const uint32_t mover = f.get(sw, S::mover), w = work_of(f, mover);
    const int32_t delay = f.get(sw, S::delay);
    const int32_t reach = f.get(w, W::ring_index) + delay;
    const int32_t i = reach % W::kRing;
    f.set(o, GameObject::local_pos[0], f.rd<float>(ring_x(w, i)));
    f.set(o, GameObject::local_pos[1], f.rd<float>(ring_y(w, i)));
    f.set(sw, S::layer, f.rd<uint8_t>(ring_layer(w, i)));
    if (reach + (f.get(w, W::wrapped) != 0 ? W::kRing : 0) > D::kShowAfter) f.set(o, GameObject::hidden, uint8_t{0});
}

// trail_mover_state_holder(holder): nothing; it only holds segments.
GAME_FUNC(0x807154D8, 0x8, trail_mover_state_holder) {}

// trail_mover_contact(part, other, offset): the player takes the shared
// state from a part on no layer, or on its own, or while it is on none.
GAME_FUNC(0x807154E0, 0x118, trail_mover_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    uint8_t layer = 0;
    if (f.get(o, GameObject::kind_code) == D::kSegmentKind) {
        layer = f.get(work_of(f, o), S::layer);
    } else {
        const uint32_t mover = f.get(o, GameObject::parent);
        if (mover == 0) return;
        const uint32_t w = work_of(f, mover);
        layer = f.rd<uint8_t>(ring_layer(w, f.get(w, W::ring_index)));
    }
    const uint8_t player_layer = f.get(f.get(other, GameObject::probe_set), ObjProbeSet::layer);
    if (layer != 0 && player_layer != 0 && layer != player_layer) return;
    f.call<shared_state_request_contact>(other, o, offset, 0u);
}

// trail_mover_set_up(mover): what every mover starts with; r2 = 0 when it
// had no work memory and was destroyed.
GAME_FUNC(0x807155F8, 0x94, trail_mover_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(w, W::wrapped, uint16_t{0});
    f.ret(1);
}

// trail_mover_set_up_path_and_body(mover): the path's origin and start, the
// body made and started on the mover, and the ring filled with the mover's
// place; r2 = 0 when the body could not be made and the mover was destroyed.
GAME_FUNC(0x8071568C, 0x1B4, trail_mover_set_up_path_and_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    f.set(w, W::bob_phase, D::kBobStart);
    f.set(w, W::ring_index, int16_t{0});
    f.set(w, W::origin_x, x);
    f.set(w, W::origin_y, y);
    f.set(w, W::waypoint, 0);
    f.set(w, W::progress, 0.0f);
    f.set(w, W::progress_step, D::kProgressStep);
    const uint32_t body = make_part(f, D::kBodyKind, 0.0f, 0.0f, 0.0f);
    if (body == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<object_child_attach>(o, body);
    f.set(body, GameObject::attach_mode, GameObject::kAttachOffset);
    f.call<trail_mover_init_body>(body);
    f.set(w, W::body, body);
    f.call<object_category_lists_register>(body);
    f.set(body, GameObject::local_scale[0], D::kBodyScale);
    f.set(body, GameObject::local_scale[1], D::kBodyScale);
    for (int32_t i = 0; i < W::kRing; i++) {
        f.wr<float>(ring_x(w, i), x);
        f.wr<float>(ring_y(w, i), y);
        f.wr<uint8_t>(ring_layer(w, i), 0);
    }
    f.ret(1);
}

// trail_mover_hide(object).
GAME_FUNC(0x80715840, 0xC, trail_mover_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// trail_mover_install_contact(part): the contact routine in its probe
// header; a part without one is touched by nothing.
GAME_FUNC(0x8071584C, 0x18, trail_mover_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (header != 0) f.set(header, ProbeHeader::contact_routine, address_of<trail_mover_contact>());
}

// trail_mover_init_walker(mover): set up, assembling, its first step of
// speed, its body; hidden behind the body, with no path. r2 = 1, or 0 when
// it was destroyed.
GAME_FUNC(0x80715864, 0x6C, trail_mover_init_walker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<trail_mover_set_up>(o) == 0) return f.ret(0);
    f.call<trail_mover_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kAssemble}, 0u);
    f.call<trail_mover_velocity_approach>(GameObject::velocity.at(o), 0u);
    if (f.call<trail_mover_set_up_path_and_body>(o) == 0) return f.ret(0);
    f.call<trail_mover_hide>(o);
    f.set(work_of(f, o), W::path, 0u);
    f.ret(1);
}

// trail_mover_init_path_a(mover): path A, ten waypoints.
GAME_FUNC(0x807158D0, 0x6C, trail_mover_init_path_a) {
    Frame f(rdram, ctx);
    path_init(f, D::kPathTableA, 10, D::kPathA + 1, 5);
}

// trail_mover_init_path_b(mover): path B, eight waypoints.
GAME_FUNC(0x8071593C, 0x6C, trail_mover_init_path_b) {
    Frame f(rdram, ctx);
    path_init(f, D::kPathTableB, 8, D::kPathB + 1, 4);
}

// trail_mover_init_path_c(mover): path C, ten waypoints.
GAME_FUNC(0x807159A8, 0x6C, trail_mover_init_path_c) {
    Frame f(rdram, ctx);
    path_init(f, D::kPathTableC, 10, D::kPathC + 1, 5);
}

// trail_mover_init_path_d(mover): path D, eight waypoints.
GAME_FUNC(0x80715A14, 0x6C, trail_mover_init_path_d) {
    Frame f(rdram, ctx);
    path_init(f, D::kPathTableD, 8, D::kPathD + 1, 4);
}

// trail_mover_init_holder(holder): still and unseen.
GAME_FUNC(0x80715A80, 0x40, trail_mover_init_holder) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(ObjectRun::change_flag, 1);
    f.set(o, GameObject::state_routine, address_of<trail_mover_state_holder>());
}

// trail_mover_init_segment(segment): its mover (the holder's parent) and
// delay in its work; hidden until the ring reaches it. Without a holder
// and mover it goes.
GAME_FUNC(0x80715AC0, 0xB0, trail_mover_init_segment) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t holder = f.get(o, GameObject::parent);
    const uint32_t mover = holder != 0 ? f.get(holder, GameObject::parent) : 0;
    if (mover == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::frame_id, D::kSegmentFrame);
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 0);
    f.set(ObjectRun::change_flag, 1);
    const uint32_t sw = U32(f.call<object_work_alloc>(o, S::kSize));
    if (sw == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(sw, S::mover, mover);
    f.set(sw, S::delay, static_cast<int16_t>(f.get(o, GameObject::kind_word)));
    f.set(sw, S::layer, uint8_t{0});
    f.set(o, GameObject::state_routine, address_of<trail_mover_state_segment>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<trail_mover_install_contact>(o);
}

// trail_mover_remove_body(body): its sound stopped, then the default
// release.
GAME_FUNC(0x80715B70, 0x28, trail_mover_remove_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<trail_mover_body_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// trail_mover_init_body(body): still on its mover, shown, touchable, with
// no sound yet; without a mover it goes.
GAME_FUNC(0x80715B98, 0x8C, trail_mover_init_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 0);
    f.set(ObjectRun::change_flag, 1);
    f.set(o, GameObject::state_routine, address_of<trail_mover_state_body>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.call<trail_mover_install_contact>(o);
    f.set(o, GameObject::removal_routine, address_of<trail_mover_remove_body>());
}

// trail_mover_set_state(object, mode, set, direction): the set's routine,
// its speeds and its pose.
GAME_FUNC(0x80715C24, 0x5C, trail_mover_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1), set = f.arg_u32(2) & 0xFF, direction = f.arg_u32(3);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(set));
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStates) + 4u * set));
    f.call<trail_mover_set_speeds>(o, direction);
    f.call<trail_mover_pose_start>(o);
}
