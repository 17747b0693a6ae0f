// The current slot's sound parameter, facing and analog helpers, and the
// player's two forms with their probe shapes.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

void set_facing(const Frame& f, uint32_t o, uint32_t side, bool third_word) {
    f.set(o, GameObject::pose, side);
    f.set(o, GameObject::state_entry_index, side);
    if (third_word) f.set(o, GameObject::motion_index, side);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::facing_factor_other, FacingData::facing_factors.get(f.rdram, side == 0 ? 1 : 0));
    f.set(w, ObjWork::facing_factor, FacingData::facing_factors.get(f.rdram, side));
}

uint8_t form_of(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::form_variant); }

}  // namespace

// func_8001D770(): the sound parameter of the current slot.
GAME_FUNC(0x8001D770, 0x1C) {
    Frame f(rdram, ctx);
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    f.ret(f.rd<uint32_t>(FacingData::slot_sound.addr + 4 * static_cast<uint32_t>(slot)));
}

// func_8001D78C(object, side): facing words and factors.
GAME_FUNC(0x8001D78C, 0x40) {
    Frame f(rdram, ctx);
    set_facing(f, f.arg_u32(0), f.arg_u32(1), true);
}

// func_8001D7CC(object, side): as func_8001D78C, the motion word kept.
GAME_FUNC(0x8001D7CC, 0x3C) {
    Frame f(rdram, ctx);
    set_facing(f, f.arg_u32(0), f.arg_u32(1), false);
}

// func_8001D808(object, previous side) -> f0: the turn angle after a facing
// change; the slope's tilt is mirrored with the facing, so a turn moves it by
// twice the slope angle.
GAME_FUNC(0x8001D808, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t side = f.get(o, GameObject::pose);
    const float angle = f.get(o, GameObject::local_rot[2]);
    if (side == f.arg_s32(1)) return f.ret_f(angle);
    const float slope = f.get(o, GameObject::ground_angle);
    f.ret_f(side != 0 ? angle + 2.0f * slope : angle - 2.0f * slope);
}

// func_8001D840() -> v0, f0: the analog x input scaled to -127..127.
GAME_FUNC(0x8001D840, 0x60) {
    Frame f(rdram, ctx);
    const int16_t s = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x);
    const float x = static_cast<float>(s) / FacingData::kStickFull * FacingData::kStickScale;
    int32_t v = static_cast<int32_t>(x);
    if (v > 127) v = 127;
    if (v < -127) v = -127;
    f.ret_f(x);
    f.ret(v);
}

// func_8001D8A0(object): the pixel size from the current scale.
GAME_FUNC(0x8001D8A0, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8004924C>(f.arg_u32(0));
}

// func_8001D8C0(object): the column's 12-byte probe block into the header.
GAME_FUNC(0x8001D8C0, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t column = f.get(work_of(f, o), ObjWork::probe_shape);
    const uint32_t block = f.rd<uint32_t>(FacingData::kColumnBlocks + 4 * column);
    const uint32_t header = f.get(probes_of(f, o), ObjProbeSet::header);
    f.call<func_800655F4>(header + 4, block, FacingData::kColumnBlockSize);
}

// func_8001D908(object, list): the probe offsets from a list of s16 triples.
GAME_FUNC(0x8001D908, 0x2E4) {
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

// func_8001DBEC(object): the probe offsets of the current form and column.
GAME_FUNC(0x8001DBEC, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t column = f.get(work_of(f, o), ObjWork::probe_shape);
    const uint32_t list = f.rd<uint32_t>(FacingData::kFormShapes + 4 * (FacingData::kShapeColumns * form_of(f) + column));
    f.call<func_8001D908>(o, list);
}

// func_8001DC38(object): the fixed probe offsets.
GAME_FUNC(0x8001DC38, 0x24) {
    Frame f(rdram, ctx);
    f.call<func_8001D908>(f.arg_u32(0), FacingData::kFixedShape);
}

// func_8001DC5C(object, W, form, force): switch to a form, or re-apply the
// current one, reloading scale, pixel size and probe shape.
GAME_FUNC(0x8001DC5C, 0x104) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), form = f.arg_u32(2) & 0xFF, force = f.arg_u32(3);
    if (form == form_of(f)) {
        if (force != 0) f.set(w, ObjWork::form_factor, FacingData::form_factor.get(f.rdram, form));
    } else {
        f.set(GameGlobals::kAddress, GameGlobals::form_variant, form);
        f.set(w, ObjWork::form_factor, FacingData::form_factor.get(f.rdram, form));
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + FacingData::form_lift.get(f.rdram, form));
    }
    const float v = FacingData::form_scale.get(f.rdram, form_of(f));
    for (int i = 2; i >= 0; i--) f.set(o, GameObject::local_scale[i], v);
    for (int i = 2; i >= 0; i--) f.set(o, GameObject::base_scale[i], v);
    f.call<func_8001D8A0>(o);
    f.call<func_80065490>(ObjWork::scale_copy.at(w), GameObject::local_scale.at(o));
    // The foot probe's offset is taken before the reload below, so it is
    // the shape that was in force.
    const uint32_t header = f.get(probes_of(f, o), ObjProbeSet::header);
    const float foot = f.rd<float>(f.get(header, ProbeHeader::y_offsets) + 4 * 4);
    f.set(o, GameObject::pivot[1], foot);
    f.set(w, ObjWork::foot_probe_offset, foot);
    f.call<func_8001D8C0>(o);
    f.call<func_8001DBEC>(o);
}

// func_8001DD60(object, W, column): a new probe-shape column.
GAME_FUNC(0x8001DD60, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), column = f.arg_u32(2) & 0xFF;
    if (f.get(w, ObjWork::probe_shape) == column) return;
    f.set(w, ObjWork::probe_shape, column);
    f.call<func_8001DC5C>(o, w, static_cast<uint32_t>(form_of(f)), 0u);
}
