// The spinning wheels: the rider-driven wheel (0x40BE), whose spin the
// player's weight pushes and friction slows; the wheel machine (0x40BF),
// which turns at its own speed, drives two wheels of its own and knocks the
// player off two spots of its body; and the driven wheel (0x40C0). Each
// carries the player standing on it round with its spin and hums as fast as
// it turns.
#define GAME_SECTION_ROM 0xB9A8C0u
#define GAME_SECTION_RAM 0x8043A660u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/spinning_wheel.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = SpinningWheelOverlay;
using Wheel = SpinningWheelWork;
using Machine = WheelMachineWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr auto kAngle = GameObject::local_rot[2];

uint32_t probe_header_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}
float header_scale(const Frame& f, uint32_t h, uint32_t i) {
    return f.rd<float>(f.get(h, ProbeHeader::scale) + 4u * i);
}

// True strictly inside the band (low, high) at `band`.
bool quiet(const Frame& f, uint32_t band, float speed) {
    return overlay_f32(f, band) < speed && speed < overlay_f32(f, band + 4);
}

// The hum of row 14: silent inside the band, else started or kept at a
// volume that follows the speed. `volume_of` turns |speed x 127| into it.
template <class Volume>
void hum(const Frame& f, uint32_t band, Volume volume_of) {
    const uint32_t o = f.arg_u32(0);
    const float speed = f.get(work_of(f, o), Wheel::speed);
    if (quiet(f, band, speed)) {
        f.call<spinning_wheel_hum_stop>(o);
        return;
    }
    const auto volume = static_cast<int32_t>(std::fabs(volume_of(speed * 127.0f)));
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoSound) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, args)));
    } else {
        f.call<sound_request_table_update>(Data::kSoundRow, static_cast<uint32_t>(column), args);
    }
}

// What the three inits begin with, up to the motion routine.
void init_start(const Frame& f, uint32_t o, uint32_t set_state) {
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    f.call_addr(set_state, o, 1, 0, 0);
    f.set(o, GameObject::motion_routine, 0);
}

// The two wheels' inits after their work is made.
template <auto Work, auto StoreContact>
void wheel_init(const Frame& f, uint32_t set_state) {
    const uint32_t o = f.arg_u32(0);
    init_start(f, o, set_state);
    if (f.call<Work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<StoreContact>(o);
    f.set(ObjectRun::change_flag, 1);
    f.set(o, GameObject::sound_column, Data::kNoSound);
    f.set(o, GameObject::removal_routine, address_of<spinning_wheel_remove>());
}

// Set-state of a kind: mode, sub-kind and the routine of its table, then
// the motion descriptor and the state entry.
void set_state(const Frame& f, uint32_t routines) {
    const uint32_t o = f.arg_u32(0), motion = f.arg_u32(3);
    kinds::set_table_state(f, overlay_base() + routines);
    f.call<spinning_wheel_set_motion>(o, motion);
    f.call<spinning_wheel_start_entry>(o);
}

// A wheel's 4-byte work at `speed`; r2 = 1 when it was made.
void make_wheel_work(const Frame& f, float speed) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Wheel::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(w, Wheel::speed, speed);
    f.ret(1);
}

}  // namespace

// spinning_wheel_entry: entry (offset 0): the init of the kind code at r4, 0 for any other code.
GAME_FUNC(0x8043A660, 0x54, spinning_wheel_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kRiderWheelKind:
            return f.ret(address_of<spinning_wheel_rider_init>());
        case Data::kMachineKind:
            return f.ret(address_of<spinning_wheel_machine_init>());
        case Data::kDrivenWheelKind:
            return f.ret(address_of<spinning_wheel_driven_init>());
        default:
            return f.ret(0);
    }
}

// spinning_wheel_hum_stop(object): stops the hum.
GAME_FUNC(0x8043A6B4, 0x40, spinning_wheel_hum_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoSound) return;
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<uint32_t>(column));
    f.set(o, GameObject::sound_column, Data::kNoSound);
}

// spinning_wheel_rider_hum(object): the rider wheel's hum, at half strength.
GAME_FUNC(0x8043A6F4, 0xE0, spinning_wheel_rider_hum) {
    Frame f(rdram, ctx);
    hum(f, Data::kRiderWheelQuiet, [](float v) { return v * 0.5f; });
}

// spinning_wheel_set_motion(object, n): motion descriptor n of the sub-kind's list.
GAME_FUNC(0x8043A7D4, 0x5C, spinning_wheel_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, overlay_base() + Data::kMotionLists);
}

// spinning_wheel_start_entry(object): the state entry its descriptor chose, its start
// routine and its pose.
GAME_FUNC(0x8043A830, 0x78, spinning_wheel_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_and_show_table_entry(f, overlay_base() + Data::kEntryLists);
}

// spinning_wheel_contact(wheel, other, v, u): the player (only while it is free)
// that runs into the rim is put back on it; running in from below it is
// told so.
GAME_FUNC(0x8043A8A8, 0x18C, spinning_wheel_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), t = f.arg_u32(1), v = f.arg_u32(2), u = f.arg_u32(3);
    if (f.get(t, GameObject::kind_code) != ObjId::kPlayerKind || f.get(t, GameObject::parent) != 0) return;
    const uint32_t h = probe_header_of(f, t);
    const float half = f.get(h, ProbeHeader::box_half[1]) * header_scale(f, h, 1);
    const float vx = f.rd<float>(v), vy = f.rd<float>(v + 4), ux = f.rd<float>(u);
    const float d2 = vx * vx + vy * vy;
    if (!(ux * ux > d2 && half >= vy)) return;
    const float ox = f.get(o, GameObject::local_pos[0]), oy = f.get(o, GameObject::local_pos[1]);
    if (d2 > overlay_f32(f, Data::kPushMinDistance)) {
        const float g = -std::sqrt(ux * ux / d2) * overlay_f32(f, Data::kPushFactor);
        f.set(t, GameObject::local_pos[0], ox + vx * g);
        f.set(t, GameObject::local_pos[1], oy + vy * g);
        if (f.get(t, GameObject::velocity[0]) < 0.0f && vx < 0.0f) {
            f.set(t, GameObject::velocity[0], f.get(t, GameObject::velocity[0]) * overlay_f32(f, Data::kSlowFactor));
        }
        if (f.get(t, GameObject::velocity[1]) < 0.0f && vy < 0.0f) {
            const uint32_t flags = work_of(f, t) + Data::kPlayerContactFlags;
            f.wr<uint8_t>(flags, static_cast<uint8_t>(f.rd<uint8_t>(flags) | Data::kFromBelow));
        }
    } else {
        f.set(t, GameObject::local_pos[0], ox + ux);
        f.set(t, GameObject::local_pos[1], oy);
    }
}

// spinning_wheel_carry_rider(wheel, rider, p): the rider's offset along the wheel, where
// the spin carries it; on the rider wheel its weight pushes the spin, the
// more the farther it stands from the top.
GAME_FUNC(0x8043AA34, 0x1E4, spinning_wheel_carry_rider) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), r = f.arg_u32(1), p = f.arg_u32(2);
    const uint32_t h = probe_header_of(f, o), w = work_of(f, o);
    const float half = f.get(h, ProbeHeader::surface_half[0]) * header_scale(f, h, 0);
    ZadoveStackFrame locals(ctx, WorldPosition::kSize);
    f.call<object_world_position>(locals.addr(0), o);
    const float x =
        f.get(p, WorldPosition::x) - f.get(locals.addr(0), WorldPosition::x) + f.get(r, GameObject::velocity[0]);
    f.set(p, WorldPosition::x, x);
    const float along = x / half;
    if (along < -1.0f || along > 1.0f) return;
    const float a = f.call_f<Math_FAcosF>(along) * overlay_f32(f, Data::kAcosToDegrees);
    if (f.get(o, GameObject::kind_code) == Data::kRiderWheelKind) {
        f.set(w, Wheel::speed, f.get(w, Wheel::speed) - f.call_f<angle_cosine>(a) * overlay_f32(f, Data::kRiderWeight));
    }
    const float s = f.call_f<float_absolute>(f.call_f<angle_sine>(a));
    const float speed = f.get(w, Wheel::speed), floor = overlay_f32(f, Data::kSineFloor);
    if (s > floor) {
        f.set(p, WorldPosition::x, x - speed * overlay_f32(f, Data::kCarryFactor) * half * s);
    } else {
        f.set(p, WorldPosition::x, x - speed * overlay_f32(f, Data::kFloorCarryFactor) * half * floor);
    }
}

// spinning_wheel_carry_riders(object): its riders carried.
GAME_FUNC(0x8043AC18, 0x24, spinning_wheel_carry_riders) {
    Frame f(rdram, ctx);
    f.call<carrier_riders_place_on_circle>(f.arg_u32(0), address_of<spinning_wheel_carry_rider>());
}

// spinning_wheel_rider_speed_limit(object): the rider wheel turns at most 2 degrees a frame.
GAME_FUNC(0x8043AC3C, 0x50, spinning_wheel_rider_speed_limit) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, Wheel::speed, std::fmax(-Data::kMaxRiderSpeed, std::fmin(Data::kMaxRiderSpeed, f.get(w, Wheel::speed))));
}

// spinning_wheel_rider_friction(object): friction; a crawl stops.
GAME_FUNC(0x8043AC8C, 0x64, spinning_wheel_rider_friction) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float speed = f.get(w, Wheel::speed) * overlay_f32(f, Data::kFriction);
    f.set(w, Wheel::speed, quiet(f, Data::kStopBand, speed) ? 0.0f : speed);
}

// spinning_wheel_rider_turn(object): the angle turned by the speed, kept in [0, 360).
GAME_FUNC(0x8043ACF0, 0x64, spinning_wheel_rider_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = f.get(o, kAngle) + f.get(work_of(f, o), Wheel::speed);
    if (a >= 360.0f) {
        a -= 360.0f;
    } else if (a < 0.0f) {
        a += 360.0f;
    }
    f.set(o, kAngle, a);
}
GAME_FUNC_SAME(0x8043B000, 0x64, spinning_wheel_machine_turn, spinning_wheel_rider_turn);
GAME_FUNC_SAME(0x8043B590, 0x64, spinning_wheel_driven_turn, spinning_wheel_rider_turn);

// spinning_wheel_rider_state_spin(rider wheel): per frame.
GAME_FUNC(0x8043AD54, 0x48, spinning_wheel_rider_state_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spinning_wheel_carry_riders>(o);
    f.call<spinning_wheel_rider_speed_limit>(o);
    f.call<spinning_wheel_rider_friction>(o);
    f.call<spinning_wheel_rider_turn>(o);
    f.call<spinning_wheel_rider_hum>(o);
}

// spinning_wheel_rider_work_init(object): the rider wheel's work, at rest.
GAME_FUNC(0x8043AD9C, 0x48, spinning_wheel_rider_work_init) {
    Frame f(rdram, ctx);
    make_wheel_work(f, 0.0f);
}

// spinning_wheel_rider_set_contact(object): the contact routine in its probe header.
GAME_FUNC(0x8043ADE4, 0x18, spinning_wheel_rider_set_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<spinning_wheel_contact>());
}
GAME_FUNC_SAME(0x8043B304, 0x18, spinning_wheel_machine_set_contact, spinning_wheel_rider_set_contact);
GAME_FUNC_SAME(0x8043B670, 0x18, spinning_wheel_driven_set_contact, spinning_wheel_rider_set_contact);

// spinning_wheel_remove(object): removal; the hum ends with it.
GAME_FUNC(0x8043ADFC, 0x28, spinning_wheel_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spinning_wheel_hum_stop>(o);
    f.call<object_release_hook_default>(o);
}

// spinning_wheel_rider_init(object): the rider wheel's init.
GAME_FUNC(0x8043AE24, 0xA0, spinning_wheel_rider_init) {
    Frame f(rdram, ctx);
    wheel_init<spinning_wheel_rider_work_init, spinning_wheel_rider_set_contact>(
        f, address_of<spinning_wheel_rider_set_state>());
}

// spinning_wheel_rider_set_state(object, mode, sub-kind, descriptor): the rider wheel's set-state.
GAME_FUNC(0x8043AEC4, 0x64, spinning_wheel_rider_set_state) {
    Frame f(rdram, ctx);
    set_state(f, Data::kRiderWheelRoutines);
}

// spinning_wheel_machine_hum(object): the machine's hum.
GAME_FUNC(0x8043AF28, 0xD8, spinning_wheel_machine_hum) {
    Frame f(rdram, ctx);
    const float divisor = overlay_f32(f, Data::kMachineVolumeDivisor);
    hum(f, Data::kMachineQuiet, [divisor](float v) { return v / divisor; });
}

// spinning_wheel_machine_knock_player(machine): the player inside either knock circle is told
// so, once.
GAME_FUNC(0x8043B064, 0xE0, spinning_wheel_machine_knock_player) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    ZadoveStackFrame locals(ctx, WorldPosition::kSize);
    f.call<object_world_position>(locals.addr(0), player);
    const float px = f.get(locals.addr(0), WorldPosition::x), py = f.get(locals.addr(0), WorldPosition::y);
    for (uint32_t i = 0; i < Machine::kCircles; i++) {
        const float dx = f.get(w, Machine::centres[2 * i]) - px, dy = f.get(w, Machine::centres[2 * i + 1]) - py;
        const float r = f.get(w, Machine::radii[i]);
        if (dx * dx + dy * dy < r * r) {
            f.call<shared_state_request_fall>(player);
            return;
        }
    }
}

// spinning_wheel_machine_state_spin(machine): per frame.
GAME_FUNC(0x8043B144, 0x38, spinning_wheel_machine_state_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spinning_wheel_carry_riders>(o);
    f.call<spinning_wheel_machine_turn>(o);
    f.call<spinning_wheel_machine_hum>(o);
    f.call<spinning_wheel_machine_knock_player>(o);
}

// spinning_wheel_machine_work_init(machine): its work, with its speed and its knock circles
// about its position; r2 = 1 when it was made.
GAME_FUNC(0x8043B17C, 0xB0, spinning_wheel_machine_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Machine::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    f.set(w, Machine::speed, overlay_f32(f, Data::kMachineSpeed));
    f.set(w, Machine::centres[0], x + 68.0f);
    f.set(w, Machine::centres[1], y - 50.0f);
    f.set(w, Machine::centres[2], x + 128.0f);
    f.set(w, Machine::centres[3], y - 63.0f);
    f.set(w, Machine::radii[0], 10.0f);
    f.set(w, Machine::radii[1], 10.0f);
    f.ret(1);
}

// spinning_wheel_machine_attach_wheel(parent, x, y, scale, speed): a driven wheel attached to the
// machine, its init run and its speed set; r2 = the wheel or 0.
GAME_FUNC(0x8043B22C, 0xD8, spinning_wheel_machine_attach_wheel) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), x = f.arg_u32(1), y = f.arg_u32(2), scale = f.arg_u32(3);
    const float speed = zadove_bits_to_float(f.arg_u32(4));
    const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(Data::kDrivenWheelKind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{Data::kDrivenWheelKind} << 16 | instance;
    const uint32_t c = U32(f.call<object_create>(id, x, y, f.rd<uint32_t>(GameObject::local_pos.at(parent) + 8)));
    if (c == 0) return f.ret(0);
    f.call<object_child_attach>(parent, c);
    f.set(c, GameObject::attach_mode, uint8_t{1});
    f.call<object_category_lists_register>(c);
    for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(GameObject::local_scale.at(c) + 4 * i, scale);
    // A record made without a routine is not run.
    const uint32_t init = f.get(c, GameObject::state_routine);
    if (init != 0) f.call_addr(init, c);
    const uint32_t w = work_of(f, c);
    if (w != 0) f.set(w, Wheel::speed, speed);
    f.ret(c);
}

// spinning_wheel_machine_init(machine): init, with its two driven wheels turning against
// each other at twice its speed.
GAME_FUNC(0x8043B31C, 0x130, spinning_wheel_machine_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_start(f, o, address_of<spinning_wheel_machine_set_state>());
    if (f.call<spinning_wheel_machine_work_init>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<spinning_wheel_machine_set_contact>(o);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    const float speed = f.get(work_of(f, o), Machine::speed);
    const uint32_t one = zadove_float_to_bits(1.0f);
    f.call<spinning_wheel_machine_attach_wheel>(o, zadove_float_to_bits(x + 94.0f), zadove_float_to_bits(y - 67.0f),
                                                one, zadove_float_to_bits(speed * -2.0f));
    f.call<spinning_wheel_machine_attach_wheel>(o, zadove_float_to_bits(x + 163.0f), zadove_float_to_bits(y - 46.0f),
                                                one, zadove_float_to_bits(speed * 2.0f));
    f.set(o, GameObject::removal_routine, address_of<spinning_wheel_remove>());
    f.set(o, GameObject::sound_column, Data::kNoSound);
    f.set(ObjectRun::change_flag, 1);
}

// spinning_wheel_machine_set_state(object, mode, sub-kind, descriptor): the machine's set-state.
GAME_FUNC(0x8043B44C, 0x64, spinning_wheel_machine_set_state) {
    Frame f(rdram, ctx);
    set_state(f, Data::kMachineRoutines);
}

// spinning_wheel_driven_hum(object): the driven wheel's hum, at a quarter strength.
GAME_FUNC(0x8043B4B0, 0xE0, spinning_wheel_driven_hum) {
    Frame f(rdram, ctx);
    hum(f, Data::kDrivenWheelQuiet, [](float v) { return v * 0.25f; });
}

// spinning_wheel_driven_state_spin(driven wheel): per frame.
GAME_FUNC(0x8043B5F4, 0x30, spinning_wheel_driven_state_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spinning_wheel_carry_riders>(o);
    f.call<spinning_wheel_driven_turn>(o);
    f.call<spinning_wheel_driven_hum>(o);
}

// spinning_wheel_driven_work_init(object): the driven wheel's work at its own speed.
GAME_FUNC(0x8043B624, 0x4C, spinning_wheel_driven_work_init) {
    Frame f(rdram, ctx);
    make_wheel_work(f, Data::kDrivenWheelSpeed);
}

// spinning_wheel_driven_init(object): the driven wheel's init.
GAME_FUNC(0x8043B688, 0xA0, spinning_wheel_driven_init) {
    Frame f(rdram, ctx);
    wheel_init<spinning_wheel_driven_work_init, spinning_wheel_driven_set_contact>(
        f, address_of<spinning_wheel_driven_set_state>());
}

// spinning_wheel_driven_set_state(object, mode, sub-kind, descriptor): the driven wheel's set-state.
GAME_FUNC(0x8043B728, 0x64, spinning_wheel_driven_set_state) {
    Frame f(rdram, ctx);
    set_state(f, Data::kDrivenWheelRoutines);
}
