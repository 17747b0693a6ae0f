// A walking body of five attached parts posed from keyframe tables. It
// walks with a footstep sound and turns at a wall or at the edge of its
// floor; before each turn it runs a long action in which it produces an
// object, holds it and releases it. A touch by the grabbing kind, or event
// 255, makes it let go of the object early.
#define GAME_SECTION_ROM 0xD93B00u
#define GAME_SECTION_RAM 0x8066D5C0u
#include <bit>
#include <initializer_list>

#include "game/function.h"
#include "game/records/carrying_walker.h"
#include "game/records/game_object.h"
#include "game/records/jumping_body.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::CarriedObjectWork;
using game::CarryingWalkerWork;
using game::ChildPose;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::work_of;
using Data = game::CarryingWalkerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;
enum Sub : uint32_t { kIdle = 0, kPosed = 1, kWalk = 2, kTurn = 3, kAction = 4 };
constexpr uint32_t kWallBlock = 0x000F, kOtherWallBlock = 0x00F0, kFloorBlock = 0x0F00, kCeilingBlock = 0xF000;

void enter(const game::Frame& f, uint32_t o, uint32_t sub) { f.call<carrying_walker_set_mode>(o, kMode, sub); }

float sign_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::pose) != 0 ? -1.0f : 1.0f; }

uint32_t header_of(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}
uint32_t entry_of(const game::Frame& f, uint32_t o, uint32_t probe) {
    return f.get(header_of(f, o), ProbeHeader::entries) + ProbeEntry::kSize * probe;
}
void block(const game::Frame& f, uint32_t o, uint32_t bits) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.set(set, ObjProbeSet::contact, f.get(set, ObjProbeSet::contact) | bits);
}

uint32_t pan(const game::Frame& f, uint32_t o) {
    return static_cast<uint32_t>(
        f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}
void sound(const game::Frame& f, uint32_t o, uint32_t id) { f.call<sound_request_effect>(id, pan(f, o)); }

// A new object of `kind` at (0, 0, z); 0 when none could be made, a kind
// without a free instance number included.
uint32_t make(const game::Frame& f, uint16_t kind, float z) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == game::ObjId::kNoInstance) return 0;
    return static_cast<uint32_t>(
        f.call<object_create>(static_cast<uint32_t>(kind) << 16 | instance, 0u, 0u, std::bit_cast<uint32_t>(z), 0u));
}

void mark_let_go(const game::Frame& f, uint32_t body, uint32_t held) {
    f.set(held, GameObject::pose, f.get(body, GameObject::pose));
    const uint32_t w = work_of(f, held);
    if (w != 0) f.set(w, CarriedObjectWork::let_go, 1);
}

// The step clock: true when this frame starts the next step.
bool step_due(const game::Frame& f, uint32_t w) {
    const int32_t n = f.get(w, CarryingWalkerWork::step_frames);
    if (n > 0) f.set(w, CarryingWalkerWork::step_frames, n - 1);
    return n <= 1;
}

uint32_t table_word(const game::Frame& f, uint32_t table, int32_t index) {
    return f.rd<uint32_t>(overlay_base() + table + 4 * static_cast<uint32_t>(index));
}

// The held object at its place for the action step.
void place_held(const game::Frame& f, uint32_t o, uint32_t w) {
    const uint32_t held = f.get(w, CarryingWalkerWork::held);
    const int32_t step = f.get(w, CarryingWalkerWork::step);
    if (held == 0 || step < Data::kProduceStep || step > Data::kLastPlacedStep) return;
    const uint32_t e = overlay_base() + Data::kPlacements + ChildPose::kSize * static_cast<uint32_t>(step - 1);
    f.set(held, GameObject::local_pos[0], static_cast<float>(f.get(e, ChildPose::x)) * sign_of(f, o));
    f.set(held, GameObject::local_pos[1], static_cast<float>(f.get(e, ChildPose::y)));
    f.set(held, GameObject::local_scale[0], f.get(e, ChildPose::scale_x));
    f.set(held, GameObject::local_scale[1], f.get(e, ChildPose::scale_y));
}

void produce(const game::Frame& f, uint32_t o, uint32_t w) {
    const uint32_t held = make(f, Data::kHeldKind, 0.001f);
    f.set(w, CarryingWalkerWork::held, held);
    if (held == 0) return;
    f.call<object_child_attach>(o, held);
    f.set(held, GameObject::attach_mode, GameObject::kAttachRotate);
    sound(f, o, Data::kProduceSound);
}

void release_held(const game::Frame& f, uint32_t o, uint32_t w) {
    const uint32_t held = f.get(w, CarryingWalkerWork::held);
    if (held == 0 || f.get(held, GameObject::parent) != o) return;
    f.call<object_detach>(held);
    mark_let_go(f, o, held);
    f.set(w, CarryingWalkerWork::held, 0u);
    sound(f, o, Data::kReleaseSound);
}

}  // namespace

// Entry: one set-up for every kind code.
GAME_FUNC(0x8066D5C0, 0x10, carrying_walker_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<carrying_walker_init>());
}

// The action before a turn: only from the walk, with the cool-down.
GAME_FUNC(0x8066D5D0, 0x6C, carrying_walker_start_action) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(o, GameObject::sub_state) != kWalk) return;
    f.set(w, CarryingWalkerWork::step, 0);
    f.set(w, CarryingWalkerWork::step_frames, 0);
    f.set(w, CarryingWalkerWork::cool_down, Data::kCoolDown);
    f.call<random_next>();
    enter(f, o, kAction);
}

// Side probes (0 and 1): pushed out of the wall ahead, and the action
// started, unless it turned a short while ago.
GAME_FUNC(0x8066D63C, 0xC8, carrying_walker_probe_wall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), probe = f.arg_u32(1);
    if (f.get(work_of(f, o), CarryingWalkerWork::cool_down) != 0) return;
    if (f.get(o, GameObject::pose) != 0) {
        f.call<probe_callback_always>(o, probe, game::address_of<probe_entry_push_left_biased>(), 0u);
        f.call<probe_callback_push_always>(o, probe, game::address_of<probe_cancel_right_push>());
        block(f, o, kWallBlock);
    } else {
        f.call<probe_callback_always>(o, probe, game::address_of<probe_entry_push_right_biased>(), 0u);
        f.call<probe_callback_push_always>(o, probe, game::address_of<probe_cancel_left_push>());
        block(f, o, kOtherWallBlock);
    }
    f.call<carrying_walker_start_action>(o);
}
GAME_FUNC_SAME(0x8066D704, 0xC8, carrying_walker_probe_wall_1, carrying_walker_probe_wall);

// Floor probe (2): stood on the floor it has landed.
GAME_FUNC(0x8066D7CC, 0x9C, carrying_walker_probe_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), probe = f.arg_u32(1);
    f.call<probe_solid_callback>(o, probe, game::address_of<probe_entry_push_layered_biased>(),
                                 std::bit_cast<uint32_t>(2.0f));
    if (f.get(entry_of(f, o, probe), ProbeEntry::valid) == 0) return;
    f.call<probe_solid_callback_push>(o, probe, game::address_of<removal_routine_empty>());
    f.set(work_of(f, o), CarryingWalkerWork::landed, 1);
    block(f, o, kFloorBlock);
}

// Ceiling probe (3): pushed down only while rising.
GAME_FUNC(0x8066D868, 0x70, carrying_walker_probe_ceiling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), probe = f.arg_u32(1);
    if (!(f.get(o, GameObject::velocity[1]) < 0.0f)) return;
    f.call<probe_callback_always>(o, probe, game::address_of<probe_entry_push_up_biased>(), 0u);
    f.call<probe_callback_push_always>(o, probe, game::address_of<probe_cancel_push_y>());
    block(f, o, kCeilingBlock);
}

// Probe step: the tiles under the probes, then each probe's reaction from
// the last down; the floor-edge probe finding nothing after the landing
// starts the action. Only probes 0-3 have reactions: others are read past.
GAME_FUNC(0x8066D8D8, 0x150, carrying_walker_probe_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t cool = f.get(w, CarryingWalkerWork::cool_down);
    if (cool > 0) f.set(w, CarryingWalkerWork::cool_down, cool - 1);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    f.set(set, ObjProbeSet::contact, 0u);
    const uint32_t count = f.get(header_of(f, o), ProbeHeader::count);
    for (uint32_t i = count; i-- > 0;) {
        const uint16_t tile = f.get(entry_of(f, o, i), ProbeEntry::code);
        const uint32_t tile_kind = (tile >> 8) & 0xF8;
        const bool qualifies = tile != 0 && tile != 0xFFFF && tile_kind != 0x38 && tile_kind != 0x40;
        if (i == Data::kFloorEdgeProbe) {
            if (!qualifies && f.get(w, CarryingWalkerWork::cool_down) == 0 && f.get(w, CarryingWalkerWork::landed) == 1)
                f.call<carrying_walker_start_action>(o);
            continue;
        }
        if (qualifies && i < Data::kReactingProbes)
            f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kReactions + 4 * i), o, i);
    }
}

// Lets go of the held object early: only while it hangs on the body at
// its full size.
GAME_FUNC(0x8066DA28, 0xB8, carrying_walker_let_go) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t held = f.get(work_of(f, o), CarryingWalkerWork::held);
    if (held == 0 || f.get(held, GameObject::parent) != o) return;
    if (f.get(held, GameObject::local_scale[0]) != 1.0f || f.get(held, GameObject::local_scale[1]) != 1.0f) return;
    f.call<object_detach>(held);
    f.set(header_of(f, held), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(held);
    mark_let_go(f, o, held);
}

// The contact routine in the probe header.
GAME_FUNC(0x8066DAE0, 0x18, carrying_walker_install_contact) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<carrying_walker_contact>());
}

// Contact (this, toucher): the grabbing kind's reaction, and the held
// object let go.
GAME_FUNC(0x8066DAF8, 0x4C, carrying_walker_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != Data::kGrabberKind) return;
    f.call<reach_grab>(other, o);
    f.call<carrying_walker_let_go>(o);
}

// Event (body, code): code 255 lets go of the held object.
GAME_FUNC(0x8066DB44, 0x40, carrying_walker_event) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1) & 0xFF;
    if (game::player(f) == 0 || code != Data::kLetGoEvent) return;
    f.call<carrying_walker_let_go>(o);
}

// The five parts in the current pose set, mirrored with the body.
GAME_FUNC(0x8066DB84, 0x238, carrying_walker_pose_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto s = static_cast<uint32_t>(f.get(w, CarryingWalkerWork::pose_set));
    const float sign = sign_of(f, o);
    const auto facing = static_cast<int32_t>(f.get(o, GameObject::pose));
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t part = f.get(w, CarryingWalkerWork::parts[i]);
        if (part == 0) continue;
        const uint32_t e = overlay_base() + Data::kPoses + Data::kPoseSetSize * s + ChildPose::kSize * i;
        f.set(part, GameObject::pose, facing ^ static_cast<int32_t>(f.get(e, ChildPose::facing_xor)));
        f.set(part, GameObject::local_pos[0], static_cast<float>(f.get(e, ChildPose::x)) * sign);
        f.set(part, GameObject::local_pos[1], static_cast<float>(f.get(e, ChildPose::y)));
        f.set(part, GameObject::local_scale[0], f.get(e, ChildPose::scale_x));
        f.set(part, GameObject::local_scale[1], f.get(e, ChildPose::scale_y));
        f.set(part, GameObject::local_rot[2], f.get(e, ChildPose::angle) * sign);
        if (i == 2)
            f.set(part, GameObject::frame_id,
                  static_cast<uint16_t>(f.rd<uint32_t>(overlay_base() + Data::kMiddleFrames + 4 * s)));
    }
}

// Sub-state 0 (the parts'): nothing.
GAME_FUNC(0x8066DDBC, 0x8, carrying_walker_state_idle) {}

// Sub-state 1: posed, nothing more.
GAME_FUNC(0x8066DDC4, 0x20, carrying_walker_state_posed) {
    Frame f(rdram, ctx);
    f.call<carrying_walker_pose_parts>(f.arg_u32(0));
}

// Sub-state 2: the walk cycle with a footstep every other step.
GAME_FUNC(0x8066DDE4, 0xD4, carrying_walker_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (step_due(f, w)) {
        const int32_t step = f.get(w, CarryingWalkerWork::step);
        if (step % 2 == 0) sound(f, o, Data::kStepSound);
        f.set(w, CarryingWalkerWork::step_frames, 2);
        f.set(w, CarryingWalkerWork::pose_set, static_cast<int32_t>(table_word(f, Data::kWalkPoses, step)));
        f.set(w, CarryingWalkerWork::step, step + 1 >= Data::kWalkSteps ? 0 : step + 1);
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<carrying_walker_pose_parts>(o);
    f.call<carrying_walker_probe_step>(o);
}

// Sub-state 3: the turn; at its end the body faces the other way and
// walks on.
GAME_FUNC(0x8066DEB8, 0xC0, carrying_walker_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (step_due(f, w)) {
        const int32_t step = f.get(w, CarryingWalkerWork::step);
        const auto facing = static_cast<uint32_t>(f.get(o, GameObject::pose));
        f.set(w, CarryingWalkerWork::step_frames,
              f.rd<int32_t>(overlay_base() + Data::kTurnFrames + Data::kTurnFramesRow * facing +
                            4 * static_cast<uint32_t>(step)));
        const uint32_t pose = table_word(f, Data::kTurnPoses, step);
        if (pose == 0) {
            f.set(w, CarryingWalkerWork::pose_set, 0);
            f.set(o, GameObject::pose, static_cast<int32_t>(1 - facing));
            f.set(w, CarryingWalkerWork::step, 0);
            enter(f, o, kWalk);
        } else {
            f.set(w, CarryingWalkerWork::pose_set, static_cast<int32_t>(pose));
            f.set(w, CarryingWalkerWork::step, step + 1);
        }
    }
    f.call<carrying_walker_pose_parts>(o);
    f.call<carrying_walker_probe_step>(o);
}

// Sub-state 4: the action: the object produced, held and placed, and
// released; then the turn.
GAME_FUNC(0x8066DF78, 0x234, carrying_walker_state_action) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (step_due(f, w)) {
        const int32_t step = f.get(w, CarryingWalkerWork::step);
        f.set(w, CarryingWalkerWork::step_frames, static_cast<int32_t>(table_word(f, Data::kActionFrames, step)));
        f.set(w, CarryingWalkerWork::pose_set, static_cast<int32_t>(table_word(f, Data::kActionPoses, step)));
        const int32_t next = step + 1;
        f.set(w, CarryingWalkerWork::step, next);
        if (next == Data::kProduceStep)
            produce(f, o, w);
        else if (next == Data::kReleaseStep)
            release_held(f, o, w);
        else if (next >= Data::kActionSteps) {
            f.set(w, CarryingWalkerWork::step, 0);
            enter(f, o, kTurn);
        }
    }
    place_held(f, o, w);
    f.call<carrying_walker_pose_parts>(o);
    f.call<carrying_walker_probe_step>(o);
}

// Motion descriptor n of the sub-state's array.
GAME_FUNC(0x8066E1AC, 0x5C, carrying_walker_load_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t sub = f.get(o, GameObject::sub_state);
    f.call<object_motion_params_load>(
        o, f.rd<uint32_t>(overlay_base() + Data::kMotions + 4 * sub) + game::MotionDescriptor::kSize * n);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// Set-up: the body with its five parts (all of them, or it goes), or a
// part.
GAME_FUNC(0x8066E208, 0x2C0, carrying_walker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, CarryingWalkerWork::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    if (f.get(o, GameObject::kind_code) != Data::kBodyKind) {
        f.set(o, GameObject::hidden, uint8_t{0});
        return enter(f, o, kIdle);
    }
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::message_routine, game::address_of<carrying_walker_event>());
    f.call<carrying_walker_install_contact>(o);
    for (const auto field : {CarryingWalkerWork::cool_down, CarryingWalkerWork::step_frames, CarryingWalkerWork::step,
                             CarryingWalkerWork::landed, CarryingWalkerWork::pose_set})
        f.set(w, field, 0);
    struct PartMade {
        uint16_t kind;
        uint32_t slot;
        float z;
        uint16_t frame;
    };
    for (const PartMade p : {PartMade{Data::kLegKind, 0, 0.001f, 1}, PartMade{Data::kLegKind, 4, 0.005f, 1},
                             PartMade{Data::kLegKind, 1, 0.003f, 0}, PartMade{Data::kLegKind, 3, 0.005f, 0},
                             PartMade{Data::kMiddleKind, 2, 0.004f, 0}}) {
        const uint32_t part = make(f, p.kind, p.z);
        f.set(w, CarryingWalkerWork::parts[p.slot], part);
        if (part == 0) {
            // Short of a part it cannot walk: it goes, with those made.
            f.call<object_destroy>(o);
            return;
        }
        f.call<object_child_attach>(o, part);
        f.set(part, GameObject::attach_mode, GameObject::kAttachRotate);
        f.set(part, GameObject::frame_id, p.frame);
    }
    enter(f, o, kWalk);
}

// Set-mode (object, mode, sub-state): the state routine, and the
// sub-state's descriptor for the facing.
GAME_FUNC(0x8066E4C8, 0x68, carrying_walker_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStates, Data::kStateRow);
    f.call<carrying_walker_load_motion>(o, static_cast<uint32_t>(f.get(o, GameObject::pose)));
}
