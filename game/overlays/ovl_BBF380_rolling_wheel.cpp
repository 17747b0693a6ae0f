// The rolling wheel: it rolls over the tiles with its spin, carries a ring
// of ten parts placed about it by its roll angle, lets a rider drive it and
// sounds as loud as it turns; its hub is a plain child with the default
// motion.
#define GAME_SECTION_ROM 0xBBF380u
#define GAME_SECTION_RAM 0x8045F120u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rolling_wheel.h"
#include "overlays/object_helpers.h"

using game::address_of;
using game::GameObject;
using game::ObjId;
using game::ProbeEntry;
using game::ProbeHeader;
using game::RollingWheelWork;
using Data = game::RollingWheelOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float tuning(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }

// The blocked probes of one group, one bit a probe: each probe's wall
// callback with the group's direction, and the push-out of a probe that
// found a wall.
uint32_t probe_group(const Frame& f, uint32_t o, uint32_t first, uint32_t end, uint32_t wall, float direction,
                     uint32_t push) {
    const uint32_t entries =
        f.get(f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header), ProbeHeader::entries);
    uint32_t blocked = 0;
    for (uint32_t i = first; i < end; i++) {
        f.call<probe_solid_callback>(o, i, wall, zadove_float_to_bits(direction));
        if (f.get(entries + ProbeEntry::kSize * i, ProbeEntry::valid) == 0) continue;
        f.call<probe_solid_callback_push>(o, i, push);
        blocked |= 1u << (i - first);
    }
    return blocked & 0xFF;
}

}  // namespace

// rolling_wheel_entry: entry (offset 0): the hub's init for 0x44D4, the wheel's for any other
// code.
GAME_FUNC(0x8045F120, 0x44, rolling_wheel_entry) {
    Frame f(rdram, ctx);
    const bool hub = f.rd<uint16_t>(f.arg_u32(0)) == Data::kHubKind;
    f.ret(hub ? address_of<rolling_wheel_hub_init>() : address_of<rolling_wheel_init>());
}

// rolling_wheel_stop_sound(wheel): the rolling sound stopped if it still plays; no
// column is held after.
GAME_FUNC(0x8045F164, 0x58, rolling_wheel_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column != Data::kNoColumn && f.call<sound_request_table_busy>(Data::kRollSound, column) == 1)
        f.call<sound_request_table_stop>(Data::kRollSound, column);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
}

// rolling_wheel_update_sound(wheel): the rolling sound, loud with the spin (full at a
// spin of 2 or more), stopped while the wheel stands.
GAME_FUNC(0x8045F1BC, 0xD4, rolling_wheel_update_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float s = std::fabs(f.get(work_of(f, o), RollingWheelWork::spin));
    const int32_t value = s > 2.0f ? 127 : static_cast<int32_t>(s * 63.5f);
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(value, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    if (value == 0) {
        f.call<rolling_wheel_stop_sound>(o);
        return;
    }
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn)
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kRollSound, args)));
    else
        f.call<sound_request_table_update>(Data::kRollSound, column, args);
}

// rolling_wheel_draw(context, wheel): the wheel's own drawing adds nothing.
GAME_FUNC(0x8045F290, 0x10, rolling_wheel_draw) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    f.wr<uint32_t>(c + 8, f.rd<uint32_t>(c + 8));
}

// rolling_wheel_probe_tiles(wheel): the tile probes; r2 = the blocked probes of the left
// group (the first half of the probes) in the low byte, of the right group
// in bits 8-15.
GAME_FUNC(0x8045F2A0, 0x1B0, rolling_wheel_probe_tiles) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    const uint32_t n = f.get(f.get(set, game::ObjProbeSet::header), ProbeHeader::count);
    const uint32_t left = probe_group(f, o, 0, n / 2, address_of<probe_entry_push_right_biased>(), -1.0f,
                                      address_of<probe_cancel_side_a_valid>());
    const uint32_t right = probe_group(f, o, n / 2, n, address_of<probe_entry_push_left_biased>(), 1.0f,
                                       address_of<probe_cancel_side_b_valid>());
    f.ret(left | right << 8);
}

// rolling_wheel_roll(wheel): the spin stops at a wall on the side it rolls to;
// the roll angle turns by it and the wheel moves by it, the spin decays and
// the sound follows.
GAME_FUNC(0x8045F450, 0x10C, rolling_wheel_roll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto blocked = U32(f.call<rolling_wheel_probe_tiles>(o));
    float spin = f.get(w, RollingWheelWork::spin);
    if ((blocked & 0xFF) != 0 && spin >= 0.0f) spin = 0.0f;
    if ((blocked & 0xFF00) != 0 && spin <= 0.0f) spin = 0.0f;
    float angle = f.get(o, GameObject::local_rot[2]) + spin;
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
    f.set(o, GameObject::local_rot[2], angle);
    f.set(o, GameObject::velocity[0], -0.25f * spin * tuning(f, Data::kSpeedFactor));
    f.set(w, RollingWheelWork::spin, spin * tuning(f, Data::kSpinDecay));
    f.call<rolling_wheel_update_sound>(o);
}

// rolling_wheel_place_ring(wheel): each ring part at its share of the turn from the
// roll angle, at the ring's radius about the wheel.
GAME_FUNC(0x8045F55C, 0x1C8, rolling_wheel_place_ring) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The count is the work's; the ring has room for ten parts.
    const int32_t n = std::min<int32_t>(f.get(w, RollingWheelWork::part_count), RollingWheelWork::kParts);
    const float radius = tuning(f, Data::kRingRadius), roll = f.get(o, GameObject::local_rot[2]);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t part = f.get(w, RollingWheelWork::parts[static_cast<uint32_t>(i)]);
        if (part == 0) continue;  // a part that could not be made
        const float a = roll + static_cast<float>(i) * (360.0f / static_cast<float>(n));
        f.set(part, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + f.call_f<angle_cosine>(a) * radius);
        f.set(part, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + f.call_f<angle_sine>(a) * radius);
    }
}

// rolling_wheel_part_drive(part): a rider on the wheel's part drives its spin, harder
// from above; only while the wheel is ridden and he is not rising.
GAME_FUNC(0x8045F724, 0x14C, rolling_wheel_part_drive) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), wheel = f.get(o, GameObject::parent);
    if (wheel == 0) return;
    const uint32_t p = U32(f.call<player_find>());
    if (p == 0 || f.get(p, GameObject::velocity[1]) < 0.0f) return;
    const uint32_t w = work_of(f, wheel);
    if ((f.get(w, RollingWheelWork::ride_flags) & Data::kRideBit) == 0) return;
    const uint32_t pw = work_of(f, p);
    f.set(pw, game::ObjWork::contact_pending, f.get(pw, game::ObjWork::contact_pending) | 0x700u);
    const float dx = f.get(o, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0]);
    float spin = f.get(w, RollingWheelWork::spin);
    if (f.get(p, GameObject::world_pos[1]) > f.get(o, GameObject::world_pos[1])) {
        spin = std::clamp(spin + dx * tuning(f, Data::kDriveAbove), -2.0f, 2.0f);
    } else {
        spin = std::clamp(spin + dx * tuning(f, Data::kDriveBelow), -1.0f, 1.0f);
    }
    f.set(w, RollingWheelWork::spin, spin);
}

// rolling_wheel_frame(wheel): per frame, its motion and then its ring.
GAME_FUNC(0x8045F870, 0x34, rolling_wheel_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<rolling_wheel_roll>(o);
    f.call<rolling_wheel_place_ring>(o);
}

// rolling_wheel_attach_child(parent, kind): a child of the kind attached to the parent;
// r2 = the child, 0 when none could be made.
GAME_FUNC(0x8045F8A4, 0x7C, rolling_wheel_attach_child) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto kind = static_cast<uint16_t>(f.arg_u32(1));
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    const uint32_t c = U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | n, 0.0f, 0.0f, -0.001f));
    if (c == 0) return f.ret(0);
    f.set(c, GameObject::id_low,
          static_cast<uint16_t>((f.get(c, GameObject::id_low) & ObjId::kClassMask) | (n & ObjId::kInstanceMask)));
    f.call<object_child_attach>(o, c);
    f.ret(c);
}

// rolling_wheel_work_release(work): the work's release has nothing to free.
GAME_FUNC(0x8045F920, 0x8, rolling_wheel_work_release) {}

// rolling_wheel_remove(wheel): removal; the sound stopped before the release.
GAME_FUNC(0x8045F928, 0x28, rolling_wheel_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<rolling_wheel_stop_sound>(o);
    f.call<object_release_hook_default>(o);
}

// rolling_wheel_init(wheel): init; its work with the ring of ten parts, then the
// hub. A wheel that gets no work cannot roll and is destroyed.
GAME_FUNC(0x8045F950, 0x118, rolling_wheel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.call<rolling_wheel_set_state>(o, Data::kMode, Data::kSubWheel);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.set(o, GameObject::removal_routine, address_of<rolling_wheel_remove>());
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    const uint32_t w = U32(f.call<object_work_alloc>(o, RollingWheelWork::kSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::work_release, address_of<rolling_wheel_work_release>());
    f.set(w, RollingWheelWork::part_count, static_cast<int32_t>(RollingWheelWork::kParts));
    f.set(w, RollingWheelWork::item, overlay_base() + Data::kWorkItem);
    f.set(w, RollingWheelWork::spin, 0.0f);
    for (uint32_t i = 0; i < RollingWheelWork::kParts; i++)
        f.set(w, RollingWheelWork::parts[i], U32(f.call<rolling_wheel_attach_child>(o, Data::kPartKind)));
    f.call<rolling_wheel_attach_child>(o, Data::kHubKind);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::draw_b, address_of<rolling_wheel_draw>());
}

// rolling_wheel_hub_init(hub): init, shown, on the default motion.
GAME_FUNC(0x8045FA68, 0x48, rolling_wheel_hub_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.call<rolling_wheel_set_state>(o, Data::kMode, Data::kSubHub);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
}

// rolling_wheel_set_state(object, mode, sub-state): the table's routine and the one
// motion descriptor.
GAME_FUNC(0x8045FAB0, 0x70, rolling_wheel_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kRoutines + Data::kRoutineRow * mode + 4u * sub));
    f.call<object_motion_params_load>(o, overlay_base() + Data::kMotion);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}
