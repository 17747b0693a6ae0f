// The five-part carrier: a body that makes its parts (three of its own, a
// load and a hanger below the load), places them every frame from its pose
// records, drifts sideways carrying what stands on it, lets its riders go
// at the screen edge and drops its load once the player is below it. The
// load falls and breaks where it lands or where the player touches it; a
// spawner sends a new body in at the top of the view every 500 frames.
#define GAME_SECTION_ROM 0xE45A60u
#define GAME_SECTION_RAM 0x8073E7F0u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/five_part_carrier.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = FivePartCarrierOverlay;
using W = FivePartCarrierWork;
using Placement = FivePartCarrierPlacement;
using PoseStep = FivePartCarrierPoseStep;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t probe_header_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// What every init of these kinds clears.
void clear_init_fields(const Frame& f, uint32_t o) {
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
}

// A part's init: its display data, no motion, shown.
void init_part(const Frame& f, uint32_t o, uint32_t motion, uint32_t graphics) {
    f.set(o, GameObject::motion_routine, motion);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + graphics);
    clear_init_fields(f, o);
}

// (object, n): descriptor n of the sub-state's array in `motions`.
void set_motion(const Frame& f, uint32_t o, uint32_t n, uint32_t motions) {
    kinds::load_sub_state_motion(f, o, overlay_base() + motions, n);
}

// A part of `kind`, attached to `on`, free of its turn; 0 when none could
// be made.
uint32_t make_part(const Frame& f, uint32_t on, uint16_t kind, bool listed) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t id = uint32_t{kind} << 16 | D::kPartClass | instance;
    const uint32_t part = U32(f.call<object_create>(id, 0u, 0u, 0u));
    if (part == 0) return 0;
    f.set(part, GameObject::id_low,
          static_cast<uint16_t>((instance & ObjId::kInstanceMask) |
                                (f.get(part, GameObject::id_low) & ObjId::kClassMask)));
    f.call<object_child_attach>(on, part);
    f.set(part, GameObject::attach_mode, GameObject::kAttachFree);
    if (listed) f.call<object_category_lists_register>(part);
    return part;
}

// The pose steppers: the current entry shown for its frames, then the
// next, round and round; the record of the entry shown is kept.
void step_poses(const Frame& f, uint32_t body, uint32_t sequence, int32_t last, uint32_t records, uint32_t size) {
    const uint32_t w = work_of(f, body);
    const uint32_t table = overlay_base() + sequence;
    const int32_t shown = f.get(w, W::pose_frames) + 1;
    f.set(w, W::pose_frames, shown);
    int32_t index = f.get(w, W::pose_index);
    if (shown >= f.get(table + PoseStep::kSize * static_cast<uint32_t>(index), PoseStep::frames)) {
        f.set(w, W::pose_frames, 0);
        index = index >= last ? 0 : index + 1;
        f.set(w, W::pose_index, index);
    }
    const uint32_t pose = f.get(table + PoseStep::kSize * static_cast<uint32_t>(index), PoseStep::pose);
    f.set(w, W::pose_record, overlay_base() + records + pose * size);
}

// Whether the player is at the screen edge the body drifts toward (his own
// position against it).
bool player_at_edge(const Frame& f, uint32_t body, uint32_t p) {
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t offset = locals.addr(0);
    f.wr<float>(offset, 0.0f);
    f.wr<float>(offset + 4, 0.0f);
    const uint32_t at = f.get(body, GameObject::motion_index) != 0
                            ? U32(f.call<object_right_edge_test>(p, offset, static_cast<uint32_t>(D::kFarEdge)))
                            : U32(f.call<object_left_edge_test>(p, offset, static_cast<uint32_t>(D::kNearEdge)));
    return at != 0;
}

}  // namespace

// Entry: the init of the kind, 0 for the kinds it holds no code for.
GAME_FUNC(0x8073E7F0, 0xC0, five_part_carrier_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case D::kBodyKind:
        case D::kSpawnedBodyKind:
            return f.ret(address_of<five_part_carrier_body_init>());
        case D::kLoadKind:
            return f.ret(address_of<five_part_carrier_load_init>());
        case D::kPartBKind:
            return f.ret(address_of<five_part_carrier_part_b_init>());
        case D::kPartAKind:
            return f.ret(address_of<five_part_carrier_part_a_init>());
        case D::kPartCKind:
            return f.ret(address_of<five_part_carrier_part_c_init>());
        case D::kHangerKind:
            return f.ret(address_of<five_part_carrier_hanger_init>());
        case D::kSpawnerKind:
            return f.ret(address_of<five_part_carrier_spawner_init>());
        default:
            return f.ret(0);
    }
}

// (part, n): the part's motion descriptor n of its sub-state.
GAME_FUNC(0x8073E8B0, 0x4C, five_part_carrier_part_set_motion) {
    Frame f(rdram, ctx);
    set_motion(f, f.arg_u32(0), f.arg_u32(1), D::kPartMotions);
}

// The load breaks: it goes, the stage puts its broken form in its place,
// the body (when it still held it) forgets it and its hanger, and the
// break is heard where it was.
GAME_FUNC(0x8073E8FC, 0x88, five_part_carrier_load_break) {
    Frame f(rdram, ctx);
    const uint32_t load = f.arg_u32(0);
    const uint32_t body = f.get(load, GameObject::parent);
    f.call<object_tree_release>(load);
    kinds::call_service(f, ServiceRegistry::kPlaceSlot, uint32_t{D::kBrokenLoadKind}, GameObject::world_pos.at(load),
                        overlay_base() + D::kBreakArgs, load);
    if (body != 0) {
        const uint32_t w = work_of(f, body);
        f.set(w, W::load, 0u);
        f.set(w, W::hanger, 0u);
    }
    kinds::panned_sound(f, load, D::kBreakSound);
}

// A state in which the part does nothing of its own.
GAME_FUNC(0x8073E984, 0x8, five_part_carrier_state_idle) {}

// The falling load: its fall speed grows to its limit, its probes push it
// out of the ground, and it breaks when its first probe meets the ground.
GAME_FUNC(0x8073E98C, 0x7C, five_part_carrier_load_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.get(o, GameObject::target_velocity[1])));
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    f.call<probe_solid_callback>(o, 0u, address_of<probe_entry_push_layered_biased>(), std::bit_cast<uint32_t>(1.0f));
    // A header without probes has no push-out to look at.
    const uint32_t h = probe_header_of(f, o);
    if (f.get(h, ProbeHeader::count) == 0) return;
    if (f.get(f.get(h, ProbeHeader::entries), ProbeEntry::valid) != 0) f.call<five_part_carrier_load_break>(o);
}

// The load touched: the player is struck by it, and it breaks.
GAME_FUNC(0x8073EA08, 0x48, five_part_carrier_load_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    f.call<shared_state_request_contact>(other, o, vector, 0u);
    f.call<five_part_carrier_load_break>(o);
}

GAME_FUNC(0x8073EA50, 0x18, five_part_carrier_load_touch_install) {
    Frame f(rdram, ctx);
    f.set(probe_header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<five_part_carrier_load_touch>());
}

// Init of the load: it moves (once let go), and can be touched.
GAME_FUNC(0x8073EA68, 0x60, five_part_carrier_load_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_part(f, o, address_of<object_motion_default>(), D::kLoadGraphics);
    f.call<five_part_carrier_load_set_state>(o, uint32_t{D::kMode}, 0u, 0u);
    f.call<five_part_carrier_load_touch_install>(o);
}

// Init of the hanger: placed by the body, under the load.
GAME_FUNC(0x8073EAC8, 0x4C, five_part_carrier_hanger_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_part(f, o, 0u, D::kLoadGraphics);
    f.call<five_part_carrier_load_set_state>(o, uint32_t{D::kMode}, 0u, 0u);
}

// (load or hanger, mode, sub-state, n): two routine words a mode, then
// motion descriptor n.
GAME_FUNC(0x8073EB14, 0x58, five_part_carrier_load_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    kinds::set_paired_table_state(f, overlay_base() + D::kLoadStates);
    f.call<five_part_carrier_part_set_motion>(o, n);
}

GAME_FUNC_SAME(0x8073EB6C, 0x8, five_part_carrier_state_idle_b, five_part_carrier_state_idle);

// Inits of the body's own parts: placed by the body, in mode 1.
GAME_FUNC(0x8073EB74, 0x4C, five_part_carrier_part_a_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_part(f, o, 0u, D::kPartAGraphics);
    f.call<five_part_carrier_part_a_set_state>(o, uint32_t{D::kMode}, 0u);
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x8073EBC0, 0x3C, five_part_carrier_part_a_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kPartAStates);
}

GAME_FUNC_SAME(0x8073EBFC, 0x8, five_part_carrier_state_idle_c, five_part_carrier_state_idle);

GAME_FUNC(0x8073EC04, 0x4C, five_part_carrier_part_b_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_part(f, o, 0u, D::kPartBGraphics);
    f.call<five_part_carrier_part_b_set_state>(o, uint32_t{D::kMode}, 0u);
}

GAME_FUNC(0x8073EC50, 0x3C, five_part_carrier_part_b_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kPartBStates);
}

GAME_FUNC_SAME(0x8073EC8C, 0x8, five_part_carrier_state_idle_d, five_part_carrier_state_idle);

GAME_FUNC(0x8073EC94, 0x4C, five_part_carrier_part_c_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_part(f, o, 0u, D::kPartCGraphics);
    f.call<five_part_carrier_part_c_set_state>(o, uint32_t{D::kMode}, 0u);
}

GAME_FUNC(0x8073ECE0, 0x3C, five_part_carrier_part_c_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kPartCStates);
}

// A new body just past the view's top-right corner, at the spawner's depth,
// from where it drifts in; r2 = 1 when one was made.
GAME_FUNC(0x8073ED1C, 0x60, five_part_carrier_spawn_attempt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    ZadoveStackFrame locals(ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.get(camera, CameraRecord::top_right[0]) + D::kSpawnX);
    f.wr<float>(at + 4, f.get(camera, CameraRecord::top_right[1]) + D::kSpawnY);
    f.wr<float>(at + 8, f.get(o, GameObject::world_pos[2]));
    f.ret(f.call<five_part_carrier_body_create>(o, at, 0u) != 0 ? 1 : 0);
}

// The spawner's wait: a body every 500 frames, another try 60 frames after
// one could not be made.
GAME_FUNC(0x8073ED7C, 0x50, five_part_carrier_spawner_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    int32_t wait = f.get(o, GameObject::kind_word);
    if (wait > 0) f.set(o, GameObject::kind_word, --wait);
    if (wait > 0) return;
    const bool made = f.call<five_part_carrier_spawn_attempt>(o) != 0;
    f.set(o, GameObject::kind_word, made ? D::kSpawnWait : D::kRetryWait);
}

// Init of the spawner: unseen, no motion, its first try at once.
GAME_FUNC(0x8073EDCC, 0x3C, five_part_carrier_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    clear_init_fields(f, o);
    f.call<five_part_carrier_spawner_set_state>(o, uint32_t{D::kMode}, 0u);
}

GAME_FUNC(0x8073EE08, 0x38, five_part_carrier_spawner_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kSpawnerStates);
}

// The part makers (body): r2 = the part, or 0. The load takes part in
// contacts; the hanger hangs from the load the body holds.
GAME_FUNC(0x8073EE40, 0x90, five_part_carrier_make_load) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kLoadKind, true));
}

GAME_FUNC(0x8073EED0, 0x90, five_part_carrier_make_hanger) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.get(work_of(f, f.arg_u32(0)), W::load), D::kHangerKind, false));
}

GAME_FUNC(0x8073EF60, 0x88, five_part_carrier_make_part_a) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kPartAKind, false));
}

GAME_FUNC(0x8073EFE8, 0x88, five_part_carrier_make_part_b) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kPartBKind, false));
}

GAME_FUNC(0x8073F070, 0x88, five_part_carrier_make_part_c) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kPartCKind, false));
}

// The five parts into the work, the load first so that the hanger has it;
// r2 = 1 when all five were made. The first that cannot be made ends the
// making (a hanger without its load would have nothing to hang from).
GAME_FUNC(0x8073F0F8, 0xB8, five_part_carrier_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const struct {
        uint32_t part;
        uint32_t maker;
    } order[W::kParts] = {{W::kLoadPart, address_of<five_part_carrier_make_load>()},
                          {W::kHangerPart, address_of<five_part_carrier_make_hanger>()},
                          {0, address_of<five_part_carrier_make_part_a>()},
                          {1, address_of<five_part_carrier_make_part_b>()},
                          {2, address_of<five_part_carrier_make_part_c>()}};
    for (const auto& step : order) {
        const uint32_t part = U32(f.call_addr(step.maker, o));
        W::parts.set(f.rdram, w, step.part, part);
        if (part == 0) return f.ret(0);
    }
    f.ret(1);
}

// Before the body falls away: every part it still has turns with its
// holder, kept where it is now (the hanger under the load, the others
// under the body).
GAME_FUNC(0x8073F1B0, 0x14C, five_part_carrier_loosen_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < W::kParts; i++) {
        const uint32_t part = W::parts.get(f.rdram, w, i);
        if (part == 0) continue;
        const uint32_t holder = i == W::kHangerPart ? f.get(w, W::load) : o;
        f.set(part, GameObject::attach_mode, GameObject::kAttachRotate);
        for (uint32_t c = 0; c < 3; c++)
            f.set(part, GameObject::local_pos[c],
                  f.get(part, GameObject::world_pos[c]) - f.get(holder, GameObject::world_pos[c]));
    }
}

// The wing beat, heard as the second pose entry begins.
GAME_FUNC(0x8073F2FC, 0xA8, five_part_carrier_wing_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.get(o, GameObject::sub_state) > D::kEmptySubState) return;
    if (f.get(w, W::pose_index) != 1 || f.get(w, W::pose_frames) != 0) return;
    kinds::panned_sound(f, o, D::kWingSound);
}

GAME_FUNC(0x8073F3A4, 0x10, five_part_carrier_poses_restart) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, W::pose_frames, 0);
    f.set(w, W::pose_index, 0);
}

// The poses of the body with its load (17 entries) and without it (8).
GAME_FUNC(0x8073F3B4, 0x84, five_part_carrier_loaded_pose_step) {
    Frame f(rdram, ctx);
    step_poses(f, f.arg_u32(0), D::kLoadedSequence, D::kLoadedLastStep, D::kLoadedPoses, D::kLoadedPoseSize);
}

GAME_FUNC(0x8073F438, 0x84, five_part_carrier_empty_pose_step) {
    Frame f(rdram, ctx);
    step_poses(f, f.arg_u32(0), D::kEmptySequence, D::kEmptyLastStep, D::kEmptyPoses, D::kEmptyPoseSize);
}

// (body, part number): the part (free of its holder's frame) where the
// current pose record puts it about the body, scaled with the body and
// mirrored when the body faces the other way, at its own depth before the
// body, facing as the body does. A part the body lacks is skipped.
GAME_FUNC(0x8073F4BC, 0x17C, five_part_carrier_place_part) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const uint32_t part = W::parts.get(f.rdram, w, n);
    if (part == 0) return;
    const uint32_t p = f.get(w, W::pose_record) + Placement::kSize * n;
    const int32_t facing = f.get(o, GameObject::pose);
    const float mirror = facing != 0 ? -1.0f : 1.0f;
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    f.set(part, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]) + mirror * f.get(p, Placement::x) * sx);
    f.set(part, GameObject::local_pos[1], f.get(o, GameObject::world_pos[1]) + f.get(p, Placement::y) * sy);
    f.set(part, GameObject::local_pos[2], f.get(o, GameObject::world_pos[2]) + overlay_f32(f, D::kPartDepths + 4 * n));
    f.set(part, GameObject::local_scale[0], f.get(p, Placement::scale_x) * sx);
    f.set(part, GameObject::local_scale[1], f.get(p, Placement::scale_y) * sy);
    f.set(part, GameObject::local_rot[2], mirror * f.get(p, Placement::angle));
    f.set(part, GameObject::frame_id, static_cast<uint16_t>(f.get(p, Placement::frame)));
    f.set(part, GameObject::pose, facing);
}

GAME_FUNC(0x8073F638, 0x50, five_part_carrier_place_all_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t n = 0; n < W::kParts; n++) f.call<five_part_carrier_place_part>(o, n);
}

// Without its load the body places its own three parts.
GAME_FUNC(0x8073F688, 0x50, five_part_carrier_place_body_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t n = 0; n < W::kLoadPart; n++) f.call<five_part_carrier_place_part>(o, n);
}

// (body, n): motion descriptor n, and the riders' surface shifted to the
// side it drifts toward.
GAME_FUNC(0x8073F6D8, 0x88, five_part_carrier_body_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    set_motion(f, o, n, D::kBodyMotions);
    f.set(probe_header_of(f, o), ProbeHeader::surface_centre[0],
          static_cast<int16_t>(n != 0 ? D::kSurfaceShift : -D::kSurfaceShift));
}

// The drift: the x speed grows by its step up to its target. A player
// riding it to the screen edge it drifts toward is let go, with every
// other rider, and the body is no longer stood on.
GAME_FUNC(0x8073F760, 0xE8, five_part_carrier_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float target = f.get(o, GameObject::target_velocity[0]);
    const float v = f.get(o, GameObject::velocity[0]) + f.get(o, GameObject::velocity_step[0]);
    f.set(o, GameObject::velocity[0], target >= 0.0f ? std::min(v, target) : std::max(v, target));
    const uint32_t p = player(f);
    if (p == 0 || f.get(p, GameObject::parent) != o) return;
    if (!player_at_edge(f, o, p)) return;
    f.call<carrier_riders_detach>(o);
    f.call<object_category_lists_unregister>(o);
}

// r2 = 1 while the player is more than 32 below the body and less than 64
// to either side.
GAME_FUNC(0x8073F848, 0x80, five_part_carrier_player_below) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return f.ret(0);
    const float dy = f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    const float dx = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    f.ret(dy > D::kReachHeight && std::fabs(dx) < D::kReachWidth ? 1 : 0);
}

// The drop: the load goes free where it is, with the body's x speed, and
// falls; the hanger stays on it, kept where it is. Only a body that still
// holds both drops.
GAME_FUNC(0x8073F8C8, 0xC4, five_part_carrier_drop_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t load = f.get(w, W::load), hanger = f.get(w, W::hanger);
    if (load == 0 || hanger == 0) return;
    f.call<object_detach>(load);
    f.set(load, GameObject::attach_mode, GameObject::kAttachOffset);
    f.set(hanger, GameObject::attach_mode, GameObject::kAttachOffset);
    f.set(load, GameObject::hidden, uint8_t{0});
    f.set(hanger, GameObject::hidden, uint8_t{0});
    for (uint32_t c = 0; c < 3; c++) {
        const float world = f.get(load, GameObject::world_pos[c]);
        f.set(hanger, GameObject::local_pos[c], f.get(hanger, GameObject::world_pos[c]) - world);
        f.set(load, GameObject::local_pos[c], world);
    }
    f.set(load, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(load, GameObject::velocity[0], f.get(o, GameObject::velocity[0]));
    f.call<five_part_carrier_load_set_state>(load, uint32_t{D::kMode}, 1u,
                                             static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
    f.set(w, W::load, 0u);
    f.set(w, W::hanger, 0u);
}

// Carrying: what stands on the body sits on its top while it can be stood
// on. Once it was let go of at the edge, it takes riders again only when
// the player has come back from that edge.
GAME_FUNC(0x8073F98C, 0x138, five_part_carrier_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t h = probe_header_of(f, o);
    if (f.get(h, ProbeHeader::in_list[1]) != 0) {
        f.call<carrier_riders_place_on_surface>(o, zadove_float_to_bits(1.0f));
        return;
    }
    const uint32_t p = player(f);
    if (p != 0 && player_at_edge(f, o, p)) return;
    f.call<object_category_lists_register>(o);
}

// r2 = the load the body holds, 0 once it has none.
GAME_FUNC(0x8073FAC4, 0x10, five_part_carrier_has_load) {
    Frame f(rdram, ctx);
    f.ret(f.get(work_of(f, f.arg_u32(0)), W::load));
}

// The body with its load: poses, drift, riders, the wing beat; the load
// dropped over the player, and without a load the body goes on empty;
// then its parts placed (those it still has).
GAME_FUNC(0x8073FAD4, 0x9C, five_part_carrier_state_loaded) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<five_part_carrier_loaded_pose_step>(o);
    f.call<five_part_carrier_move>(o);
    f.call<five_part_carrier_carry>(o);
    f.call<five_part_carrier_wing_sound>(o);
    bool leave = f.call<five_part_carrier_has_load>(o) == 0;
    if (!leave && f.call<five_part_carrier_player_below>(o) != 0) {
        f.call<five_part_carrier_drop_load>(o);
        leave = true;
    }
    if (leave)
        f.call<five_part_carrier_body_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kEmptySubState},
                                                 static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
    f.call<five_part_carrier_place_all_parts>(o);
}

// The body without its load.
GAME_FUNC(0x8073FB70, 0x48, five_part_carrier_state_empty) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<five_part_carrier_move>(o);
    f.call<five_part_carrier_carry>(o);
    f.call<five_part_carrier_empty_pose_step>(o);
    f.call<five_part_carrier_wing_sound>(o);
    f.call<five_part_carrier_place_body_parts>(o);
}

GAME_FUNC(0x8073FBB8, 0x34, five_part_carrier_work_clear) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < W::kSize; i += 4) f.wr<uint32_t>(w + i, 0u);
}

// The body's work, cleared; r2 = 0 when it could not be had.
GAME_FUNC(0x8073FBEC, 0x44, five_part_carrier_work_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::make_work<five_part_carrier_work_clear>(f, o, W::kSize) != 0 ? 1 : 0);
}

// The body struck by the partner or a fading pair spins and falls, its
// parts with it.
GAME_FUNC(0x8073FC30, 0x54, five_part_carrier_body_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind != ObjId::kPartnerKind && kind != D::kFadingPairKind) return;
    f.call<five_part_carrier_loosen_parts>(o);
    f.call<defeat_spin_fall>(o, other);
}

GAME_FUNC(0x8073FC84, 0x18, five_part_carrier_body_touch_install) {
    Frame f(rdram, ctx);
    f.set(probe_header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<five_part_carrier_body_touch>());
}

// Init of the body: its work and its parts, or it goes at once (with the
// parts made so far); then shown, drifting, in its loaded state.
GAME_FUNC(0x8073FC9C, 0x9C, five_part_carrier_body_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<five_part_carrier_work_make>(o) == 0 || f.call<five_part_carrier_make_parts>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<five_part_carrier_body_touch_install>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    clear_init_fields(f, o);
    f.call<five_part_carrier_body_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kLoadedSubState}, 0u);
}

// (body, mode, sub-state, n): two routine words a mode, motion descriptor
// n, and the pose sequence from its start.
GAME_FUNC(0x8073FD38, 0x64, five_part_carrier_body_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    kinds::set_paired_table_state(f, overlay_base() + D::kBodyStates);
    f.call<five_part_carrier_body_set_motion>(o, n);
    f.call<five_part_carrier_poses_restart>(o);
}

// (spawner, position, n): a new body there with motion descriptor n; r2 =
// the body, 0 when none could be made. Its init runs before it is listed,
// so that a body short of its parts goes without ever having been listed.
GAME_FUNC(0x8073FD9C, 0xA4, five_part_carrier_body_create) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(1), n = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kSpawnedBodyKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t body =
        U32(f.call<object_create>(uint32_t{D::kSpawnedBodyKind} << 16 | D::kSpawnedClass | instance, f.rd<uint32_t>(at),
                                  f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (body == 0) return f.ret(0);
    f.call<five_part_carrier_body_init>(body);
    if (f.get(body, GameObject::list_state) == GameObject::kListReleased) return f.ret(0);
    const uint8_t mode = f.get(body, GameObject::mode);
    f.call<object_pending_add>(body);
    f.set(body, GameObject::mode, mode);
    f.call<five_part_carrier_body_set_motion>(body, n);
    f.ret(body);
}
