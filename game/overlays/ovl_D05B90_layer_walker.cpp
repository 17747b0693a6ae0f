// The layer walker: a hidden body that walks with five attached parts it
// places and scales from a pose table every frame. It follows the player
// between the stage's two depth layers, stands in its way like a wall and,
// when the player comes close, stops for a long pose sequence, waits, and
// plays it back before it walks on. One part can be knocked off by the
// partner thrown at it.
#define GAME_SECTION_ROM 0xD05B90u
#define GAME_SECTION_RAM 0x805D7900u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_walker.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"

#include <bit>
#include <cmath>

using namespace game;
using Data = LayerWalkerOverlay;
using Work = LayerWalkerWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint8_t layer(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::layer); }
bool active(const Frame& f, uint32_t o) { return f.get(work_of(f, o), Work::active) != 0; }

void sound(const Frame& f, uint32_t o, int32_t id) {
    f.call<sfx_play>(id, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

void set_body_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<layer_walker_set_mode>(o, uint32_t{Data::kMode}, uint32_t{sub});
}

// Half the width of the object's box, at its scale.
float half_width(const Frame& f, uint32_t o) {
    const uint32_t h = header(f, o);
    return static_cast<float>(f.get(h, ProbeHeader::box_half[0])) * f.rd<float>(f.get(h, ProbeHeader::scale));
}

// A turn round: speed and target reversed, the model turned, the facing
// that of the new direction.
void turn_round(const Frame& f, uint32_t o) {
    const float vx = -f.get(o, GameObject::velocity[0]);
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
    const int32_t facing = vx < 0.0f ? 1 : 0;
    f.set(o, GameObject::local_rot[2], f.call_f<facing_change_turn_angle>(o, facing));
    f.set(o, GameObject::pose, facing);
    f.set(o, GameObject::entry_variant, facing);
}

// A part kind's set-up: its display data and its one state.
template <auto SetMode>
void part_set_up(const Frame& f, uint32_t o, uint32_t graphics) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(graphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<SetMode>(o, uint32_t{Data::kMode}, 1u);
}

}  // namespace

// Entry: the one set-up, which picks the kind's own.
GAME_FUNC(0x805D7900, 0x10, layer_walker_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<layer_walker_init>());
}

// Set-up of the body or of a part, by the kind.
GAME_FUNC(0x805D7910, 0x98, layer_walker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kBodyKind:
            return void(f.call<layer_walker_init_body>(o));
        case Data::kPartAKind:
            return void(f.call<layer_walker_init_part_a>(o));
        case Data::kKnockableKind:
            return void(f.call<layer_walker_init_knockable>(o));
        case Data::kPartBKind:
            return void(f.call<layer_walker_init_part_b>(o));
        case Data::kPartCKind:
            return void(f.call<layer_walker_init_part_c>(o));
        default:
            return;
    }
}

// The body's probe and contact routines, and its starting layer.
GAME_FUNC(0x805D79A8, 0x44, layer_walker_install_probes) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t h = header(f, o);
    f.set(h, ProbeHeader::primary, address_of<layer_walker_probe>());
    f.set(h, ProbeHeader::contact_routine, address_of<layer_walker_contact>());
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::layer, f.get(work_of(f, o), Work::layer));
    f.set(o, GameObject::hidden, uint8_t{1});
}

// Set-up of the body: hidden, walking, its five parts made and placed. A
// body without its work or one of its parts goes.
GAME_FUNC(0x805D79EC, 0x190, layer_walker_init_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - 40.0f);
    if (f.call<layer_walker_work_alloc>(o) == 0) return void(f.call<object_destroy>(o));
    f.call<layer_walker_work_init>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kBodyGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{1});
    set_body_state(f, o, Data::kWalk);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(o, GameObject::target_velocity[i], 0.0f);
        f.set(o, GameObject::velocity[i], 0.0f);
    }
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kBodyFallStep));
    f.call<layer_walker_install_probes>(o);
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < Data::kParts; i++) {
        const uint32_t part =
            U32(f.call<layer_walker_make_part>(o, uint32_t{f.rd<uint16_t>(data(Data::kPartKinds) + 2 * i)},
                                               f.rd<uint32_t>(data(Data::kPartDepths) + 4 * i)));
        f.set(w, Work::parts[i], part);
        if (part == 0) return void(f.call<object_destroy>(o));
        f.call_addr(f.rd<uint32_t>(data(Data::kPartRoutines) + 4 * i), part);
    }
    f.call<layer_walker_place_parts>(o, w);
}

// layer_walker_install_knockable_contact: the knockable part's contact routine.
GAME_FUNC(0x805D7B7C, 0x18, layer_walker_install_knockable_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(header(f, o), ProbeHeader::contact_routine, address_of<layer_walker_knockable_contact>());
}

// Set-up of the knockable part: drawn, falling, touchable.
GAME_FUNC(0x805D7B94, 0x7C, layer_walker_init_knockable) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    part_set_up<layer_walker_set_mode_knockable>(f, o, Data::kKnockableGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::target_velocity[1], 4.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kKnockableFallStep));
    f.call<layer_walker_install_knockable_contact>(o);
    f.call<object_join_contact_lists>(o);
}

// The knockable part's contact (part, other): only something thrown
// counts; the player turns it round, the partner knocks it off with a
// sound, a shake and an effect.
GAME_FUNC(0x805D7C10, 0x18C, layer_walker_knockable_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::mode) != Data::kThrownMode) return;
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind) return turn_round(f, o);
    if (kind != ObjId::kPartnerKind) return;
    sound(f, o, Data::kKnockSound);
    f.set(Rumble::strength[0], Data::kKnockStrength);
    f.set(Rumble::hold[0], Data::kKnockHold);
    f.set(Rumble::decay[0], Data::kKnockDecay);
    ZadoveStackFrame locals(ctx, 16);
    const uint32_t at = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(at + 4 * i, f.get(o, GameObject::world_pos[i]));
    kinds::call_service(f, Data::kKnockEffectSlot, at, 0u, Data::kKnockEffectKind);
    f.call<object_tree_release>(o);
}

// A part's frame: nothing (the body places it).
GAME_FUNC(0x805D7D9C, 0x8, layer_walker_part_idle) {}

// layer_walker_set_mode_knockable: (part, mode, sub-state).
GAME_FUNC(0x805D7DA4, 0x3C, layer_walker_set_mode_knockable) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(Data::kKnockableStates), Data::kPartStateRow);
}

// layer_walker_init_part_a: set-up of a plain part.
GAME_FUNC(0x805D7DE0, 0x48, layer_walker_init_part_a) {
    Frame f(rdram, ctx);
    part_set_up<layer_walker_set_mode_part_a>(f, f.arg_u32(0), Data::kPartAGraphics);
}

GAME_FUNC_SAME(0x805D7E28, 0x8, layer_walker_part_a_idle, layer_walker_part_idle);

// layer_walker_set_mode_part_a: (part, mode, sub-state).
GAME_FUNC(0x805D7E30, 0x3C, layer_walker_set_mode_part_a) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(Data::kPartAStates), Data::kPartStateRow);
}

// layer_walker_init_part_b: set-up of a plain part.
GAME_FUNC(0x805D7E6C, 0x48, layer_walker_init_part_b) {
    Frame f(rdram, ctx);
    part_set_up<layer_walker_set_mode_part_b>(f, f.arg_u32(0), Data::kPartBGraphics);
}

GAME_FUNC_SAME(0x805D7EB4, 0x8, layer_walker_part_b_idle, layer_walker_part_idle);

// layer_walker_set_mode_part_b: (part, mode, sub-state).
GAME_FUNC(0x805D7EBC, 0x3C, layer_walker_set_mode_part_b) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(Data::kPartBStates), Data::kPartStateRow);
}

// layer_walker_init_part_c: set-up of a plain part.
GAME_FUNC(0x805D7EF8, 0x48, layer_walker_init_part_c) {
    Frame f(rdram, ctx);
    part_set_up<layer_walker_set_mode_part_c>(f, f.arg_u32(0), Data::kPartCGraphics);
}

GAME_FUNC_SAME(0x805D7F40, 0x8, layer_walker_part_c_idle, layer_walker_part_idle);

// layer_walker_set_mode_part_c: (part, mode, sub-state).
GAME_FUNC(0x805D7F48, 0x3C, layer_walker_set_mode_part_c) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(Data::kPartCStates), Data::kPartStateRow);
}

// r2 = the body's work record, 0 when none was had.
GAME_FUNC(0x805D7F84, 0x38, layer_walker_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(kinds::make_work<>(f, f.arg_u32(0), Work::kSize));
}

// The body's work: cleared, held three frames, on layer 2, active, its
// start height kept.
GAME_FUNC(0x805D7FBC, 0x5C, layer_walker_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.set(w, Work::hold, Work::kStartHold);
    f.set(w, Work::layer, Work::kStartLayer);
    f.set(w, Work::active, int16_t{1});
    f.set(w, Work::start_y, f.get(o, GameObject::local_pos[1]));
}

// The body's probe routine: on layer 2 it rises no higher than it started;
// elsewhere it stands on the floor its probe finds.
GAME_FUNC(0x805D8018, 0xC8, layer_walker_probe) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto stop = [&] {
        f.set(o, GameObject::target_velocity[1], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
    };
    if (layer(f, o) == Work::kStartLayer) {
        const float start = f.get(work_of(f, o), Work::start_y);
        if (start > f.get(o, GameObject::local_pos[1])) {
            f.set(o, GameObject::local_pos[1], start);
            stop();
        }
        return;
    }
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    f.call<probe_solid_callback>(o, 1u, address_of<probe_entry_push_layered_biased>(), std::bit_cast<uint32_t>(2.0f));
    if (f.get(f.get(header(f, o), ProbeHeader::entries) + ProbeEntry::kSize, ProbeEntry::valid) != 0) {
        f.call<probe_solid_callback_push>(o, 1u, address_of<removal_routine_empty>());
        stop();
    }
}

// The body's contact (body, other, offset, width): the player is held off
// at the body's edge while it walks toward it. r2 = 1 when it was the
// player's.
GAME_FUNC(0x805D80E0, 0xC8, layer_walker_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const float e = f.rd<float>(f.arg_u32(2)), g = f.rd<float>(f.arg_u32(3));
    if (!active(f, o) || f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return f.ret(0);
    if (f.get(o, GameObject::sub_state) != Data::kWalk && layer(f, other) != layer(f, o)) return f.ret(0);
    const float vx = f.get(other, GameObject::velocity[0]);
    if (e >= 0.0f && vx > 0.0f) f.set(other, GameObject::displacement[0], -(g - e));
    if (e < 0.0f && vx < 0.0f) f.set(other, GameObject::displacement[0], e + g);
    f.ret(1);
}

// Walking into the player on its layer: a thrown player turns the body,
// any other is met at the body's edge.
GAME_FUNC(0x805D81A8, 0x1C8, layer_walker_turn_and_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0 || !active(f, o)) return;
    if (f.get(header(f, p), ProbeHeader::in_list[1]) == 0 || layer(f, p) != layer(f, o)) return;
    const float reach = half_width(f, o) + half_width(f, p);
    const float d = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float vx = f.get(o, GameObject::velocity[0]);
    if (!(std::abs(d) < reach) || !((vx > 0.0f && d > 0.0f) || (vx < 0.0f && d < 0.0f))) return;
    if (f.get(p, GameObject::mode) == Data::kThrownMode) return turn_round(f, o);
    // This frame's step ends where the two boxes meet.
    const float meet = d > 0.0f ? d - reach : d + reach;
    f.set(o, GameObject::displacement[0], meet - vx);
}

// Following the player to its layer: down to layer 1, up to layer 2.
GAME_FUNC(0x805D8370, 0x78, layer_walker_follow_layer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return;
    const uint8_t to = layer(f, p);
    if (to == layer(f, o) || to == 0) return;
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::layer, to);
    if (to == 1) f.set(o, GameObject::target_velocity[1], 1.0f);
    if (to == 2) f.set(o, GameObject::target_velocity[1], -1.0f);
}

// The player close (within 128 both ways) while the camera's flag is up:
// the body stops for its sequence.
GAME_FUNC(0x805D83E8, 0xBC, layer_walker_trigger) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0 || !active(f, o)) return;
    if (f.get(f.get(GameGlobals::kAddress, GameGlobals::camera), CameraRecord::shake_left) == 0) return;
    const float dx = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    if (!(std::abs(dx) < Data::kReach && std::abs(dy) < Data::kReach)) return;
    sound(f, o, Data::kStopSound);
    f.set(work_of(f, o), Work::frame, 0);
    f.set(o, GameObject::motion_routine, 0u);
    set_body_state(f, o, Data::kStopping);
}

// The parts placed from the pose (body, work): offsets and scales by the
// body's scale, mirrored with its facing. A part that is no longer the
// body's (knocked off) is left alone.
GAME_FUNC(0x805D84A4, 0x20C, layer_walker_place_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t pose = data(Data::kPoses) + Data::kPoseSize * static_cast<uint32_t>(f.get(w, Work::pose));
    const int32_t facing = f.get(o, GameObject::pose);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    for (uint32_t i = 0; i < Data::kParts; i++) {
        const uint32_t part = f.get(w, Work::parts[i]);
        if (part == 0 || f.call<object_has_child>(o, part) == 0) continue;
        if (i == 1) f.set(part, GameObject::pose, facing);
        const uint32_t e = pose + LayerWalkerPart::kSize * i;
        const float x = static_cast<float>(f.get(e, LayerWalkerPart::x)) * sx;
        f.set(part, GameObject::local_pos[0], facing == 1 ? -x : x);
        f.set(part, GameObject::local_pos[1], static_cast<float>(f.get(e, LayerWalkerPart::y)) * sy);
        f.set(part, GameObject::local_scale[0], f.get(e, LayerWalkerPart::scale_x) * sx);
        f.set(part, GameObject::local_scale[1], f.get(e, LayerWalkerPart::scale_y) * sy);
        f.set(part, GameObject::local_rot[2], f.get(e, LayerWalkerPart::angle));
    }
}

// The walk cycle (work, target speed x): a frame on unless held; standing
// still, every frame is held once.
GAME_FUNC(0x805D86B0, 0x6C, layer_walker_walk_cycle) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float target = f.arg_word_f(1);
    const int32_t hold = f.get(w, Work::hold);
    if (hold != 0) {
        f.set(w, Work::hold, hold - 1);
    } else {
        const int32_t frame = f.get(w, Work::frame) + 1;
        f.set(w, Work::frame, frame > Data::kWalkLast ? 0 : frame);
        if (target == 0.0f) f.set(w, Work::hold, 1);
    }
    f.set(w, Work::pose,
          f.rd<int32_t>(data(Data::kWalkFrames) + Data::kFrameSize * static_cast<uint32_t>(f.get(w, Work::frame))));
}

// The stop sequence a frame on; r2 = 1 at its end.
GAME_FUNC(0x805D871C, 0x5C, layer_walker_sequence_forward) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    int32_t frame = f.get(w, Work::frame);
    if (frame < Data::kStopLast) f.set(w, Work::frame, ++frame);
    f.set(w, Work::pose, f.rd<int32_t>(data(Data::kStopFrames) + Data::kFrameSize * static_cast<uint32_t>(frame)));
    f.ret(frame >= Data::kStopLast ? 1 : 0);
}

// The stop sequence a frame back; r2 = 1 at its start.
GAME_FUNC(0x805D8778, 0x58, layer_walker_sequence_back) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    int32_t frame = f.get(w, Work::frame);
    if (frame > 0) f.set(w, Work::frame, --frame);
    f.set(w, Work::pose, f.rd<int32_t>(data(Data::kStopFrames) + Data::kFrameSize * static_cast<uint32_t>(frame)));
    f.ret(frame <= 0 ? 1 : 0);
}

// The body's depth by its layer.
GAME_FUNC(0x805D87D0, 0x34, layer_walker_depth) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_pos[2], overlay_f32(f, layer(f, o) == 1 ? Data::kNearDepth : Data::kFarDepth));
}

// A step sound every sixteen frames while it moves between layers.
GAME_FUNC(0x805D8804, 0x68, layer_walker_step_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::velocity[1]) == 0.0f || f.get(o, GameObject::kind_word) != 0) return;
    sound(f, o, Data::kStepSound);
    f.set(o, GameObject::kind_word, Data::kStepSoundFrames);
}

// Walking: pushed and turned by the player, speeds eased, the layer
// followed, the parts posed; the player close stops it.
GAME_FUNC(0x805D886C, 0xD8, layer_walker_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t counter = f.get(o, GameObject::kind_word);
    if (counter != 0) f.set(o, GameObject::kind_word, counter - 1);
    f.call<layer_walker_turn_and_push>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<layer_walker_depth>(o);
    f.call<layer_walker_step_sound>(o);
    const uint32_t w = work_of(f, o);
    f.call<layer_walker_walk_cycle>(w, f.rd<uint32_t>(GameObject::target_velocity.at(o, 0)));
    f.call<layer_walker_follow_layer>(o);
    f.call<layer_walker_place_parts>(o, w);
    f.call<layer_walker_trigger>(o);
}

// Stopping: the sequence forward, then the wait.
GAME_FUNC(0x805D8944, 0x68, layer_walker_state_stopping) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<layer_walker_depth>(o);
    f.call<layer_walker_place_parts>(o, w);
    if (f.call<layer_walker_sequence_forward>(w) == 0) return;
    f.set(w, Work::wait, Data::kWaitFrames);
    set_body_state(f, o, Data::kWaiting);
}

// Waiting its frames, then the sequence back.
GAME_FUNC(0x805D89AC, 0x84, layer_walker_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<layer_walker_depth>(o);
    f.call<layer_walker_place_parts>(o, w);
    const int32_t left = f.get(w, Work::wait) - 1;
    f.set(w, Work::wait, left);
    if (left > 0) return;
    sound(f, o, Data::kResumeSound);
    f.set(w, Work::wait, Data::kResumeFrames);
    set_body_state(f, o, Data::kResuming);
}

// The sequence back, a short wait, and it walks on.
GAME_FUNC(0x805D8A30, 0x84, layer_walker_state_resuming) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<layer_walker_depth>(o);
    f.call<layer_walker_place_parts>(o, w);
    if (f.call<layer_walker_sequence_back>(w) == 0) return;
    const int32_t left = f.get(w, Work::wait) - 1;
    f.set(w, Work::wait, left);
    if (left > 0) return;
    f.set(w, Work::frame, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    set_body_state(f, o, Data::kWalk);
}

// layer_walker_set_mode: (body, mode, sub-state).
GAME_FUNC(0x805D8AB4, 0x44, layer_walker_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(Data::kBodyStates), Data::kBodyStateRow);
}

// A part of the kind attached to the body (body, kind, initial z word);
// 0 when no instance number is free or no record could be had.
GAME_FUNC(0x805D8AF8, 0x88, layer_walker_make_part) {
    Frame f(rdram, ctx);
    const uint32_t body = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF, z = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t part = U32(f.call<object_create>(kind << 16 | Data::kPartIdLow | instance, 0u, 0u, z));
    if (part != 0) f.call<object_child_attach>(body, part);
    f.ret(part);
}
