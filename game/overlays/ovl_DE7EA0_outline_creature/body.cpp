// The outline creature's body: 59 points whose centre line and two edge
// offsets are blended between two poses' curves, smoothed over frames and
// kept as s16 vertex pairs in three rotating buffers (each frame builds one
// and draws the one before); its size spring; the five parts placed by
// blending their pose records; and the body drawn as a shaded strip.
#define GAME_SECTION_ROM 0xDE7EA0u
#define GAME_SECTION_RAM 0x806CB720u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/outline_creature.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::ObjGfx;
using game::OutlinePartPlacement;
using game::Vtx;
using game::work_of;
using Data = game::OutlineCreatureOverlay;
using Work = game::OutlineCreatureWork;

namespace {

constexpr float kOutlineUnit = 50.0f;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return overlay_f32(f, offset); }

// Point i of pose p's curve in the table of pointers at `curves`.
int32_t curve(const Frame& f, uint32_t curves, uint32_t p, uint32_t i) {
    return f.rd<int8_t>(f.rd<uint32_t>(data(curves) + 4 * p) + i);
}

uint32_t placement(uint32_t pose, uint32_t part) {
    return data(Data::kPartRecords) + Data::kPoseRecords * pose + OutlinePartPlacement::kSize * part;
}

float mix(float to, float from, float c) { return to * c + from * (1.0f - c); }

int16_t to_s16(float v) { return static_cast<int16_t>(static_cast<int32_t>(v)); }

// The creature's size spring: the size moves by its velocity, which pulls
// it toward 1.0.
void spring_step(const Frame& f, uint32_t w, uint32_t pull) {
    const float g = f.get(w, Work::size) + f.get(w, Work::size_velocity);
    f.set(w, Work::size, g);
    f.set(w, Work::size_velocity, (1.0f - g) * data_f32(f, pull) + f.get(w, Work::size_velocity));
}

}  // namespace

// outline_creature_centre_blend(from pose, to pose, weight, point): f0 =
// the centre line at the point, the two poses' curves mixed by the weight
// (0-1000), each curve negated where its pose says so.
GAME_FUNC(0x806CB8F4, 0xC4, outline_creature_centre_blend) {
    Frame f(rdram, ctx);
    const auto from = static_cast<uint8_t>(f.arg_u32(0)), to = static_cast<uint8_t>(f.arg_u32(1));
    const int32_t w = static_cast<int16_t>(f.arg_u32(2));
    const uint32_t i = f.arg_u32(3);
    const int32_t sign_from = f.rd<uint8_t>(data(Data::kCentreNegate) + from) != 0 ? -1 : 1;
    const int32_t sign_to = f.rd<uint8_t>(data(Data::kCentreNegate) + to) != 0 ? -1 : 1;
    const int32_t sum = sign_from * (1000 - w) * curve(f, Data::kCentreCurves, from, i) +
                        sign_to * w * curve(f, Data::kCentreCurves, to, i);
    f.ret_f(static_cast<float>(sum) * data_f32(f, Data::kCentreScale));
}

// outline_creature_edge_blend(from pose, to pose, weight, point, drawn):
// f0 = the edge offset at the point, mixed as the centre line is; `drawn`
// picks the scale of the smoothed samples over that of the rest.
GAME_FUNC(0x806CB9B8, 0xB4, outline_creature_edge_blend) {
    Frame f(rdram, ctx);
    const auto from = static_cast<uint8_t>(f.arg_u32(0)), to = static_cast<uint8_t>(f.arg_u32(1));
    const int32_t w = static_cast<int16_t>(f.arg_u32(2));
    const uint32_t i = f.arg_u32(3), drawn = f.arg_u32(4);
    const int32_t sum = (1000 - w) * curve(f, Data::kEdgeCurves, from, i) + w * curve(f, Data::kEdgeCurves, to, i);
    f.ret_f(static_cast<float>(sum) * data_f32(f, drawn != 0 ? Data::kEdgeScaleDrawn : Data::kEdgeScaleRest));
}

// outline_creature_outline_build(creature, buffer or -1 for the current
// one): the vertex pairs of the smoothed samples. The first pair stands as
// computed; each later one keeps its own value softened toward the point
// before it, so that a kink in the samples does not show as a spike.
GAME_FUNC(0x806CBA6C, 0x59C, outline_creature_outline_build) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n_arg = f.arg_s32(1);
    const uint32_t w = work_of(f, o);
    const auto n = static_cast<uint32_t>(n_arg == -1 ? f.get(w, Work::current) : n_arg);
    const float own = data_f32(f, Data::kOutlineOwn), neighbour = data_f32(f, Data::kOutlineNeighbour);
    const float start = f.get(w, Work::along_start), step = f.get(w, Work::along_step);
    float last_along = 0.0f, last_upper = 0.0f, last_lower = 0.0f;
    for (uint32_t i = 0; i < Work::kPoints; i++) {
        const float centre = f.get(w, Work::centre[i]);
        const float along = (start + static_cast<float>(i) * step) * kOutlineUnit;
        const float upper = (centre + f.get(w, Work::upper[i])) * kOutlineUnit;
        const float lower = (centre - f.get(w, Work::lower[i])) * kOutlineUnit;
        float a = along, u = upper, l = lower;
        if (i > 0) {
            a = along * own + last_along;
            u = upper * own + last_upper;
            l = lower * own + last_lower;
        }
        const uint32_t x = Work::x_pair(w, n, i), y = Work::y_pair(w, n, i);
        f.wr<int16_t>(x, to_s16(u));
        f.wr<int16_t>(x + 2, to_s16(l));
        f.wr<int16_t>(y, to_s16(a));
        f.wr<int16_t>(y + 2, to_s16(a));
        last_along = along * neighbour;
        last_upper = upper * neighbour;
        last_lower = lower * neighbour;
    }
}

// outline_creature_parts_place(creature): the body's scale follows the
// blended poses and the size; then, once the creature has emerged, each
// part takes its blended place, scale and angle (mirrored with the body),
// the to pose's pose number and facing, hidden in pose 5.
GAME_FUNC(0x806CC008, 0x2F0, outline_creature_parts_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t from = f.get(w, Work::blend_from), to = f.get(w, Work::blend_to);
    const float c = static_cast<float>(f.get(w, Work::weight)) * data_f32(f, Data::kWeightScale);
    const float g = f.get(w, Work::size);
    const auto table = [&](uint32_t t, uint32_t p) { return f.rd<float>(data(t) + 4 * p); };
    const float sx =
        ((c * table(Data::kScaleX, to) + (1.0f - c) * table(Data::kScaleX, from)) * g + f.get(w, Work::body_scale[0])) *
        0.5f;
    const float sy = ((c * g * table(Data::kScaleY, to) + (1.0f - c) * table(Data::kScaleY, from)) * g +
                      f.get(w, Work::body_scale[1])) *
                     0.5f;
    f.set(w, Work::body_scale[0], sx);
    f.set(w, Work::body_scale[1], sy);
    const float k = data_f32(f, Data::kDrawScale);
    f.set(o, GameObject::local_scale[0], sx * k);
    f.set(o, GameObject::local_scale[1], sy * k);
    const bool mirrored = f.call<object_mirror_flag>(o) != 0;
    const float s = mirrored ? -1.0f : 1.0f;
    const int32_t facing[2] = {mirrored ? 1 : 0, mirrored ? 0 : 1};
    if (f.get(o, GameObject::hidden) == 1) return;
    for (uint32_t part = 0; part < Data::kParts; part++) {
        const uint32_t p = f.get(w, Work::parts[part]);
        if (p == 0) continue;
        const uint32_t rt = placement(to, part), rf = placement(from, part);
        const auto fl = [&](uint32_t r, game::Field<int16_t> field) { return static_cast<float>(f.get(r, field)); };
        f.set(p, GameObject::local_pos[0],
              mix(fl(rt, OutlinePartPlacement::x), fl(rf, OutlinePartPlacement::x), c) * sx * s);
        f.set(p, GameObject::local_pos[1],
              mix(fl(rt, OutlinePartPlacement::y), fl(rf, OutlinePartPlacement::y), c) * sy);
        f.set(p, GameObject::local_scale[0],
              mix(f.get(rt, OutlinePartPlacement::scale[0]), f.get(rf, OutlinePartPlacement::scale[0]), c) * sx);
        f.set(p, GameObject::local_scale[1],
              mix(f.get(rt, OutlinePartPlacement::scale[1]), f.get(rf, OutlinePartPlacement::scale[1]), c) * sy);
        f.set(p, GameObject::local_rot[2],
              mix(fl(rt, OutlinePartPlacement::angle), fl(rf, OutlinePartPlacement::angle), c) * s);
        const auto pose = static_cast<uint16_t>(f.get(rt, OutlinePartPlacement::pose));
        f.set(p, GameObject::frame_id, pose);
        f.set(p, GameObject::hidden, static_cast<uint8_t>(pose == Data::kHiddenPose ? 1 : 0));
        f.set(p, GameObject::pose, facing[f.get(rt, OutlinePartPlacement::facing) != 0 ? 1 : 0]);
    }
}

// outline_creature_body_set_up(creature): the samples of pose 0, the buffer
// indexes, the blend toward pose 3, a body scale of 1 and all three buffers
// built.
GAME_FUNC(0x806CC2F8, 0x400, outline_creature_body_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    for (uint32_t i = 0; i < Work::kPoints; i++) {
        f.set(w, Work::centre[i], 0.5f * static_cast<float>(curve(f, Data::kCentreCurves, 0, i)));
        const float edge = 0.5f * static_cast<float>(curve(f, Data::kEdgeCurves, 0, i));
        f.set(w, Work::upper[i], edge);
        f.set(w, Work::lower[i], edge);
    }
    f.set(w, Work::current, 0);
    f.set(w, Work::previous, 0);
    f.set(w, Work::spare, int16_t{0});
    f.set(w, Work::blend_to, uint8_t{3});
    f.set(w, Work::body_scale[0], 1.0f);
    f.set(w, Work::body_scale[1], 1.0f);
    f.set(w, Work::along_step, 2.0f);
    f.set(w, Work::along_start, 0.0f);
    for (int32_t n = 0; n < static_cast<int32_t>(Work::kBuffers); n++) f.call<outline_creature_outline_build>(o, n);
}

// outline_creature_parts_make(creature): r2 = 1 with its five parts made,
// attached and in their start poses; 0 when an instance number or a record
// ran out (the parts made so far stay attached).
GAME_FUNC(0x806CC6F8, 0x190, outline_creature_parts_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    for (uint32_t k = 0; k < Data::kParts; k++) {
        const uint16_t kind = f.rd<uint16_t>(data(Data::kPartKinds) + 2 * k);
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
        if (instance == game::ObjId::kNoInstance) return f.ret(0);
        const uint32_t part = U32(f.call<object_create>(uint32_t{kind} << 16 | Data::kPartClass, 0u, 0u, 0u));
        if (part == 0) return f.ret(0);
        f.set(part, GameObject::id_low,
              static_cast<uint16_t>((f.get(part, GameObject::id_low) & game::ObjId::kClassMask) |
                                    (instance & game::ObjId::kInstanceMask)));
        f.call<object_child_attach>(o, part);
        f.set(part, GameObject::attach_mode, GameObject::kAttachOffset);
        f.set(part, GameObject::local_pos[2], data_f32(f, Data::kPartDepth));
        f.set(part, GameObject::frame_id, f.rd<uint16_t>(data(Data::kPartStartPoses) + 2 * k));
        f.set(w, Work::parts[k], part);
    }
    f.set(w, Work::flash, int16_t{0});
    f.set(w, Work::size_velocity, 0.0f);
    f.set(w, Work::size, data_f32(f, Data::kStartSize));
    f.ret(1);
}

// outline_creature_draw_render_state(list holder): shaded, untextured.
GAME_FUNC(0x806CC888, 0xFC, outline_creature_draw_render_state) {
    Frame f(rdram, ctx);
    game::kinds::put_shaded_strip_state(rdram, f.arg_u32(0));
}

// outline_creature_draw_body(list holder, creature): the buffer built last
// frame as vertex pairs in the two edges' colours, and a quad between each
// pair and the next. Without room for the vertices the body is not drawn
// this frame.
GAME_FUNC(0x806CC984, 0x300, outline_creature_draw_body) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = work_of(f, o), g = f.get(o, GameObject::gfx);
    const uint32_t edge[2] = {data(Data::kEdgeVertex[0]), data(Data::kEdgeVertex[1])};
    for (uint32_t c = 0; c < 3; c++) {
        f.set(edge[0], Vtx::colour[c], f.get(g, ObjGfx::prim_colour[c]));
        f.set(edge[1], Vtx::colour[c], f.get(g, ObjGfx::env_colour[c]));
    }
    f.set(edge[0], Vtx::colour[3], f.get(g, ObjGfx::prim_colour[3]));
    f.set(edge[1], Vtx::colour[3], f.get(g, ObjGfx::prim_colour[3]));
    constexpr uint32_t kPairBytes = 2 * Vtx::kSize;
    const uint32_t v = game::gfx::take_scratch_checked(rdram, Work::kPoints * kPairBytes);
    if (v == 0) return;
    const auto n = static_cast<uint32_t>(f.get(w, Work::previous));
    for (uint32_t i = 0; i < Work::kPoints; i++) {
        for (uint32_t side = 0; side < 2; side++) {
            const uint32_t vertex = v + kPairBytes * i + Vtx::kSize * side;
            for (uint32_t b = 0; b < Vtx::kSize; b += 4) f.wr<uint32_t>(vertex + b, f.rd<uint32_t>(edge[side] + b));
            f.set(vertex, Vtx::x, f.rd<int16_t>(Work::x_pair(w, n, i) + 2 * side));
            f.set(vertex, Vtx::y, f.rd<int16_t>(Work::y_pair(w, n, i) + 2 * side));
        }
    }
    game::gfx::DisplayList l(rdram, holder);
    for (uint32_t q = 0; q + 1 < Work::kPoints; q++) {
        l.put(0x0400103Fu, v + kPairBytes * q);
        l.put(0xBF000000u, 0x00000206u);
        l.put(0xBF000000u, 0x00000604u);
    }
    l.store();
}

// outline_creature_draw(draw context, creature): the render state and the
// body, then a pipe sync.
GAME_FUNC(0x806CCC84, 0x60, outline_creature_draw) {
    Frame f(rdram, ctx);
    game::kinds::draw_set_up_and_body<outline_creature_draw_render_state, outline_creature_draw_body>(f);
}

// outline_creature_blend_start(creature): a new blend from the pose it was
// heading for to its sub-state's pose, at the sub-state's pace.
GAME_FUNC(0x806CCCE4, 0x40, outline_creature_blend_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t sub = f.get(o, GameObject::sub_state);
    f.set(w, Work::weight, int16_t{0});
    f.set(w, Work::blend_from, f.get(w, Work::blend_to));
    f.set(w, Work::weight_step, f.rd<int16_t>(data(Data::kSubStateSteps) + 2 * sub));
    f.set(w, Work::blend_to, f.rd<uint8_t>(data(Data::kSubStatePoses) + sub));
}

// outline_creature_buffers_rotate(creature): the buffer built last becomes
// the one drawn; the next of the three is built.
GAME_FUNC(0x806CCD24, 0x28, outline_creature_buffers_rotate) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t n = f.get(w, Work::current);
    f.set(w, Work::previous, n);
    f.set(w, Work::current, n + 1 > 2 ? 0 : n + 1);
}

// outline_creature_samples_smooth(creature): the centre line halfway to the
// blend and the edges eased toward it.
GAME_FUNC(0x806CCD4C, 0xEC, outline_creature_samples_smooth) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t from = f.get(w, Work::blend_from), to = f.get(w, Work::blend_to);
    const auto weight = static_cast<uint32_t>(static_cast<int32_t>(f.get(w, Work::weight)));
    const float ease = data_f32(f, Data::kEdgeSmoothing);
    for (uint32_t i = 0; i < Work::kPoints; i++) {
        const float c = f.call_f<outline_creature_centre_blend>(from, to, weight, i);
        f.set(w, Work::centre[i], 0.5f * c + 0.5f * f.get(w, Work::centre[i]));
        const float d = f.call_f<outline_creature_edge_blend>(from, to, weight, i, 1u);
        f.set(w, Work::upper[i], f.get(w, Work::upper[i]) + (d - f.get(w, Work::upper[i])) * ease);
        f.set(w, Work::lower[i], f.get(w, Work::lower[i]) + (d - f.get(w, Work::lower[i])) * ease);
    }
}

// outline_creature_blend_advance(creature): r2 = 1 once the blend has
// reached the to pose.
GAME_FUNC(0x806CCE38, 0x40, outline_creature_blend_advance) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t weight = f.get(w, Work::weight) + f.get(w, Work::weight_step);
    if (weight >= Work::kFullWeight) {
        f.set(w, Work::weight, Work::kFullWeight);
        return f.ret(1);
    }
    f.set(w, Work::weight, static_cast<int16_t>(weight));
    f.ret(0);
}

// outline_creature_flash(creature): while hit, the edges alternate between
// yellow and pink every four frames.
GAME_FUNC(0x806CCE78, 0x88, outline_creature_flash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), g = f.get(o, GameObject::gfx);
    const int16_t timer = f.get(w, Work::flash);
    if (timer <= 0) {
        f.set(w, Work::flash, int16_t{0});
        return;
    }
    static constexpr uint8_t kYellow[2][3] = {{248, 248, 0}, {124, 124, 0}};
    static constexpr uint8_t kPink[2][3] = {{248, 80, 200}, {124, 0, 100}};
    const auto& set = (timer & 4) != 0 ? kYellow : kPink;
    for (uint32_t c = 0; c < 3; c++) {
        f.set(g, ObjGfx::prim_colour[c], set[0][c]);
        f.set(g, ObjGfx::env_colour[c], set[1][c]);
    }
    f.set(w, Work::flash, static_cast<int16_t>(timer - 1));
}

// outline_creature_body_step(creature): the body's frame: buffers, samples,
// outline, flash, scale and parts.
GAME_FUNC(0x806CCF00, 0x4C, outline_creature_body_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<outline_creature_buffers_rotate>(o);
    f.call<outline_creature_samples_smooth>(o);
    f.call<outline_creature_outline_build>(o, -1);
    f.call<outline_creature_flash>(o);
    f.call<outline_creature_parts_place>(o);
}

// outline_creature_size_settle(creature): the size springs back to 1.0,
// damped every frame.
GAME_FUNC(0x806CD384, 0x50, outline_creature_size_settle) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    spring_step(f, w, Data::kSettlePull);
    f.set(w, Work::size_velocity, f.get(w, Work::size_velocity) * data_f32(f, Data::kSettleDamping));
}

// outline_creature_size_shrink(creature): the dying body shrinks.
GAME_FUNC(0x806CD3D4, 0x28, outline_creature_size_shrink) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, Work::size, f.get(w, Work::size) * data_f32(f, Data::kShrinkFactor) + data_f32(f, Data::kShrinkOffset));
}

// outline_creature_size_wobble(creature): the size springs about 1.0,
// damped only while it is outside the band around it.
GAME_FUNC(0x806CD470, 0x8C, outline_creature_size_wobble) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    spring_step(f, w, Data::kWobblePull);
    if (std::fabs(f.get(w, Work::size) - 1.0f) > data_f32(f, Data::kWobbleBand))
        f.set(w, Work::size_velocity, f.get(w, Work::size_velocity) * data_f32(f, Data::kWobbleDamping));
}

// outline_creature_parts_pulse(creature): parts 3 and 4 stretch by the
// pulse table at the timer's step.
GAME_FUNC(0x806CD5CC, 0x40, outline_creature_parts_pulse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto step = static_cast<uint32_t>(f.get(o, GameObject::kind_word)) & 7;
    const float y = static_cast<float>(f.rd<uint8_t>(data(Data::kPulseTable) + step)) * data_f32(f, Data::kPulseScale);
    for (const uint32_t k : {3u, 4u}) {
        const uint32_t part = f.get(w, Work::parts[k]);
        if (part != 0) f.set(part, GameObject::local_scale[1], y);
    }
}
