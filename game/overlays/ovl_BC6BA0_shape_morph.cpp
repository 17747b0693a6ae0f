// The shape morph: a child of the object that changes, which turns the old
// form's picture into the new form's over sixteen steps. Each step blends
// the two outlines, fills the blended shape, paints both pictures into it
// and cross-fades them; then the new form takes over and the morph goes.
// Old and new form are one object for a pose change, two for a kind change.
#define GAME_SECTION_ROM 0xBC6BA0u
#define GAME_SECTION_RAM 0x80466940u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/shape_morph.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

#include <algorithm>

using game::GameObject;
using game::MorphWork;
using game::ObjGfx;
using game::ObjKindDesc;
using game::Vtx;
using Data = game::ShapeMorphOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t kSteps = 16;
constexpr float kStep = 0.0625f;
constexpr uint8_t kMode = 1;
enum : uint32_t { kFreeze, kRowWidths, kPlot, kFill, kPaintOld, kPaintNew, kHold, kHandOver };

uint32_t frame_bytes(const Frame& f, uint32_t w) {
    return static_cast<uint32_t>(f.get(w, MorphWork::width) * f.get(w, MorphWork::height));
}

// The frame under construction in bank 1; bank 2's is kBankStride on.
uint32_t building_frame(const Frame& f, uint32_t w) {
    return w + MorphWork::kBank1 + frame_bytes(f, w) * static_cast<uint32_t>(f.get(w, MorphWork::building));
}

void set_state(const Frame& f, uint32_t m, uint32_t sub) { f.call<shape_morph_set_state>(m, kMode, sub); }

// The picture of a form for a pose, and its palette.
uint32_t picture(const Frame& f, uint32_t o, int16_t pose) {
    const int32_t size = f.get(o, GameObject::width) * f.get(o, GameObject::height);
    return f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) + static_cast<uint32_t>(size * pose);
}
uint32_t palette(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data); }

// Smallest and largest of n bytes; the smallest starts at `low`.
std::pair<uint8_t, uint8_t> extent(const Frame& f, uint32_t bytes, int32_t n, uint8_t low) {
    uint8_t lo = low, hi = 0;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t b = f.rd<uint8_t>(bytes + static_cast<uint32_t>(i));
        lo = std::min(lo, b);
        hi = std::max(hi, b);
    }
    return {lo, hi};
}

// A form's outline for its pose, in frame coordinates, and its top and bottom
// row in rows of its own picture.
void trace(const Frame& f, uint32_t w, uint32_t o, uint32_t xs, uint32_t ys, game::Field<int32_t> count,
           game::Field<int16_t> pose, game::Field<uint8_t> top, game::Field<uint8_t> bottom) {
    // An outline longer than its lists is cut at their end.
    const int32_t n = std::min(
        static_cast<int32_t>(f.call<object_cell_map_trace>(o, w + xs, w + ys, MorphWork::width.at(w), f.get(w, pose))),
        static_cast<int32_t>(MorphWork::kOutlinePoints));
    f.set(w, count, n);
    const int16_t h = f.get(w, MorphWork::height);
    const auto [lo, hi] = extent(f, w + ys, n, static_cast<uint8_t>(h));
    const int32_t k = static_cast<int32_t>(f.call<object_kind_value>(o, 1u));
    const int32_t margin = (h - k) >> 1;
    f.set(w, top, static_cast<uint8_t>(lo - margin));
    f.set(w, bottom, static_cast<uint8_t>(hi - margin));
}

void put_vertex(const Frame& f, uint32_t v, int32_t x, int32_t y, int32_t s, int32_t t) {
    f.set(v, Vtx::x, static_cast<int16_t>(x));
    f.set(v, Vtx::y, static_cast<int16_t>(y));
    f.set(v, Vtx::z, 0);
    f.set(v, Vtx::flag, 0);
    f.set(v, Vtx::s, static_cast<int16_t>(s));
    f.set(v, Vtx::t, static_cast<int16_t>(t));
    f.set(v, Vtx::rgba, 0xFFFFFFFFu);
}

// Half the frame's rows (h / 2 + 1 of them) from `image` into tile 0.
void load_half(game::gfx::DisplayList& l, uint32_t image, int32_t w, int32_t h) {
    const int32_t half = h >> 1;
    const auto lrs = static_cast<uint32_t>(std::min((((half + 1) * w + 1) >> 1) - 1, 2047));
    // Narrower than 8 texels is under one 64-bit line: one line per row.
    const int32_t d = std::max(w / 8, 1);
    const auto dxt = static_cast<uint32_t>((d + 2047) / d);
    l.load_sync();
    l.put(0xFD500000u, image);
    l.put(0xF5500000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x07000000u | (lrs & 0xFFF) << 12 | (dxt & 0xFFF));
    l.pipe_sync();
    l.put(0xF5480000u | (static_cast<uint32_t>((w + 7) >> 3) & 0x1FF) << 9, 0u);
    l.put(0xF2000000u, (static_cast<uint32_t>((w - 1) * 4) & 0xFFF) << 12 | (static_cast<uint32_t>(half * 4) & 0xFFF));
}

// The old layer's alpha: full before the first step, 16 less each step.
uint32_t fading_alpha(const Frame& f, uint32_t w) {
    return static_cast<uint32_t>(std::clamp(256 - 16 * f.get(w, MorphWork::steps), 0, 255));
}

}  // namespace

// shape_morph_entry: entry (offset 0): the one kind's init.
GAME_FUNC(0x80466940, 0x10, shape_morph_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<shape_morph_init>());
}

// Follow step: scale blended between the forms, angle the parent's (turned
// over when the parent is mirrored).
GAME_FUNC(0x80466950, 0xBC, shape_morph_follow) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    const uint32_t p = f.get(m, GameObject::parent);
    if (p == 0) return;
    const uint32_t w = work_of(f, m);
    const uint32_t a = f.get(w, MorphWork::old_form), b = f.get(w, MorphWork::new_form);
    const float t = f.get(w, MorphWork::blend);
    for (uint32_t i = 0; i < 2; i++)
        GameObject::local_scale.set(
            rdram, m, i,
            (1.0f - t) * GameObject::local_scale.get(rdram, a, i) + t * GameObject::local_scale.get(rdram, b, i));
    const float angle = GameObject::local_rot.get(rdram, p, 2);
    GameObject::local_rot.set(rdram, m, 2, f.call<object_mirror_flag>(p) != 0 ? -angle : angle);
}

// shape_morph_render_state: render set-up of the plain path.
GAME_FUNC(0x80466A0C, 0x11C, shape_morph_render_state) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(rdram, f.arg_u32(0));
    l.put(0xB6000000u, 0x001F3205u);
    l.pipe_sync();
    l.put(0xBA000018u, 0x0000AC80u);
    l.put(0xB9000003u, 0x00504340u);
    l.put(0xB900031Du, 0x00504340u);
    l.put(0xFA000000u, 0xFFFFFFFFu);
    l.put(0xFC119623u, 0xFF2FFFFFu);
    l.put(0xB7000000u, 0x00000204u);
    l.put(game::gfx::gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.store();
}

// shape_morph_draw_layers: the two layers of the shown frame: the new picture at full opacity under
// the old one fading out, each as two half quads.
GAME_FUNC(0x80466B28, 0x974, shape_morph_draw_layers) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), m = f.arg_u32(1), w = work_of(f, m);
    const int32_t width = f.get(w, MorphWork::width), height = f.get(w, MorphWork::height);
    const uint32_t shown = frame_bytes(f, w) * static_cast<uint32_t>(f.get(w, MorphWork::shown));
    const struct {
        uint32_t image, form, alpha;
    } layers[] = {{w + MorphWork::kBank2 + shown, f.get(w, MorphWork::new_form), 255},
                  {w + MorphWork::kBank1 + shown, f.get(w, MorphWork::old_form), fading_alpha(f, w)}};
    game::gfx::DisplayList l(rdram, holder);
    for (const auto& layer : layers) {
        l.put(0xFA000000u, 0xFFFFFF00u | layer.alpha);
        l.hand_over([&] { f.call<palette_load_for_ci>(holder, 2, 1, palette(f, layer.form)); });
        l.put(0x0400207Fu, w + MorphWork::kVertices);
        load_half(l, layer.image, width, height);
        l.put(0xBF000000u, 0x00000204u);
        l.put(0xBF000000u, 0x00000406u);
        load_half(l, layer.image + static_cast<uint32_t>(((height >> 1) - 1) * width), width, height);
        l.put(0xBF000000u, 0x00080A0Cu);
        l.put(0xBF000000u, 0x00080C0Eu);
    }
    l.store();
}

// shape_morph_draw: Plain-path draw routine.
GAME_FUNC(0x8046749C, 0x60, shape_morph_draw) {
    game::kinds::draw_set_up_and_body<shape_morph_render_state, shape_morph_draw_layers>(Frame(rdram, ctx));
}

// Mesh-path draw routine: the grid mesh textured with each layer.
GAME_FUNC(0x804674FC, 0x114, shape_morph_draw_mesh) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(1), w = work_of(f, m);
    const uint32_t shown = frame_bytes(f, w) * static_cast<uint32_t>(f.get(w, MorphWork::shown));
    const uint32_t mesh = f.get(w, MorphWork::mesh);
    const uint32_t a = f.get(w, MorphWork::old_form), b = f.get(w, MorphWork::new_form);
    game::kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<grid_mesh_draw_image>(mesh, holder, w + MorphWork::kBank2 + shown, palette(f, b), 255u);
        game::gfx::append(rdram, holder, 0xE7000000u, 0u);
        f.call<grid_mesh_draw_image>(mesh, holder, w + MorphWork::kBank1 + shown, palette(f, a), fading_alpha(f, w));
    });
}

// Mesh flip: only a morph drawn as a mesh has one to flip.
GAME_FUNC(0x80467610, 0x20, shape_morph_flip_mesh) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update_held>(work_of(f, f.arg_u32(0)));
}

// Sub-state 0: both forms frozen, the old form's motion off, both outlines
// traced, the blend at its start.
GAME_FUNC(0x80467630, 0x204, shape_morph_state_trace) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m);
    f.call<shape_morph_flip_mesh>(m);
    f.call<links_park>(m);
    const uint32_t a = f.get(w, MorphWork::old_form), b = f.get(w, MorphWork::new_form);
    f.set(a, GameObject::motion_routine, 0);
    trace(f, w, a, MorphWork::kOldX, MorphWork::kOldY, MorphWork::old_count, MorphWork::old_pose, MorphWork::old_top,
          MorphWork::old_bottom);
    trace(f, w, b, MorphWork::kNewX, MorphWork::kNewY, MorphWork::new_count, MorphWork::new_pose, MorphWork::new_top,
          MorphWork::new_bottom);
    f.set(w, MorphWork::steps, 0);
    f.set(w, MorphWork::blend, 0.0f);
    set_state(f, m, kRowWidths);
    f.call<shape_morph_follow>(m);
}

// Sub-state 1: the row widths of both pictures.
GAME_FUNC(0x80467834, 0xD8, shape_morph_state_row_widths) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m);
    f.call<shape_morph_flip_mesh>(m);
    const uint32_t a = f.get(w, MorphWork::old_form), b = f.get(w, MorphWork::new_form);
    f.call<cell_map_row_counts>(picture(f, a, f.get(w, MorphWork::old_pose)), palette(f, a), GameObject::width.at(a),
                                w + MorphWork::kOldRows);
    f.call<cell_map_row_counts>(picture(f, b, f.get(w, MorphWork::new_pose)), palette(f, b), GameObject::width.at(b),
                                w + MorphWork::kNewRows);
    set_state(f, m, kPlot);
    f.call<shape_morph_follow>(m);
}

// Outline blend: the longer outline sets the count, the shorter one is
// resampled along it.
GAME_FUNC(0x8046790C, 0x200, shape_morph_blend_outlines) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t na = f.get(w, MorphWork::old_count), nb = f.get(w, MorphWork::new_count);
    const float t = f.get(w, MorphWork::blend);
    const bool resample_new = nb < na;
    const int32_t n = resample_new ? na : nb;
    const float d = resample_new ? static_cast<float>(nb) / static_cast<float>(na)
                                 : static_cast<float>(na) / static_cast<float>(nb);
    float at = 0.0f;
    for (int32_t i = 0; i < n; i++, at += d) {
        const auto j = static_cast<uint32_t>(static_cast<int32_t>(at));
        const uint32_t ia = resample_new ? static_cast<uint32_t>(i) : j,
                       ib = resample_new ? j : static_cast<uint32_t>(i);
        const auto mix = [&](uint32_t old_list, uint32_t new_list) {
            const float from = static_cast<float>(f.rd<uint8_t>(w + old_list + ia));
            const float to = static_cast<float>(f.rd<uint8_t>(w + new_list + ib));
            return static_cast<uint8_t>(static_cast<int32_t>((from * (1.0f - t) + 0.5f) + to * t));
        };
        f.wr<uint8_t>(w + MorphWork::kBlendX + static_cast<uint32_t>(i), mix(MorphWork::kOldX, MorphWork::kNewX));
        f.wr<uint8_t>(w + MorphWork::kBlendY + static_cast<uint32_t>(i), mix(MorphWork::kOldY, MorphWork::kNewY));
    }
    f.set(w, MorphWork::blend_count, n);
}

// Outline plot: each blended point, and one midpoint where a neighbour is
// two or more away.
GAME_FUNC(0x80467B0C, 0x198, shape_morph_plot_outline) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t frame = building_frame(f, w);
    const int32_t width = f.get(w, MorphWork::width);
    const auto x = [&](int32_t i) {
        return static_cast<int32_t>(f.rd<uint8_t>(w + MorphWork::kBlendX + static_cast<uint32_t>(i)));
    };
    const auto y = [&](int32_t i) {
        return static_cast<int32_t>(f.rd<uint8_t>(w + MorphWork::kBlendY + static_cast<uint32_t>(i)));
    };
    const auto plot = [&](int32_t px, int32_t py) {
        f.wr<uint8_t>(frame + static_cast<uint32_t>(py * width + px), MorphWork::kOutline);
    };
    // Two outlines of no points leave nothing to plot: point 0 would be
    // whatever the lists held before.
    const int32_t n = f.get(w, MorphWork::blend_count);
    if (n <= 0) return;
    plot(x(0), y(0));
    for (int32_t i = 1; i < n; i++) {
        plot(x(i), y(i));
        if (static_cast<int32_t>(f.call<int_absolute>(x(i) - x(i - 1))) > 1 ||
            static_cast<int32_t>(f.call<int_absolute>(y(i) - y(i - 1))) > 1)
            plot((x(i) + x(i - 1)) >> 1, (y(i) + y(i - 1)) >> 1);
    }
}

// Sub-state 2: the frame under construction filled as inside, then the
// blended outline plotted into it.
GAME_FUNC(0x80467CA4, 0xF8, shape_morph_state_fill) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m);
    f.call<shape_morph_flip_mesh>(m);
    const uint32_t frame = building_frame(f, w);
    const int32_t words = static_cast<int32_t>(frame_bytes(f, w)) >> 2;
    for (int32_t i = 0; i < words; i++) f.wr<uint32_t>(frame + 4u * static_cast<uint32_t>(i), 0x40404040u);
    f.call<shape_morph_blend_outlines>(m);
    f.call<shape_morph_plot_outline>(m);
    set_state(f, m, kFill);
    f.call<shape_morph_follow>(m);
}

// Bank copy: the frame under construction to the same frame of bank 2.
GAME_FUNC(0x80467D9C, 0x84, shape_morph_copy_to_bank) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t frame = building_frame(f, w);
    const int32_t bytes = f.get(w, MorphWork::width) * f.get(w, MorphWork::height);
    for (int32_t i = 0; i < bytes; i += 4) {
        const uint32_t at = frame + static_cast<uint32_t>(i);
        f.wr<uint32_t>(at + MorphWork::kBankStride, f.rd<uint32_t>(at));
    }
}

// Sub-state 3: the outside of the outline cleared, the frame copied.
GAME_FUNC(0x80467E20, 0x90, shape_morph_state_clear_outside) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m);
    f.call<shape_morph_flip_mesh>(m);
    f.call<image_corner_region_fill>(static_cast<int32_t>(f.get(w, MorphWork::width)),
                                     static_cast<int32_t>(f.get(w, MorphWork::height)), building_frame(f, w), 0u,
                                     uint32_t{MorphWork::kInside});
    f.call<shape_morph_copy_to_bank>(m);
    set_state(f, m, kPaintOld);
    f.call<shape_morph_follow>(m);
}

// shape_morph_paint_old: the old picture painted into the shape of bank 1.
GAME_FUNC(0x80467EB0, 0x78, shape_morph_paint_old) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.call<object_picture_paint_into_shape>(
        f.get(w, MorphWork::old_form), building_frame(f, w), w + MorphWork::kOldRows, MorphWork::old_top.at(w),
        w + MorphWork::kShapeRows, MorphWork::shape_top.at(w), MorphWork::width.at(w),
        static_cast<int32_t>(f.get(w, MorphWork::old_pose)));
}

// Sub-state 4: the filled shape's rows and extent, then the old painting.
GAME_FUNC(0x80467F28, 0xF8, shape_morph_state_paint_old) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m);
    f.call<shape_morph_flip_mesh>(m);
    f.call<cell_map_row_counts>(building_frame(f, w), palette(f, f.get(w, MorphWork::old_form)), MorphWork::width.at(w),
                                w + MorphWork::kShapeRows);
    const auto [lo, hi] = extent(f, w + MorphWork::kBlendY, f.get(w, MorphWork::blend_count),
                                 static_cast<uint8_t>(f.get(w, MorphWork::height)));
    f.set(w, MorphWork::shape_top, lo);
    f.set(w, MorphWork::shape_bottom, hi);
    f.call<shape_morph_paint_old>(m);
    set_state(f, m, kPaintNew);
    f.call<shape_morph_follow>(m);
}

// Step: the morph shown and the old form hidden; the blend moves on and the
// finished frame is shown, until the seventeenth frame hands over.
GAME_FUNC(0x80468020, 0xE0, shape_morph_step) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m);
    const uint32_t b = f.get(w, MorphWork::new_form);
    f.set(m, GameObject::hidden, 0);
    f.set(f.get(w, MorphWork::old_form), GameObject::hidden, 1);
    const float next = f.get(w, MorphWork::blend) + kStep;
    const int32_t steps = f.get(w, MorphWork::steps) + 1;
    f.set(w, MorphWork::steps, steps);
    f.set(w, MorphWork::blend, next);
    if (steps <= static_cast<int32_t>(kSteps)) {
        const int32_t built = f.get(w, MorphWork::building);
        f.set(w, MorphWork::shown, built);
        f.set(w, MorphWork::building, built + 1 > 1 ? 0 : built + 1);
        set_state(f, m, kPlot);
        f.call<shape_morph_follow>(m);
        return;
    }
    set_state(f, m, kHandOver);
    f.call<shape_morph_follow>(m);
    f.set(w, MorphWork::blend, 1.0f);
    if (f.get(b, GameObject::probe_set) != 0) f.call<object_join_contact_lists>(b);
    f.set(b, GameObject::state_routine, f.get(w, MorphWork::new_routine));
}

// Sub-state 5: the new picture painted into the same shape in bank 2, then
// the step.
GAME_FUNC(0x80468100, 0x8C, shape_morph_state_paint_new) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m);
    f.call<shape_morph_flip_mesh>(m);
    f.call<object_picture_paint_into_shape>(
        f.get(w, MorphWork::new_form), building_frame(f, w) + MorphWork::kBankStride, w + MorphWork::kNewRows,
        MorphWork::new_top.at(w), w + MorphWork::kShapeRows, MorphWork::shape_top.at(w), MorphWork::width.at(w),
        static_cast<int32_t>(f.get(w, MorphWork::new_pose)));
    f.call<shape_morph_step>(m);
}

// Sub-state 7: the new form placed where the morph is, moving again, turned
// as the old form was; then the old form (or, for a pose change, the morph)
// is released.
GAME_FUNC(0x8046818C, 0xD8, shape_morph_state_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m);
    const uint32_t a = f.get(w, MorphWork::old_form), b = f.get(w, MorphWork::new_form);
    f.set(b, GameObject::hidden, 0);
    f.call<vector_copy_3>(GameObject::local_pos.at(b), GameObject::world_pos.at(m));
    f.set(m, GameObject::hidden, 1);
    f.set(b, GameObject::motion_routine, game::address_of<object_motion_default>());
    const float angle = GameObject::local_rot.get(rdram, a, 2);
    const bool same_facing = f.call<object_mirror_flag>(b) == f.call<object_mirror_flag>(a);
    GameObject::local_rot.set(rdram, b, 2, same_facing ? angle : -angle);
    if (b == a) {
        f.set(a, GameObject::frame_id, static_cast<uint16_t>(f.get(w, MorphWork::new_pose)));
        f.call<object_tree_release>(m);
    } else {
        f.call<object_tree_release>(a);
    }
}

// Sub-state 6: holds.
GAME_FUNC(0x80468264, 0x24, shape_morph_state_hold) {
    Frame f(rdram, ctx);
    set_state(f, f.arg_u32(0), kHold);
}

// Work release: the mesh record, when it has one.
GAME_FUNC(0x80468288, 0x2C, shape_morph_work_release) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.get(f.arg_u32(0), MorphWork::mesh);
    if (mesh != 0) f.call<grid_mesh_free_if_set>(mesh);
}

// Init: the new form is in the work word, the old form is the parent. No
// work memory: the change is made at once and the morph removes itself.
GAME_FUNC(0x804682B4, 0x400, shape_morph_init) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    const uint32_t b = f.get(m, GameObject::work);
    const uint32_t gfx = f.get(m, GameObject::gfx);
    f.set(m, GameObject::fullness, 0);
    f.set(m, GameObject::hidden, 1);
    set_state(f, m, kFreeze);
    f.set(m, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGfxTable);
    f.set(m, GameObject::motion_index, 0);
    f.set(m, GameObject::work, 0);
    const uint32_t a = f.get(m, GameObject::parent);
    const int16_t width = std::max(f.get(b, GameObject::width), f.get(a, GameObject::width));
    const int16_t height = std::max(f.get(b, GameObject::height), f.get(a, GameObject::height));
    // The frames are two to a bank and a picture's rows one byte each: a
    // larger or odd-sized picture would be written past the morph's
    // arrays, so such a change is made at once, as without work memory.
    const int32_t area = static_cast<int32_t>(width) * height;
    const bool fits = area <= MorphWork::kMaxFrameBytes && area % 4 == 0 && height <= MorphWork::kMaxRows;
    const uint32_t w = fits ? static_cast<uint32_t>(f.call<object_work_alloc>(m, MorphWork::kSize)) : 0;
    if (w == 0) {
        f.set(m, GameObject::work, 0);
        f.set(b, GameObject::frame_id, static_cast<uint16_t>(f.get(m, GameObject::kind_word)));
        f.call<object_unparent>(m);
        f.call<object_tree_release>(m);
        f.set(b, GameObject::hidden, 0);
        return;
    }
    f.set(m, GameObject::work, w);
    f.set(m, GameObject::work_release, game::address_of<shape_morph_work_release>());
    f.set(w, MorphWork::new_form, b);
    f.set(w, MorphWork::old_form, a);
    f.set(w, MorphWork::old_pose, static_cast<int16_t>(f.get(a, GameObject::frame_id)));
    f.set(w, MorphWork::new_pose,
          static_cast<int16_t>(b == a ? f.get(m, GameObject::kind_word) : f.get(b, GameObject::frame_id)));
    f.set(w, MorphWork::building, 0);
    f.set(w, MorphWork::shown, 0);
    f.set(w, MorphWork::width, width);
    f.set(w, MorphWork::height, height);
    const int32_t hw = width / 2, hh = height / 2, s = width * 128, mid = (height >> 1) * 128;
    const int32_t corners[MorphWork::kVertexCount][4] = {
        {-hw, -hh, 0, 0}, {hw, -hh, s, 0}, {hw, 0, s, mid},        {-hw, 1, 0, mid},
        {-hw, 1, 0, 128}, {hw, 0, s, 128}, {hw, hh, s, mid + 128}, {-hw, hh, 0, mid + 128},
    };
    for (uint32_t i = 0; i < MorphWork::kVertexCount; i++)
        put_vertex(f, w + MorphWork::kVertices + Vtx::kSize * i, corners[i][0], corners[i][1], corners[i][2],
                   corners[i][3]);
    f.set(w, MorphWork::mesh, 0);
    if (game::kinds::meshes_enabled(f)) {
        const uint32_t mesh = static_cast<uint32_t>(f.call<grid_mesh_alloc>());
        f.set(w, MorphWork::mesh, mesh);
        if (mesh != 0) {
            f.call<grid_mesh_setup>(mesh, 3, 2, static_cast<int32_t>(width), (height / 2) - 1, 2);
            f.set(gfx, ObjGfx::draw_b, game::address_of<shape_morph_draw_mesh>());
        }
        f.call<object_join_contact_lists>(m);
    } else {
        f.set(gfx, ObjGfx::draw_b, game::address_of<shape_morph_draw>());
    }
    f.set(m, GameObject::kind_word, 0);
}

// Set state: mode and sub-state (low bytes) and the routine of the table's
// row for the mode.
GAME_FUNC(0x804686B4, 0x3C, shape_morph_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
}
