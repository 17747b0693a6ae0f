// The bending strips: a strip of 8-wide quads anchored at its left end that
// curls up or down by its bend phase, textured from an animated 64x64
// colour-indexed image. The player lands on a column, rides it as the strip
// bends, and leaves by jumping, by a hit or by sliding off.
#define GAME_SECTION_ROM 0xBBBAF0u
#define GAME_SECTION_RAM 0x8045B890u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/riding_strip.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "gfx/display_list.h"
#include "overlays/object_helpers.h"

using game::address_of;
using game::BendColumn;
using game::BendStripWork;
using game::BendVertex;
using game::GameObject;
using game::ProbeHeader;
using Data = game::BendStripOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// What tells the eight kinds apart.
struct Variant {
    int32_t vertices;
    float first_x, half_height;
    int32_t steps;
    uint32_t tuning;  // image offset of its three f32
};
constexpr Variant kVariants[] = {{36, -64.0f, 8.0f, 4, Data::kTuning},
                                 {68, -128.0f, 32.0f, 8, Data::kTuning + Data::kTuningRow},
                                 {36, -64.0f, 16.0f, 4, Data::kTuning + 2 * Data::kTuningRow},
                                 {68, -128.0f, 16.0f, 8, Data::kTuning + 3 * Data::kTuningRow}};

// Variant 0-3 of a kind code, -1 for a code of none; the codes of one
// variant face opposite ways.
int variant_of(uint16_t kind) {
    if (kind >= 0x4108 && kind <= 0x410B) return kind - 0x4108;
    if (kind >= 0x469C && kind <= 0x469F) return kind - 0x469C;
    return -1;
}

float tuning(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t column_at(const Frame& f, uint32_t w, int32_t i) {
    return f.get(w, BendStripWork::columns) + BendColumn::kSize * static_cast<uint32_t>(i);
}
uint32_t angle_at(const Frame& f, uint32_t w, int32_t i) {
    return f.get(w, BendStripWork::angles) + 4u * static_cast<uint32_t>(i);
}
float sin_deg(const Frame& f, float a) { return f.call_f<angle_sine>(a); }
float cos_deg(const Frame& f, float a) { return f.call_f<angle_cosine>(a); }

// A variant's set-up: the kind's resource, the work and its blocks, the
// columns, then mode 1 / sub-state 1. Without memory the strip is destroyed.
void set_up_variant(const Frame& f, uint32_t columns_routine, int row) {
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    const auto n = static_cast<uint32_t>(kVariants[row].vertices);
    if (f.call<riding_strip_work_alloc>(o, n) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call_addr(columns_routine, o, n);
    f.call<riding_strip_set_state>(o, Data::kMode, Data::kSub, U32(f.get(o, GameObject::pose)));
}

// The columns of a variant laid out flat from its first x, the phase at
// rest and the variant's tuning.
void set_up_columns(const Frame& f, int row) {
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1), w = work_of(f, o);
    const Variant& v = kVariants[row];
    const auto count = static_cast<int32_t>(n >> 1);
    f.set(w, BendStripWork::column_count, count);
    f.set(w, BendStripWork::vertex_count, static_cast<int32_t>(n));
    for (int32_t i = 0; i < count; i++) {
        const uint32_t c = column_at(f, w, i);
        f.set(c, BendColumn::pos[0], v.first_x + Data::kColumnSpacing * static_cast<float>(i));
        f.set(c, BendColumn::pos[1], 0.0f);
        f.set(c, BendColumn::pos[2], 0.0f);
        f.wr<float>(angle_at(f, w, i), 0.0f);
    }
    f.set(w, BendStripWork::phase_speed, 0.0f);
    f.set(w, BendStripWork::phase, 0.0f);
    f.set(w, BendStripWork::lowest_phase, 0.0f);
    f.set(w, BendStripWork::target_speed, tuning(f, v.tuning));
    f.set(w, BendStripWork::phase_step, tuning(f, v.tuning + 4));
    f.set(w, BendStripWork::half_height, v.half_height);
    f.set(w, BendStripWork::reserved, 0);
    f.set(w, BendStripWork::step_count, v.steps);
    f.set(w, BendStripWork::bend, tuning(f, v.tuning + 8));
}

// The seven commands that load one 64x32 half of the 8-bit texture.
void load_texture_half(game::gfx::DisplayList& dl, uint32_t texture) {
    dl.put(0xFD500000u, texture);
    dl.put(0xF5500000u, 0x0700006Fu);
    dl.load_sync();
    dl.put(0xF3000000u, 0x073FF100u);
    dl.pipe_sync();
    dl.put(0xF5481000u, 0x0000006Fu);
    dl.put(0xF2000000u, 0x000FC07Cu);
}

}  // namespace

// riding_strip_entry: entry (offset 0): the one init, whatever the kind code.
GAME_FUNC(0x8045B890, 0x10, riding_strip_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<riding_strip_init>());
}

// riding_strip_set_contact(strip): the contact callback into the probe header.
GAME_FUNC(0x8045B8A0, 0x18, riding_strip_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, address_of<riding_strip_contact>());
}

// riding_strip_init(strip): init. The variant's set-up sees the facing its
// creator left; the kind code's own facing is set after it.
GAME_FUNC(0x8045B8B8, 0x140, riding_strip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, game::ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.call<riding_strip_set_contact>(o);
    f.set(gfx, game::ObjGfx::draw_b, address_of<riding_strip_draw>());
    const uint16_t kind = f.get(o, GameObject::kind_code);
    switch (variant_of(kind)) {
        case 0:
            f.call<riding_strip_setup_a>(o);
            break;
        case 1:
            f.call<riding_strip_setup_b>(o);
            break;
        case 2:
            f.call<riding_strip_setup_c>(o);
            break;
        case 3:
            f.call<riding_strip_setup_d>(o);
            break;
        default:
            break;
    }
    if (kind >= 0x4108 && kind <= 0x410B) f.set(o, GameObject::pose, 0);
    if (kind >= 0x469C && kind <= 0x469F) f.set(o, GameObject::pose, 1);
}

// riding_strip_setup_a: riding_strip_setup_a .. riding_strip_setup_d(strip): the set-ups of variants A-D.
GAME_FUNC(0x8045B9F8, 0x70, riding_strip_setup_a) {
    Frame f(rdram, ctx);
    set_up_variant(f, address_of<riding_strip_columns_a>(), 0);
}
GAME_FUNC(0x8045BA68, 0x70, riding_strip_setup_b) {
    Frame f(rdram, ctx);
    set_up_variant(f, address_of<riding_strip_columns_b>(), 1);
}
GAME_FUNC(0x8045BAD8, 0x70, riding_strip_setup_c) {
    Frame f(rdram, ctx);
    set_up_variant(f, address_of<riding_strip_columns_c>(), 2);
}
GAME_FUNC(0x8045BB48, 0x70, riding_strip_setup_d) {
    Frame f(rdram, ctx);
    set_up_variant(f, address_of<riding_strip_columns_d>(), 3);
}

// riding_strip_work_release(work): the work's release frees its three blocks.
GAME_FUNC(0x8045BBB8, 0x3C, riding_strip_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<heap_release>(f.get(w, BendStripWork::vertices));
    f.call<heap_release>(f.get(w, BendStripWork::columns));
    f.call<heap_release>(f.get(w, BendStripWork::angles));
}

// riding_strip_work_alloc(strip, n): the work and its vertex, column and angle
// blocks for n vertices; r2 = 1, or 0 when memory ran out (a block not had
// is left 0).
GAME_FUNC(0x8045BBF4, 0xD0, riding_strip_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    const uint32_t w = U32(f.call<object_work_alloc>(o, BendStripWork::kSize));
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work, w);
    f.call<memory_fill_halves>(w, BendStripWork::kSize, 0u);
    const std::pair<game::Field<uint32_t>, uint32_t> blocks[] = {{BendStripWork::vertices, n * BendVertex::kSize},
                                                                 {BendStripWork::columns, (n / 2) * BendColumn::kSize},
                                                                 {BendStripWork::angles, (n / 2) * 4}};
    for (const auto& [field, size] : blocks) {
        const uint32_t b = U32(f.call<heap_alloc>(size));
        f.set(w, field, b);
        if (b == 0) return f.ret(0);
    }
    f.set(o, GameObject::work_release, address_of<riding_strip_work_release>());
    f.ret(1);
}

// riding_strip_columns_a: riding_strip_columns_a .. riding_strip_columns_d(strip, n): the columns of variants A-D.
GAME_FUNC(0x8045BCC4, 0xB0, riding_strip_columns_a) {
    Frame f(rdram, ctx);
    set_up_columns(f, 0);
}
GAME_FUNC(0x8045BD74, 0xB0, riding_strip_columns_b) {
    Frame f(rdram, ctx);
    set_up_columns(f, 1);
}
GAME_FUNC(0x8045BE24, 0xB0, riding_strip_columns_c) {
    Frame f(rdram, ctx);
    set_up_columns(f, 2);
}
GAME_FUNC(0x8045BED4, 0xB0, riding_strip_columns_d) {
    Frame f(rdram, ctx);
    set_up_columns(f, 3);
}

// riding_strip_build_vertices(work): every column a segment of the strip's height across
// its angle, two vertices; s runs 16 texels a column, t spans the image.
GAME_FUNC(0x8045BF84, 0x280, riding_strip_build_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), vertices = f.get(w, BendStripWork::vertices);
    const float k = f.get(w, BendStripWork::half_height);
    const int32_t count = f.get(w, BendStripWork::column_count);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t c = column_at(f, w, i);
        const float a = f.rd<float>(angle_at(f, w, i));
        const float s = sin_deg(f, a), co = cos_deg(f, a);
        const float x = f.get(c, BendColumn::pos[0]), y = f.get(c, BendColumn::pos[1]),
                    z = f.get(c, BendColumn::pos[2]);
        for (uint32_t side = 0; side < 2; side++) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            const uint32_t v = vertices + BendVertex::kSize * (2u * static_cast<uint32_t>(i) + side);
            f.set(v, BendVertex::pos[0], static_cast<int16_t>(static_cast<int32_t>(x + sign * k * s)));
            f.set(v, BendVertex::pos[1], static_cast<int16_t>(static_cast<int32_t>(y - sign * k * co)));
            f.set(v, BendVertex::pos[2], static_cast<int16_t>(static_cast<int32_t>(z)));
            f.set(v, BendVertex::flag, uint16_t{0});
            f.set(v, BendVertex::st[0], static_cast<int16_t>(512 * i));
            f.set(v, BendVertex::st[1], static_cast<int16_t>(side == 0 ? 0 : 2048));
            for (uint32_t b = 0; b < 4; b++) f.set(v, BendVertex::colour[b], uint8_t{255});
        }
    }
}

// riding_strip_draw(draw context, strip): render state, palette, the vertices
// and the texture in two halves, each before the triangles that use it.
GAME_FUNC(0x8045C204, 0x49C, riding_strip_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t h0 = U32(f.call<object_kind_value>(o, 0u)) & 0xFF, h1 = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t texture =
        f.get(desc, game::ObjKindDesc::images) + (f.get(o, GameObject::frame_id) & 0xFFu) * h0 * h1;
    const uint32_t w = work_of(f, o);
    const uint32_t holder = game::GfxBuffer::cursor.at(dc);
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u, o);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(desc, game::ObjKindDesc::image_data));
    // A strip that got no work (a code of no variant) has no vertices to build.
    const uint32_t v = w != 0 ? f.get(w, BendStripWork::vertices) : 0;
    if (w != 0) f.call<riding_strip_build_vertices>(w, o);
    game::gfx::DisplayList dl(rdram, holder);
    load_texture_half(dl, texture);
    const int variant = variant_of(f.get(o, GameObject::kind_code));
    if (variant == 0 || variant == 2) {
        dl.put(0x0400699Fu, v);
        dl.call(overlay_base() + Data::kShortFirstList);
        load_texture_half(dl, texture + 0x800);
        dl.put(0x0400289Fu, v + 0x180);
        dl.call(overlay_base() + Data::kSecondHalfList);
    } else if (variant == 1 || variant == 3) {
        dl.put(0x040081FFu, v);
        dl.call(overlay_base() + Data::kLongFirstList);
        dl.put(0x040071BFu, v + 0x1E0);
        dl.call(overlay_base() + Data::kLongSecondList);
        load_texture_half(dl, texture + 0x800);
        dl.put(0x0400289Fu, v + 0x380);
        dl.call(overlay_base() + Data::kSecondHalfList);
    }
    dl.store();
}

// riding_strip_bend_columns(strip, work): column 0 anchored; each further column leans
// one bend step more than the one before it.
GAME_FUNC(0x8045D424, 0x16C, riding_strip_bend_columns) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t c0 = column_at(f, w, 0);
    f.set(c0, BendColumn::pos[1], 0.0f);
    f.set(c0, BendColumn::pos[2], 0.0f);
    f.wr<float>(angle_at(f, w, 0), 0.0f);
    const int variant = variant_of(f.get(o, GameObject::kind_code));
    if (variant >= 0) f.set(c0, BendColumn::pos[0], kVariants[variant].first_x);
    const float b = f.get(w, BendStripWork::phase) * f.get(w, BendStripWork::bend);
    float a = b;
    const int32_t count = f.get(w, BendStripWork::column_count);
    for (int32_t i = 1; i < count; i++) {
        const uint32_t prev = column_at(f, w, i - 1), c = column_at(f, w, i);
        f.wr<float>(angle_at(f, w, i), a);
        f.set(c, BendColumn::pos[0], f.get(prev, BendColumn::pos[0]) + Data::kColumnSpacing * cos_deg(f, a));
        f.set(c, BendColumn::pos[1], f.get(prev, BendColumn::pos[1]) + Data::kColumnSpacing * sin_deg(f, a));
        f.set(c, BendColumn::pos[2], 0.0f);
        a += b;
    }
}

// riding_strip_step_phase(work): the phase moves by its speed within [lowest, 1.0]
// (a bound stops it), and the speed steers to its target.
GAME_FUNC(0x8045D590, 0xC4, riding_strip_step_phase) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    float phase = f.get(w, BendStripWork::phase), speed = f.get(w, BendStripWork::phase_speed);
    f.set(w, BendStripWork::previous_phase, phase);
    phase += speed;
    if (phase < f.get(w, BendStripWork::lowest_phase)) {
        phase = f.get(w, BendStripWork::lowest_phase);
        speed = 0.0f;
    } else if (phase > 1.0f) {
        phase = 1.0f;
        speed = 0.0f;
    }
    f.set(w, BendStripWork::phase, phase);
    const float target = f.get(w, BendStripWork::target_speed), step = f.get(w, BendStripWork::phase_step);
    speed = speed < target ? std::min(speed + step, target) : std::max(speed - step, target);
    f.set(w, BendStripWork::phase_speed, speed);
}

// riding_strip_frame(strip): per frame, the bending and then the phase.
GAME_FUNC(0x8045D654, 0x2C, riding_strip_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<riding_strip_bend_columns>(o, w);
    f.call<riding_strip_step_phase>(w);
}

// riding_strip_set_state(strip, mode, sub-state): the mode and sub-state bytes and
// the table's routine.
GAME_FUNC(0x8045D680, 0x40, riding_strip_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kRoutines + Data::kRoutineRow * mode + 4u * sub));
}

// ---------------------------------------------------------------------------
// Landing, riding and release.

namespace {

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
}
// The y scale of a probe header's box.
float box_scale(const Frame& f, uint32_t header, uint32_t axis) {
    return f.rd<float>(f.get(header, ProbeHeader::scale) + 4u * axis);
}
float facing_scale(const Frame& f, uint32_t strip) {
    return tuning(f, Data::kFacingScale + 4u * (static_cast<uint32_t>(f.get(strip, GameObject::pose)) & 1u));
}

// Half sizes (3 s32) of the player's box and of a column's box.
struct Boxes {
    int32_t player[3], column[3];
};
Boxes boxes_of(const Frame& f, uint32_t strip, uint32_t player) {
    const uint32_t h = probe_header(f, player);
    Boxes b{};
    b.player[0] = static_cast<int32_t>(f.get(player, GameObject::local_scale[0]) * 8.0f);
    b.player[1] = static_cast<int32_t>(static_cast<float>(f.get(h, ProbeHeader::box_half[1])) * box_scale(f, h, 1));
    b.player[2] = static_cast<int32_t>(static_cast<float>(f.get(h, ProbeHeader::box_half[2])) * box_scale(f, h, 2));
    b.column[0] = static_cast<int32_t>(f.get(strip, GameObject::local_scale[0]) * 8.0f);
    b.column[1] = static_cast<int32_t>(f.get(strip, GameObject::local_scale[1]) *
                                       f.get(work_of(f, strip), BendStripWork::half_height));
    b.column[2] = b.player[2];
    return b;
}

// The box test of column i (at its world point) against the player, in
// console scratch for the routine to read; r2 of the test.
uint32_t test_column(const Frame& f, uint32_t strip, uint32_t player, uint32_t pos, int32_t i, const Boxes& b) {
    const uint32_t w = work_of(f, strip), c = column_at(f, w, i);
    ZadoveStackFrame locals(f.ctx, 40);
    const uint32_t point = locals.addr(0), half_c = locals.addr(12), half_p = locals.addr(24);
    f.wr<float>(point,
                f.get(c, BendColumn::pos[0]) * facing_scale(f, strip) * f.get(strip, GameObject::local_scale[0]) +
                    f.rd<float>(pos));
    f.wr<float>(point + 4,
                f.get(c, BendColumn::pos[1]) * f.get(strip, GameObject::local_scale[1]) + f.rd<float>(pos + 4));
    f.wr<float>(point + 8,
                f.get(c, BendColumn::pos[2]) * f.get(strip, GameObject::local_scale[2]) + f.rd<float>(pos + 8));
    for (uint32_t k = 0; k < 3; k++) {
        f.wr<int32_t>(half_c + 4 * k, b.column[k]);
        f.wr<int32_t>(half_p + 4 * k, b.player[k]);
    }
    return U32(f.call<riding_strip_box_sides>(point, half_c, GameObject::world_pos.at(player), half_p,
                                              BendColumn::offset.at(c), BendColumn::reach.at(c)));
}

// The rider placed on his column: across by the test's offset, on top of it
// by the summed half-heights.
void place_rider(const Frame& f, uint32_t strip, uint32_t player, uint32_t c) {
    const uint32_t h = probe_header(f, player);
    f.set(player, GameObject::local_pos[0],
          f.get(c, BendColumn::pos[0]) * facing_scale(f, strip) + f.get(c, BendColumn::offset[0]));
    f.set(player, GameObject::local_pos[1],
          f.get(c, BendColumn::pos[1]) * f.get(strip, GameObject::local_scale[1]) -
              static_cast<float>(f.get(c, BendColumn::reach[1]) - 2) -
              static_cast<float>(f.get(h, ProbeHeader::box_centre[1])) * box_scale(f, h, 1));
    f.set(player, GameObject::local_pos[2],
          f.get(player, GameObject::world_pos[2]) - f.get(strip, GameObject::world_pos[2]));
}

void hold_player(const Frame& f, uint32_t player) {
    const uint32_t pw = work_of(f, player);
    f.set(pw, game::ObjWork::contact_pending, f.get(pw, game::ObjWork::contact_pending) | 0x700u);
}

}  // namespace

// riding_strip_release_rider(work, player, position): the player let go at the point;
// the strip sounds by the column he left unless he is in another mode.
GAME_FUNC(0x8045C6A0, 0xC0, riding_strip_release_rider) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), rider = f.arg_u32(1), pos = f.arg_u32(2);
    f.call<object_detach>(rider);
    for (uint32_t k = 0; k < 3; k++) f.set(rider, GameObject::local_pos[k], f.rd<float>(pos + 4 * k));
    f.call<object_category_lists_unregister>(rider);
    f.set(w, BendStripWork::riding, 0);
    const uint32_t p = U32(f.call<player_find>());
    if (p != 0 && f.get(p, GameObject::mode) != 1) return;
    const int32_t volume = std::clamp(f.get(w, BendStripWork::rider_index) * 4, 0, 127);
    const uint32_t args = U32(
        f.call<sound_args_pan_param>(volume, f.get(rider, GameObject::screen_x), f.get(rider, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kReleaseSound, args);
}

// riding_strip_box_sides(pos A, half A, pos B, half B, out offset, out reach): 0 when
// the boxes miss on an axis, else the side bits of B: 1 right or 2 left of
// A, ORed with 4 below or 8 above.
GAME_FUNC(0x8045C760, 0x144, riding_strip_box_sides) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0), ha = f.arg_u32(1), b = f.arg_u32(2), hb = f.arg_u32(3);
    const uint32_t offset = f.arg_u32(4), reach = f.arg_u32(5);
    int32_t d[3], sum[3];
    for (uint32_t k = 0; k < 3; k++) {
        d[k] = static_cast<int32_t>(f.rd<float>(b + 4 * k) - f.rd<float>(a + 4 * k));
        sum[k] = f.rd<int32_t>(ha + 4 * k) + f.rd<int32_t>(hb + 4 * k);
    }
    f.wr<float>(offset, static_cast<float>(d[0]));
    f.wr<float>(offset + 4, static_cast<float>(d[1]));
    f.wr<int32_t>(reach, sum[0]);
    f.wr<int32_t>(reach + 4, sum[1]);
    for (uint32_t k = 0; k < 3; k++) {
        if (std::abs(d[k]) > sum[k]) return f.ret(0);
    }
    f.ret((d[0] >= 0 ? 1u : 2u) | (d[1] >= 0 ? 4u : 8u));
}

// riding_strip_in_range(v, low, high): r2 = 1 when low <= v <= high.
GAME_FUNC(0x8045C8A4, 0x40, riding_strip_in_range) {
    Frame f(rdram, ctx);
    const float v = f.arg_f(0), low = f.arg_f(1), high = zadove_bits_to_float(f.arg_u32(2));
    f.ret(low <= v && v <= high ? 1 : 0);
}

// riding_strip_landing_speed(-, -, work, column): the phase speed of a landing on the
// column, larger towards the free end.
GAME_FUNC(0x8045C8E4, 0x44, riding_strip_landing_speed) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(2);
    const auto i = static_cast<int32_t>(f.arg_u32(3));
    const float per_column = 1.0f / static_cast<float>(f.get(w, BendStripWork::column_count));
    f.set(w, BendStripWork::phase_speed, static_cast<float>(i) * per_column * tuning(f, Data::kLandingPhaseScale));
}

// riding_strip_land_rider(strip, player, strip position): the player lands on the
// inner column he is nearest above (least height, then least offset) and
// becomes the strip's rider.
GAME_FUNC(0x8045C928, 0x3C4, riding_strip_land_rider) {
    Frame f(rdram, ctx);
    const uint32_t strip = f.arg_u32(0), player = f.arg_u32(1), pos = f.arg_u32(2);
    const uint32_t w = work_of(f, strip);
    const Boxes b = boxes_of(f, strip, player);
    f.set(w, BendStripWork::lowest_phase, 0.0f);
    float best_dy = tuning(f, Data::kBestHeight), best_dx = 0.0f;
    int32_t best = -1;
    const int32_t count = f.get(w, BendStripWork::column_count);
    for (int32_t i = 1; i < count - 1; i++) {
        if ((test_column(f, strip, player, pos, i, b) & 8u) == 0) continue;
        const uint32_t c = column_at(f, w, i);
        const float dy = std::fabs(f.get(c, BendColumn::offset[1])), dx = std::fabs(f.get(c, BendColumn::offset[0]));
        if (dy < best_dy || (best >= 0 && dy == best_dy && dx < best_dx)) {
            best = i;
            best_dy = dy;
            best_dx = dx;
        }
    }
    if (best < 0) return;
    const uint32_t c = column_at(f, w, best);
    f.call<riding_strip_landing_speed>(strip, player, w, static_cast<uint32_t>(best));
    f.set(w, BendStripWork::rider_column, c);
    f.set(w, BendStripWork::rider_index, best);
    f.call<object_child_adopt>(strip, player);
    f.call<object_leave_riders>(player);
    place_rider(f, strip, player, c);
    f.set(w, BendStripWork::hold, 0);
    hold_player(f, player);
    f.set(w, BendStripWork::riding, 1);
}

// riding_strip_carry_rider(strip, rider, strip position): a jump launches him (harder
// from a column springing back up); else he follows his column while he is
// over it and held, and is let go otherwise.
GAME_FUNC(0x8045CCEC, 0x618, riding_strip_carry_rider) {
    Frame f(rdram, ctx);
    const uint32_t strip = f.arg_u32(0), player = f.arg_u32(1), pos = f.arg_u32(2);
    const uint32_t w = work_of(f, strip);
    const int32_t i = f.get(w, BendStripWork::rider_index);
    const uint32_t here = GameObject::world_pos.at(player);
    if (f.get(Data::jump_request) != 0) {
        const float factor = f.rd<float>(overlay_base() + Data::kLaunchFactors + 4u * static_cast<uint32_t>(i));
        const float launch = f.get(w, BendStripWork::phase_speed) < 0.0f && factor != 0.0f
                                 ? factor * tuning(f, Data::kLaunchScale)
                                 : Data::kJumpSpeed;
        f.call<shared_state_request_knock_vertical>(player, zadove_float_to_bits(launch));
        f.call<riding_strip_release_rider>(w, player, here);
        const uint32_t args =
            U32(f.call<sound_args_pan>(f.get(player, GameObject::screen_x), f.get(player, GameObject::screen_y)));
        f.call<sound_request_effect>(Data::kJumpSound, args);
        f.set(game::Rumble::strength[0], uint8_t{50});
        f.set(game::Rumble::hold[0], uint8_t{10});
        f.set(game::Rumble::decay[0], uint8_t{5});
        return;
    }
    const Boxes b = boxes_of(f, strip, player);
    const uint32_t c = f.get(w, BendStripWork::rider_column);
    const uint32_t sides = test_column(f, strip, player, pos, i, b);
    f.set(w, BendStripWork::hold, (sides & 8u) != 0 ? 1 : 0);
    const auto reach = static_cast<float>(f.get(c, BendColumn::reach[0]));
    const bool over =
        f.call<riding_strip_in_range>(f.get(c, BendColumn::offset[0]), -reach, zadove_float_to_bits(reach)) != 0;
    const float vy = f.get(player, GameObject::velocity[1]);
    if (over) {
        place_rider(f, strip, player, c);
        if (f.get(w, BendStripWork::hold) != 0) {
            hold_player(f, player);
            f.set(w, BendStripWork::riding, 1);
            return;
        }
        f.call<shared_state_request_knock_vertical>(player, zadove_float_to_bits(vy));
    } else if (vy < 0.0f) {
        f.call<shared_state_request_knock_vertical>(player, zadove_float_to_bits(vy));
    }
    f.call<riding_strip_release_rider>(w, player, here);
}

// riding_strip_contact(strip, other, contact vector, -): the player's contacts:
// landing from above, riding, and release by a hit or a hold of his own.
GAME_FUNC(0x8045D304, 0x120, riding_strip_contact) {
    Frame f(rdram, ctx);
    const uint32_t strip = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    const uint32_t w = work_of(f, strip);
    if (w == 0) return;  // a code of no variant has no columns to land on
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t pos = locals.addr(0);
    f.call<object_world_position>(pos, strip);
    const uint32_t parent = f.get(other, GameObject::parent);
    if ((f.get(f.get(other, GameObject::probe_set), game::ObjProbeSet::contact) & 0x0F00u) != 0) {
        if (parent == strip) f.call<riding_strip_release_rider>(w, other, pos);
        return;
    }
    const uint32_t h = probe_header(f, other);
    f.wr<float>(pos + 4,
                f.rd<float>(pos + 4) + static_cast<float>(f.get(h, ProbeHeader::box_centre[1])) * box_scale(f, h, 1));
    if (parent == 0) {
        if (f.get(other, GameObject::velocity[1]) > 0.0f) f.call<riding_strip_land_rider>(strip, other, pos);
    } else if (parent == strip) {
        // The player's work byte +0xF4: he is held by something else.
        if (f.get(work_of(f, other), game::ObjWork::camera_flag) != 0)
            f.call<riding_strip_release_rider>(w, other, pos);
        else
            f.call<riding_strip_carry_rider>(strip, other, pos);
    }
}
