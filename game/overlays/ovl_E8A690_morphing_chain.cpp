// The pulsing head and its five morphing segments. The head makes its five
// segments at once (without all five it does not stay), pulses in size on a
// sine, sounding as it swells and shrinks, and keeps the segments at their
// offsets scaled by its pulse. It removes a thrown object that hits it. A
// segment draws itself as a ring of eight spokes whose angles and reaches
// blend between four stored shapes chosen at random; the player who lands
// on one stomps it, any other touch of the player is a contact.
#define GAME_SECTION_ROM 0xE8A690u
#define GAME_SECTION_RAM 0x8078B190u
#include <bit>
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/morphing_chain.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = MorphingChainOverlay;
using HW = MorphingChainHeadWork;
using SW = MorphingChainSegmentWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t shape_record(const Frame& f, uint32_t i) { return f.rd<uint32_t>(overlay_base() + D::kShapes + 4 * i); }
uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// The head's size for the squash s: wider as it flattens.
void apply_squash(const Frame& f, uint32_t o, uint32_t w, float s) {
    f.set(o, GameObject::local_scale[0], 1.0f - s);
    f.set(o, GameObject::local_scale[1], 1.0f + s);
    f.set(w, HW::squash, s);
}

bool in_window(float v, float low, float high) { return v > low && v <= high; }

// A random shape other than `current`.
uint32_t other_shape(const Frame& f, uint32_t current) {
    uint32_t r = U32(f.call<random_next>()) & 3;
    if (shape_record(f, r) == current) r = (r + 1) & 3;
    return shape_record(f, r);
}

uint32_t tri2(uint32_t a, uint32_t b, uint32_t c) { return (2 * a) << 16 | (2 * b) << 8 | 2 * c; }

}  // namespace

// Entry: the head's init, the segment's, or nothing for another kind.
GAME_FUNC(0x8078B190, 0x38, morphing_chain_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    uint32_t init = 0;
    if (kind == D::kHeadKind) init = address_of<morphing_chain_head_init>();
    if (kind == D::kSegmentKind) init = address_of<morphing_chain_segment_init>();
    f.ret(init);
}

// morphing_chain_head_install_contact(head): its contact routine in its
// probe header.
GAME_FUNC(0x8078B1C8, 0x18, morphing_chain_head_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(probe_header(f, o), ProbeHeader::contact_routine, address_of<morphing_chain_head_contact>());
}

// morphing_chain_place_segments(head, work): each segment at its offset,
// the pulse's scale on it, measured from the head's reference height.
GAME_FUNC(0x8078B1E0, 0x150, morphing_chain_place_segments) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const float reference = f.get(o, GameObject::pivot[1]);
    for (uint32_t i = 0; i < HW::kSegments; i++) {
        const uint32_t s = f.get(w, HW::segments[i]);
        if (s == 0) continue;
        f.set(s, GameObject::local_pos[0], overlay_f32(f, D::kSegmentX + 4 * i) * sx);
        f.set(s, GameObject::local_pos[1], (overlay_f32(f, D::kSegmentY + 4 * i) - reference) * sy);
        f.set(s, GameObject::local_rot[2], overlay_f32(f, D::kSegmentAngle + 4 * i));
    }
}

// Contact routine of the head (head, other, contact vector): a thrown
// object is removed with the vanish effect; the player is pushed back.
GAME_FUNC(0x8078B330, 0xB8, morphing_chain_head_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2);
    const bool is_player = f.get(other, GameObject::kind_code) == ObjId::kPlayerKind;
    if (f.get(other, GameObject::mode) == GameObject::kModeLayered && !is_player) {
        ZadoveStackFrame locals(f.ctx, 16);
        const uint32_t block = locals.addr(0);
        f.wr<float>(block, f.get(other, GameObject::world_pos[0]));
        f.wr<float>(block + 4, f.get(other, GameObject::world_pos[1]));
        f.wr<float>(block + 8, overlay_f32(f, D::kRemovalDepth));
        kinds::call_service(f, D::kRemovalSlot, block, 0u, D::kRemovalKind);
        f.call<object_tree_release>(other);
        return;
    }
    if (is_player) f.call<shared_state_request_contact>(other, o, vector, 0u);
}

// Init of the head: its pulse at rest, falling, then its five segments; one
// that cannot be made ends the head with those made.
GAME_FUNC(0x8078B3E8, 0x108, morphing_chain_head_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<morphing_chain_head_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::pivot[1], D::kHeadReference);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<morphing_chain_head_rest>(o);
    f.set(o, GameObject::target_velocity[1], D::kHeadTargetFall);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, D::kHeadFall));
    f.call<morphing_chain_head_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kSubState});
    f.call<morphing_chain_head_install_contact>(o);
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < HW::kSegments; i++) {
        const uint32_t s = U32(f.call<morphing_chain_make_segment>(o));
        f.set(w, HW::segments[i], s);
        if (s == 0) {
            f.call<object_destroy>(o);
            return;
        }
    }
    f.call<morphing_chain_place_segments>(o, w);
}

// morphing_chain_head_work(head): r2 = 1 with its work, 0 without memory.
GAME_FUNC(0x8078B4F0, 0x38, morphing_chain_head_work) {
    Frame f(rdram, ctx);
    f.ret(kinds::make_work(f, f.arg_u32(0), HW::kSize) != 0 ? 1 : 0);
}

// morphing_chain_head_rest(head): the work cleared, the pulse at phase 0.
GAME_FUNC(0x8078B528, 0x84, morphing_chain_head_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<memory_fill_halves>(w, HW::kSize, 0u);
    apply_squash(f, o, w, D::kSquashFactor * f.call_f<angle_sine>(f.get(w, HW::phase)));
}

// State routine of the head: the fall stepped, the pulse moved on (with its
// sounds), the segments' shapes blended on and the segments placed.
GAME_FUNC(0x8078B5AC, 0x294, morphing_chain_head_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    float phase = f.get(w, HW::phase) + D::kPhaseStep;
    if (phase >= 360.0f) phase -= 360.0f;
    f.set(w, HW::phase, phase);
    apply_squash(f, o, w, D::kSquashFactor * f.call_f<angle_sine>(phase));
    uint32_t sound = 0;
    if (in_window(phase, overlay_f32(f, D::kSwellFrom), overlay_f32(f, D::kSwellTo))) sound = D::kSwellSound;
    if (in_window(phase, overlay_f32(f, D::kShrinkFrom), overlay_f32(f, D::kShrinkTo))) sound = D::kShrinkSound;
    if (sound != 0) kinds::panned_sound(f, o, sound);
    const float step = overlay_f32(f, D::kBlendStep);
    for (uint32_t i = 0; i < HW::kSegments; i++) {
        const uint32_t s = f.get(w, HW::segments[i]);
        if (s == 0) continue;
        const uint32_t sw = work_of(f, s);
        float blend = f.get(sw, SW::blend) + step;
        if (blend >= 1.0f) {
            // The shape reached becomes the next one's start.
            blend = step;
            const uint32_t reached = f.get(sw, SW::to);
            f.set(sw, SW::from, reached);
            f.set(sw, SW::to, other_shape(f, reached));
        }
        f.set(sw, SW::blend, std::min(blend, 1.0f));
        f.call<morphing_chain_segment_blend>(s);
    }
    f.call<morphing_chain_place_segments>(o, w);
}

// (head, mode, sub-state): two table words a mode.
GAME_FUNC(0x8078B840, 0x3C, morphing_chain_head_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kHeadStateTable);
}

// morphing_chain_segment_install_contact(segment): its contact routine in
// its probe header.
GAME_FUNC(0x8078B87C, 0x18, morphing_chain_segment_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(probe_header(f, o), ProbeHeader::contact_routine, address_of<morphing_chain_segment_contact>());
}

// Init of a segment: r2 = 1 once it has its work, its first two shapes and
// its draw routine; 0 without memory.
GAME_FUNC(0x8078B894, 0x8C, morphing_chain_segment_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<morphing_chain_segment_work>(o) == 0) return f.ret(0);
    kinds::init_still_part(f, o, overlay_base() + D::kGraphics, 0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.call<morphing_chain_segment_shapes>(o);
    f.call<morphing_chain_segment_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kSubState});
    f.set(gfx, ObjGfx::draw_b, address_of<morphing_chain_segment_draw>());
    f.call<morphing_chain_segment_install_contact>(o);
    f.ret(1);
}

// morphing_chain_segment_work(segment): r2 = 1 with its work, 0 without memory.
GAME_FUNC(0x8078B920, 0x38, morphing_chain_segment_work) {
    Frame f(rdram, ctx);
    f.ret(kinds::make_work(f, f.arg_u32(0), SW::kSize) != 0 ? 1 : 0);
}

// morphing_chain_segment_shapes(segment): the work cleared; two different
// shapes to blend between, the segment at the first.
GAME_FUNC(0x8078B958, 0x108, morphing_chain_segment_shapes) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<memory_fill_halves>(w, SW::kSize, 0u);
    const uint32_t first = U32(f.call<random_next>()) & 3;
    uint32_t second = U32(f.call<random_next>()) & 3;
    if (second == first) second = (first + 1) & 3;
    const uint32_t from = shape_record(f, first);
    f.set(w, SW::from, from);
    f.set(w, SW::to, shape_record(f, second));
    for (uint32_t j = 0; j < SW::kShapeValues; j++) f.set(w, SW::shape[j], f.rd<float>(from + 4 * j));
}

// morphing_chain_segment_mesh(vertices, work): the centre pair as the
// templates give it, then per spoke an inner and an outer vertex at the
// spoke's angle, the reach widening both.
GAME_FUNC(0x8078BA60, 0x480, morphing_chain_segment_mesh) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t templates = overlay_base() + D::kVertexTemplates;
    auto copy = [&](uint32_t v, uint32_t t) {
        for (uint32_t i = 0; i < Vtx::kSize; i += 4)
            f.wr<uint32_t>(out + Vtx::kSize * v + i, f.rd<uint32_t>(templates + Vtx::kSize * t + i));
    };
    copy(0, 0);
    copy(1, 1);
    const float angle_scale = overlay_f32(f, D::kAngleScale);
    const float inner = overlay_f32(f, D::kInnerReach), outer = overlay_f32(f, D::kOuterReach);
    for (uint32_t j = 0; j < 8; j++) {
        const float angle = f.get(w, SW::shape[2 * j]) * angle_scale, reach = f.get(w, SW::shape[2 * j + 1]);
        const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
        const float radii[2] = {D::kInnerRadius + reach * inner, D::kOuterRadius + reach * outer};
        for (uint32_t k = 0; k < 2; k++) {
            const uint32_t v = 2 + 2 * j + k;
            copy(v, 2 + k);
            f.set(out + Vtx::kSize * v, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(radii[k] * c)));
            f.set(out + Vtx::kSize * v, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(radii[k] * s)));
        }
    }
}

// Draw routine of a segment (draw context, segment): the render state and
// palette, its mesh in the frame's memory with the kind's image of its
// frame, the eight quads of its spokes. Nothing of the mesh is drawn when
// the frame's memory is short.
GAME_FUNC(0x8078BEE0, 0x400, morphing_chain_segment_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, gfx::gbi::kTlutRgba16, 0u);
    f.call<palette_load_for_ci>(holder, gfx::gbi::kFmtCi, 1u, f.get(desc, ObjKindDesc::image_data));
    const uint32_t vertices = gfx::take_scratch_checked(f.rdram, D::kVertices * Vtx::kSize);
    if (vertices != 0) {
        f.call<morphing_chain_segment_mesh>(vertices, work_of(f, o));
        const uint32_t width = U32(f.call<object_kind_value>(o, 0u)) & 0xFF;
        const uint32_t height = U32(f.call<object_kind_value>(o, 1u)) & 0xFF;
        const uint32_t image = f.get(desc, ObjKindDesc::images) + U32(f.get(o, GameObject::frame_id)) * width * height;
        gfx::DisplayList l(f.rdram, holder);
        l.put(D::kVtxCommand, vertices);
        l.put(0xFD500000u, image);
        l.put(0xF5500000u, 0x07000000u);
        l.load_sync();
        l.put(0xF3000000u, kinds::ribbon_load_block_word(width, height));
        l.pipe_sync();
        l.put(0xF5480000u | ((width + 7) / 8) << 9, 0u);
        l.put(0xF2000000u, ((width - 1) << 2) << 12 | (height - 1) << 2);
        for (uint32_t k = 0; k < 8; k++) {
            const uint32_t a = 2 * k, b = a + 1, c = a + 3, d = a + 2;
            l.put(0xB1000000u | tri2(a, b, c), tri2(a, c, d));
        }
        l.store();
    }
    f.set(context, GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// Contact routine of a segment (segment, other, contact vector): only the
// player counts. Met squarely from above while falling he stomps it (his
// message, and the segment goes); met otherwise it is a contact.
GAME_FUNC(0x8078C2E0, 0x3B0, morphing_chain_segment_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    // The player's offset in the segment's own turned frame, the side he
    // faces taken as his front.
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    const float dx = f.get(other, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(other, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    float u = dx * c + dy * s;
    const float v = dy * c - dx * s;
    if (f.call<object_mirror_flag>(other) != 0) u = -u;
    const uint32_t header = probe_header(f, other);
    const float reach_x = D::kSegmentHalf * f.get(o, GameObject::local_scale[0]) +
                          static_cast<float>(f.get(header, ProbeHeader::box_half[0]));
    const float reach_y = D::kSegmentHalf * f.get(o, GameObject::local_scale[1]) +
                          static_cast<float>(f.get(header, ProbeHeader::box_half[1]));
    const float over_x = reach_x - f.call_f<float_absolute>(u), over_y = reach_y - f.call_f<float_absolute>(v);
    if (over_x <= 0.0f || over_y <= 0.0f) return;
    const bool stomp = v < 0.0f && f.get(other, GameObject::velocity[1]) > 0.0f && over_x > D::kStompOverlap;
    if (stomp) {
        const uint32_t message = f.get(other, GameObject::message_routine);
        if (message != 0) f.call_addr(message, other, D::kRemovalKind);
        f.call<object_tree_release>(o);
        return;
    }
    f.call<shared_state_request_contact>(other, o, vector, 0u);
}

// morphing_chain_segment_blend(segment): the shape between its two by the
// blend factor.
GAME_FUNC(0x8078C690, 0x114, morphing_chain_segment_blend) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t from = f.get(w, SW::from), to = f.get(w, SW::to);
    const float t = f.get(w, SW::blend);
    for (uint32_t j = 0; j < SW::kShapeValues; j++) {
        const float a = f.rd<float>(from + 4 * j), b = f.rd<float>(to + 4 * j);
        f.set(w, SW::shape[j], a + (b - a) * t);
    }
}

// (segment, mode, sub-state): two table words a mode.
GAME_FUNC(0x8078C7A4, 0x3C, morphing_chain_segment_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kSegmentStateTable);
}

// morphing_chain_make_segment(head): r2 = a new segment hung on the head,
// set up and in the contact lists; 0 when no instance number, record or
// work memory was to be had.
GAME_FUNC(0x8078C7E0, 0xA0, morphing_chain_make_segment) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t instance = U32(f.call<kind_free_instance_number>(uint32_t{D::kSegmentKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{D::kSegmentKind} << 16 | D::kSegmentClass | instance;
    const uint32_t s = U32(f.call<object_create>(id, 0u, 0u, std::bit_cast<uint32_t>(D::kSegmentZ)));
    if (s == 0) return f.ret(0);
    f.call<object_child_attach>(o, s);
    if (f.call<morphing_chain_segment_init>(s) == 0) return f.ret(0);
    f.call<object_join_contact_lists>(s);
    f.ret(s);
}
