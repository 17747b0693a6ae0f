// Carriers that float bobbing with one cargo hanging from them and let it
// fall on the player passing under, and the cargo they carry. Both pairs
// share the random draws, the cargo's loop sound and its set-up here.
#define GAME_SECTION_ROM 0xE00200u
#define GAME_SECTION_RAM 0x806EBF50u
#include "game/function.h"
#include <cmath>

#include "game/records/camera.h"
#include "game/records/cargo_carriers.h"
#include "game/records/game_globals.h"
#include "game/records/rumble.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::CargoCarrierOverlay;
using game::CargoData;
using game::CargoKindData;
using game::CargoWork;
using game::CarrierData;
using game::CarrierKindData;
using game::CarrierWork;
using game::GameGlobals;
using game::GameObject;

GAME_OVERLAY_SECTION(CargoCarrierOverlay::kCodeSize);

namespace {

using D = CargoCarrierOverlay;

uint32_t pan_x_of(const Frame& f, uint32_t o) {
    return static_cast<uint32_t>(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x)));
}

// The instance bits of the object's id set, its class bits kept.
void set_instance(const Frame& f, uint32_t o, uint32_t instance) {
    const uint32_t id = f.get(o, GameObject::id);
    f.set(o, GameObject::id, (id & ~game::ObjId::kInstanceMask) | (instance & game::ObjId::kInstanceMask));
}

float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }

// The carrier's state: phase and mode bytes, the routine of the state table
// (row = mode, column = phase), then the motion step through `Load`.
template <auto Load>
void carrier_set_state(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF, phase = f.arg_u32(2) & 0xFF, step = f.arg_u32(3);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(phase));
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    const uint32_t entry = overlay_base() + k.state_table + 4 * (mode * CarrierData::kPhases + phase);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(entry));
    f.call<Load>(o, step);
}

// The motion step stored and its descriptor of the phase's table copied in.
void carrier_load_motion(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0), step = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(step));
    const uint32_t phase = f.get(o, GameObject::sub_state);
    const uint32_t table = f.rd<uint32_t>(overlay_base() + k.motion_tables + 4 * phase);
    f.call<object_motion_params_load>(o, table + CarrierData::kMotionSize * step);
}

// The work record's first values: no mesh, home and reference at the
// current place, the first leg sinking.
void carrier_fill_work(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    f.set(w, CarrierWork::mesh, 0u);
    f.set(w, CarrierWork::home_x, x);
    f.set(w, CarrierWork::home_y, y);
    f.set(w, CarrierWork::reference_y, y);
    f.set(w, CarrierWork::bob_threshold, CarrierData::kHomeThreshold);
    f.set(w, CarrierWork::tilt_speed, 0.0f);
}

// Work record, release routine and, where meshes are drawn, the grid mesh;
// r2 = 0 when the work or a wanted mesh could not be had.
template <auto Fill>
void set_up_with_mesh(const Frame& f, uint32_t release, uint32_t work_size, const game::CarriedMeshShape& shape) {
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, work_size));
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::work_release, release);
    if (w == 0) return f.ret(0);
    f.call<Fill>(o);
    if (game::kinds::meshes_enabled(f)) {
        const auto mesh = static_cast<uint32_t>(f.call<grid_mesh_alloc>());
        f.set(w, CarrierWork::mesh, mesh);  // word 0 of the cargo's work too
        if (mesh == 0) return f.ret(0);
        f.call<object_draw_type_change>(o, 2u);
        f.call<grid_mesh_setup>(mesh, shape.columns, shape.rows, shape.cell, shape.texture, shape.layers);
        f.set(f.get(o, GameObject::gfx), game::ObjGfx::draw_b, game::address_of<grid_mesh_draw_hook>());
    }
    f.ret(1);
}

void carrier_set_contact(const Frame& f, uint32_t routine) {
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::contact_routine, routine);
}

// (carrier, other, offset pair, half-size pair): the player is offered a
// stand on top; a bouncer is thrown back off the side it hit.
template <auto PlayerContact, auto Bounce>
void carrier_contact(const Frame& f) {
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == CarrierData::kPlayerKind) {
        f.call<PlayerContact>(o, other, offset, half);
    } else if (kind == CarrierData::kBouncerKind) {
        if (f.call<Bounce>(other, offset, half) == 0) return;
        const auto args = static_cast<uint32_t>(
            f.call<sound_args_pan_param>(1u, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
        f.call<sound_request_effect>(CarrierData::kBounceSound, args);
    }
}

// (carrier, player, offset pair, half-size pair): only a player above the
// carrier's top is offered the stand.
void carrier_player_contact(const Frame& f) {
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (!(f.rd<float>(offset + 4) - f.rd<float>(half + 4) < CarrierData::kStandTop)) return;
    f.call<shared_state_request_contact>(player, o, offset, 0u);
}

// (other, offset pair, half-size pair): the velocity toward the side it
// hit is turned round beyond that side's threshold; r2 = 1 when turned.
void carrier_bounce(const Frame& f, const CarrierKindData& k) {
    const uint32_t other = f.arg_u32(0);
    const auto side = static_cast<int32_t>(f.call<box_nearest_side>(f.arg_u32(1), f.arg_u32(2)));
    if (side < 1 || side > 4) return f.ret(0);
    const float limit = data_f32(f, k.bounce + 4 * static_cast<uint32_t>(side - 1));
    const uint32_t axis = side <= 2 ? 0 : 1;
    const float v = f.get(other, GameObject::velocity[axis]);
    const bool turn = (side % 2 == 1) ? v > limit : v < limit;
    if (!turn) return f.ret(0);
    f.set(other, GameObject::velocity[axis], -v);
    f.ret(1);
}

// One axis of the carrier's velocity step: the acceleration added, the
// limit a floor when `floor`, else a ceiling.
void step_axis(const Frame& f, uint32_t o, uint32_t axis, bool floor) {
    float v = f.get(o, GameObject::velocity[axis]) + f.get(o, GameObject::velocity_step[axis]);
    const float limit = f.get(o, GameObject::target_velocity[axis]);
    if (floor ? v < limit : v > limit) v = limit;
    f.set(o, GameObject::velocity[axis], v);
}

// The tilt swings back toward level on a spring: pushed on in phase 1,
// damped in the others, never faster than half a unit a frame.
void carrier_tilt(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float spring = data_f32(f, k.tilt_spring);
    const float angle = f.get(o, GameObject::local_rot[2]);
    float speed = f.get(w, CarrierWork::tilt_speed) - spring * angle;
    if (f.get(o, GameObject::sub_state) == 1) {
        speed = speed <= 0.0f ? speed - spring : speed + spring;
    } else {
        speed = speed * data_f32(f, k.tilt_damping);
    }
    if (speed > CarrierData::kTiltSpeedLimit) speed = CarrierData::kTiltSpeedLimit;
    if (speed < -CarrierData::kTiltSpeedLimit) speed = -CarrierData::kTiltSpeedLimit;
    f.set(w, CarrierWork::tilt_speed, speed);
    f.set(o, GameObject::local_rot[2], angle + speed);
}

// The first child of the kind, or 0.
uint32_t child_of_kind(const Frame& f, uint32_t o, uint16_t kind) {
    const int16_t count = f.get(o, GameObject::child_count);
    for (int32_t i = 0; i < count && i < 20; i++) {
        const uint32_t c = f.get(o, GameObject::children[static_cast<uint32_t>(i)]);
        if (c != 0 && f.get(c, GameObject::kind_code) == kind) return c;
    }
    return 0;
}

// The carrier's first cargo, made hanging from it; r2 = 0 when no instance
// or no object could be had.
void carrier_first_cargo(const Frame& f, uint16_t kind) {
    const uint32_t o = f.arg_u32(0);
    const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{kind})) & 0xFFFF;
    if (instance == game::ObjId::kNoInstance) return f.ret(0);
    const auto cargo = static_cast<uint32_t>(
        f.call<object_create>(uint32_t{kind} << 16 | instance, zadove_float_to_bits(0.0f), zadove_float_to_bits(0.0f),
                              zadove_float_to_bits(CarrierData::kFirstCargoZ)));
    if (cargo == 0) return f.ret(0);
    set_instance(f, cargo, instance);
    f.call<object_child_attach>(o, cargo);
    f.call<object_category_lists_register>(cargo);
    f.ret(1);
}

// The carrier's init: set up (or gone), shown with its display data, phase
// 0, and its first cargo (or gone).
template <auto SetUp, auto SetContact, auto SetState, auto FirstCargo>
void carrier_init(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<SetUp>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<SetContact>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::pivot[1], CarrierData::kPivotY);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + k.display);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<SetState>(o, 1u, 0u, 0u);
    f.set(o, GameObject::frame_id, uint16_t{0});
    if (f.call<FirstCargo>(o) == 0) f.call<object_destroy>(o);
}

// The cargo's state: phase and mode bytes, the routine of the state table
// (row = mode, column = phase), the motion step through `Load`, then the
// pose through `StartPose`.
template <auto Load, auto StartPose>
void cargo_set_state(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF, phase = f.arg_u32(2) & 0xFF, step = f.arg_u32(3);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(phase));
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    const uint32_t entry = overlay_base() + k.state_table + 4 * (mode * CargoData::kPhases + phase);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(entry));
    f.call<Load>(o, step);
    f.call<StartPose>(o);
}

void cargo_load_motion(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0), step = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(step));
    const uint32_t phase = f.get(o, GameObject::sub_state);
    const uint32_t table = f.rd<uint32_t>(overlay_base() + k.motion_tables + 4 * phase);
    f.call<object_motion_params_load>(o, table + CarrierData::kMotionSize * step);
}

// The pose entry of the phase; turning shows the frames of the turn table,
// the other phases start their entry and show its current step.
void cargo_start_pose(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t phase = f.get(o, GameObject::sub_state);
    if (phase == CargoData::kTurning) {
        const uint32_t entries = f.rd<uint32_t>(overlay_base() + k.pose_tables + 4 * phase);
        const uint32_t entry =
            entries + game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
        f.set(GameObject::step_block.at(o), game::ObjStepBlock::chain, entry);
        const auto index = static_cast<uint32_t>(f.get(work_of(f, o), CargoWork::turn_index));
        f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + k.turn_table + 4 * index));
        return;
    }
    game::kinds::start_table_entry(f, overlay_base() + k.pose_tables);
    game::kinds::show_step_pose(f, o);
}

// The per-frame value of the frame shown.
void cargo_frame_value(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t frame = f.get(o, GameObject::frame_id);
    f.set(o, GameObject::pivot[0], f.rd<float>(overlay_base() + k.frame_values + 4 * frame));
}

// The cargo's init: set up (or let go from its carrier), shown with its
// display data, phase 0, and its loop sound without a column yet.
template <auto SetUp, auto SetState>
void cargo_init(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<SetUp>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::pivot[1], CargoData::kPivotY);
    f.call<cargo_display_set_up>(o);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + k.display);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<SetState>(o, 1u, 0u, 0u);
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.call<cargo_loop_sound_restart>(o);
    f.set(o, GameObject::removal_routine, game::address_of<cargo_remove>());
}

// The routines one carrier kind's phases call, by their names.
template <auto SetState, auto LoadMotion, auto VelocityStep, auto TiltStep, auto HasCargo, auto DropCheck,
          auto NewCargo, auto CargoSetState, auto CargoInit>
struct CarrierRoutines {
    static constexpr auto set_state = SetState;
    static constexpr auto load_motion = LoadMotion;
    static constexpr auto velocity_step = VelocityStep;
    static constexpr auto tilt_step = TiltStep;
    static constexpr auto has_cargo = HasCargo;
    static constexpr auto drop_check = DropCheck;
    static constexpr auto new_cargo = NewCargo;
    static constexpr auto cargo_set_state = CargoSetState;
    static constexpr auto cargo_init = CargoInit;
};

float random_around(const Frame& f, float centre, float spread) {
    return f.call_f<cargo_random_around>(centre, spread);
}
int32_t random_between(const Frame& f, int32_t low, int32_t high) {
    return static_cast<int32_t>(f.call<cargo_random_between>(low, high));
}
float local_y(const Frame& f, uint32_t o) { return f.get(o, GameObject::local_pos[1]); }

// Every transition keeps the motion step.
template <class R>
void enter(const Frame& f, uint32_t o, uint32_t phase) {
    f.call<R::set_state>(o, 1u, phase, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
}

// A new bob leg from here.
void start_leg(const Frame& f, uint32_t o, float threshold) {
    const uint32_t w = work_of(f, o);
    f.set(w, CarrierWork::bob_threshold, threshold);
    f.set(w, CarrierWork::reference_y, local_y(f, o));
}

// What the hovering phases do first: the mesh, the motion, the tilt; no
// cargo left sends the carrier falling. True when it did.
template <class R>
bool hover_prelude(const Frame& f, uint32_t o) {
    f.call<grid_mesh_update>(f.get(work_of(f, o), CarrierWork::mesh));
    f.call<R::velocity_step>(o);
    f.call<R::tilt_step>(o);
    if (f.call<R::has_cargo>(o) != 0) return false;
    enter<R>(f, o, CarrierData::kFalling);
    return true;
}

// The hovering phases before their own test: prelude, then the drop.
template <class R>
bool hover_and_drop(const Frame& f, uint32_t o) {
    if (hover_prelude<R>(f, o)) return true;
    if (f.call<R::drop_check>(o) == 0) return false;
    enter<R>(f, o, CarrierData::kDropFalling);
    return true;
}

// The patrolling carrier turns at its reach from home; the hovering one
// has no patrol.
void patrol_turn(const Frame& f, uint32_t o, uint32_t load_motion) {
    const float from_home = f.get(o, GameObject::local_pos[0]) - f.get(work_of(f, o), CarrierWork::home_x);
    const int32_t step = f.get(o, GameObject::motion_index);
    if (step == 0 && from_home > CarrierData::kPatrolReach) f.call_addr(load_motion, o, 1u);
    if (step == 1 && from_home < -CarrierData::kPatrolReach) f.call_addr(load_motion, o, 0u);
}

template <class R>
void after_hover(const Frame& f, uint32_t o, const CarrierKindData& k, bool moved_on) {
    if (!moved_on && k.patrols) patrol_turn(f, o, game::address_of<R::load_motion>());
}

// Phase 0, sinking: at the leg's end, rising again, low or high by a draw
// and by which side of home it is.
template <class R>
void phase_sinking(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0);
    if (hover_and_drop<R>(f, o)) return;
    const uint32_t w = work_of(f, o);
    const float y = local_y(f, o), home = f.get(w, CarrierWork::home_y);
    bool moved = false;
    if (y - f.get(w, CarrierWork::reference_y) < f.get(w, CarrierWork::bob_threshold)) {
        if (random_between(f, 0, 2) == 0) {
            enter<R>(f, o, CarrierData::kRisingHigh);
            start_leg(f, o, home < y ? random_around(f, 6.0f, 3.0f) : random_around(f, 22.0f, 8.0f));
        } else {
            enter<R>(f, o, CarrierData::kRisingLow);
            start_leg(f, o, y <= home ? random_around(f, 12.0f, 6.0f) : random_around(f, 6.0f, 3.0f));
        }
        moved = true;
    }
    after_hover<R>(f, o, k, moved);
}

// Phase 1, slowing: once it moves down again, a sinking leg.
template <class R>
void phase_slowing(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0);
    if (hover_and_drop<R>(f, o)) return;
    bool moved = false;
    if (f.get(o, GameObject::velocity[1]) < 0.0f) {
        const float y = local_y(f, o), home = f.get(work_of(f, o), CarrierWork::home_y);
        enter<R>(f, o, CarrierData::kSinking);
        start_leg(f, o, y <= home ? random_around(f, -10.0f, 4.0f) : random_around(f, -22.0f, 12.0f));
        moved = true;
    }
    after_hover<R>(f, o, k, moved);
}

// Phases 2 and 3, rising: past the leg's end, slowing.
template <class R>
void phase_rising(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0);
    if (hover_and_drop<R>(f, o)) return;
    const uint32_t w = work_of(f, o);
    bool moved = false;
    if (local_y(f, o) - f.get(w, CarrierWork::reference_y) > f.get(w, CarrierWork::bob_threshold)) {
        enter<R>(f, o, CarrierData::kSlowing);
        moved = true;
    }
    after_hover<R>(f, o, k, moved);
}

// The ground shakes where a carrier lands.
void landing_impact(const Frame& f, uint32_t o, const CarrierKindData& k) {
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const auto shake =
        static_cast<uint8_t>((f.get(camera, game::CameraRecord::shake_left) & 7) + CarrierData::kShakeBase);
    f.set(camera, game::CameraRecord::shake_left, shake);
    f.set(camera, game::CameraRecord::shake_row, uint8_t{0});
    f.set(game::Rumble::strength[0], CarrierData::kRumbleStrength);
    f.set(game::Rumble::hold[0], CarrierData::kRumbleHold);
    f.set(game::Rumble::decay[0], CarrierData::kRumbleDecay);
    f.set(o, GameObject::velocity[1], 0.0f);
    if (k.patrols) f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.call<cargo_landing_sound>(o);
}

// Falling to the ground; true on the frame it lands.
bool fall(const Frame& f, uint32_t o) {
    const float v =
        f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                   zadove_float_to_bits(f.get(o, GameObject::target_velocity[1])));
    f.set(o, GameObject::velocity[1], v);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    f.call<probe_solid_callback>(o, 0u, game::address_of<probe_entry_push_layered_biased>(),
                                 zadove_float_to_bits(1.0f));
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t first = f.get(header, game::ProbeHeader::entries);
    if (f.get(first, game::ProbeEntry::valid) == 0) return false;
    f.call<probe_solid_callback_push>(o, 0u, game::address_of<removal_routine_empty>());
    return true;
}

void start_wait(const Frame& f, uint32_t o) {
    f.set(o, GameObject::kind_word, random_between(f, CarrierData::kWaitLow, CarrierData::kWaitHigh));
}

// Phase 4, falling without cargo: landed, it waits.
template <class R>
void phase_falling(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0);
    if (!fall(f, o)) return;
    enter<R>(f, o, CarrierData::kWaiting);
    start_wait(f, o);
    landing_impact(f, o, k);
}

// Phase 5, waiting: then a new cargo called down, and rest.
template <class R>
void phase_waiting(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const int32_t timer = f.get(o, GameObject::kind_word);
    if (timer >= 1) {
        f.set(o, GameObject::kind_word, timer - 1);
        return;
    }
    f.call<R::new_cargo>(o);
    enter<R>(f, o, CarrierData::kResting);
}

// Phase 6, falling after the drop: landed, it rests.
template <class R>
void phase_drop_falling(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0);
    if (!fall(f, o)) return;
    enter<R>(f, o, CarrierData::kResting);
    landing_impact(f, o, k);
}

// Phase 7, resting until its cargo is back (which sends it up); without
// one it waits for a new one.
template <class R>
void phase_resting(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    f.call<grid_mesh_update>(f.get(work_of(f, o), CarrierWork::mesh));
    if (f.call<R::has_cargo>(o) != 0) return;
    enter<R>(f, o, CarrierData::kWaiting);
    start_wait(f, o);
}

// Phase 8, rising home with its cargo back: above home, bobbing again.
template <class R>
void phase_returning(const Frame& f, const CarrierKindData& k) {
    const uint32_t o = f.arg_u32(0);
    if (hover_prelude<R>(f, o)) return;
    bool moved = false;
    if (local_y(f, o) < f.get(work_of(f, o), CarrierWork::home_y)) {
        enter<R>(f, o, CarrierData::kRisingLow);
        start_leg(f, o, random_around(f, 4.0f, 2.0f));
        moved = true;
    }
    after_hover<R>(f, o, k, moved);
}

// The drop: a player close enough under the carrier gets its cargo let go
// to fall; r2 = 1 when it was.
template <class R>
void drop_check(const Frame& f, const CarrierKindData& k, uint16_t cargo_kind) {
    const uint32_t o = f.arg_u32(0);
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0) return f.ret(0);
    const float below = f.get(player, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    const float across = std::fabs(f.get(o, GameObject::world_pos[0]) - f.get(player, GameObject::world_pos[0]));
    if (!(below > CarrierData::kDropBelow && across < CarrierData::kDropAcross)) return f.ret(0);
    const uint32_t cargo = child_of_kind(f, o, cargo_kind);
    if (cargo == 0) return f.ret(0);
    for (uint32_t i = 0; i < 3; i++) f.set(cargo, GameObject::local_pos[i], f.get(cargo, GameObject::world_pos[i]));
    f.set(cargo, GameObject::attach_mode, uint8_t{1});
    f.call<R::cargo_set_state>(cargo, 1u, 2u, static_cast<uint32_t>(f.get(cargo, GameObject::motion_index)));
    f.set(cargo, GameObject::kind_word, k.cargo_timer);
    f.set(cargo, GameObject::velocity[1], data_f32(f, k.drop_speed_y));
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(CarrierData::kDropSound, args);
    f.ret(1);
}

// A new cargo called down from above the view, somewhere near the carrier;
// one that cannot be made is simply missing.
template <class R>
void new_cargo(const Frame& f, const CarrierKindData& k, uint16_t cargo_kind) {
    const uint32_t o = f.arg_u32(0);
    const float dx = random_around(f, 0.0f, CarrierData::kNewCargoSpread);
    const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{cargo_kind})) & 0xFFFF;
    // No free instance number: no cargo (an id of instance 1023 names none).
    if (instance == game::ObjId::kNoInstance) return;
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float x = f.get(o, GameObject::world_pos[0]) + dx;
    const float y = f.get(camera, game::CameraRecord::top_left[1]) - CarrierData::kNewCargoAboveView;
    const float z = f.get(o, GameObject::world_pos[2]) + data_f32(f, k.cargo_z);
    const auto cargo =
        static_cast<uint32_t>(f.call<object_create>(uint32_t{cargo_kind} << 16 | instance, zadove_float_to_bits(x),
                                                    zadove_float_to_bits(y), zadove_float_to_bits(z)));
    if (cargo == 0) return;
    set_instance(f, cargo, instance);
    f.call<object_child_attach>(o, cargo);
    f.set(cargo, GameObject::attach_mode, uint8_t{1});
    f.call<object_category_lists_register>(cargo);
    f.call<R::cargo_init>(cargo);
    f.call<R::cargo_set_state>(cargo, 1u, 4u, dx > 0.0f ? 0u : 1u);
}

// The routines one cargo kind's phases call, by their names.
template <auto SetState, auto LoadMotion, auto PoseStep, auto SaveForTurn, auto FrameValue, auto VelocityStep,
          auto HangingSwing, auto RidingSwing, auto Homing, auto Approach, auto CarrierSetState>
struct CargoRoutines {
    static constexpr auto set_state = SetState;
    static constexpr auto load_motion = LoadMotion;
    static constexpr auto pose_step = PoseStep;
    static constexpr auto save_for_turn = SaveForTurn;
    static constexpr auto frame_value = FrameValue;
    static constexpr auto velocity_step = VelocityStep;
    static constexpr auto hanging_swing = HangingSwing;
    static constexpr auto riding_swing = RidingSwing;
    static constexpr auto homing = Homing;
    static constexpr auto approach = Approach;
    static constexpr auto carrier_set_state = CarrierSetState;
};

float cargo_f32(const Frame& f, const CargoKindData& k, uint32_t offset) { return data_f32(f, k.floats + offset); }

template <class R>
void cargo_enter(const Frame& f, uint32_t o, uint32_t phase) {
    f.call<R::set_state>(o, 1u, phase, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
}

// What every cargo phase does first: its loop sound, the mesh, the pose
// and the frame's value.
template <class R>
void cargo_prelude(const Frame& f, uint32_t o) {
    f.call<cargo_loop_sound_keep>(o);
    f.call<grid_mesh_update>(f.get(work_of(f, o), CargoWork::mesh));
    f.call<R::pose_step>(o);
    f.call<R::frame_value>(o);
}

// The hanging swing: toward a limit that depends on what the carrier is
// doing, mirrored by facing, at its step and no faster than its top speed.
void cargo_hanging_swing(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t carrier = f.get(o, GameObject::parent);
    const uint32_t carrier_phase = carrier != 0 ? f.get(carrier, GameObject::sub_state) : 0xFF;
    float limit = 0.0f, step, top;
    switch (carrier_phase) {
        case 0:
            step = cargo_f32(f, k, CargoData::kSwingPhase0);
            top = cargo_f32(f, k, CargoData::kSwingPhase0 + 4);
            break;
        case 1:
            limit = CargoData::kSwingLimits[1] * k.swing_sign;
            step = cargo_f32(f, k, CargoData::kSwingPhase1Step);
            top = CargoData::kSwingPhase1Top;
            break;
        case 2:
        case 3: {
            const uint32_t at = carrier_phase == 2 ? CargoData::kSwingPhase2 : CargoData::kSwingPhase3;
            limit = CargoData::kSwingLimits[carrier_phase] * k.swing_sign;
            step = cargo_f32(f, k, at);
            top = cargo_f32(f, k, at + 4);
            break;
        }
        default:
            step = cargo_f32(f, k, CargoData::kSwingOther);
            top = cargo_f32(f, k, CargoData::kSwingOther + 4);
            break;
    }
    if (f.get(o, GameObject::motion_index) == 1) limit = -limit;
    const float angle = f.get(o, GameObject::local_rot[2]);
    float speed = f.get(w, CargoWork::swing_speed);
    speed = angle > limit ? speed - step : speed + step;
    if (speed > top) speed = top;
    if (speed < -top) speed = -top;
    f.set(w, CargoWork::swing_speed, speed);
    f.set(o, GameObject::local_rot[2], angle + speed);
}

// The riding swing: a step by facing and by whether the angle is past its
// bend, no faster than the ride's top speed.
void cargo_riding_swing(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const uint32_t facing = f.get(o, GameObject::motion_index) == 1 ? 1 : 0;
    const uint32_t past = (angle > CargoData::kRideBend || angle < -CargoData::kRideBend) ? 1 : 0;
    float speed = f.get(w, CargoWork::swing_speed) + cargo_f32(f, k, CargoData::kRideSteps + 8 * facing + 4 * past);
    if (speed > CargoData::kRideTop) speed = CargoData::kRideTop;
    if (speed < -CargoData::kRideTop) speed = -CargoData::kRideTop;
    f.set(w, CargoWork::swing_speed, speed);
    f.set(o, GameObject::local_rot[2], angle + speed);
}

// From the cargo to its carrier, in the carrier's local place.
void to_carrier(const Frame& f, uint32_t o, float& dx, float& dy) {
    const uint32_t carrier = f.get(o, GameObject::parent);
    dx = f.get(carrier, GameObject::local_pos[0]) - f.get(o, GameObject::local_pos[0]);
    dy = f.get(carrier, GameObject::local_pos[1]) - f.get(o, GameObject::local_pos[1]);
}

// Homing: the velocity pulled toward the carrier (pull factor, then
// damping); r2 = 1 once the speed left is under the last factor, so that
// the approach takes over from a slow cargo.
void cargo_homing(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0);
    float dx, dy;
    to_carrier(f, o, dx, dy);
    const float pull = cargo_f32(f, k, CargoData::kHoming), damping = cargo_f32(f, k, CargoData::kHoming + 4);
    const float vx = (f.get(o, GameObject::velocity[0]) + dx * pull) * damping;
    const float vy = (f.get(o, GameObject::velocity[1]) + dy * pull) * damping;
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], vy);
    f.ret(std::sqrt(vx * vx + vy * vy) < cargo_f32(f, k, CargoData::kHoming + 8) ? 1 : 0);
}

// The approach: straight at the carrier, faster the farther; r2 = 1 on
// arrival.
void cargo_approach(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0);
    float dx, dy;
    to_carrier(f, o, dx, dy);
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance < cargo_f32(f, k, CargoData::kArrival)) return f.ret(1);
    const float speed = distance * cargo_f32(f, k, CargoData::kApproachFactor) + 1.0f;
    f.set(o, GameObject::velocity[0], dx / distance * speed);
    f.set(o, GameObject::velocity[1], dy / distance * speed);
    f.ret(0);
}

// A turn begins: where to come back to, then the turning phase.
template <class R>
void start_turn(const Frame& f, uint32_t o) {
    f.call<R::save_for_turn>(o);
    cargo_enter<R>(f, o, CargoData::kTurning);
}

// Phase 0, hanging: turns when the player is past its reach on the side
// it does not face.
template <class R>
void cargo_phase_hanging(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0);
    cargo_prelude<R>(f, o);
    f.call<R::hanging_swing>(o);
    if (!k.faces_player) return;
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0) return;
    const float ahead = f.get(player, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const int32_t step = f.get(o, GameObject::motion_index);
    if ((step == 0 && ahead > CargoData::kFaceReach) || (step == 1 && ahead < -CargoData::kFaceReach))
        start_turn<R>(f, o);
}

// Phase 1, turning: the turn table's frames, each held its count; half
// way the facing flips, at the end it swings back the other way into the
// phase it left.
template <class R>
void cargo_phase_turning(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    cargo_prelude<R>(f, o);
    f.set(o, GameObject::local_rot[2], 0.0f);
    const auto frames = static_cast<int16_t>(f.get(w, CargoWork::turn_frames) + 1);
    f.set(w, CargoWork::turn_frames, frames);
    auto index = static_cast<uint32_t>(f.get(w, CargoWork::turn_index));
    const uint32_t entry = overlay_base() + k.turn_table + 4 * index;
    if (frames < f.rd<int16_t>(entry + 2)) return;
    index++;
    f.set(w, CargoWork::turn_index, static_cast<int16_t>(index));
    f.set(w, CargoWork::turn_frames, int16_t{0});
    if (index == CargoData::kTurnFlip) {
        f.call<R::load_motion>(o, static_cast<uint32_t>(f.get(o, GameObject::motion_index) ^ 1));
        f.set(w, CargoWork::swing_speed, -f.get(w, CargoWork::swing_speed));
    }
    if (index >= CargoData::kTurnEntries) {
        f.call<R::set_state>(o, 1u, uint32_t{f.get(w, CargoWork::resume_phase)},
                             static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
        f.set(o, GameObject::local_rot[2], -f.get(w, CargoWork::saved_angle));
        return;
    }
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + k.turn_table + 4 * index));
}

// Phases 2 and 3, floating about the carrier's home height until the drop
// time is out; at times a turn, and across home the other float.
template <class R, bool High>
void cargo_phase_floating(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0);
    cargo_prelude<R>(f, o);
    f.call<R::velocity_step>(o);
    f.call<R::hanging_swing>(o);
    if (f.call<player_find>() == 0) return;
    const int32_t timer = f.get(o, GameObject::kind_word);
    if (timer < 1) {
        cargo_enter<R>(f, o, CargoData::kHomingPhase);
        return;
    }
    f.set(o, GameObject::kind_word, timer - 1);
    const uint32_t carrier = f.get(o, GameObject::parent);
    const float from_home = f.get(o, GameObject::world_pos[1]) - f.get(work_of(f, carrier), CarrierWork::home_y);
    const bool near = High ? from_home <= CargoData::kHomeBand : from_home >= -CargoData::kHomeBand;
    if (near) {
        if (random_between(f, 0, CargoData::kTurnChance) == 0) start_turn<R>(f, o);
        return;
    }
    cargo_enter<R>(f, o, High ? CargoData::kFloatingLow : CargoData::kFloatingHigh);
    const float spread = cargo_f32(f, k, High ? CargoData::kSpreadHigh : CargoData::kSpreadLow);
    f.set(o, GameObject::velocity_step[1], random_around(f, f.get(o, GameObject::velocity_step[1]), spread));
}

template <class R>
void cargo_phase_homing(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    cargo_prelude<R>(f, o);
    f.call<R::hanging_swing>(o);
    if (f.call<R::homing>(o) != 0) cargo_enter<R>(f, o, CargoData::kApproaching);
}

// Phase 5: arrived, it rides its carrier again.
template <class R>
void cargo_phase_approaching(const Frame& f, const CargoKindData& k) {
    const uint32_t o = f.arg_u32(0);
    cargo_prelude<R>(f, o);
    f.call<R::hanging_swing>(o);
    if (f.call<R::approach>(o) == 0) return;
    cargo_enter<R>(f, o, CargoData::kRiding);
    f.set(o, GameObject::attach_mode, uint8_t{0});
    f.set(o, GameObject::local_pos[0], 0.0f);
    f.set(o, GameObject::local_pos[1], 0.0f);
    f.set(o, GameObject::local_pos[2], cargo_f32(f, k, CargoData::kRideZ));
    f.set(o, GameObject::kind_word, CargoData::kRideFrames);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity[i], 0.0f);
}

// Phase 6: after its ride time the carrier is sent home.
template <class R>
void cargo_phase_riding(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    cargo_prelude<R>(f, o);
    f.call<R::riding_swing>(o);
    const int32_t timer = f.get(o, GameObject::kind_word);
    if (timer >= 1) {
        f.set(o, GameObject::kind_word, timer - 1);
        return;
    }
    cargo_enter<R>(f, o, CargoData::kSettling);
    f.set(o, GameObject::kind_word, CargoData::kSettleFrames);
    const uint32_t carrier = f.get(o, GameObject::parent);
    f.call<R::carrier_set_state>(carrier, 1u, CarrierData::kReturning,
                                 static_cast<uint32_t>(f.get(carrier, GameObject::motion_index)));
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(CargoData::kHomeSound, args);
}

template <class R>
void cargo_phase_settling(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    cargo_prelude<R>(f, o);
    f.call<R::hanging_swing>(o);
    const int32_t timer = f.get(o, GameObject::kind_word);
    if (timer >= 1) {
        f.set(o, GameObject::kind_word, timer - 1);
        return;
    }
    cargo_enter<R>(f, o, CargoData::kHangingPhase);
}

}  // namespace

// Entry: the initialiser of the kind code at r4; 0 for codes not served here.
GAME_FUNC(0x806EBF50, 0x68, cargo_carriers_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case D::kHoveringCargo:
            return f.ret(game::address_of<hovering_cargo_init>());
        case D::kPatrollingCargo:
            return f.ret(game::address_of<patrolling_cargo_init>());
        case D::kHoveringCarrier:
            return f.ret(game::address_of<hovering_carrier_init>());
        case D::kPatrollingCarrier:
            return f.ret(game::address_of<patrolling_carrier_init>());
        default:
            return f.ret(0);
    }
}

// Random integer in low..high (r4, r5, signed); high == low gives high, a
// range the wrong way round 0.
GAME_FUNC(0x806EBFB8, 0x84, cargo_random_between) {
    Frame f(rdram, ctx);
    const int32_t low = f.arg_s32(0), high = f.arg_s32(1);
    if (high < low) return f.ret(0);
    if (high == low) return f.ret(high);
    const auto r = static_cast<int32_t>(f.call<random_next>());
    f.ret(low + r % (high - low + 1));
}

// Random float centre ± spread (f12, f14), within [centre - spread,
// centre + spread); no spread draws nothing and gives the centre.
GAME_FUNC(0x806EC03C, 0x5C, cargo_random_around) {
    Frame f(rdram, ctx);
    const float centre = f.arg_f(0), spread = f.arg_f(1);
    if (!(spread > 0.0f)) return f.ret_f(centre);
    const auto u = static_cast<float>(f.call_d<random_unit_next>());
    f.ret_f((u * spread * 2.0f - spread) + centre);
}

// Landing sound at the object's place on the screen.
GAME_FUNC(0x806EC098, 0x34, cargo_landing_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(D::kLandingSound, args);
}

// Starts the loop sound again in the column it holds, when that column has
// fallen quiet.
GAME_FUNC(0x806EC0CC, 0x58, cargo_loop_sound_restart) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) return;
    const auto c = static_cast<uint32_t>(column);
    if (f.call<sound_request_table_busy>(D::kLoopSoundRow, c) != 0) return;
    f.call<sound_request_table_start>(D::kLoopSoundRow, c, pan_x_of(f, o));
}

// Stops the loop sound, when its column plays.
GAME_FUNC(0x806EC124, 0x48, cargo_loop_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) return;
    const auto c = static_cast<uint32_t>(column);
    if (f.call<sound_request_table_busy>(D::kLoopSoundRow, c) == 0) return;
    f.call<sound_request_table_stop>(D::kLoopSoundRow, c);
}

// Keeps the loop sound going, every frame: without a column it takes the
// first free one (none free: tried again next frame); a playing sound
// follows the object's pan, a quiet one starts again.
GAME_FUNC(0x806EC16C, 0xA0, cargo_loop_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        const auto taken = f.call<sound_request_table_start_free>(D::kLoopSoundRow, pan_x_of(f, o));
        f.set(o, GameObject::sound_column, static_cast<int16_t>(taken));
        return;
    }
    const auto c = static_cast<uint32_t>(column);
    const auto busy = static_cast<int32_t>(f.call<sound_request_table_busy>(D::kLoopSoundRow, c));
    if (busy == 1) {
        f.call<sound_request_table_update>(D::kLoopSoundRow, c, pan_x_of(f, o));
    } else if (busy == 0) {
        f.call<sound_request_table_start>(D::kLoopSoundRow, c, pan_x_of(f, o));
    }
}

// Removal of both cargo kinds: the loop sound stopped, then the default.
GAME_FUNC(0x806EC20C, 0x28, cargo_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cargo_loop_sound_stop>(o);
    f.ret(f.call<object_release_hook_default>(o));
}

// Display and probe set-up of both cargo kinds: the palette past the kind's
// image data, the probe header's edges, and the variant word.
GAME_FUNC(0x806EC234, 0x54, cargo_display_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t image = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::image_data);
    f.call<object_palette_select>(o, image + D::kPaletteOffset);
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::edge_a, D::kProbeEdgeA);
    f.set(header, game::ProbeHeader::edge_b, D::kProbeEdgeB);
    f.set(o, GameObject::variant, D::kCargoVariant);
}

// The hovering carrier (kind 0x45E5).

// Per-frame velocity: only y moves, the limit a floor when it is negative.
GAME_FUNC(0x806EC444, 0x6C, hovering_carrier_velocity_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_axis(f, o, 1, f.get(o, GameObject::target_velocity[1]) < 0.0f);
}

GAME_FUNC(0x806EC4B0, 0xD4, hovering_carrier_tilt_step) {
    Frame f(rdram, ctx);
    carrier_tilt(f, CarrierData::kHovering);
}

// r2 = 1 when its cargo is among the children.
GAME_FUNC(0x806EC584, 0x50, hovering_carrier_has_cargo) {
    Frame f(rdram, ctx);
    f.ret(child_of_kind(f, f.arg_u32(0), D::kHoveringCargo) != 0 ? 1 : 0);
}

GAME_FUNC(0x806ECF00, 0x134, hovering_carrier_bounce) {
    Frame f(rdram, ctx);
    carrier_bounce(f, CarrierData::kHovering);
}

GAME_FUNC(0x806ED034, 0x54, hovering_carrier_player_contact) {
    Frame f(rdram, ctx);
    carrier_player_contact(f);
}

GAME_FUNC(0x806ED088, 0x8C, hovering_carrier_contact) {
    Frame f(rdram, ctx);
    carrier_contact<hovering_carrier_player_contact, hovering_carrier_bounce>(f);
}

GAME_FUNC(0x806ED114, 0x4C, hovering_carrier_load_motion) {
    Frame f(rdram, ctx);
    carrier_load_motion(f, CarrierData::kHovering);
}

GAME_FUNC(0x806ED160, 0x38, hovering_carrier_fill_work) {
    Frame f(rdram, ctx);
    carrier_fill_work(f);
}

// Release of the work record: the mesh it holds is freed.
GAME_FUNC(0x806ED198, 0x20, hovering_carrier_release_work) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_free_held>(f.arg_u32(0));
}

GAME_FUNC(0x806ED1B8, 0xE4, hovering_carrier_set_up) {
    Frame f(rdram, ctx);
    set_up_with_mesh<hovering_carrier_fill_work>(f, game::address_of<hovering_carrier_release_work>(),
                                                 CarrierWork::kSize, CarrierData::kMesh);
}

GAME_FUNC(0x806ED29C, 0x18, hovering_carrier_set_contact) {
    Frame f(rdram, ctx);
    carrier_set_contact(f, game::address_of<hovering_carrier_contact>());
}

GAME_FUNC(0x806EC288, 0x9C, hovering_carrier_first_cargo) {
    Frame f(rdram, ctx);
    carrier_first_cargo(f, D::kHoveringCargo);
}

GAME_FUNC(0x806ED2B4, 0xAC, hovering_carrier_init) {
    Frame f(rdram, ctx);
    carrier_init<hovering_carrier_set_up, hovering_carrier_set_contact, hovering_carrier_set_state,
                 hovering_carrier_first_cargo>(f, CarrierData::kHovering);
}

// (carrier, mode, phase, motion step).
GAME_FUNC(0x806ED360, 0x60, hovering_carrier_set_state) {
    Frame f(rdram, ctx);
    carrier_set_state<hovering_carrier_load_motion>(f, CarrierData::kHovering);
}

// The patrolling carrier (kind 0x45E8).

// Per-frame velocity: x, then y, each limit an upper bound when it is 0 or
// more, else a lower one.
GAME_FUNC(0x806ED57C, 0x74, patrolling_carrier_velocity_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_axis(f, o, 0, f.get(o, GameObject::target_velocity[0]) < 0.0f);
    step_axis(f, o, 1, f.get(o, GameObject::target_velocity[1]) < 0.0f);
}

GAME_FUNC(0x806ED5F0, 0xD4, patrolling_carrier_tilt_step) {
    Frame f(rdram, ctx);
    carrier_tilt(f, CarrierData::kPatrolling);
}

GAME_FUNC(0x806ED6C4, 0x50, patrolling_carrier_has_cargo) {
    Frame f(rdram, ctx);
    f.ret(child_of_kind(f, f.arg_u32(0), D::kPatrollingCargo) != 0 ? 1 : 0);
}

GAME_FUNC(0x806EE124, 0x134, patrolling_carrier_bounce) {
    Frame f(rdram, ctx);
    carrier_bounce(f, CarrierData::kPatrolling);
}

GAME_FUNC_SAME(0x806EE258, 0x54, patrolling_carrier_player_contact, hovering_carrier_player_contact);

GAME_FUNC(0x806EE2AC, 0x8C, patrolling_carrier_contact) {
    Frame f(rdram, ctx);
    carrier_contact<patrolling_carrier_player_contact, patrolling_carrier_bounce>(f);
}

GAME_FUNC(0x806EE338, 0x4C, patrolling_carrier_load_motion) {
    Frame f(rdram, ctx);
    carrier_load_motion(f, CarrierData::kPatrolling);
}

GAME_FUNC_SAME(0x806EE384, 0x38, patrolling_carrier_fill_work, hovering_carrier_fill_work);

GAME_FUNC_SAME(0x806EE3BC, 0x20, patrolling_carrier_release_work, hovering_carrier_release_work);

GAME_FUNC(0x806EE3DC, 0xE4, patrolling_carrier_set_up) {
    Frame f(rdram, ctx);
    set_up_with_mesh<patrolling_carrier_fill_work>(f, game::address_of<patrolling_carrier_release_work>(),
                                                   CarrierWork::kSize, CarrierData::kMesh);
}

GAME_FUNC(0x806EE4C0, 0x18, patrolling_carrier_set_contact) {
    Frame f(rdram, ctx);
    carrier_set_contact(f, game::address_of<patrolling_carrier_contact>());
}

GAME_FUNC(0x806ED3C0, 0x9C, patrolling_carrier_first_cargo) {
    Frame f(rdram, ctx);
    carrier_first_cargo(f, D::kPatrollingCargo);
}

GAME_FUNC(0x806EE4D8, 0xAC, patrolling_carrier_init) {
    Frame f(rdram, ctx);
    carrier_init<patrolling_carrier_set_up, patrolling_carrier_set_contact, patrolling_carrier_set_state,
                 patrolling_carrier_first_cargo>(f, CarrierData::kPatrolling);
}

// (carrier, mode, phase, motion step).
GAME_FUNC(0x806EE584, 0x60, patrolling_carrier_set_state) {
    Frame f(rdram, ctx);
    carrier_set_state<patrolling_carrier_load_motion>(f, CarrierData::kPatrolling);
}

// The patrolling carrier's cargo (kind 0x45E4).

// Pose step, every phase: the entry's step routine and the frame it shows.
GAME_FUNC(0x806EE5E4, 0x5C, patrolling_cargo_pose_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Before a turn: the turn from its start, the phase to go back to and the
// swing angle it had.
GAME_FUNC(0x806EE640, 0x24, patrolling_cargo_save_for_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, CargoWork::turn_index, int16_t{0});
    f.set(w, CargoWork::turn_frames, int16_t{0});
    f.set(w, CargoWork::resume_phase, f.get(o, GameObject::sub_state));
    f.set(w, CargoWork::saved_angle, f.get(o, GameObject::local_rot[2]));
}

GAME_FUNC(0x806EE664, 0x48, patrolling_cargo_frame_value) {
    Frame f(rdram, ctx);
    cargo_frame_value(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EF1E4, 0x4C, patrolling_cargo_load_motion) {
    Frame f(rdram, ctx);
    cargo_load_motion(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EF230, 0xA0, patrolling_cargo_start_pose) {
    Frame f(rdram, ctx);
    cargo_start_pose(f, CargoData::kPatrolling);
}

// The work record starts all zero.
GAME_FUNC(0x806EF2D0, 0x24, patrolling_cargo_fill_work) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < CargoWork::kSize; i += 4) f.wr<uint32_t>(w + i, 0u);
}

GAME_FUNC_SAME(0x806EF2F4, 0x20, patrolling_cargo_release_work, hovering_carrier_release_work);

GAME_FUNC(0x806EF314, 0xE4, patrolling_cargo_set_up) {
    Frame f(rdram, ctx);
    set_up_with_mesh<patrolling_cargo_fill_work>(f, game::address_of<patrolling_cargo_release_work>(), CargoWork::kSize,
                                                 CargoData::kMesh);
}

GAME_FUNC(0x806EF3F8, 0xA8, patrolling_cargo_init) {
    Frame f(rdram, ctx);
    cargo_init<patrolling_cargo_set_up, patrolling_cargo_set_state>(f, CargoData::kPatrolling);
}

// (cargo, mode, phase, motion step).
GAME_FUNC(0x806EF4A0, 0x64, patrolling_cargo_set_state) {
    Frame f(rdram, ctx);
    cargo_set_state<patrolling_cargo_load_motion, patrolling_cargo_start_pose>(f, CargoData::kPatrolling);
}

// The hovering carrier's cargo (kind 0x45E3).

GAME_FUNC_SAME(0x806EF504, 0x5C, hovering_cargo_pose_step, patrolling_cargo_pose_step);
GAME_FUNC_SAME(0x806EF560, 0x24, hovering_cargo_save_for_turn, patrolling_cargo_save_for_turn);

GAME_FUNC(0x806EF584, 0x48, hovering_cargo_frame_value) {
    Frame f(rdram, ctx);
    cargo_frame_value(f, CargoData::kHovering);
}

GAME_FUNC(0x806F008C, 0x4C, hovering_cargo_load_motion) {
    Frame f(rdram, ctx);
    cargo_load_motion(f, CargoData::kHovering);
}

GAME_FUNC(0x806F00D8, 0xA0, hovering_cargo_start_pose) {
    Frame f(rdram, ctx);
    cargo_start_pose(f, CargoData::kHovering);
}

GAME_FUNC_SAME(0x806F0178, 0x24, hovering_cargo_fill_work, patrolling_cargo_fill_work);
GAME_FUNC_SAME(0x806F019C, 0x20, hovering_cargo_release_work, hovering_carrier_release_work);

GAME_FUNC(0x806F01BC, 0xE4, hovering_cargo_set_up) {
    Frame f(rdram, ctx);
    set_up_with_mesh<hovering_cargo_fill_work>(f, game::address_of<hovering_cargo_release_work>(), CargoWork::kSize,
                                               CargoData::kMesh);
}

GAME_FUNC(0x806F02A0, 0xA8, hovering_cargo_init) {
    Frame f(rdram, ctx);
    cargo_init<hovering_cargo_set_up, hovering_cargo_set_state>(f, CargoData::kHovering);
}

// (cargo, mode, phase, motion step).
GAME_FUNC(0x806F0348, 0x68, hovering_cargo_set_state) {
    Frame f(rdram, ctx);
    cargo_set_state<hovering_cargo_load_motion, hovering_cargo_start_pose>(f, CargoData::kHovering);
}

// The carriers' phases, the drop and the new cargo.

using HoveringCarrier =
    CarrierRoutines<hovering_carrier_set_state, hovering_carrier_load_motion, hovering_carrier_velocity_step,
                    hovering_carrier_tilt_step, hovering_carrier_has_cargo, hovering_carrier_drop_check,
                    hovering_carrier_new_cargo, hovering_cargo_set_state, hovering_cargo_init>;
using PatrollingCarrier =
    CarrierRoutines<patrolling_carrier_set_state, patrolling_carrier_load_motion, patrolling_carrier_velocity_step,
                    patrolling_carrier_tilt_step, patrolling_carrier_has_cargo, patrolling_carrier_drop_check,
                    patrolling_carrier_new_cargo, patrolling_cargo_set_state, patrolling_cargo_init>;

GAME_FUNC(0x806EC324, 0x120, hovering_carrier_new_cargo) {
    Frame f(rdram, ctx);
    new_cargo<HoveringCarrier>(f, CarrierData::kHovering, D::kHoveringCargo);
}

GAME_FUNC(0x806EC5D4, 0x130, hovering_carrier_drop_check) {
    Frame f(rdram, ctx);
    drop_check<HoveringCarrier>(f, CarrierData::kHovering, D::kHoveringCargo);
}

GAME_FUNC(0x806EC704, 0x1A0, hovering_carrier_phase_sinking) {
    Frame f(rdram, ctx);
    phase_sinking<HoveringCarrier>(f, CarrierData::kHovering);
}

GAME_FUNC(0x806EC8A4, 0x128, hovering_carrier_phase_slowing) {
    Frame f(rdram, ctx);
    phase_slowing<HoveringCarrier>(f, CarrierData::kHovering);
}

GAME_FUNC(0x806EC9CC, 0xCC, hovering_carrier_phase_rising) {
    Frame f(rdram, ctx);
    phase_rising<HoveringCarrier>(f, CarrierData::kHovering);
}

GAME_FUNC_SAME(0x806ECA98, 0xCC, hovering_carrier_phase_rising_high, hovering_carrier_phase_rising);

GAME_FUNC(0x806ECB64, 0x114, hovering_carrier_phase_falling) {
    Frame f(rdram, ctx);
    phase_falling<HoveringCarrier>(f, CarrierData::kHovering);
}

GAME_FUNC(0x806ECC78, 0x60, hovering_carrier_phase_waiting) {
    Frame f(rdram, ctx);
    phase_waiting<HoveringCarrier>(f);
}

GAME_FUNC(0x806ECCD8, 0x104, hovering_carrier_phase_drop_falling) {
    Frame f(rdram, ctx);
    phase_drop_falling<HoveringCarrier>(f, CarrierData::kHovering);
}

GAME_FUNC(0x806ECDDC, 0x60, hovering_carrier_phase_resting) {
    Frame f(rdram, ctx);
    phase_resting<HoveringCarrier>(f);
}

GAME_FUNC(0x806ECE3C, 0xC4, hovering_carrier_phase_returning) {
    Frame f(rdram, ctx);
    phase_returning<HoveringCarrier>(f, CarrierData::kHovering);
}

GAME_FUNC(0x806ED45C, 0x120, patrolling_carrier_new_cargo) {
    Frame f(rdram, ctx);
    new_cargo<PatrollingCarrier>(f, CarrierData::kPatrolling, D::kPatrollingCargo);
}

GAME_FUNC(0x806ED714, 0x130, patrolling_carrier_drop_check) {
    Frame f(rdram, ctx);
    drop_check<PatrollingCarrier>(f, CarrierData::kPatrolling, D::kPatrollingCargo);
}

// The patrol's turn at its reach from home.
GAME_FUNC(0x806ED844, 0x98, patrolling_carrier_patrol_turn) {
    Frame f(rdram, ctx);
    patrol_turn(f, f.arg_u32(0), game::address_of<patrolling_carrier_load_motion>());
}

GAME_FUNC(0x806ED8DC, 0x1AC, patrolling_carrier_phase_sinking) {
    Frame f(rdram, ctx);
    phase_sinking<PatrollingCarrier>(f, CarrierData::kPatrolling);
}

GAME_FUNC(0x806EDA88, 0x134, patrolling_carrier_phase_slowing) {
    Frame f(rdram, ctx);
    phase_slowing<PatrollingCarrier>(f, CarrierData::kPatrolling);
}

GAME_FUNC(0x806EDBBC, 0xDC, patrolling_carrier_phase_rising) {
    Frame f(rdram, ctx);
    phase_rising<PatrollingCarrier>(f, CarrierData::kPatrolling);
}

GAME_FUNC_SAME(0x806EDC98, 0xDC, patrolling_carrier_phase_rising_high, patrolling_carrier_phase_rising);

GAME_FUNC(0x806EDD74, 0x118, patrolling_carrier_phase_falling) {
    Frame f(rdram, ctx);
    phase_falling<PatrollingCarrier>(f, CarrierData::kPatrolling);
}

GAME_FUNC(0x806EDE8C, 0x60, patrolling_carrier_phase_waiting) {
    Frame f(rdram, ctx);
    phase_waiting<PatrollingCarrier>(f);
}

GAME_FUNC(0x806EDEEC, 0x108, patrolling_carrier_phase_drop_falling) {
    Frame f(rdram, ctx);
    phase_drop_falling<PatrollingCarrier>(f, CarrierData::kPatrolling);
}

GAME_FUNC(0x806EDFF4, 0x60, patrolling_carrier_phase_resting) {
    Frame f(rdram, ctx);
    phase_resting<PatrollingCarrier>(f);
}

GAME_FUNC(0x806EE054, 0xD0, patrolling_carrier_phase_returning) {
    Frame f(rdram, ctx);
    phase_returning<PatrollingCarrier>(f, CarrierData::kPatrolling);
}

// The cargo's swings, its way home and its phases.

using PatrollingCargo =
    CargoRoutines<patrolling_cargo_set_state, patrolling_cargo_load_motion, patrolling_cargo_pose_step,
                  patrolling_cargo_save_for_turn, patrolling_cargo_frame_value, patrolling_cargo_velocity_step,
                  patrolling_cargo_hanging_swing, patrolling_cargo_riding_swing, patrolling_cargo_homing,
                  patrolling_cargo_approach, patrolling_carrier_set_state>;

GAME_FUNC(0x806EE6AC, 0x74, patrolling_cargo_velocity_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_axis(f, o, 0, f.get(o, GameObject::target_velocity[0]) < 0.0f);
    step_axis(f, o, 1, f.get(o, GameObject::target_velocity[1]) < 0.0f);
}

GAME_FUNC(0x806EE720, 0x168, patrolling_cargo_hanging_swing) {
    Frame f(rdram, ctx);
    cargo_hanging_swing(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EEED0, 0xF4, patrolling_cargo_riding_swing) {
    Frame f(rdram, ctx);
    cargo_riding_swing(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EED30, 0xEC, patrolling_cargo_homing) {
    Frame f(rdram, ctx);
    cargo_homing(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EEE1C, 0xB4, patrolling_cargo_approach) {
    Frame f(rdram, ctx);
    cargo_approach(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EE888, 0x9C, patrolling_cargo_phase_hanging) {
    Frame f(rdram, ctx);
    cargo_phase_hanging<PatrollingCargo>(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EE924, 0x11C, patrolling_cargo_phase_turning) {
    Frame f(rdram, ctx);
    cargo_phase_turning<PatrollingCargo>(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EEA40, 0x178, patrolling_cargo_phase_floating_low) {
    Frame f(rdram, ctx);
    cargo_phase_floating<PatrollingCargo, false>(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EEBB8, 0x178, patrolling_cargo_phase_floating_high) {
    Frame f(rdram, ctx);
    cargo_phase_floating<PatrollingCargo, true>(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EEFC4, 0x6C, patrolling_cargo_phase_homing) {
    Frame f(rdram, ctx);
    cargo_phase_homing<PatrollingCargo>(f);
}

GAME_FUNC(0x806EF030, 0x98, patrolling_cargo_phase_approaching) {
    Frame f(rdram, ctx);
    cargo_phase_approaching<PatrollingCargo>(f, CargoData::kPatrolling);
}

GAME_FUNC(0x806EF0C8, 0xA8, patrolling_cargo_phase_riding) {
    Frame f(rdram, ctx);
    cargo_phase_riding<PatrollingCargo>(f);
}

GAME_FUNC(0x806EF170, 0x74, patrolling_cargo_phase_settling) {
    Frame f(rdram, ctx);
    cargo_phase_settling<PatrollingCargo>(f);
}

using HoveringCargo =
    CargoRoutines<hovering_cargo_set_state, hovering_cargo_load_motion, hovering_cargo_pose_step,
                  hovering_cargo_save_for_turn, hovering_cargo_frame_value, hovering_cargo_velocity_step,
                  hovering_cargo_hanging_swing, hovering_cargo_riding_swing, hovering_cargo_homing,
                  hovering_cargo_approach, hovering_carrier_set_state>;

GAME_FUNC(0x806EF5CC, 0x6C, hovering_cargo_velocity_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_axis(f, o, 1, f.get(o, GameObject::target_velocity[1]) < 0.0f);
}

GAME_FUNC(0x806EF638, 0x168, hovering_cargo_hanging_swing) {
    Frame f(rdram, ctx);
    cargo_hanging_swing(f, CargoData::kHovering);
}

GAME_FUNC(0x806EFD78, 0xF4, hovering_cargo_riding_swing) {
    Frame f(rdram, ctx);
    cargo_riding_swing(f, CargoData::kHovering);
}

GAME_FUNC(0x806EFBD8, 0xEC, hovering_cargo_homing) {
    Frame f(rdram, ctx);
    cargo_homing(f, CargoData::kHovering);
}

GAME_FUNC(0x806EFCC4, 0xB4, hovering_cargo_approach) {
    Frame f(rdram, ctx);
    cargo_approach(f, CargoData::kHovering);
}

GAME_FUNC(0x806EF7A0, 0xDC, hovering_cargo_phase_hanging) {
    Frame f(rdram, ctx);
    cargo_phase_hanging<HoveringCargo>(f, CargoData::kHovering);
}

GAME_FUNC(0x806EF87C, 0x11C, hovering_cargo_phase_turning) {
    Frame f(rdram, ctx);
    cargo_phase_turning<HoveringCargo>(f, CargoData::kHovering);
}

GAME_FUNC(0x806EF998, 0x120, hovering_cargo_phase_floating_low) {
    Frame f(rdram, ctx);
    cargo_phase_floating<HoveringCargo, false>(f, CargoData::kHovering);
}

GAME_FUNC(0x806EFAB8, 0x120, hovering_cargo_phase_floating_high) {
    Frame f(rdram, ctx);
    cargo_phase_floating<HoveringCargo, true>(f, CargoData::kHovering);
}

GAME_FUNC(0x806EFE6C, 0x6C, hovering_cargo_phase_homing) {
    Frame f(rdram, ctx);
    cargo_phase_homing<HoveringCargo>(f);
}

GAME_FUNC(0x806EFED8, 0x98, hovering_cargo_phase_approaching) {
    Frame f(rdram, ctx);
    cargo_phase_approaching<HoveringCargo>(f, CargoData::kHovering);
}

GAME_FUNC(0x806EFF70, 0xA8, hovering_cargo_phase_riding) {
    Frame f(rdram, ctx);
    cargo_phase_riding<HoveringCargo>(f);
}

GAME_FUNC(0x806F0018, 0x74, hovering_cargo_phase_settling) {
    Frame f(rdram, ctx);
    cargo_phase_settling<HoveringCargo>(f);
}
