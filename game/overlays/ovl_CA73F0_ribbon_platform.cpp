// The ribbon platforms (kinds 0x41CA-0x41CD): a textured band 24 wide
// along the path its head has run, which the player can land on. Still
// until the player first lands, it then runs at 1 a frame along a heading
// of its angle pair, turning 5 degrees a frame; the kinds that run up and
// down carry a standing player along. Its sound row follows the way it runs.
#define GAME_SECTION_ROM 0xCA73F0u
#define GAME_SECTION_RAM 0x80561450u

#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/ribbon_platform.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = RibbonPlatformOverlay;
using W = RibbonPlatformWork;

GAME_OVERLAY_SECTION(RibbonPlatformOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

int32_t wrap(int32_t i) { return ((i % D::kRing) + D::kRing) % D::kRing; }
uint32_t ring_entry(uint32_t w, int32_t i) { return w + W::kRingTable + 8u * static_cast<uint32_t>(wrap(i)); }
uint32_t point(uint32_t w, uint32_t k) { return w + W::kPointTable + 8u * k; }
uint32_t vertex(uint32_t w, uint32_t i) { return w + W::kVertexTable + Vtx::kSize * i; }
void copy_pair(const Frame& f, uint32_t to, uint32_t from) {
    f.wr<uint32_t>(to, f.rd<uint32_t>(from));
    f.wr<uint32_t>(to + 4, f.rd<uint32_t>(from + 4));
}

bool is_level_kind(uint16_t kind) { return kind == D::kLeftKind || kind == D::kRightKind; }

// What the landing routines read of the player, 0 player when it cannot land
// (none, attached, on a floor, not falling, or without its probes).
struct Lander {
    uint32_t player = 0;
    float px = 0, height = 0, foot = 0;
};
Lander lander(const Frame& f) {
    Lander l;
    const uint32_t p = player(f);
    if (p == 0) return l;
    const uint32_t set = f.get(p, GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (header == 0) return l;
    const float s = f.get(f.get(header, ProbeHeader::scale), ProbeScale::y);
    const float top = static_cast<float>(f.get(header, ProbeHeader::box_half[1])) * s;
    const float centre = static_cast<float>(f.get(header, ProbeHeader::box_centre[1])) * s;
    if (f.get(p, GameObject::parent) != 0 || (f.get(set, ObjProbeSet::contact) & D::kFloorBits) != 0 ||
        !(f.get(p, GameObject::velocity[1]) > 0.0f))
        return l;
    l.player = p;
    l.foot = top + centre - D::kFootLift;
    l.px = f.get(p, GameObject::world_pos[0]);
    l.height = centre + f.get(p, GameObject::world_pos[1]) + top;
    return l;
}

// The band's height over x on the stretch from point k-1 to point k.
float line_y(const Frame& f, uint32_t w, uint32_t k, float px) {
    const float x0 = f.rd<float>(point(w, k - 1)), y0 = f.rd<float>(point(w, k - 1) + 4);
    const float x1 = f.rd<float>(point(w, k)), y1 = f.rd<float>(point(w, k) + 4);
    return y0 - (x0 - px) * (y0 - y1) / (x0 - x1);
}
bool in_window(float line, float height) {
    return line - D::kLandingWindow <= height && height <= line + D::kLandingWindow;
}
void stand_on(const Frame& f, const Lander& l, float line) {
    f.set(l.player, GameObject::local_pos[1], line - D::kLandingWindow - l.foot);
    const uint32_t pw = work_of(f, l.player);
    f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | D::kLandedBits);
}

// The landing of the kinds that carry: the stretch under the player on the
// side the platform runs (Up: toward -x of point 0, else +x), the player
// kept where it stands on the platform unless it walks or is off screen.
template <bool Up>
bool carrying_landing(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const Lander l = lander(f);
    if (l.player == 0) return false;
    const float ox = f.get(o, GameObject::world_pos[0]), rel = l.px - ox;
    const float x0 = f.rd<float>(point(w, 0));
    if (Up ? !(l.px < x0) : !(l.px > x0)) return false;
    uint32_t k = 1;
    for (; k < static_cast<uint32_t>(D::kPoints); k++) {
        const float xk = f.rd<float>(point(w, k));
        if (Up ? xk <= l.px : l.px <= xk) break;
    }
    if (k == static_cast<uint32_t>(D::kPoints)) return false;
    const float line = line_y(f, w, k, l.px);
    if (!in_window(line, l.height)) return false;
    if (f.get(w, W::landed_before) == 0) f.set(w, W::rider_x, rel);
    if (f.get(l.player, GameObject::velocity[0]) == 0.0f) {
        const uint32_t v = GameObject::velocity.at(o);
        if (f.call<ribbon_platform_past_side_edge>(l.player, v) != 0 ||
            f.call<ribbon_platform_past_end_edge>(l.player, v) != 0) {
            f.set(w, W::rider_x, rel);
        } else {
            f.set(l.player, GameObject::local_pos[0], f.get(w, W::rider_x) + ox);
        }
    } else {
        f.set(w, W::rider_x, rel);
    }
    stand_on(f, l, line);
    return true;
}

// The heading a turn step toward the target, not past it.
void turn(const Frame& f, uint32_t w) {
    const float h = f.get(w, W::heading), target = f.get(w, W::target_heading);
    if (h == target) return;
    f.set(w, W::heading, h < target ? std::min(h + D::kTurnStep, target) : std::max(h - D::kTurnStep, target));
}

void push_head(const Frame& f, uint32_t o, uint32_t w) {
    const int32_t head = wrap(f.get(w, W::head) - 1);
    f.set(w, W::head, head);
    f.wr<float>(ring_entry(w, head), f.get(o, GameObject::local_pos[0]));
    f.wr<float>(ring_entry(w, head) + 4, f.get(o, GameObject::local_pos[1]));
}

void set_velocity(const Frame& f, uint32_t o, uint32_t w) {
    const float speed = f.get(w, W::speed), h = f.get(w, W::heading);
    f.set(o, GameObject::velocity[0], speed * f.call_f<angle_cosine>(h));
    f.set(o, GameObject::velocity[1], -(speed * f.call_f<angle_sine>(h)));
}

void land(const Frame& f, uint32_t o, uint32_t w) {
    f.set(w, W::landed_before, f.get(w, W::landed));
    f.set(w, W::landed, static_cast<int32_t>(f.call_addr(f.get(w, W::landing_routine), o)));
}
bool landing_edge(const Frame& f, uint32_t w) { return f.get(w, W::landed) != 0 && f.get(w, W::landed_before) == 0; }

}  // namespace

// Entry: the kinds' dispatcher, whatever kind it is asked for.
GAME_FUNC(0x80561450, 0x10, ribbon_platform_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<ribbon_platform_init>());
}

// ribbon_platform_init(object): the init of the kind's pair; another kind is left
// as it is.
GAME_FUNC(0x80561460, 0x60, ribbon_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (is_level_kind(kind)) {
        f.call<ribbon_platform_init_level>(o);
    } else if (kind == D::kUpKind || kind == D::kDownKind) {
        f.call<ribbon_platform_init_sloped>(o);
    }
}

// ribbon_platform_stop_sound(object): the table sound stopped; no column held.
GAME_FUNC(0x805614C0, 0x3C, ribbon_platform_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(f.get(work_of(f, o), W::sound_row),
                                     static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::sound_column))));
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// ribbon_platform_keep_sound(object): the row of the way it runs (a change stops
// the sound of the old one), started in a free column or its pan followed.
GAME_FUNC(0x805614FC, 0x198, ribbon_platform_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    int32_t row = f.get(w, W::sound_row);
    if (is_level_kind(kind)) {
        row = static_cast<int32_t>(D::kLevelRows[f.get(o, GameObject::velocity[0]) < 0.0f ? 0 : 1]);
    } else if (kind == D::kUpKind || kind == D::kDownKind) {
        row = static_cast<int32_t>(D::kSlopeRows[f.get(o, GameObject::velocity[1]) < 0.0f ? 0 : 1]);
    }
    if (row != f.get(w, W::sound_row)) {
        f.call<ribbon_platform_stop_sound>(o);
        f.set(w, W::sound_row, row);
    }
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(static_cast<uint32_t>(row), pan)));
    } else {
        f.call<sound_request_table_update>(static_cast<uint32_t>(row), static_cast<uint32_t>(int32_t{column}), pan);
    }
}

// ribbon_platform_remove(object): the sound stopped, then the default release.
GAME_FUNC(0x80561694, 0x28, ribbon_platform_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ribbon_platform_stop_sound>(o);
    f.call<object_release_hook_default>(o);
}

// ribbon_platform_init_level(object): init; without work the object goes.
GAME_FUNC(0x805616BC, 0xA4, ribbon_platform_init_level) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<ribbon_platform_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<ribbon_platform_set_up>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, 0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<ribbon_platform_set_state>(o, 1u, 2u, 0u);
    f.set(gfx, ObjGfx::draw_b, address_of<ribbon_platform_draw>());
    f.set(o, GameObject::removal_routine, address_of<ribbon_platform_remove>());
    f.set(o, GameObject::sound_column, D::kNoColumn);
}
GAME_FUNC_SAME(0x80561760, 0xA4, ribbon_platform_init_sloped, ribbon_platform_init_level);

// ribbon_platform_work_alloc(object): r2 = 1 when the work record was had.
GAME_FUNC(0x80561804, 0x38, ribbon_platform_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), W::kSize) != 0 ? 1 : 0);
}

// ribbon_platform_set_up(object): the kind's values, the heading, the path laid out
// straight behind the head and the band's points on it.
GAME_FUNC(0x8056183C, 0x308, ribbon_platform_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.set(w, W::landed_before, 0);
    f.set(w, W::landed, 0);
    f.set(w, W::head, 0);
    f.set(w, W::speed, 0.0f);
    struct Kind {
        uint16_t kind;
        int32_t target;
        uint16_t variant;
        bool first_high;
        uint32_t angles;
        uint32_t landing;
        uint32_t row;
    };
    const Kind kinds[] = {
        {D::kLeftKind, 0, 0, false, D::kLevelAngles, address_of<ribbon_platform_land_level>(), D::kLevelRows[0]},
        {D::kRightKind, 1, 1, true, D::kLevelAngles, address_of<ribbon_platform_land_level>(), D::kLevelRows[0]},
        {D::kUpKind, 0, 1, true, D::kUpAngles, address_of<ribbon_platform_land_up>(), D::kSlopeRows[0]},
        {D::kDownKind, 0, 0, false, D::kDownAngles, address_of<ribbon_platform_land_down>(), D::kSlopeRows[0]},
    };
    const uint16_t kind = f.get(o, GameObject::kind_code);
    for (const Kind& k : kinds) {
        if (k.kind != kind) continue;
        const auto high = static_cast<uint16_t>(static_cast<uint32_t>(f.call<object_kind_value>(o, 1u)) << 6);
        f.set(w, W::target_index, k.target);
        f.set(w, W::variant, k.variant);
        f.set(w, W::first_t, k.first_high ? high : uint16_t{0});
        f.set(w, W::second_t, k.first_high ? uint16_t{0} : high);
        f.set(w, W::angles, data(k.angles));
        f.set(w, W::landing_routine, k.landing);
        f.set(w, W::sound_row, static_cast<int32_t>(k.row));
    }
    const uint32_t angles = f.get(w, W::angles);
    const float h = angles != 0 ? f.rd<float>(angles + 4u * static_cast<uint32_t>(f.get(w, W::target_index))) : 0.0f;
    f.set(w, W::heading, h);
    f.set(w, W::target_heading, h);
    const float c = f.call_f<angle_cosine>(h), s = f.call_f<angle_sine>(h);
    for (int32_t i = 0; i < D::kRing; i++) {
        f.wr<float>(ring_entry(w, i), x - static_cast<float>(i) * c);
        f.wr<float>(ring_entry(w, i) + 4, y + static_cast<float>(i) * s);
    }
    for (uint32_t k = 0; k < static_cast<uint32_t>(D::kPoints); k++)
        copy_pair(f, point(w, k), ring_entry(w, D::kSpacing * static_cast<int32_t>(k)));
}

// ribbon_platform_build_band(object): ten cross-sections along the path from the
// head, two vertices each, 12 to either side; sections 1-8 are the band's
// points and the last is the entry the head takes next.
GAME_FUNC(0x80561B44, 0x488, ribbon_platform_build_band) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t head = f.get(w, W::head);
    const float ox = f.get(o, GameObject::local_pos[0]), oy = f.get(o, GameObject::local_pos[1]);
    const auto tw = static_cast<int32_t>(f.call<object_kind_value>(o, 0u));
    copy_pair(f, point(w, 0), ring_entry(w, head));
    float px = f.rd<float>(point(w, 0)), py = f.rd<float>(point(w, 0) + 4);
    for (uint32_t k = 0; k < static_cast<uint32_t>(D::kSections); k++) {
        float x = px, y = py, d = f.get(w, W::heading);
        if (k > 0) {
            const int32_t at = k < 9 ? head + D::kSpacing * static_cast<int32_t>(k) : head + D::kRing - 1;
            x = f.rd<float>(ring_entry(w, at));
            y = f.rd<float>(ring_entry(w, at) + 4);
            if (k < 9) {
                f.wr<float>(point(w, k), x);
                f.wr<float>(point(w, k) + 4, y);
            }
            // Across the path toward the head, as the head's section lies
            // across its heading, so that no quad is drawn twisted.
            d = -f.call_f<vector_angle_degrees>(px - x, py - y);
        }
        const float across_x = -D::kHalfWidth * f.call_f<angle_sine>(d);
        const float across_y = D::kHalfWidth * f.call_f<angle_cosine>(d);
        const float rx = x - ox, ry = -(y - oy);
        const auto s = static_cast<int16_t>(k < 9 ? D::kSectionTexels * k * 64 : static_cast<uint32_t>(tw) * 64);
        const uint32_t a = vertex(w, 2 * k), b = vertex(w, 2 * k + 1);
        f.set(a, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(rx + across_x)));
        f.set(a, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(ry + across_y)));
        f.set(b, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(rx - across_x)));
        f.set(b, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(ry - across_y)));
        for (const uint32_t v : {a, b}) {
            f.set(v, Vtx::z, int16_t{0});
            f.set(v, Vtx::flag, uint16_t{0});
            f.set(v, Vtx::s, s);
            f.set(v, Vtx::rgba, 0xFFFFFFFFu);
        }
        f.set(a, Vtx::t, static_cast<int16_t>(f.get(w, W::first_t)));
        f.set(b, Vtx::t, static_cast<int16_t>(f.get(w, W::second_t)));
        px = x;
        py = y;
    }
}

// ribbon_platform_draw(draw context, object): the band: its head stretch from the
// texture's first part, the rest from the part after it, repeated along.
GAME_FUNC(0x80561FCC, 0xBA8, ribbon_platform_draw) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    const uint32_t tw = U32(f.call<object_kind_value>(o, 0u)), th = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t texture = f.get(desc, ObjKindDesc::images) + (tw & 0xFF) * f.get(o, GameObject::texture_frame) * th;
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, f.get(desc, ObjKindDesc::image_data));
    f.call<ribbon_platform_build_band>(o);
    gfx::DisplayList l(rdram, holder);
    l.put(gbi::vtx(2 * D::kSections, 0, w + W::kVertexTable));
    const uint32_t words = std::max(tw / 8, 1u);
    const uint32_t load =
        0x07000000u | std::min((tw * th + 1) / 2 - 1, 0x7FFu) << 12 | ((0x7FF + words) / words & 0xFFF);
    const struct {
        uint32_t first, last, image, wrap;
    } groups[2] = {{0, 1, texture, 0}, {1, D::kPoints, texture + D::kSecondTexture, 0x50}};
    for (const auto& g : groups) {
        l.put(gbi::kSetTImg | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), g.image);
        l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), 0x07000000u | g.wrap);
        l.load_sync();
        l.put(gbi::kLoadBlock, load);
        l.pipe_sync();
        l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz8b) | ((tw + 7) >> 3) << 9, g.wrap);
        l.put(gbi::kSetTileSize, ((tw * 4 - 4) & 0xFFF) << 12 | ((th * 4 - 4) & 0xFFF));
        for (uint32_t k = g.first; k < g.last; k++) {
            l.put(gbi::tri1(2 * k, 2 * k + 1, 2 * k + 2));
            l.put(gbi::tri1(2 * k + 1, 2 * k + 3, 2 * k + 2));
        }
    }
    f.set(context, GfxBuffer::cursor, l.here());
}

// ribbon_platform_past_side_edge(player, velocity pair): r2 = 1 when the player's
// box lies past the screen's edge on the side the x velocity runs to.
GAME_FUNC(0x80562B74, 0x50, ribbon_platform_past_side_edge) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), v = f.arg_u32(1);
    const uint32_t at = GameObject::world_pos.at(p), size = GameObject::width.at(p);
    f.ret(f.rd<float>(v) < 0.0f ? f.call<view_left_edge_past>(at, size, p) : f.call<view_right_edge_past>(at, size, p));
}

// ribbon_platform_past_end_edge(player, velocity pair): the same by the y velocity.
GAME_FUNC(0x80562BC4, 0x50, ribbon_platform_past_end_edge) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), v = f.arg_u32(1);
    const uint32_t at = GameObject::world_pos.at(p), size = GameObject::width.at(p);
    f.ret(f.rd<float>(v + 4) < 0.0f ? f.call<view_top_edge_past>(at, size, p)
                                    : f.call<view_bottom_edge_past>(at, size, p));
}

// ribbon_platform_land_level(platform): r2 = 1 when the falling player comes down
// on the band within 10 of it, and is stood on it.
GAME_FUNC(0x80562C14, 0x270, ribbon_platform_land_level) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const Lander l = lander(f);
    for (uint32_t k = 1; l.player != 0 && k < static_cast<uint32_t>(D::kPoints); k++) {
        const float x0 = f.rd<float>(point(w, k - 1)), x1 = f.rd<float>(point(w, k));
        const bool over = x1 <= x0 ? (x1 <= l.px && l.px < x0) : (x0 <= l.px && l.px < x1);
        if (!over) continue;
        const float line = line_y(f, w, k, l.px);
        if (!in_window(line, l.height)) continue;
        stand_on(f, l, line);
        return f.ret(1);
    }
    f.ret(0);
}

GAME_FUNC(0x80562E84, 0x27C, ribbon_platform_land_up) {
    Frame f(rdram, ctx);
    f.ret(carrying_landing<true>(f) ? 1 : 0);
}
GAME_FUNC(0x80563100, 0x27C, ribbon_platform_land_down) {
    Frame f(rdram, ctx);
    f.ret(carrying_landing<false>(f) ? 1 : 0);
}

// ribbon_platform_state_shuttle(platform): running; each new landing after the
// first turns it to the other angle of its pair.
GAME_FUNC(0x8056337C, 0x1C0, ribbon_platform_state_shuttle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, W::speed) != 0.0f) f.call<ribbon_platform_keep_sound>(o);
    land(f, o, w);
    if (f.get(w, W::speed) != 0.0f) push_head(f, o, w);
    turn(f, w);
    if (landing_edge(f, w)) {
        if (f.get(w, W::speed) == 0.0f) {
            f.set(w, W::speed, D::kSpeed);
        } else {
            const int32_t target = f.get(w, W::target_index) ^ 1;
            f.set(w, W::target_index, target);
            f.set(w, W::target_heading, f.rd<float>(f.get(w, W::angles) + 4u * static_cast<uint32_t>(target)));
        }
    }
    set_velocity(f, o, w);
}

// ribbon_platform_state_run(platform): running on its first heading once landed on.
GAME_FUNC(0x8056353C, 0x194, ribbon_platform_state_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    land(f, o, w);
    if (f.get(w, W::speed) != 0.0f) {
        f.call<ribbon_platform_keep_sound>(o);
        push_head(f, o, w);
    }
    turn(f, w);
    if (landing_edge(f, w) && f.get(w, W::speed) == 0.0f) f.set(w, W::speed, D::kSpeed);
    set_velocity(f, o, w);
}

// ribbon_platform_set_state(object, mode, sub-state).
GAME_FUNC(0x805636D0, 0x48, ribbon_platform_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kStateRoutines), D::kStateRow);
}
