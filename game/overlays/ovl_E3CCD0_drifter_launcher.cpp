// The drifter launcher and the drifters it fires. The launcher swims with
// its own velocity, steers toward the player, turns about at the edges of
// its heading range, hums its engine and, when the player is ahead and
// near, fires a drifter from its mouth. A drifter drifts under drag and the
// pull of the tiles it crosses, pulses toward the player for four steps of
// its sequence and bursts on the player, on a breaker or on a wall. Both
// carry part objects that only stand where their parent's frame record
// puts them.
#define GAME_SECTION_ROM 0xE3CCD0u
#define GAME_SECTION_RAM 0x80735A60u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/drifter_launcher.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = DrifterLauncherOverlay;
using LauncherWork = DrifterLauncherWork;
using DrifterWork = FiredDrifterWork;
using Entry = DrifterPartEntry;
using SeqStep = DrifterSequenceStep;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr float kSpeedLimit = 8.0f;

float clamp_speed(float v) { return std::fmax(-kSpeedLimit, std::fmin(kSpeedLimit, v)); }

// Drag that grows with the square of the speed and always opposes it.
float drag(float u, float linear, float square) {
    return u > 0.0f ? u - linear * u - square * u * u : u - linear * u + square * u * u;
}

// A part of `kind` made with a free instance number and hung on `parent`
// with its instance bits rewritten; 0 when none could be made.
uint32_t make_part(const Frame& f, uint32_t parent, uint16_t kind, uint8_t attach_mode, bool set_mode) {
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (n == ObjId::kNoInstance) return 0;
    const uint32_t part = U32(f.call<object_create>(uint32_t{kind} << 16 | D::kOwnClass | n, 0u, 0u, 0u));
    if (part == 0) return 0;
    f.set(part, GameObject::id_low,
          static_cast<uint16_t>((f.get(part, GameObject::id_low) & ObjId::kClassMask) | (n & ObjId::kInstanceMask)));
    f.call<object_child_attach>(parent, part);
    if (set_mode) f.set(part, GameObject::attach_mode, attach_mode);
    return part;
}

// One step of a sequence: the counter, the step when its time is up, and
// the frame record the step shows.
void step_sequence(const Frame& f, uint32_t o, Field<int32_t> step_field, Field<int32_t> ticks_field,
                   Field<uint32_t> frame_field, uint32_t sequence, uint32_t steps, uint32_t frames,
                   uint32_t frame_size) {
    const uint32_t w = work_of(f, o);
    const uint32_t table = overlay_base() + sequence;
    int32_t step = f.get(w, step_field);
    const int32_t ticks = f.get(w, ticks_field) + 1;
    const auto duration = static_cast<int32_t>(f.get(table + SeqStep::kSize * U32(step), SeqStep::duration));
    if (ticks < duration) {
        f.set(w, ticks_field, ticks);
    } else {
        f.set(w, ticks_field, 0);
        step = step + 1 > static_cast<int32_t>(steps) - 1 ? 0 : step + 1;
        f.set(w, step_field, step);
    }
    const uint32_t frame = f.get(table + SeqStep::kSize * U32(step), SeqStep::frame);
    f.set(w, frame_field, overlay_base() + frames + frame * frame_size);
}

// A part's pose and hidden flag from its entry, its facing from the
// parent's, turned when the entry flips it.
void pose_part(const Frame& f, uint32_t o, uint32_t entry, uint32_t part) {
    const int32_t pose = f.get(entry, Entry::pose);
    f.set(part, GameObject::hidden, static_cast<uint8_t>(pose < 0 ? 1 : 0));
    f.set(part, GameObject::frame_id, static_cast<uint16_t>(pose < 0 ? 0 : pose));
    const int32_t facing = f.get(o, GameObject::pose);
    f.set(part, GameObject::pose, f.get(entry, Entry::flip) != 0 ? facing ^ 1 : facing);
}

uint32_t part_of(const Frame& f, uint32_t w, uint32_t entry) {
    return f.rd<uint32_t>(w + 4 * U32(f.get(entry, Entry::slot)));
}

// The entry of probe `i`, or 0 when the header has no such probe (it
// pushes nothing out).
uint32_t probe_entry(const Frame& f, uint32_t o, uint32_t i) {
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    if (header == 0 || i >= f.get(header, ProbeHeader::count)) return 0;
    return f.get(header, ProbeHeader::entries) + ProbeEntry::kSize * i;
}

// The landing-dust emitter under a point, every `period` frames.
void emit_dust(const Frame& f, uint32_t o, uint32_t at, uint32_t drop, int32_t period) {
    if (f.get(GameGlobals::kAddress, GameGlobals::frame_counter) % period != 0) return;
    kinds::call_service(f, ServiceRegistry::kLandingEffectSlot, f.get(at, GameObject::world_pos[0]),
                        f.get(at, GameObject::world_pos[1]),
                        std::bit_cast<uint32_t>(f.get(at, GameObject::world_pos[2]) - overlay_f32(f, drop)), 0u, 1u, o);
}

// A part kind's init: its display data, no motion, its hidden flag and pose, mode 1.
template <auto SetState>
void init_part(const Frame& f, uint32_t graphics, uint8_t hidden, uint16_t pose) {
    const uint32_t o = f.arg_u32(0);
    kinds::init_still_part(f, o, overlay_base() + graphics, hidden);
    f.set(o, GameObject::frame_id, pose);
    f.call<SetState>(o, 1u, 0u, 0u);
}

// (object, motion index): descriptor `index` of the sub-state's array.
void set_motion(const Frame& f, uint32_t motions) {
    kinds::load_sub_state_motion(f, f.arg_u32(0), overlay_base() + motions, f.arg_u32(1));
}

}  // namespace

// Entry: the init of each of the seven kinds; none for another code.
GAME_FUNC(0x80735A60, 0x88, drifter_launcher_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case D::kLauncherKind:
            return f.ret(address_of<drifter_launcher_init>());
        case D::kArmKind:
            return f.ret(address_of<drifter_launcher_arm_init>());
        case D::kDrifterKind:
            return f.ret(address_of<drifter_launcher_drifter_init>());
        case D::kHeadKind:
            return f.ret(address_of<drifter_launcher_head_init>());
        case D::kTailKind:
            return f.ret(address_of<drifter_launcher_tail_init>());
        case D::kDrifterFinKind:
            return f.ret(address_of<drifter_launcher_fin_init>());
        case D::kDrifterTailKind:
            return f.ret(address_of<drifter_launcher_drifter_tail_init>());
        default:
            return f.ret(0);
    }
}

// (centre, half-width): a value spread evenly about the centre; no
// number drawn for no spread.
GAME_FUNC(0x80735AE8, 0x5C, drifter_launcher_random_spread) {
    Frame f(rdram, ctx);
    kinds::random_around(f);
}

// The engine sound stopped while it plays.
GAME_FUNC(0x80735B44, 0x48, drifter_launcher_engine_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column != D::kNoColumn && f.call<sound_request_table_busy>(D::kEngineRow, column) != 0)
        f.call<sound_request_table_stop>(D::kEngineRow, column);
}

// The engine sound kept running, panned with the launcher: started in a
// free column, moved while it plays, restarted in its column once it ended.
GAME_FUNC(0x80735B8C, 0xA0, drifter_launcher_engine_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        const uint32_t pan = U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x)));
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kEngineRow, pan)));
        return;
    }
    const auto busy = static_cast<int32_t>(f.call<sound_request_table_busy>(D::kEngineRow, column));
    if (busy == 1) {
        const uint32_t pan = U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x)));
        f.call<sound_request_table_update>(D::kEngineRow, column, pan);
    } else if (busy == 0) {
        const uint32_t pan = U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x)));
        f.call<sound_request_table_start>(D::kEngineRow, column, pan);
    }
}

// The parts' one state: their parent places them.
GAME_FUNC(0x80735C2C, 0x8, drifter_launcher_head_state) {}

// Init of the launcher's head.
GAME_FUNC(0x80735C34, 0x50, drifter_launcher_head_init) {
    Frame f(rdram, ctx);
    init_part<drifter_launcher_head_set_state>(f, D::kHeadGraphics, 0, 2);
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x80735C84, 0x3C, drifter_launcher_head_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kHeadStates);
}

GAME_FUNC(0x80735CC0, 0x8, drifter_launcher_arm_state) {}

// Init of an arm.
GAME_FUNC(0x80735CC8, 0x50, drifter_launcher_arm_init) {
    Frame f(rdram, ctx);
    init_part<drifter_launcher_arm_set_state>(f, D::kArmGraphics, 0, 3);
}

GAME_FUNC(0x80735D18, 0x3C, drifter_launcher_arm_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kArmStates);
}

GAME_FUNC(0x80735D54, 0x8, drifter_launcher_tail_state) {}

// Init of the launcher's tail.
GAME_FUNC(0x80735D5C, 0x4C, drifter_launcher_tail_init) {
    Frame f(rdram, ctx);
    init_part<drifter_launcher_tail_set_state>(f, D::kTailGraphics, 0, 0);
}

GAME_FUNC(0x80735DA8, 0x3C, drifter_launcher_tail_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kTailStates);
}

// The drifter's sequence, one frame on.
GAME_FUNC(0x80735DE4, 0x74, drifter_launcher_drifter_sequence) {
    Frame f(rdram, ctx);
    step_sequence(f, f.arg_u32(0), DrifterWork::step, DrifterWork::ticks, DrifterWork::frame, D::kDrifterSequence,
                  D::kDrifterSequenceSteps, D::kDrifterFrames, D::kDrifterFrameSize);
}

// The drifter's two parts where its frame record puts them, at its part scale.
GAME_FUNC(0x80735E58, 0x114, drifter_launcher_drifter_pose_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t frame = f.get(w, DrifterWork::frame);
    const float s = f.get(w, DrifterWork::part_scale);
    for (uint32_t i = 0; i < DrifterWork::kParts; i++) {
        const uint32_t entry = frame + Entry::kSize * i;
        const uint32_t p = part_of(f, w, entry);
        pose_part(f, o, entry, p);
        f.set(p, GameObject::local_pos[0], f.get(entry, Entry::x) * s);
        f.set(p, GameObject::local_pos[1], f.get(entry, Entry::y) * s);
        f.set(p, GameObject::local_pos[2], overlay_f32(f, D::kDrifterPartZ + 4 * i));
        f.set(p, GameObject::local_scale[0], f.get(entry, Entry::scale_x) * s);
        f.set(p, GameObject::local_scale[1], f.get(entry, Entry::scale_y) * s);
        f.set(p, GameObject::local_rot[2], f.get(entry, Entry::angle));
    }
}

// The drifter's burst: the effect at its place, then the vanish effect of
// its kind.
GAME_FUNC(0x80735F6C, 0xF0, drifter_launcher_drifter_burst_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize + 16);
    const uint32_t request = locals.addr(0), size = locals.addr(EffectArgs::kSize);
    f.set(request, EffectArgs::flags, 1u);
    f.set(request, EffectArgs::x, f.get(o, GameObject::world_pos[0]));
    f.set(request, EffectArgs::y, f.get(o, GameObject::world_pos[1]));
    f.set(request, EffectArgs::z, f.get(o, GameObject::world_pos[2]) - overlay_f32(f, D::kEffectDrop));
    f.set(request, EffectArgs::scale_x, f.get(o, GameObject::local_scale[0]) * 4.0f);
    f.set(request, EffectArgs::scale_y, f.get(o, GameObject::local_scale[1]) * 4.0f);
    f.set(request, EffectArgs::vel_x, 0.0f);
    f.set(request, EffectArgs::vel_y, overlay_f32(f, D::kEffectFall));
    f.set(request, EffectArgs::param1, 0.0f);
    f.set(request, EffectArgs::param2, 0.0f);
    kinds::call_service(f, ServiceRegistry::kEffectSlot, request);
    for (uint32_t i = 0; i < 3; i++)
        f.wr<uint32_t>(size + 4 * i, f.rd<uint32_t>(overlay_base() + D::kVanishSize + 4 * i));
    kinds::call_service(f, D::kVanishSlot, GameObject::world_pos.at(o), size, uint32_t{D::kVanishKind}, o);
}

// The drifter goes with its parts, in a burst with its sound.
GAME_FUNC(0x8073605C, 0x44, drifter_launcher_drifter_defeat) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_tree_release>(o);
    f.call<drifter_launcher_drifter_burst_effect>(o);
    kinds::panned_sound(f, o, D::kDefeatSound);
}

// The drifter's probes: a wall met by any of them bursts it (r2 = 1);
// else the tile under probe 1 sets the pull, none in open water.
GAME_FUNC(0x807360A0, 0x178, drifter_launcher_drifter_probe_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    struct Probe {
        uint32_t index, callback;
    };
    const Probe probes[] = {{0, address_of<probe_entry_push_layered_biased>()},
                            {2, address_of<probe_entry_push_right_biased>()},
                            {3, address_of<probe_entry_push_left_biased>()},
                            {1, address_of<probe_entry_push_up_biased>()}};
    for (const Probe& p : probes) {
        if (probe_entry(f, o, p.index) == 0) continue;
        f.call<probe_solid_callback>(o, p.index, p.callback, std::bit_cast<uint32_t>(1.0f));
        if (f.get(probe_entry(f, o, p.index), ProbeEntry::valid) != 0) {
            f.call<drifter_launcher_drifter_defeat>(o);
            return f.ret(1);
        }
    }
    const uint32_t w = work_of(f, o);
    const uint32_t below = probe_entry(f, o, 1);
    const bool open = below != 0 && (f.rd<uint8_t>(below) & 0xF8) == 0x10;
    if (open) {
        DrifterWork::pull.set(f.rdram, w, 0, 0.0f);
        DrifterWork::pull.set(f.rdram, w, 1, 0.0f);
    } else {
        DrifterWork::pull.set(f.rdram, w, 1, overlay_f32(f, D::kOpenPull));
    }
    f.ret(0);
}

// Start (mode 1): hidden for its first frames, then shown and drifting.
GAME_FUNC(0x80736218, 0x90, drifter_launcher_drifter_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drifter_launcher_drifter_sequence>(o);
    f.call<drifter_launcher_drifter_pose_parts>(o);
    if (f.call<drifter_launcher_drifter_probe_check>(o) != 0) return;
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left > 0) {
        f.set(o, GameObject::kind_word, left - 1);
        return;
    }
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < DrifterWork::kParts; i++)
        f.set(DrifterWork::parts.get(f.rdram, w, i), GameObject::hidden, uint8_t{0});
    f.call<drifter_launcher_drifter_set_state>(o, 2u, 1u, U32(f.get(o, GameObject::motion_index)));
}

// The spin, slowing down.
GAME_FUNC(0x807362A8, 0x4C, drifter_launcher_drifter_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float spin = f.get(w, DrifterWork::spin) * overlay_f32(f, D::kSpinDecay);
    f.set(w, DrifterWork::spin, spin);
    f.set(o, GameObject::local_rot[2], f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + spin));
}

// The drift: a push along the way it moves, the tile's pull and drag,
// each axis held within 8 a frame.
GAME_FUNC(0x807362F4, 0x174, drifter_launcher_drifter_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    const float d = std::sqrt(vx * vx + vy * vy);
    const bool moving = d > overlay_f32(f, D::kDriftHigh) || d < overlay_f32(f, D::kDriftLow);
    const float push = overlay_f32(f, D::kDriftPush);
    const float linear = overlay_f32(f, D::kDriftDrag), square = overlay_f32(f, D::kDriftDragSquare);
    for (uint32_t i = 0; i < 2; i++) {
        const float v = f.get(o, GameObject::velocity[i]);
        const float pull = DrifterWork::pull.get(f.rdram, w, i);
        const float u = moving ? v + push * v / d + pull : v + pull;
        f.set(o, GameObject::velocity[i], clamp_speed(drag(u, linear, square)));
    }
}

// Drift (mode 1, sub-state 1): the sequence, the parts, the walls, spin
// and drift, the dust; the pulse once the sequence reaches it.
GAME_FUNC(0x80736468, 0xE8, drifter_launcher_drifter_drift_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drifter_launcher_drifter_sequence>(o);
    f.call<drifter_launcher_drifter_pose_parts>(o);
    if (f.call<drifter_launcher_drifter_probe_check>(o) != 0) return;
    f.call<drifter_launcher_drifter_spin>(o);
    f.call<drifter_launcher_drifter_drift>(o);
    emit_dust(f, o, o, D::kDriftEmitDrop, D::kDriftEmitPeriod);
    const int32_t step = f.get(work_of(f, o), DrifterWork::step);
    if (step >= D::kPulseFirstStep && step <= D::kPulseLastStep)
        f.call<drifter_launcher_drifter_set_state>(o, 1u, 2u, U32(f.get(o, GameObject::motion_index)));
}

// The turn toward the player, by a rate that the angle between the way it
// moves and the way to him sets, held within 8 degrees a frame.
GAME_FUNC(0x80736550, 0x1B8, drifter_launcher_drifter_steer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return;
    const uint32_t w = work_of(f, o);
    const float dx = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    const float m = std::sqrt((vx * vx + vy * vy) * (dx * dx + dy * dy));
    float k = 0.0f;
    if (m > overlay_f32(f, D::kChaseHigh) || m < overlay_f32(f, D::kChaseLow))
        k = 0.5f * (1.0f - (vx * dx + vy * dy) / m);
    float rate = f.get(w, DrifterWork::spin);
    rate = vx * dy - vy * dx > 0.0f ? std::fmax(rate - k, -8.0f) : std::fmin(rate + k, 8.0f);
    f.set(w, DrifterWork::spin, rate);
    f.set(o, GameObject::local_rot[2], f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + rate));
}

// (vector, drifter): the thrust along its heading.
GAME_FUNC(0x80736708, 0x74, drifter_launcher_drifter_heading_thrust) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), o = f.arg_u32(1);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float thrust = overlay_f32(f, D::kChaseThrust);
    const float c = f.call_f<angle_cosine>(angle - 18.0f);
    const float s = f.call_f<angle_sine>(18.0f - angle);
    f.wr<float>(out, thrust * c);
    f.wr<float>(out + 4, thrust * s);
}

// The velocity with the thrust, the pull and drag, each axis held within
// 8 a frame.
GAME_FUNC(0x8073677C, 0x11C, drifter_launcher_drifter_thrust) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t push = locals.addr(0);
    f.call<drifter_launcher_drifter_heading_thrust>(push, o);
    const uint32_t w = work_of(f, o);
    const float linear = overlay_f32(f, D::kChaseDrag), square = overlay_f32(f, D::kChaseDragSquare);
    for (uint32_t i = 0; i < 2; i++) {
        const float e =
            f.get(o, GameObject::velocity[i]) + f.rd<float>(push + 4 * i) + DrifterWork::pull.get(f.rdram, w, i);
        f.set(o, GameObject::velocity[i], clamp_speed(e - linear * e - square * e * std::fabs(e)));
    }
}

// Pulse (mode 1, sub-state 2): as the drift, but chasing the player; back
// to the drift once the sequence leaves the pulse.
GAME_FUNC(0x80736898, 0xEC, drifter_launcher_drifter_pulse_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drifter_launcher_drifter_sequence>(o);
    f.call<drifter_launcher_drifter_pose_parts>(o);
    if (f.call<drifter_launcher_drifter_probe_check>(o) != 0) return;
    f.call<drifter_launcher_drifter_steer>(o);
    f.call<drifter_launcher_drifter_thrust>(o);
    emit_dust(f, o, o, D::kPulseEmitDrop, D::kPulseEmitPeriod);
    const int32_t step = f.get(work_of(f, o), DrifterWork::step);
    if (step < D::kPulseFirstStep || step > D::kPulseLastStep)
        f.call<drifter_launcher_drifter_set_state>(o, 1u, 1u, U32(f.get(o, GameObject::motion_index)));
}

// The drifter's fin, turning with it.
GAME_FUNC(0x80736984, 0x88, drifter_launcher_make_fin) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kDrifterFinKind, GameObject::kAttachRotateNoMirror, true));
}

// The drifter's tail, turning with it.
GAME_FUNC(0x80736A0C, 0x88, drifter_launcher_make_drifter_tail) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kDrifterTailKind, GameObject::kAttachRotateNoMirror, true));
}

// Both drifter parts into the work; r2 = 1 when both were made.
GAME_FUNC(0x80736A94, 0x5C, drifter_launcher_drifter_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t fin = U32(f.call<drifter_launcher_make_fin>(o));
    DrifterWork::parts.set(f.rdram, w, 0, fin);
    const uint32_t tail = U32(f.call<drifter_launcher_make_drifter_tail>(o));
    DrifterWork::parts.set(f.rdram, w, 1, tail);
    f.ret(fin != 0 && tail != 0 ? 1 : 0);
}

// Contact as the touching object: a breaker bursts the drifter.
GAME_FUNC(0x80736AF0, 0x38, drifter_launcher_drifter_touch_breaker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) == D::kBreakerKind) f.call<drifter_launcher_drifter_defeat>(o);
}

// Contact: the player is hit, and the drifter bursts on him.
GAME_FUNC(0x80736B28, 0x48, drifter_launcher_drifter_touch_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), arg = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) != D::kPlayerKind) return;
    f.call<shared_state_request_contact>(other, o, arg, 0u);
    f.call<drifter_launcher_drifter_defeat>(o);
}

// (drifter, motion index).
GAME_FUNC(0x80736B70, 0x4C, drifter_launcher_drifter_set_motion) {
    Frame f(rdram, ctx);
    set_motion(f, D::kDrifterMotions);
}

// The drifter's work: no parts yet, at the kind's part scale, still.
GAME_FUNC(0x80736BBC, 0x4C, drifter_launcher_drifter_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < DrifterWork::kParts; i++) DrifterWork::parts.set(f.rdram, w, i, 0u);
    f.set(w, DrifterWork::frame, 0u);
    f.set(w, DrifterWork::step, 0);
    f.set(w, DrifterWork::ticks, 0);
    f.set(w, DrifterWork::part_scale, overlay_f32(f, D::kPartScale));
    f.set(w, DrifterWork::spin, 0.0f);
    for (uint32_t i = 0; i < 2; i++) DrifterWork::pull.set(f.rdram, w, i, 0.0f);
}

// The drifter's work record; r2 = 0 when there was no memory.
GAME_FUNC(0x80736C08, 0x44, drifter_launcher_drifter_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::make_work<drifter_launcher_drifter_work_init>(f, o, DrifterWork::kSize) != 0 ? 1 : 0);
}

// Both contact routines into the drifter's probe header.
GAME_FUNC(0x80736C4C, 0x2C, drifter_launcher_drifter_set_contacts) {
    Frame f(rdram, ctx);
    const uint32_t h = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(h, ProbeHeader::contact_routine_a, address_of<drifter_launcher_drifter_touch_breaker>());
    f.set(h, ProbeHeader::contact_routine, address_of<drifter_launcher_drifter_touch_player>());
}

// Init of the drifter: its work and parts, hidden for its first frames; a
// drifter short of either goes at once.
GAME_FUNC(0x80736C78, 0xA0, drifter_launcher_drifter_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<drifter_launcher_drifter_make_work>(o) == 0 || f.call<drifter_launcher_drifter_make_parts>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.call<drifter_launcher_drifter_set_contacts>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, D::kDrifterStartFrames);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<drifter_launcher_drifter_set_state>(o, 1u, 0u, 0u);
}

// (drifter, mode, sub-state, motion index): three routine words a mode.
GAME_FUNC(0x80736D18, 0x60, drifter_launcher_drifter_set_state) {
    Frame f(rdram, ctx);
    kinds::set_mode_variant_and_motion<drifter_launcher_drifter_set_motion>(f, overlay_base() + D::kDrifterStates,
                                                                            D::kDrifterStateRow);
}

GAME_FUNC(0x80736D78, 0x8, drifter_launcher_fin_state) {}

// Init of the drifter's fin: hidden until the drifter shows.
GAME_FUNC(0x80736D80, 0x50, drifter_launcher_fin_init) {
    Frame f(rdram, ctx);
    init_part<drifter_launcher_fin_set_state>(f, D::kFinGraphics, 1, 0);
}

GAME_FUNC(0x80736DD0, 0x3C, drifter_launcher_fin_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kFinStates);
}

GAME_FUNC(0x80736E0C, 0x8, drifter_launcher_drifter_tail_state) {}

// Init of the drifter's tail: hidden until the drifter shows.
GAME_FUNC(0x80736E14, 0x50, drifter_launcher_drifter_tail_init) {
    Frame f(rdram, ctx);
    init_part<drifter_launcher_drifter_tail_set_state>(f, D::kDrifterTailGraphics, 1, 0);
}

GAME_FUNC(0x80736E64, 0x3C, drifter_launcher_drifter_tail_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kDrifterTailStates);
}

// The launcher's head.
GAME_FUNC(0x80736EA0, 0x80, drifter_launcher_make_head) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kHeadKind, 0, false));
}

// An arm of the launcher.
GAME_FUNC(0x80736F20, 0x80, drifter_launcher_make_arm) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kArmKind, 0, false));
}

// The launcher's tail.
GAME_FUNC(0x80736FA0, 0x80, drifter_launcher_make_tail) {
    Frame f(rdram, ctx);
    f.ret(make_part(f, f.arg_u32(0), D::kTailKind, 0, false));
}

// The four parts into the work, in slot order; r2 = 1 when all were made.
GAME_FUNC(0x80737020, 0xA0, drifter_launcher_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t head = U32(f.call<drifter_launcher_make_head>(o));
    LauncherWork::parts.set(f.rdram, w, 0, head);
    const uint32_t arm = U32(f.call<drifter_launcher_make_arm>(o));
    LauncherWork::parts.set(f.rdram, w, 1, arm);
    const uint32_t other_arm = U32(f.call<drifter_launcher_make_arm>(o));
    LauncherWork::parts.set(f.rdram, w, 2, other_arm);
    const uint32_t tail = U32(f.call<drifter_launcher_make_tail>(o));
    LauncherWork::parts.set(f.rdram, w, 3, tail);
    f.ret(head != 0 && arm != 0 && other_arm != 0 && tail != 0 ? 1 : 0);
}

// (position): a drifter there, free and queued; r2 = it or 0.
GAME_FUNC(0x807370C0, 0x60, drifter_launcher_spawn_drifter) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kDrifterKind}));
    if (n == ObjId::kNoInstance) return f.ret(0);
    const uint32_t drifter =
        U32(f.call<object_create>(uint32_t{D::kDrifterKind} << 16 | D::kOwnClass | n, f.rd<uint32_t>(at),
                                  f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (drifter != 0) f.call<object_pending_add>(drifter);
    f.ret(drifter);
}

// The swimming sequence, one frame on.
GAME_FUNC(0x80737120, 0x74, drifter_launcher_swim_sequence) {
    Frame f(rdram, ctx);
    step_sequence(f, f.arg_u32(0), LauncherWork::step, LauncherWork::ticks, LauncherWork::frame, D::kSequenceA,
                  D::kSequenceASteps, D::kLauncherFrames, D::kLauncherFrameSize);
}

// The turning sequence, one frame on.
GAME_FUNC(0x80737194, 0x74, drifter_launcher_turn_sequence) {
    Frame f(rdram, ctx);
    step_sequence(f, f.arg_u32(0), LauncherWork::step, LauncherWork::ticks, LauncherWork::frame, D::kSequenceB,
                  D::kSequenceBSteps, D::kLauncherFrames, D::kLauncherFrameSize);
}

// The four parts where the frame record puts them, scaled and turned with
// the launcher, mirrored with its facing.
GAME_FUNC(0x80737208, 0x214, drifter_launcher_pose_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t frame = f.get(w, LauncherWork::frame);
    const float c = f.get(w, LauncherWork::cosine), sn = f.get(w, LauncherWork::sine);
    const bool mirrored = f.get(o, GameObject::pose) == 1;
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const float angle = f.get(o, GameObject::local_rot[2]);
    for (uint32_t i = 0; i < LauncherWork::kParts; i++) {
        const uint32_t entry = frame + Entry::kSize * i;
        const uint32_t p = part_of(f, w, entry);
        pose_part(f, o, entry, p);
        const float ox = mirrored ? -(f.get(entry, Entry::x) * sx) : f.get(entry, Entry::x) * sx;
        const float oy = f.get(entry, Entry::y) * sy;
        f.set(p, GameObject::local_pos[0], c * ox - sn * oy);
        f.set(p, GameObject::local_pos[1], sn * ox + c * oy);
        f.set(p, GameObject::local_pos[2], overlay_f32(f, D::kLauncherPartZ + 4 * i));
        f.set(p, GameObject::local_scale[0], sx * f.get(entry, Entry::scale_x));
        f.set(p, GameObject::local_scale[1], sy * f.get(entry, Entry::scale_y));
        f.set(p, GameObject::local_rot[2],
              mirrored ? angle - f.get(entry, Entry::angle) : angle + f.get(entry, Entry::angle));
    }
}

// (position): the small burst at a launch.
GAME_FUNC(0x8073741C, 0x74, drifter_launcher_launch_burst) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t request = locals.addr(0);
    f.set(request, EffectArgs::flags, 0u);
    f.set(request, EffectArgs::x, f.rd<float>(at));
    f.set(request, EffectArgs::y, f.rd<float>(at + 4));
    f.set(request, EffectArgs::z, f.rd<float>(at + 8));
    f.set(request, EffectArgs::scale_x, 3.0f);
    f.set(request, EffectArgs::scale_y, 3.0f);
    f.set(request, EffectArgs::vel_x, 0.0f);
    f.set(request, EffectArgs::vel_y, 0.0f);
    f.set(request, EffectArgs::param1, 0.0f);
    f.set(request, EffectArgs::param2, 0.0f);
    kinds::call_service(f, ServiceRegistry::kEffectSlot, request);
}

// Dust under the tail every 48 frames.
GAME_FUNC(0x80737490, 0x8C, drifter_launcher_emit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t tail = LauncherWork::parts.get(f.rdram, work_of(f, o), 3);
    if (tail == 0) return;
    emit_dust(f, o, tail, D::kLauncherEmitDrop, D::kLauncherEmitPeriod);
}

// The steering jitter, drawn anew every 180 frames.
GAME_FUNC(0x8073751C, 0x54, drifter_launcher_jitter_timer) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t left = f.get(w, LauncherWork::jitter_countdown);
    if (left >= 1) {
        f.set(w, LauncherWork::jitter_countdown, left - 1);
        return;
    }
    f.set(w, LauncherWork::jitter, f.call_f<drifter_launcher_random_spread>(0.0f, overlay_f32(f, D::kJitterSpread)));
    f.set(w, LauncherWork::jitter_countdown, D::kJitterFrames);
}

// The launch: a drifter at the mouth, sent out along the launcher's body,
// with the burst and the sound.
GAME_FUNC(0x80737570, 0x228, drifter_launcher_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t facing = U32(f.get(o, GameObject::pose));
    const uint32_t offset = overlay_base() + D::kLaunchOffsets + 8 * facing;
    const float ox = f.rd<float>(offset), oy = f.rd<float>(offset + 4);
    const float c = f.get(w, LauncherWork::cosine), sn = f.get(w, LauncherWork::sine);
    const float x = f.get(o, GameObject::world_pos[0]), y = f.get(o, GameObject::world_pos[1]);
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, c * ox - sn * oy + x);
    f.wr<float>(at + 4, ox * sn + oy * c + y);
    f.wr<float>(at + 8, f.get(o, GameObject::world_pos[2]));
    const uint32_t drifter = U32(f.call<drifter_launcher_spawn_drifter>(at));
    if (drifter == 0) return;
    float dx = f.rd<float>(at) - (x - 8.0f * sn), dy = f.rd<float>(at + 4) - (y + 8.0f * c);
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len > overlay_f32(f, D::kLaunchHigh) || len < overlay_f32(f, D::kLaunchLow)) {
        dx /= len;
        dy /= len;
    } else {
        dx = dy = 0.0f;
    }
    const float speed = overlay_f32(f, D::kLaunchSpeed);
    f.set(drifter, GameObject::velocity[0], dx * speed);
    f.set(drifter, GameObject::velocity[1], dy * speed);
    const float angle = f.get(o, GameObject::local_rot[2]);
    f.set(drifter, GameObject::local_rot[2],
          f.call_f<angle_wrap>(facing == 1 ? angle - overlay_f32(f, D::kLaunchAngleFacing)
                                           : angle + overlay_f32(f, D::kLaunchAngle) - 180.0f));
    f.call<drifter_launcher_launch_burst>(at);
    kinds::panned_sound(f, o, D::kLaunchSound);
}

// The turn rate toward the player, with the jitter, held within 1.5 and
// the jitter and damped; the heading turned by it.
GAME_FUNC(0x80737798, 0x150, drifter_launcher_steer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float dx = LauncherWork::to_player.get(f.rdram, w, 0), dy = LauncherWork::to_player.get(f.rdram, w, 1);
    const float cross = f.get(o, GameObject::velocity[0]) * dy - dx * f.get(o, GameObject::velocity[1]);
    const float jitter = f.get(w, LauncherWork::jitter);
    const float k = (1.0f - f.get(w, LauncherWork::player_cosine)) * overlay_f32(f, D::kSteerGain) + jitter;
    float r = f.get(w, LauncherWork::turn_rate);
    r = cross > 0.0f ? std::fmax(r - k, -1.5f - jitter) : std::fmin(r + k, 1.5f + jitter);
    r = r > 0.0f ? r - overlay_f32(f, D::kSteerDecay) * r - overlay_f32(f, D::kSteerDecaySquare) * r * r
                 : r - overlay_f32(f, D::kSteerBack) * r + overlay_f32(f, D::kSteerBackSquare) * r * r;
    f.set(w, LauncherWork::turn_rate, r);
    f.set(o, GameObject::local_rot[2], f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + r));
}

// The thrust along the heading (stronger one way than the other), the
// push and drag, each axis held within the data's limits.
GAME_FUNC(0x807378E8, 0x144, drifter_launcher_thrust) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float t = overlay_f32(f, f.get(o, GameObject::pose) == 0 ? D::kThrust : D::kThrustFacing);
    const float thrust[2] = {f.get(w, LauncherWork::cosine) * t, f.get(w, LauncherWork::sine) * t};
    const float linear = overlay_f32(f, D::kSwimDrag), square = overlay_f32(f, D::kSwimDragSquare);
    const float low = overlay_f32(f, D::kSpeedLow), high = overlay_f32(f, D::kSpeedHigh);
    for (uint32_t i = 0; i < 2; i++) {
        const float u = f.get(o, GameObject::velocity[i]) + thrust[i] + LauncherWork::push.get(f.rdram, w, i);
        float v = drag(u, linear, square);
        if (v > high) v = high;
        if (v < low) v = low;
        f.set(o, GameObject::velocity[i], v);
    }
}

// The heading's sine and cosine, the way to the player and how far the
// velocity is off it.
GAME_FUNC(0x80737A2C, 0x13C, drifter_launcher_aim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float angle = f.get(o, GameObject::local_rot[2]);
    f.set(w, LauncherWork::sine, f.call_f<angle_sine>(-angle));
    f.set(w, LauncherWork::cosine, f.call_f<angle_cosine>(angle));
    const uint32_t p = player(f);
    if (p == 0) {
        LauncherWork::to_player.set(f.rdram, w, 0, 0.0f);
        LauncherWork::to_player.set(f.rdram, w, 1, 0.0f);
        f.set(w, LauncherWork::player_cosine, 1.0f);
        return;
    }
    const float dx = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    LauncherWork::to_player.set(f.rdram, w, 0, dx);
    LauncherWork::to_player.set(f.rdram, w, 1, dy);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    const float l = std::sqrt((vx * vx + vy * vy) * (dx * dx + dy * dy));
    const bool apart = l > overlay_f32(f, D::kAimHigh) || l < overlay_f32(f, D::kAimLow);
    f.set(w, LauncherWork::player_cosine, apart ? (vx * dx + vy * dy) / l : 1.0f);
}

// Aim, steer and thrust.
GAME_FUNC(0x80737B68, 0x30, drifter_launcher_swim_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drifter_launcher_aim>(o);
    f.call<drifter_launcher_steer>(o);
    f.call<drifter_launcher_thrust>(o);
}

// r2 = 1 when the heading has left -90..90 degrees.
GAME_FUNC(0x80737B98, 0x54, drifter_launcher_heading_out_of_range) {
    Frame f(rdram, ctx);
    const float angle = f.get(f.arg_u32(0), GameObject::local_rot[2]);
    f.ret(angle > 90.0f || angle < -90.0f ? 1 : 0);
}

// r2 = 1 when the player is ahead and within 160.
GAME_FUNC(0x80737BEC, 0x60, drifter_launcher_player_in_range) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float dx = LauncherWork::to_player.get(f.rdram, w, 0), dy = LauncherWork::to_player.get(f.rdram, w, 1);
    f.ret(overlay_f32(f, D::kRangeCosine) < f.get(w, LauncherWork::player_cosine) &&
                  dx * dx + dy * dy < D::kRangeSquared
              ? 1
              : 0);
}

// Fire control: a firing cycle when the player is in range, tested again
// 300 frames later; the cycle swells the launcher and fires at its fifth
// step.
GAME_FUNC(0x80737C4C, 0xE8, drifter_launcher_fire_control) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (countdown < 1) {
        if (f.call<drifter_launcher_player_in_range>(o) != 0) {
            f.set(w, LauncherWork::firing, 1);
            f.set(o, GameObject::kind_word, D::kFireCountdown);
        }
    } else {
        f.set(o, GameObject::kind_word, countdown - 1);
    }
    if (f.get(w, LauncherWork::firing) == 0) return;
    int32_t step = f.get(w, LauncherWork::fire_step) + 1;
    if (step > D::kFireSteps) {
        f.set(w, LauncherWork::firing, 0);
        step = 0;
    }
    f.set(w, LauncherWork::fire_step, step);
    const uint32_t index = f.rd<uint32_t>(overlay_base() + D::kFireScaleIndex + 4 * U32(step));
    const uint32_t scale = overlay_base() + D::kFireScales + 8 * index;
    f.set(o, GameObject::local_scale[0], f.rd<float>(scale));
    f.set(o, GameObject::local_scale[1], f.rd<float>(scale + 4));
    if (step == D::kLaunchStep) f.call<drifter_launcher_launch>(o);
}

// Swim (mode 1, sub-state 0): the launcher's frame; the turn once its
// heading leaves its range.
GAME_FUNC(0x80737D34, 0x8C, drifter_launcher_swim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drifter_launcher_swim_step>(o);
    f.call<drifter_launcher_jitter_timer>(o);
    f.call<drifter_launcher_swim_sequence>(o);
    f.call<drifter_launcher_pose_parts>(o);
    f.call<drifter_launcher_fire_control>(o);
    f.call<drifter_launcher_emit>(o);
    if (f.call<drifter_launcher_heading_out_of_range>(o) != 0) {
        const uint32_t w = work_of(f, o);
        f.set(w, LauncherWork::step, 0);
        f.set(w, LauncherWork::ticks, 0);
        f.call<drifter_launcher_set_state>(o, 1u, 1u, U32(f.get(o, GameObject::motion_index)));
    }
    f.call<drifter_launcher_engine_sound>(o);
}

// Turn (mode 1, sub-state 1): once the turning sequence comes round, the
// heading flips, the facing with it, and the swim goes on.
GAME_FUNC(0x80737DC0, 0xDC, drifter_launcher_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drifter_launcher_swim_step>(o);
    f.call<drifter_launcher_turn_sequence>(o);
    f.call<drifter_launcher_emit>(o);
    const uint32_t w = work_of(f, o);
    if (f.get(w, LauncherWork::step) == 0 && f.get(w, LauncherWork::ticks) == 0) {
        f.set(o, GameObject::local_rot[2], f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + 180.0f));
        f.call<drifter_launcher_set_state>(o, 1u, 0u, f.get(o, GameObject::motion_index) == 0 ? 1u : 0u);
        f.call<drifter_launcher_swim_step>(o);
        f.call<drifter_launcher_swim_sequence>(o);
    }
    f.call<drifter_launcher_pose_parts>(o);
    f.call<drifter_launcher_engine_sound>(o);
}

// (launcher, motion index).
GAME_FUNC(0x80737E9C, 0x4C, drifter_launcher_set_motion) {
    Frame f(rdram, ctx);
    set_motion(f, D::kLauncherMotions);
}

// The launcher's work, all zero.
GAME_FUNC(0x80737EE8, 0x58, drifter_launcher_clear_work) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < LauncherWork::kSize; i += 4) f.wr<uint32_t>(w + i, 0u);
}

// The launcher's work record, cleared; r2 = 0 when there was no memory.
GAME_FUNC(0x80737F40, 0x44, drifter_launcher_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::make_work<drifter_launcher_clear_work>(f, o, LauncherWork::kSize) != 0 ? 1 : 0);
}

// Removal: the engine sound ends with the launcher.
GAME_FUNC(0x80737F84, 0x28, drifter_launcher_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drifter_launcher_engine_stop>(o);
    f.call<object_release_hook_default>(o);
}

// Init of the launcher: its work and four parts, then the swim with no
// engine sound yet; a launcher short of either goes at once.
GAME_FUNC(0x80737FAC, 0xA4, drifter_launcher_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<drifter_launcher_make_work>(o) == 0 || f.call<drifter_launcher_make_parts>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<drifter_launcher_set_state>(o, 1u, 0u, 0u);
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.set(o, GameObject::removal_routine, address_of<drifter_launcher_remove>());
}

// (launcher, mode, sub-state, motion index): two routine words a mode.
GAME_FUNC(0x80738050, 0x60, drifter_launcher_set_state) {
    Frame f(rdram, ctx);
    kinds::set_mode_variant_and_motion<drifter_launcher_set_motion>(f, overlay_base() + D::kLauncherStates,
                                                                    D::kLauncherStateRow);
}
