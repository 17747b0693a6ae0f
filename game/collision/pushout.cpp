// Pixel push-outs: count the solid pixels of the tile shapes from a probe
// point along one axis, walking on into the next tiles while they stay
// solid, and give the distance to the first empty pixel. Also the tile
// angle call that the layered downward push-out uses.
#include "game/function.h"
#include "collision/probe_access.h"

using namespace game;
using namespace game::collision;

namespace game::collision {
namespace {

constexpr int32_t kMaxDepth = 17;  // at most 16 tiles beyond the first
constexpr int32_t kDeepRun = 8;    // longer runs give the fixed value
constexpr int32_t kTileSize = 16;

using Vertical = ProbeWalk::Vertical;
using Horizontal = ProbeWalk::Horizontal;

// Bitmap row of a code's shape. Codes without a shape (0, 0xFFFF, low byte
// 0x80 or more) have no shape-table entry and count as empty.
uint32_t shape_row(uint8_t* rdram, uint32_t code, int32_t row) {
    if (no_tile(code) || (code & 0xFF) >= 0x80) return 0;
    return shape_bitmap_row(rdram, code & 0xFF, static_cast<uint32_t>(row));
}
uint32_t shape(uint32_t code) { return code & 0x3F; }
bool solid_at(uint8_t* rdram, uint32_t code, int32_t xi, int32_t yi) {
    return ((shape_row(rdram, code, yi & 15) << (xi & 15)) & 0x8000) != 0;
}

uint16_t lookup(uint8_t* rdram, zadove_context* ctx, float x, float y, uint32_t o, uint32_t scratch) {
    return static_cast<uint16_t>(game::call<tile_map_read_filtered>(rdram, ctx, x, y, 0, o, scratch));
}

// The probe point of probe i at a probing position.
struct Point {
    float x, y;
    int32_t xi, yi;
};
Point probe_point(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t i, uint32_t pos) {
    const uint32_t ps = probe_set_of(rdram, o);
    Point p;
    p.x = game::call_f<probe_world_x>(rdram, ctx, ps, i, o, rd<uint32_t>(rdram, WorldPosition::x.at(pos)));
    p.y = WorldPosition::y.get(rdram, pos) +
          rd<float>(rdram, probe_value_at(rdram, header_of(rdram, ps), ProbeHeader::y_offsets, i));
    p.xi = static_cast<int32_t>(p.x);
    p.yi = static_cast<int32_t>(p.y);
    return p;
}

// Counters: (object, probe index, walk, depth) -> solid pixels.
template <auto Counter>
int16_t count(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t i, uint32_t w, int32_t depth) {
    return static_cast<int16_t>(game::call<Counter>(rdram, ctx, o, i, w, depth));
}

// ---- counters ----

enum class NextTile { Any, KindBit0NotShape4, KindBit0NotShape3, KindBit1 };

bool accepted(uint32_t code, NextTile rule) {
    const uint8_t kind = kind_byte(code);
    switch (rule) {
        case NextTile::Any:
            return true;
        case NextTile::KindBit0NotShape4:
            return (kind & TileCode::kSolidUp) && shape(code) != 4;
        case NextTile::KindBit0NotShape3:
            return (kind & TileCode::kSolidUp) && shape(code) != 3;
        case NextTile::KindBit1:
            return (kind & TileCode::kSolidDown) != 0;
    }
    return false;
}

struct CounterRule {
    int32_t dir;          // +1 toward larger y or x, -1 toward smaller
    bool kind_per_pixel;  // upward: kind bit 0 before every pixel
    NextTile next;        // the tiles the walk goes on into
};

bool horizontal_pixel(uint32_t row_bits, int32_t dir, int32_t index) {
    return dir > 0 ? ((row_bits << index) & 0x8000) != 0 : ((row_bits >> index) & 1) != 0;
}

// A walk along one axis as its walk record holds it: the coordinate that
// steps a tile at a time, the pixels left to the tile's edge, the test of
// the k-th of them, and where the walk of the next tile starts; and the
// probe's and the object's coordinates on the axis, which the drivers' results
// are measured by.
struct VerticalAxis {
    static constexpr Field<float> along = ProbeWalk::y;
    static constexpr Field<float> position = WorldPosition::y, object_position = GameObject::world_pos[1];
    static float fraction(const Point& p) { return p.y - static_cast<float>(p.yi); }
    uint32_t mask;
    int32_t left, start;

    VerticalAxis(const Frame& f, uint32_t w)
        : mask(f.get(w, Vertical::mask)), left(f.get(w, Vertical::rows_left)), start(f.get(w, Vertical::row)) {}
    bool solid(uint8_t* rdram, uint32_t code, int32_t dir, int32_t k) const {
        return (shape_row(rdram, code, start + dir * k) & mask) != 0;
    }
    void enter(const Frame& f, uint32_t w, uint32_t, int32_t dir) {
        start = dir > 0 ? 0 : 15;
        f.set(w, Vertical::row, start);
        f.set(w, Vertical::rows_left, 16);
    }
};
struct HorizontalAxis {
    static constexpr Field<float> along = ProbeWalk::x;
    static constexpr Field<float> position = WorldPosition::x, object_position = GameObject::world_pos[0];
    static float fraction(const Point& p) { return p.x - static_cast<float>(p.xi); }
    uint32_t row_bits;
    int32_t left, start;

    HorizontalAxis(const Frame& f, uint32_t w)
        : row_bits(f.get(w, Horizontal::row_bits)),
          left(f.get(w, Horizontal::columns_left)),
          start(f.get(w, Horizontal::bit_index)) {}
    bool solid(uint8_t*, uint32_t, int32_t dir, int32_t k) const { return horizontal_pixel(row_bits, dir, start + k); }
    void enter(const Frame& f, uint32_t w, uint32_t code, int32_t) {
        row_bits = shape_row(f.rdram, code, f.get(w, Horizontal::row));
        start = 0;
        f.set(w, Horizontal::row_bits, row_bits);
        f.set(w, Horizontal::bit_index, 0);
        f.set(w, Horizontal::columns_left, 16);
    }
};

// How far a counter got in its tile: the solid pixels counted, whether the
// walk goes on into the next tile (whose code is then the walk's and the
// probe entry's), and the next tile's code as the map gave it.
struct Reach {
    int32_t k = 0;
    bool on = false;
    uint32_t raw = 0;
};

template <class Axis>
Reach reach_next(const Frame& f, uint32_t o, uint32_t i, uint32_t w, int32_t depth, const CounterRule& rule) {
    uint8_t* rdram = f.rdram;
    uint32_t code = f.get(w, ProbeWalk::code);
    Axis axis(f, w);
    Reach r;
    if (axis.left >= 1) {
        if (!axis.solid(rdram, code, rule.dir, 0)) return r;
        for (;;) {
            if (rule.kind_per_pixel && !(kind_byte(code) & TileCode::kSolidUp)) return r;
            r.k++;
            if (r.k >= axis.left) break;
            if (!axis.solid(rdram, code, rule.dir, r.k)) return r;
        }
    }
    if (depth >= kMaxDepth) return r;

    f.set(w, Axis::along, f.get(w, Axis::along) + static_cast<float>(rule.dir * kTileSize));
    r.raw = lookup(rdram, f.ctx, f.get(w, ProbeWalk::x), f.get(w, ProbeWalk::y), o, f.get(w, ProbeWalk::scratch));
    code = layer_code(r.raw);
    f.set(w, ProbeWalk::code, code);
    if (no_tile(code) || is_slope(code) || !accepted(code, rule.next)) return r;
    axis.enter(f, w, code, rule.dir);
    if (!axis.solid(rdram, code, rule.dir, 0)) return r;
    f.set(entry_of(rdram, o, i), ProbeEntry::code, code);
    r.on = true;
    return r;
}

// (object, probe index, walk, depth) -> r2 = the solid pixels from the
// walk's point on, through the tiles the rule lets the walk enter.
template <class Axis, auto Self>
void counter(uint8_t* rdram, zadove_context* ctx, const CounterRule& rule) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), w = f.arg_u32(2);
    const int32_t depth = f.arg_s32(3);
    const Reach r = reach_next<Axis>(f, o, i, w, depth, rule);
    f.ret(static_cast<int16_t>(r.on ? r.k + count<Self>(rdram, ctx, o, i, w, depth + 1) : r.k));
}

// What a driver gives for a walk of k solid pixels from the probe point p:
// for a run longer than kDeepRun the fixed value less the probe's offset
// from the object, the probe keeping its code; else the pixels less the
// point's fraction, to be applied.
template <class Axis>
void give_push_out(const Frame& f, uint32_t o, uint32_t e, uint32_t pos, uint32_t code, const Point& p, int16_t k,
                   int32_t dir, Global<float> deep_value) {
    if (k > kDeepRun) {
        f.set(e, ProbeEntry::code, code);
        return f.ret_f(f.get(deep_value) - (f.get(pos, Axis::position) - f.get(o, Axis::object_position)));
    }
    f.set(e, ProbeEntry::valid, 1);
    f.ret_f(static_cast<float>(dir * k) - Axis::fraction(p));
}

// ---- vertical walks ----

void fill_vertical_walk(uint8_t* rdram, uint32_t w, uint32_t code, const Point& p, int32_t rows_left,
                        uint32_t scratch) {
    ProbeWalk::code.set(rdram, w, code);
    Vertical::mask.set(rdram, w, 0x8000u >> (p.xi & 15));
    Vertical::rows_left.set(rdram, w, rows_left);
    ProbeWalk::x.set(rdram, w, p.x);
    ProbeWalk::y.set(rdram, w, p.y);
    Vertical::row.set(rdram, w, p.yi & 15);
    ProbeWalk::scratch.set(rdram, w, scratch);
}

struct VerticalDriver {
    int32_t dir;
    bool entry_kind_bit0;
    Global<float> deep_value;  // the push-out of a run longer than kDeepRun
};

template <auto Counter>
void vertical_driver(uint8_t* rdram, zadove_context* ctx, const VerticalDriver& d) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), pos = f.arg_u32(2);
    const Point p = probe_point(rdram, ctx, o, i, pos);
    const uint32_t e = entry_of(rdram, o, i);
    const uint32_t code = f.get(e, ProbeEntry::code);
    f.ret_f(0.0f);
    if (!solid_at(rdram, code, p.xi, p.yi)) return;
    if (d.entry_kind_bit0 && !(kind_byte(code) & TileCode::kSolidUp)) return;
    ZadoveStackFrame frame(ctx, ProbeWalk::kSize);
    const int32_t row = p.yi & 15;
    fill_vertical_walk(rdram, frame.addr(), code, p, d.dir > 0 ? 16 - row : row + 1, ProbeEntry::scratch.at(e));
    const int16_t k = count<Counter>(rdram, ctx, o, i, frame.addr(), 1);
    give_push_out<VerticalAxis>(f, o, e, pos, code, p, k, d.dir, d.deep_value);
}

// ---- horizontal walks ----

struct HorizontalDriver {
    int32_t dir;
    NextTile entry_test;  // Any: no test at the probe point
    bool valid_when_solid;
    Global<float> deep_value;
};

template <auto Counter>
void horizontal_driver(uint8_t* rdram, zadove_context* ctx, const HorizontalDriver& d) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), pos = f.arg_u32(2);
    const Point p = probe_point(rdram, ctx, o, i, pos);
    const uint32_t e = entry_of(rdram, o, i);
    const uint32_t code = f.get(e, ProbeEntry::code);
    f.ret_f(0.0f);
    if (!accepted(code, d.entry_test)) return;
    const int32_t col = p.xi & 15;
    const int32_t index = d.dir > 0 ? col : 15 - col;
    const uint32_t row_bits = shape_row(rdram, code, p.yi & 15);
    if (!horizontal_pixel(row_bits, d.dir, index)) return;
    if (d.valid_when_solid) f.set(e, ProbeEntry::valid, 1);

    ZadoveStackFrame frame(ctx, ProbeWalk::kSize);
    const uint32_t w = frame.addr();
    f.set(w, ProbeWalk::code, code);
    f.set(w, Horizontal::row_bits, row_bits);
    f.set(w, Horizontal::row, p.yi & 15);
    f.set(w, Horizontal::columns_left, d.dir > 0 ? 16 - col : col + 1);
    f.set(w, ProbeWalk::x, p.x);
    f.set(w, ProbeWalk::y, p.y);
    f.set(w, Horizontal::bit_index, index);
    f.set(w, ProbeWalk::scratch, ProbeEntry::scratch.at(e));
    const int16_t k = count<Counter>(rdram, ctx, o, i, w, 1);
    give_push_out<HorizontalAxis>(f, o, e, pos, code, p, k, d.dir, d.deep_value);
}

// ---- edge tests ----

struct EdgeTest {
    uint32_t open_shape;
    Global<float> low, high;  // the shifts that count as touching the edge at once
    float result;
};

void edge_test(uint8_t* rdram, zadove_context* ctx, const EdgeTest& t) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), pos = f.arg_u32(3);
    const float q = f.arg_word_f(2);
    const uint32_t e = entry_of(rdram, o, i);
    const uint32_t code = f.get(e, ProbeEntry::code);
    f.ret_f(0.0f);
    if (!(kind_byte(code) & TileCode::kSolidUp) || shape(code) == t.open_shape) return;
    const Point p = probe_point(rdram, ctx, o, i, pos);
    if (!solid_at(rdram, code, p.xi, p.yi)) return f.ret_f(0.0f);
    f.set(e, ProbeEntry::valid, 1);
    if (f.get(t.low) <= q && q <= f.get(t.high)) return f.ret_f(t.result);
    const float x2 = p.x - q;
    const uint32_t code2 = lookup(rdram, ctx, x2, p.y, o, ProbeEntry::scratch.at(e));
    const bool usable =
        !no_tile(code2) && !is_slope(code2) && (kind_byte(code2) & TileCode::kSolidUp) && shape(code2) != t.open_shape;
    f.ret_f(usable && solid_at(rdram, code2, static_cast<int32_t>(x2), p.yi) ? t.result : 0.0f);
}

// ---- wrappers ----

// (object, i, f32 bias bits or the entry, position): the driver's push-out
// stored in the probe's entry, with the bias added where there is one.
enum class Axis { Vertical, Horizontal };

template <auto Driver>
void wrapper(uint8_t* rdram, zadove_context* ctx, Axis axis, bool with_base) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), pos = f.arg_u32(3);
    const uint32_t e = with_base ? entry_of(rdram, o, i) : f.arg_u32(2);
    const float base = with_base ? f.arg_word_f(2) : 0.0f;
    const Field<float> along = axis == Axis::Vertical ? ProbeEntry::push_y : ProbeEntry::push_x;
    const Field<float> across = axis == Axis::Vertical ? ProbeEntry::push_x : ProbeEntry::push_y;
    if (axis == Axis::Vertical) f.set(e, across, 0.0f);
    const float v = f.call_f<Driver>(o, i, pos);
    f.set(e, along, with_base ? base + v : v);
    if (axis == Axis::Horizontal) f.set(e, across, 0.0f);
}

template <auto Test>
void edge_wrapper(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), q = f.arg_u32(2), pos = f.arg_u32(3);
    const uint32_t e = entry_of(rdram, o, i);
    ctx->f12.fl = zadove_bits_to_float(q);
    const float x = f.call_f<Test>(o, i, q, pos);
    f.set(e, ProbeEntry::push_x, x);
    f.set(e, ProbeEntry::push_y, 0.0f);
}

}  // namespace
}  // namespace game::collision

// Counters: (object, probe index, walk, depth) -> r2 = solid pixels.
GAME_FUNC(0x8004AD9C, 0x1F0, pixels_count_up) {
    counter<VerticalAxis, pixels_count_up>(rdram, ctx, {+1, true, NextTile::Any});
}
GAME_FUNC(0x8004B79C, 0x278, pixels_count_down) {
    counter<VerticalAxis, pixels_count_down>(rdram, ctx, {-1, false, NextTile::KindBit1});
}
GAME_FUNC(0x8004BBD4, 0x1D0, pixels_count_right) {
    counter<HorizontalAxis, pixels_count_right>(rdram, ctx, {+1, false, NextTile::KindBit0NotShape4});
}
GAME_FUNC(0x8004BF6C, 0x1D0, pixels_count_left) {
    counter<HorizontalAxis, pixels_count_left>(rdram, ctx, {-1, false, NextTile::KindBit0NotShape3});
}
GAME_FUNC(0x8004C318, 0x1B8, pixels_count_right_any) {
    counter<HorizontalAxis, pixels_count_right_any>(rdram, ctx, {+1, false, NextTile::Any});
}
GAME_FUNC(0x8004C67C, 0x1B8, pixels_count_left_any) {
    counter<HorizontalAxis, pixels_count_left_any>(rdram, ctx, {-1, false, NextTile::Any});
}

// Drivers: (object, probe index, probing position) -> f0 = push-out.
GAME_FUNC(0x8004AF8C, 0x1C8, pushout_up) {
    vertical_driver<pixels_count_up>(rdram, ctx, {+1, true, ProbeData::deep_up});
}
GAME_FUNC(0x8004BA14, 0x1C0, pushout_down) {
    vertical_driver<pixels_count_down>(rdram, ctx, {-1, false, ProbeData::deep_down});
}
GAME_FUNC(0x8004BDA4, 0x1C8, pushout_right) {
    horizontal_driver<pixels_count_right>(rdram, ctx, {+1, NextTile::KindBit0NotShape4, false, ProbeData::deep_right});
}
GAME_FUNC(0x8004C13C, 0x1DC, pushout_left) {
    horizontal_driver<pixels_count_left>(rdram, ctx, {-1, NextTile::KindBit0NotShape3, false, ProbeData::deep_left});
}
GAME_FUNC(0x8004C4D0, 0x1AC, pushout_right_any) {
    horizontal_driver<pixels_count_right_any>(rdram, ctx, {+1, NextTile::Any, true, ProbeData::deep_right_any});
}
GAME_FUNC(0x8004C834, 0x1C0, pushout_left_any) {
    horizontal_driver<pixels_count_left_any>(rdram, ctx, {-1, NextTile::Any, true, ProbeData::deep_left_any});
}

// Edge tests: (object, probe index, f32 shift, position) -> f0 = 1.0 / -1.0 / 0.0.
GAME_FUNC(0x8004C9F4, 0x234, edge_test_right) {
    edge_test(rdram, ctx, {4, ProbeData::edge_right_low, ProbeData::edge_right_high, 1.0f});
}
GAME_FUNC(0x8004CC28, 0x240, edge_test_left) {
    edge_test(rdram, ctx, {3, ProbeData::edge_left_low, ProbeData::edge_left_high, -1.0f});
}

// probe_entry_push_up_biased: wrappers storing a result in a probe entry.
GAME_FUNC(0x8004CE68, 0x5C, probe_entry_push_up_biased) { wrapper<pushout_up>(rdram, ctx, Axis::Vertical, true); }
GAME_FUNC(0x8004CEC4, 0x34, probe_entry_push_up) { wrapper<pushout_up>(rdram, ctx, Axis::Vertical, false); }
GAME_FUNC(0x8004CEF8, 0x5C, probe_entry_push_layered_biased) {
    wrapper<pushout_down_layered>(rdram, ctx, Axis::Vertical, true);
}
GAME_FUNC(0x8004CF54, 0x34, probe_entry_push_down) { wrapper<pushout_down>(rdram, ctx, Axis::Vertical, false); }
GAME_FUNC(0x8004CF88, 0x5C, probe_entry_push_right_biased) {
    wrapper<pushout_right>(rdram, ctx, Axis::Horizontal, true);
}
GAME_FUNC(0x8004D06C, 0x5C, probe_entry_push_left_biased) { wrapper<pushout_left>(rdram, ctx, Axis::Horizontal, true); }
GAME_FUNC(0x8004D038, 0x34, probe_entry_push_right_any) {
    wrapper<pushout_right_any>(rdram, ctx, Axis::Horizontal, false);
}
GAME_FUNC(0x8004D11C, 0x34, probe_entry_push_left_any) {
    wrapper<pushout_left_any>(rdram, ctx, Axis::Horizontal, false);
}
GAME_FUNC(0x8004CFE4, 0x54, probe_entry_edge_right) { edge_wrapper<edge_test_right>(rdram, ctx); }
GAME_FUNC(0x8004D0C8, 0x54, probe_entry_edge_left) { edge_wrapper<edge_test_left>(rdram, ctx); }

// ---- layered downward push-out ----

// pixels_count_down_layered(object, i, walk, depth): downward count whose depth depends
// on the kind bits of the stacked tiles.
GAME_FUNC(0x8004B154, 0x2A4, pixels_count_down_layered) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), w = f.arg_u32(2);
    const int32_t depth = f.arg_s32(3);
    auto done = [&](int32_t k) { f.ret(static_cast<int16_t>(k)); };
    const uint32_t here = f.get(w, ProbeWalk::code);
    const Reach next = reach_next<VerticalAxis>(f, o, i, w, depth, {-1, false, NextTile::KindBit1});
    if (!next.on) return done(next.k);
    const int32_t k = next.k;
    const uint32_t raw = next.raw;
    const uint32_t e = entry_of(rdram, o, i);
    const int16_t total = static_cast<int16_t>(k + count<pixels_count_down_layered>(rdram, ctx, o, i, w, depth + 1));

    const uint8_t h = kind_byte(here), r = kind_byte(raw);
    if (h & TileCode::kSolidDown) {
        if ((r & TileCode::kSolidUp) && total > 18) {
            f.set(w, ProbeWalk::code, here);
            f.set(e, ProbeEntry::code, here);
            return done(k);
        }
        return done(total);
    }
    if (!(h & TileCode::kSolidUp) && (h & 4) && total > 18) {
        f.set(e, ProbeEntry::code, 0);
        return done(0);
    }
    done(total);
}

// pushout_down_layered(object, i, position): downward push-out (0.0 or negative),
// limited by the tile's slope when falling onto a tile solid only from below.
GAME_FUNC(0x8004B3F8, 0x3A4, pushout_down_layered) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), pos = f.arg_u32(2);
    const Point p = probe_point(rdram, ctx, o, i, pos);
    const uint32_t e = entry_of(rdram, o, i);
    const uint32_t saved = f.get(e, ProbeEntry::code);
    f.ret_f(0.0f);
    if (!solid_at(rdram, saved, p.xi, p.yi)) return;
    ZadoveStackFrame frame(ctx, ProbeWalk::kSize);
    const uint32_t w = frame.addr();
    fill_vertical_walk(rdram, w, saved, p, (p.yi & 15) + 1, ProbeEntry::scratch.at(e));
    const int16_t k = count<pixels_count_down_layered>(rdram, ctx, o, i, w, 1);
    const int16_t d = static_cast<int16_t>(-k);
    const float frac = p.y - static_cast<float>(p.yi);
    const float base = static_cast<float>(d) - frac;
    f.ret_f(0.0f);
    if (d == 0) return;
    const uint32_t walked = f.get(w, ProbeWalk::code);
    const uint8_t kind = kind_byte(walked);
    constexpr uint8_t kEitherWay = TileCode::kSolidUp | TileCode::kSolidDown;
    if ((kind & TileCode::kSolidUp) || !(kind & kEitherWay)) {
        f.set(e, ProbeEntry::valid, 1);
        if (k > kDeepRun) {
            f.set(e, ProbeEntry::code, saved);
            f.ret_f(-1.0f - frac);
        } else {
            f.ret_f(base);
        }
        return;
    }
    const float dy = f.get(pos, WorldPosition::y) - f.get(o, GameObject::world_pos[1]);
    if (dy < 0.0f) {
        const float angle = f.call_f<tile_angle_by_code>(walked, 0);
        const float dx = f.get(pos, WorldPosition::x) - f.get(o, GameObject::world_pos[0]);
        const float s = f.call_f<angle_sine>(angle);
        const float c = f.call_f<angle_cosine>(angle);
        const float lim = (s / c) * -dx;
        float result = 0.0f;
        if ((angle > 0.0f && dx > 0.0f) || (angle < 0.0f && dx < 0.0f)) result = base > lim ? base : lim;
        return f.ret_f(result);
    }
    const uint8_t sk = kind_byte(saved);
    if (!(sk & kEitherWay) && (sk & 4) && (walked == saved || k > kDeepRun)) return f.ret_f(0.0f);
    f.set(e, ProbeEntry::valid, 1);
    f.ret_f(base);
}

// ---- tile angles ----

GAME_FUNC(0x8004A924, 0xC, tile_angle_zero) { game::ret_f(ctx, 0.0f); }
GAME_FUNC(0x8004A930, 0x10, tile_angle_180) { game::ret_f(ctx, 180.0f); }
GAME_FUNC(0x8004A940, 0x10, tile_angle_minus_90) { game::ret_f(ctx, -90.0f); }
GAME_FUNC(0x8004A950, 0x10, tile_angle_90) { game::ret_f(ctx, 90.0f); }
GAME_FUNC(0x8004A960, 0x1C, tile_angle_from_table) {
    Frame f(rdram, ctx);
    f.ret_f(ProbeData::angles.get(rdram, f.arg_u32(0) & 0x3F));
}

// tile_angle_by_code(code, row): the angle routine of slot [row][low byte >> 6].
GAME_FUNC(0x8004A97C, 0x48, tile_angle_by_code) {
    Frame f(rdram, ctx);
    const uint32_t code = f.arg_u32(0) & 0xFFFF, row = f.arg_u32(1);
    f.call_addr(ProbeData::angle_routines.get(rdram, 4 * row + ((code & 0xFF) >> 6)), code);
}
