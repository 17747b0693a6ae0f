// The current slot's sound parameter, facing and analog helpers, and the
// player's two forms with their probe shapes.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

void set_facing(const Frame& f, uint32_t o, uint32_t side, bool third_word) {
    f.set(o, GameObject::pose, side);
    f.set(o, GameObject::entry_variant, side);
    if (third_word) f.set(o, GameObject::motion_index, side);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::facing_factor_other, FacingData::facing_factors.get(f.rdram, side == 0 ? 1 : 0));
    f.set(w, ObjWork::facing_factor, FacingData::facing_factors.get(f.rdram, side));
}

uint8_t form_of(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::form_variant); }

}  // namespace

// slot_sound_parameter(): the sound parameter of the current slot.
GAME_FUNC(0x8001D770, 0x1C, slot_sound_parameter) {
    Frame f(rdram, ctx);
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    f.ret(f.rd<uint32_t>(FacingData::slot_sound.addr + 4 * static_cast<uint32_t>(slot)));
}

// facing_set(object, side): facing words and factors.
GAME_FUNC(0x8001D78C, 0x40, facing_set) {
    Frame f(rdram, ctx);
    set_facing(f, f.arg_u32(0), f.arg_u32(1), true);
}

// facing_set_keep_motion(object, side): as facing_set, the motion word kept.
GAME_FUNC(0x8001D7CC, 0x3C, facing_set_keep_motion) {
    Frame f(rdram, ctx);
    set_facing(f, f.arg_u32(0), f.arg_u32(1), false);
}

// facing_change_turn_angle: facing_change_turn_angle(object, previous side) -> f0: the turn angle after a facing
// change; the slope's tilt is mirrored with the facing, so a turn moves it by
// twice the slope angle.
GAME_FUNC(0x8001D808, 0x38, facing_change_turn_angle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t side = f.get(o, GameObject::pose);
    const float angle = f.get(o, GameObject::local_rot[2]);
    if (side == f.arg_s32(1)) return f.ret_f(angle);
    const float slope = f.get(o, GameObject::ground_angle);
    f.ret_f(side != 0 ? angle + 2.0f * slope : angle - 2.0f * slope);
}

// stick_x_scaled: stick_x_scaled() -> v0, f0: the analog x input scaled to -127..127.
GAME_FUNC(0x8001D840, 0x60, stick_x_scaled) {
    Frame f(rdram, ctx);
    const int16_t s = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x);
    const float x = static_cast<float>(s) / FacingData::kStickFull * FacingData::kStickScale;
    int32_t v = static_cast<int32_t>(x);
    if (v > 127) v = 127;
    if (v < -127) v = -127;
    f.ret_f(x);
    f.ret(v);
}

// player_pixel_size_refresh(object): the pixel size from the current scale.
GAME_FUNC(0x8001D8A0, 0x20, player_pixel_size_refresh) {
    Frame f(rdram, ctx);
    f.call<object_size_from_image>(f.arg_u32(0));
}

// player_probe_column_block(object): the column's 12-byte probe block into the header.
GAME_FUNC(0x8001D8C0, 0x48, player_probe_column_block) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t column = f.get(work_of(f, o), ObjWork::probe_shape);
    const uint32_t block = f.rd<uint32_t>(FacingData::kColumnBlocks + 4 * column);
    const uint32_t header = f.get(probes_of(f, o), ObjProbeSet::header);
    f.call<memory_copy_bytes>(header + 4, block, FacingData::kColumnBlockSize);
}

// player_probe_offsets_from_list(object, list): the probe offsets from a list of s16 triples.
GAME_FUNC(0x8001D908, 0x2E4, player_probe_offsets_from_list) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), list = f.arg_u32(1);
    const uint32_t header = f.get(probes_of(f, o), ObjProbeSet::header);
    const uint32_t n = f.get(header, ProbeHeader::count);
    f.set(header, ProbeHeader::kind_data, list);
    const uint32_t xs = f.get(header, ProbeHeader::x_offsets), ys = f.get(header, ProbeHeader::y_offsets),
                   thirds = f.get(header, ProbeHeader::thirds);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t e = list + FacingData::kOffsetEntrySize * i;
        f.wr<float>(xs + 4 * i, static_cast<float>(f.rd<int16_t>(e)));
        f.wr<float>(ys + 4 * i, static_cast<float>(f.rd<int16_t>(e + 2)));
        f.wr<float>(thirds + 4 * i, static_cast<float>(f.rd<int16_t>(e + 4)));
    }
}

// player_probe_offsets_of_form(object): the probe offsets of the current form and column.
GAME_FUNC(0x8001DBEC, 0x4C, player_probe_offsets_of_form) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t column = f.get(work_of(f, o), ObjWork::probe_shape);
    const uint32_t list =
        f.rd<uint32_t>(FacingData::kFormShapes + 4 * (FacingData::kShapeColumns * form_of(f) + column));
    f.call<player_probe_offsets_from_list>(o, list);
}

// player_probe_offsets_fixed(object): the fixed probe offsets.
GAME_FUNC(0x8001DC38, 0x24, player_probe_offsets_fixed) {
    Frame f(rdram, ctx);
    f.call<player_probe_offsets_from_list>(f.arg_u32(0), FacingData::kFixedShape);
}

// player_form_apply(object, W, form, force): switch to a form, or re-apply the
// current one, reloading scale, pixel size and probe shape.
GAME_FUNC(0x8001DC5C, 0x104, player_form_apply) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), form = f.arg_u32(2) & 0xFF, force = f.arg_u32(3);
    if (form == form_of(f)) {
        if (force != 0) f.set(w, ObjWork::form_factor, FacingData::form_factor.get(f.rdram, form));
    } else {
        f.set(GameGlobals::kAddress, GameGlobals::form_variant, form);
        f.set(w, ObjWork::form_factor, FacingData::form_factor.get(f.rdram, form));
        f.set(o, GameObject::local_pos[1],
              f.get(o, GameObject::local_pos[1]) + FacingData::form_lift.get(f.rdram, form));
    }
    const float v = FacingData::form_scale.get(f.rdram, form_of(f));
    for (int i = 2; i >= 0; i--) f.set(o, GameObject::local_scale[i], v);
    for (int i = 2; i >= 0; i--) f.set(o, GameObject::base_scale[i], v);
    f.call<player_pixel_size_refresh>(o);
    f.call<vector_copy_3>(ObjWork::scale_copy.at(w), GameObject::local_scale.at(o));
    // The foot probe's offset is taken before the reload below, so it is
    // the shape that was in force.
    const uint32_t header = f.get(probes_of(f, o), ObjProbeSet::header);
    const float foot = f.rd<float>(f.get(header, ProbeHeader::y_offsets) + 4 * 4);
    f.set(o, GameObject::pivot[1], foot);
    f.set(w, ObjWork::foot_probe_offset, foot);
    f.call<player_probe_column_block>(o);
    f.call<player_probe_offsets_of_form>(o);
}

// player_probe_column_set(object, W, column): a new probe-shape column.
GAME_FUNC(0x8001DD60, 0x40, player_probe_column_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), column = f.arg_u32(2) & 0xFF;
    if (f.get(w, ObjWork::probe_shape) == column) return;
    f.set(w, ObjWork::probe_shape, column);
    f.call<player_form_apply>(o, w, static_cast<uint32_t>(form_of(f)), 0u);
}
