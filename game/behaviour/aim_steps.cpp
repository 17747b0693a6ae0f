// Aim and tilt steps: the step of the chain is a position on a scale of
// poses, chosen each frame from an angle or the stick. These never finish.
#include <cmath>

#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint32_t kAimSound = 12, kMarkerSound = 9;

// A float step as the console's conversion to an unsigned word gives it:
// negative values become 0xFFFFFFFF.
uint32_t step_of(float v) { return v < 0.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

uint32_t step_count(const Frame& f, uint32_t o) { return f.get(chain_of(f, step_block_of(o)), StepChain::step_count); }
int32_t step(const Frame& f, uint32_t o) { return f.get(step_block_of(o), ObjStepBlock::step); }
void set_step(const Frame& f, uint32_t o, uint32_t s) {
    f.set(step_block_of(o), ObjStepBlock::step, static_cast<int32_t>(s));
}
void set_routine(const Frame& f, uint32_t o, uint32_t r) { f.set(step_block_of(o), ObjStepBlock::routine, r); }

uint32_t stick() { return GameGlobals::stick.at(GameGlobals::kAddress); }

// The offset-table index of the tilt and lean tables.
uint32_t offset_index(const Frame& f, uint32_t o, bool negative) {
    return 4 * (f.get(work_of(f, o), ObjWork::alternate_flag) != 0 ? 1 : 0) +
           2 * static_cast<uint32_t>(f.get(o, GameObject::pose)) + (negative ? 1 : 0);
}

uint32_t wanted_lean(const Frame& f) {
    const int16_t x = f.get(stick(), StickInput::x);
    return step_of(static_cast<float>(x < 0 ? -x : x) / 54.0f * 9.0f);
}

// The quantised aim: steps 0..18, 9 for a level aim.
uint32_t aim_step(const Frame& f, uint32_t w) {
    const int32_t d = static_cast<int32_t>(90.0f - f.get(w, ObjWork::hold_angle));
    return (static_cast<uint32_t>(d) + 5) / 10;
}

}  // namespace

// step_halfway_to_last: step_halfway_to_last(object) -> v0 = 0: halfway toward the last step.
GAME_FUNC(0x8002491C, 0x158, step_halfway_to_last) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t last = step_count(f, o) - 1, now = static_cast<uint32_t>(step(f, o));
    if (now != last) {
        const uint32_t m = (now + last) >> 1;
        set_step(f, o, m == now ? last : m);
    }
    f.ret(0);
}

// step_stick_aim: step_stick_aim(object) -> v0 = 0: the stick aim, sounding on reaching step 12.
GAME_FUNC(0x80024C1C, 0x74, step_stick_aim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t kept = step(f, o);
    f.call<step_halfway_to_last>(o);
    if (step(f, o) == 12 && kept != 12) object_sound(f, o, kAimSound);
    f.ret(0);
}

// step_stick_aim_enter(object): entry of the stick aim.
GAME_FUNC(0x80024C90, 0x2C, step_stick_aim_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_step(f, o,
             static_cast<uint32_t>(StepData::aim_start.get(f.rdram, f.get(work_of(f, o), ObjWork::prev_sub_state))));
    set_routine(f, o, function_address<step_stick_aim>);
}

// step_marker_aim: step_marker_aim(object) -> v0 = 0: aim from the held object toward the
// marker; without both of them, the halfway approach.
GAME_FUNC(0x80024A74, 0x1A8, step_marker_aim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t marker = f.get(w, ObjWork::aim_marker), held = f.get(w, ObjWork::held_object);
    // A marker with nothing in hand has no origin to aim from.
    if (marker == 0 || held == 0) {
        f.call<step_halfway_to_last>(o);
        return f.ret(0);
    }
    const float dx = f.get(marker, GameObject::world_pos[0]) - f.get(held, GameObject::world_pos[0]);
    const float dy = f.get(marker, GameObject::world_pos[1]) - f.get(held, GameObject::world_pos[1]);
    const float a =
        -(f.call_f<fatan2>(dy, f.get(w, ObjWork::facing_factor) * dx) * 180.0f / f.get(StepData::aim_degrees));
    const uint32_t count = step_count(f, o);
    const float q = 90.0f / static_cast<float>(count);
    if (std::fabs(a - q * static_cast<float>(static_cast<uint32_t>(step(f, o)))) < q) return f.ret(0);
    const uint32_t s = step_of(a / q);
    set_step(f, o, s < count ? s : count - 1);
    f.ret(0);
}

// step_marker_aim_enter(object): entry of the marker aim.
GAME_FUNC(0x80024CBC, 0x74, step_marker_aim_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_step(f, o, static_cast<uint32_t>(StepData::marker_aim_start.get(f.rdram, f.get(w, ObjWork::prev_sub_state))));
    set_routine(f, o, function_address<step_marker_aim>);
    if (f.get(w, ObjWork::alternate_flag) == 0) object_sound(f, o, kMarkerSound);
}

// step_direction_aim: step_direction_aim(object) -> v0 = 0: aim by the stick's direction, half the
// way each frame; at rest toward the object's own angle.
GAME_FUNC(0x80025EA4, 0x278, step_direction_aim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float high = f.get(StepData::stick_rest_high), low = f.get(StepData::stick_rest_low);
    const float angle = f.get(stick(), StickInput::angle), magnitude = f.get(stick(), StickInput::magnitude);
    const bool side0 = f.get(o, GameObject::pose) == 0;
    float d = angle;
    if (angle >= low && angle <= high && magnitude >= low && magnitude <= high && side0) d = 180.0f;
    if (side0) d = d >= 0.0f ? 180.0f - d : -180.0f - d;
    d += f.get(o, GameObject::world_rot[2]);
    while (d > 180.0f) d -= 360.0f;
    while (d <= -180.0f) d += 360.0f;
    d = d < -90.0f ? -90.0f : d > 90.0f ? 90.0f : d;
    float aim = f.get(w, ObjWork::hold_angle);
    aim += (d - aim) * 0.5f;
    aim = aim < -90.0f ? -90.0f : aim > 90.0f ? 90.0f : aim;
    f.set(w, ObjWork::hold_angle, aim);
    set_step(f, o, aim_step(f, w));
    f.ret(0);
}

// step_direction_aim_enter(object): entry of the stick-direction aim, at the stored aim.
GAME_FUNC(0x8002611C, 0xC4, step_direction_aim_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(step_block_of(o), ObjStepBlock::tick, 0u);
    set_step(f, o, aim_step(f, work_of(f, o)));
    set_routine(f, o, function_address<step_direction_aim>);
}

// step_parent_tilt: step_parent_tilt(object) -> v0 = 0: tilt by the parent's turn angle.
GAME_FUNC(0x800263B4, 0xD0, step_parent_tilt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    const int32_t a = static_cast<int32_t>(f.get(parent, GameObject::local_rot[2]));
    const uint32_t b = 2 * static_cast<uint32_t>(a < 0 ? -a : a);
    const uint32_t base = b <= 90 ? b / 10 : 9;
    const bool negative = f.get(parent, GameObject::local_rot[2]) < 0.0f;
    set_step(f, o, base + static_cast<uint32_t>(StepData::tilt_offsets.get(f.rdram, offset_index(f, o, negative))));
    f.ret(0);
}

// step_parent_tilt_enter(object): entry of the tilt.
GAME_FUNC(0x80026484, 0x30, step_parent_tilt_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<step_parent_tilt>(o);
    set_routine(f, o, function_address<step_parent_tilt>);
}

// step_stick_lean: step_stick_lean(object) -> v0 = 0: lean by the stick, a step a frame.
GAME_FUNC(0x800264B4, 0x164, step_stick_lean) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t want = wanted_lean(f);
    uint32_t c = static_cast<uint32_t>(step(f, o)) % 10;
    if (c < want)
        c++;
    else if (c > want)
        c--;
    const bool positive = f.get(stick(), StickInput::x) > 0;
    set_step(f, o, static_cast<uint32_t>(StepData::lean_offsets.get(f.rdram, offset_index(f, o, positive))) + c);
    f.ret(0);
}

// step_stick_lean_enter(object): entry of the lean, at the wanted lean.
GAME_FUNC(0x80026618, 0x134, step_stick_lean_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool positive = f.get(stick(), StickInput::x) > 0;
    set_step(f, o,
             static_cast<uint32_t>(StepData::lean_offsets.get(f.rdram, offset_index(f, o, positive))) + wanted_lean(f));
    set_routine(f, o, function_address<step_stick_lean>);
}
