// Target and step presets: each kind of motion stores its target speed and
// step per axis, and the approach moves the speed there. Most fall toward
// the same vertical target, 4.5.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

// A preset value: kept, a number, or a constant of the game data.
struct Value {
    // Picks which of the two members below counts: number for Number, addr for Data, neither for
    // Kept.
    enum Kind { Kept, Number, Data } kind;
    float number;
    uint32_t addr;
};
constexpr Value kept{Value::Kept, 0, 0};
constexpr Value num(float v) { return {Value::Number, v, 0}; }
// Holds only the address, so the value is read from game memory each time a preset is applied, not
// when the table is built.
constexpr Value data(Global<float> g) { return {Value::Data, 0, g.addr}; }

// The presets below fill this by position, so reordering or inserting a member changes the meaning
// of every row.
struct Preset {
    bool clear_speed_xz, clear_speed_y;
    Value target_x, step_x, target_y, step_y;
    bool clear_z;
};

// Kept matches neither test, so the field holds on to whatever an earlier preset or routine wrote.
void store(const Frame& f, uint32_t o, Field<float> field, Value v) {
    if (v.kind == Value::Number)
        f.set(o, field, v.number);
    else if (v.kind == Value::Data)
        f.set(o, field, f.rd<float>(v.addr));
}

// Clearing a speed takes effect at once, while a target and step only say where the speed goes and
// how fast. The z axis has no values of its own: clear_speed_xz zeroes its speed and clear_z its
// target and step.
void apply(const Frame& f, uint32_t o, const Preset& p) {
    if (p.clear_speed_xz) {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity[2], 0.0f);
    }
    if (p.clear_speed_y) f.set(o, GameObject::velocity[1], 0.0f);
    store(f, o, GameObject::target_velocity[0], p.target_x);
    store(f, o, GameObject::velocity_step[0], p.step_x);
    store(f, o, GameObject::target_velocity[1], p.target_y);
    store(f, o, GameObject::velocity_step[1], p.step_y);
    if (p.clear_z) {
        f.set(o, GameObject::target_velocity[2], 0.0f);
        f.set(o, GameObject::velocity_step[2], 0.0f);
    }
}

// The preset is a template argument by reference, so each one gets its own function with the plain
// (rdram, ctx) signature.
template <const Preset& P>
void preset(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    apply(f, f.arg_u32(0), P);
}

constexpr Value kFall = num(4.5f);
constexpr Preset kStop{true, true, num(0), num(0), num(0), num(0), true};
using M = MotionData;
// The vertical speed is not cleared, so an object that is already falling does not restart its
// fall.
constexpr Preset kStand{true, false, num(0), num(0), kFall, data(M::stand_step_y), true};
constexpr Preset kWalk{false, false, data(M::walk_target_x), data(M::walk_step_x), kFall, data(M::walk_step_y), true};
constexpr Preset kStroll{false, false, num(1.5f), data(M::stroll_step_x), kFall, data(M::stroll_step_y), true};
constexpr Preset kRun{false, false, num(4.0f), data(M::run_step_x), kFall, data(M::run_step_y), true};
constexpr Preset kDash{false, false, data(M::dash_target_x), data(M::dash_step_x), kFall, data(M::dash_step_y), true};
constexpr Preset kBrake{false, false, num(0), num(0.5f), kFall, data(M::brake_step_y), true};
constexpr Preset kHop{false, false, num(1.5f), data(M::hop_step_x), data(M::hop_target_y), data(M::hop_step_y), true};
constexpr Preset kRise{false, false, num(0), data(M::rise_step_x), num(1.5f), data(M::rise_step_y), true};
// With a step of 0 and no clearing, the horizontal speed is not pulled to the target of 0.
constexpr Preset kDrop{false, false, num(0), num(0), kFall, data(M::drop_step_y), true};
constexpr Preset kSettle{false, false, num(0), data(M::settle_step_x), kFall, data(M::settle_step_y), true};
constexpr Preset kFallOnly{false, false, kept, kept, kFall, data(M::fall_step_y), false};
constexpr Preset kFloat{false, false, kept, kept, data(M::float_target_y), data(M::float_step_y), false};
// x is kept and z is not cleared because motion_preset_analog_run_fall deals with both axes before
// applying this.
constexpr Preset kAnalogRunFall{false, false, kept, kept, kFall, data(M::analog_run_step_y), false};

}  // namespace

GAME_FUNC(0x80022EB4, 0x30, motion_preset_stop) { preset<kStop>(rdram, ctx); }
GAME_FUNC(0x80022E7C, 0x38, motion_preset_stand) { preset<kStand>(rdram, ctx); }
GAME_FUNC(0x80022EE4, 0x40, motion_preset_walk) { preset<kWalk>(rdram, ctx); }
GAME_FUNC(0x80022F24, 0x40, motion_preset_stroll) { preset<kStroll>(rdram, ctx); }
GAME_FUNC(0x80022F64, 0x40, motion_preset_run) { preset<kRun>(rdram, ctx); }
GAME_FUNC(0x80022FA4, 0x40, motion_preset_dash) { preset<kDash>(rdram, ctx); }
GAME_FUNC(0x80022FE4, 0x38, motion_preset_brake) { preset<kBrake>(rdram, ctx); }
GAME_FUNC(0x80023064, 0x40, motion_preset_hop) { preset<kHop>(rdram, ctx); }
GAME_FUNC(0x800230A4, 0x38, motion_preset_rise) { preset<kRise>(rdram, ctx); }
GAME_FUNC(0x800230DC, 0x30, motion_preset_drop) { preset<kDrop>(rdram, ctx); }
GAME_FUNC(0x8002310C, 0x38, motion_preset_settle) { preset<kSettle>(rdram, ctx); }
GAME_FUNC(0x800231AC, 0x1C, motion_preset_fall_only) { preset<kFallOnly>(rdram, ctx); }
GAME_FUNC(0x800232A4, 0x1C, motion_preset_float) { preset<kFloat>(rdram, ctx); }

// motion_preset_braking(object): the braking preset.
GAME_FUNC(0x800232C0, 0x20, motion_preset_braking) {
    Frame f(rdram, ctx);
    f.call<motion_preset_brake>(f.arg_u32(0));
}

// motion_preset_analog_run_fall(object): the analog full-speed run with the fall.
GAME_FUNC(0x8002301C, 0x48, motion_preset_analog_run_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::target_velocity[2], 0.0f);
    f.set(o, GameObject::velocity_step[2], 0.0f);
    f.call<motion_stick_full_speed>(o);
    // Writes the vertical target and step only, so the x values left by the call above survive.
    apply(f, o, kAnalogRunFall);
}

// motion_run_target_facing(object): the run target toward the facing side.
GAME_FUNC(0x80023D08, 0x34, motion_run_target_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Changes the target alone; the step stays as the last preset left it.
    f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::pose) != 0 ? 4.0f : -4.0f);
}

// motion_knock_back(object, side): the knock-back, away from the side it was
// hit from; the step x of 0 keeps its speed until another preset.
GAME_FUNC(0x800231C8, 0xDC, motion_knock_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), side = f.arg_u32(1);
    // Part of the old speed carries over into the knock-back, with its sign.
    const float k = f.get(o, GameObject::velocity[0]) * f.get(MotionData::knock_back_factor);
    f.call<facing_set>(o, side);
    float vx;
    // The limit applies only in the direction of the push: k = -3 gives -4.5, held to -4, while k
    // = 2 gives 0.5.
    if (f.get(work_of(f, o), ObjWork::trigger_side) != 0) {
        vx = k - 1.5f;
        if (vx < -4.0f) vx = -4.0f;
    } else {
        vx = k + 1.5f;
        if (vx > 4.0f) vx = 4.0f;
    }
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], f.get(MotionData::knock_back_rise));
    // This preset leaves the x and z fields alone, so the speeds just set stay; it supplies the
    // vertical target of 4.5 and the step toward it.
    f.call<motion_preset_fall_only>(o);
    f.set(o, GameObject::velocity_step[2], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
}

// motion_preset_of_sub_state(object, side): the sub-state's preset, written for side 0
// and mirrored for side 1.
GAME_FUNC(0x80023144, 0x68, motion_preset_of_sub_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), side = f.arg_u32(1);
    // The table holds one 4-byte routine address per sub-state, so sub-state 3 reads the word at
    // offset 12.
    const uint32_t routine = f.rd<uint32_t>(MotionData::kSubStatePresets + 4 * f.get(o, GameObject::sub_state));
    f.call<facing_set>(o, side);
    // Has to run before the mirroring, which works on the target x this routine stores.
    call_if_set(f, routine, o);
    if (side != 0) {
        const uint32_t bits = f.rd<uint32_t>(GameObject::target_velocity[0].at(o));
        // Flipping the bit turns 1.5 into -1.5 and leaves the step as it is. A routine that keeps
        // target x would have its previous value reversed instead.
        f.wr<uint32_t>(GameObject::target_velocity[0].at(o), bits ^ (1u << 31));  // the sign bit
    }
}
