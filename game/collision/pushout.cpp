// Pixel push-outs: count the solid pixels of the tile shapes from a probe
// point along one axis, walking on into the next tiles while they stay
// solid, and give the distance to the first empty pixel. Also the tile
// angle call that the layered downward push-out uses.
#include "game/function.h"
#include "collision/probes.h"
#include "objects/object_utils.h"
#include "objects/objects.h"

using namespace game::collision;

namespace {

constexpr int32_t kMaxDepth = 17;  // at most 16 tiles beyond the first
constexpr int32_t kDeepRun = 8;    // longer runs give the fixed value
constexpr int32_t kTileSize = 16;

// Bitmap row of a code's shape. Codes without a shape (0, 0xFFFF, low byte
// 0x80 or more) have no shape-table entry and count as empty.
uint32_t shape_row(uint8_t* rdram, uint32_t code, int32_t row) {
    if (no_tile(code) || (code & 0xFF) >= 0x80) return 0;
    uint32_t bitmap = rd<uint32_t>(rdram, data::kShapeTable + 4 * (code & 0xFF));
    return rd<uint16_t>(rdram, bitmap + 2 * static_cast<uint32_t>(row & 15));
}
uint32_t shape(uint32_t code) { return code & 0x3F; }
bool solid_at(uint8_t* rdram, uint32_t code, int32_t xi, int32_t yi) {
    return ((shape_row(rdram, code, yi & 15) << (xi & 15)) & 0x8000) != 0;
}

uint32_t probe_set_of(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, o + obj::kProbeSet); }
uint32_t header_of_object(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, probe_set_of(rdram, o)); }
uint32_t entry_of(uint8_t* rdram, uint32_t o, uint32_t i) {
    return rd<uint32_t>(rdram, header_of_object(rdram, o) + hdr::kEntries) + entry::kSize * i;
}

uint16_t lookup(uint8_t* rdram, zadove_context* ctx, float x, float y, uint32_t o, uint32_t scratch) {
    return static_cast<uint16_t>(game::call<func_800534C0>(rdram, ctx, x, y, 0, o, scratch));
}

// The probe point of probe i at a probing position.
struct Point {
    float x, y;
    int32_t xi, yi;
};
Point probe_point(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t i, uint32_t pos) {
    uint32_t ps = probe_set_of(rdram, o);
    uint32_t header = rd<uint32_t>(rdram, ps);
    Point p;
    p.x = game::call_f<func_80049864>(rdram, ctx, ps, i, o, rd<uint32_t>(rdram, pos));
    p.y = rd<float>(rdram, pos + 4) + rd<float>(rdram, rd<uint32_t>(rdram, header + hdr::kYOffsets) + 4 * i);
    p.xi = static_cast<int32_t>(p.x);
    p.yi = static_cast<int32_t>(p.y);
    return p;
}

int16_t call_counter(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr counter, uint32_t o, uint32_t i,
                     uint32_t w, int32_t depth) {
    return static_cast<int16_t>(zadove_call(rdram, ctx, counter, o, i, w, depth));
}

// ---- vertical walks ----

enum class NextTile { Any, KindBit0NotShape4, KindBit0NotShape3, KindBit1 };

bool accepted(uint32_t code, NextTile rule) {
    uint8_t kind = kind_byte(code);
    switch (rule) {
        case NextTile::Any: return true;
        case NextTile::KindBit0NotShape4: return (kind & 1) && shape(code) != 4;
        case NextTile::KindBit0NotShape3: return (kind & 1) && shape(code) != 3;
        case NextTile::KindBit1: return (kind & 2) != 0;
    }
    return false;
}

struct VerticalRule {
    int32_t dir;           // +1 up (larger y), -1 down
    bool kind_per_pixel;   // upward: kind bit 0 before every pixel
    NextTile next;
    zadove_func_ptr self;
};

void vertical_counter(uint8_t* rdram, zadove_context* ctx, const VerticalRule& rule) {
    uint32_t o = U32(ctx->r4), i = U32(ctx->r5), w = U32(ctx->r6);
    int32_t depth = S32(ctx->r7);
    uint32_t code = rd<uint16_t>(rdram, w + walk::kCode);
    uint32_t mask = rd<uint16_t>(rdram, w + walk::kMask);
    int32_t rows_left = rd<int16_t>(rdram, w + walk::kRowsLeft);
    int32_t row = rd<int16_t>(rdram, w + walk::kCurRow);
    auto pixel = [&](int32_t r) { return (shape_row(rdram, code, r) & mask) != 0; };
    auto done = [&](int32_t k) { game::ret(ctx, static_cast<int16_t>(k)); };

    int32_t k = 0;
    if (rows_left >= 1) {
        if (!pixel(row)) return done(0);
        for (;;) {
            if (rule.kind_per_pixel && !(kind_byte(code) & 1)) return done(k);
            k++;
            if (k >= rows_left) break;
            if (!pixel(row + rule.dir * k)) return done(k);
        }
    }
    if (depth >= kMaxDepth) return done(k);

    float y = rd<float>(rdram, w + walk::kY) + static_cast<float>(rule.dir * kTileSize);
    wr<float>(rdram, w + walk::kY, y);
    code = layer_code(lookup(rdram, ctx, rd<float>(rdram, w + walk::kX), y, o, rd<uint32_t>(rdram, w + walk::kScratch)));
    wr<uint16_t>(rdram, w + walk::kCode, static_cast<uint16_t>(code));
    if (no_tile(code) || is_slope(code) || !accepted(code, rule.next)) return done(k);
    row = rule.dir > 0 ? 0 : 15;
    wr<int16_t>(rdram, w + walk::kCurRow, static_cast<int16_t>(row));
    wr<int16_t>(rdram, w + walk::kRowsLeft, 16);
    if (!pixel(row)) return done(k);
    wr<uint16_t>(rdram, entry_of(rdram, o, i) + entry::kCode, static_cast<uint16_t>(code));
    done(k + call_counter(rdram, ctx, rule.self, o, i, w, depth + 1));
}

void fill_vertical_walk(uint8_t* rdram, uint32_t w, uint32_t code, const Point& p, int32_t rows_left, uint32_t scratch) {
    wr<uint16_t>(rdram, w + walk::kCode, static_cast<uint16_t>(code));
    wr<uint16_t>(rdram, w + walk::kMask, static_cast<uint16_t>(0x8000u >> (p.xi & 15)));
    wr<int16_t>(rdram, w + walk::kRowsLeft, static_cast<int16_t>(rows_left));
    wr<float>(rdram, w + walk::kX, p.x);
    wr<float>(rdram, w + walk::kY, p.y);
    wr<int16_t>(rdram, w + walk::kCurRow, static_cast<int16_t>(p.yi & 15));
    wr<uint32_t>(rdram, w + walk::kScratch, scratch);
}

struct VerticalDriver {
    int32_t dir;
    bool entry_kind_bit0;
    zadove_func_ptr counter;
    uint32_t deep_value;
};

void vertical_driver(uint8_t* rdram, zadove_context* ctx, const VerticalDriver& d) {
    uint32_t o = U32(ctx->r4), i = U32(ctx->r5), pos = U32(ctx->r6);
    Point p = probe_point(rdram, ctx, o, i, pos);
    uint32_t e = entry_of(rdram, o, i);
    uint32_t code = rd<uint16_t>(rdram, e + entry::kCode);
    ctx->f0.fl = 0.0f;
    if (!solid_at(rdram, code, p.xi, p.yi)) return;
    if (d.entry_kind_bit0 && !(kind_byte(code) & 1)) return;
    ZadoveStackFrame frame(ctx, walk::kSize);
    int32_t row = p.yi & 15;
    fill_vertical_walk(rdram, frame.addr(), code, p, d.dir > 0 ? 16 - row : row + 1, e + entry::kScratch);
    int16_t k = call_counter(rdram, ctx, d.counter, o, i, frame.addr(), 1);
    if (k > kDeepRun) {
        wr<uint16_t>(rdram, e + entry::kCode, static_cast<uint16_t>(code));
        ctx->f0.fl = rd<float>(rdram, d.deep_value) - (rd<float>(rdram, pos + 4) - rd<float>(rdram, o + obj::kStoredY));
        return;
    }
    wr<uint8_t>(rdram, e + entry::kValid, 1);
    ctx->f0.fl = static_cast<float>(d.dir * k) - (p.y - static_cast<float>(p.yi));
}

// ---- horizontal walks ----

struct HorizontalRule {
    int32_t dir;  // +1 right, -1 left
    NextTile next;
    zadove_func_ptr self;
};

bool horizontal_pixel(uint32_t row_bits, int32_t dir, int32_t index) {
    return dir > 0 ? ((row_bits << index) & 0x8000) != 0 : ((row_bits >> index) & 1) != 0;
}

void horizontal_counter(uint8_t* rdram, zadove_context* ctx, const HorizontalRule& rule) {
    uint32_t o = U32(ctx->r4), i = U32(ctx->r5), w = U32(ctx->r6);
    int32_t depth = S32(ctx->r7);
    uint32_t row_bits = rd<uint16_t>(rdram, w + walk::kRowBits);
    int32_t cols_left = rd<int16_t>(rdram, w + walk::kColsLeft);
    int32_t index = rd<int16_t>(rdram, w + walk::kBitIndex);
    auto done = [&](int32_t k) { game::ret(ctx, static_cast<int16_t>(k)); };

    int32_t k = 0;
    if (cols_left >= 1) {
        if (!horizontal_pixel(row_bits, rule.dir, index)) return done(0);
        for (;;) {
            k++;
            if (k >= cols_left) break;
            if (!horizontal_pixel(row_bits, rule.dir, index + k)) return done(k);
        }
    }
    if (depth >= kMaxDepth) return done(k);

    float x = rd<float>(rdram, w + walk::kX) + static_cast<float>(rule.dir * kTileSize);
    wr<float>(rdram, w + walk::kX, x);
    uint32_t code =
        layer_code(lookup(rdram, ctx, x, rd<float>(rdram, w + walk::kY), o, rd<uint32_t>(rdram, w + walk::kScratch)));
    wr<uint16_t>(rdram, w + walk::kCode, static_cast<uint16_t>(code));
    if (no_tile(code) || is_slope(code) || !accepted(code, rule.next)) return done(k);
    row_bits = shape_row(rdram, code, rd<int16_t>(rdram, w + walk::kRow));
    wr<uint16_t>(rdram, w + walk::kRowBits, static_cast<uint16_t>(row_bits));
    wr<int16_t>(rdram, w + walk::kBitIndex, 0);
    wr<int16_t>(rdram, w + walk::kColsLeft, 16);
    if (!horizontal_pixel(row_bits, rule.dir, 0)) return done(k);
    wr<uint16_t>(rdram, entry_of(rdram, o, i) + entry::kCode, static_cast<uint16_t>(code));
    done(k + call_counter(rdram, ctx, rule.self, o, i, w, depth + 1));
}

struct HorizontalDriver {
    int32_t dir;
    NextTile entry_test;  // Any: no test at the probe point
    bool valid_when_solid;
    zadove_func_ptr counter;
    uint32_t deep_value;
};

void horizontal_driver(uint8_t* rdram, zadove_context* ctx, const HorizontalDriver& d) {
    uint32_t o = U32(ctx->r4), i = U32(ctx->r5), pos = U32(ctx->r6);
    Point p = probe_point(rdram, ctx, o, i, pos);
    uint32_t e = entry_of(rdram, o, i);
    uint32_t code = rd<uint16_t>(rdram, e + entry::kCode);
    ctx->f0.fl = 0.0f;
    if (!accepted(code, d.entry_test)) return;
    int32_t col = p.xi & 15;
    int32_t index = d.dir > 0 ? col : 15 - col;
    uint32_t row_bits = shape_row(rdram, code, p.yi & 15);
    if (!horizontal_pixel(row_bits, d.dir, index)) return;
    if (d.valid_when_solid) wr<uint8_t>(rdram, e + entry::kValid, 1);

    ZadoveStackFrame frame(ctx, walk::kSize);
    uint32_t w = frame.addr();
    wr<uint16_t>(rdram, w + walk::kCode, static_cast<uint16_t>(code));
    wr<uint16_t>(rdram, w + walk::kRowBits, static_cast<uint16_t>(row_bits));
    wr<int16_t>(rdram, w + walk::kRow, static_cast<int16_t>(p.yi & 15));
    wr<int16_t>(rdram, w + walk::kColsLeft, static_cast<int16_t>(d.dir > 0 ? 16 - col : col + 1));
    wr<float>(rdram, w + walk::kX, p.x);
    wr<float>(rdram, w + walk::kY, p.y);
    wr<int16_t>(rdram, w + walk::kBitIndex, static_cast<int16_t>(index));
    wr<uint32_t>(rdram, w + walk::kScratch, e + entry::kScratch);
    int16_t k = call_counter(rdram, ctx, d.counter, o, i, w, 1);
    if (k > kDeepRun) {
        wr<uint16_t>(rdram, e + entry::kCode, static_cast<uint16_t>(code));
        ctx->f0.fl = rd<float>(rdram, d.deep_value) - (rd<float>(rdram, pos) - rd<float>(rdram, o + obj::kStoredX));
        return;
    }
    wr<uint8_t>(rdram, e + entry::kValid, 1);
    ctx->f0.fl = static_cast<float>(d.dir * k) - (p.x - static_cast<float>(p.xi));
}

// ---- edge tests ----

void edge_test(uint8_t* rdram, zadove_context* ctx, uint32_t open_shape, uint32_t low, uint32_t high, float result) {
    uint32_t o = U32(ctx->r4), i = U32(ctx->r5), pos = U32(ctx->r7);
    float q = zadove_bits_to_float(U32(ctx->r6));
    uint32_t e = entry_of(rdram, o, i);
    uint32_t code = rd<uint16_t>(rdram, e + entry::kCode);
    ctx->f0.fl = 0.0f;
    if (!(kind_byte(code) & 1) || shape(code) == open_shape) return;
    Point p = probe_point(rdram, ctx, o, i, pos);
    if (!solid_at(rdram, code, p.xi, p.yi)) {
        ctx->f0.fl = 0.0f;
        return;
    }
    wr<uint8_t>(rdram, e + entry::kValid, 1);
    if (rd<float>(rdram, low) <= q && q <= rd<float>(rdram, high)) {
        ctx->f0.fl = result;
        return;
    }
    float x2 = p.x - q;
    uint32_t code2 = lookup(rdram, ctx, x2, p.y, o, e + entry::kScratch);
    uint8_t kind2 = kind_byte(code2);
    bool usable = !no_tile(code2) && !(kind2 >= 0x38 && kind2 <= 0x47) && (kind2 & 1) && shape(code2) != open_shape;
    ctx->f0.fl = usable && solid_at(rdram, code2, static_cast<int32_t>(x2), p.yi) ? result : 0.0f;
}

// ---- wrappers ----

uint32_t wrapper_entry(uint8_t* rdram, zadove_context* ctx) { return entry_of(rdram, U32(ctx->r4), U32(ctx->r5)); }

void vertical_wrapper(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr driver, bool with_base) {
    uint32_t o = U32(ctx->r4), i = U32(ctx->r5), pos = U32(ctx->r7);
    uint32_t e = with_base ? entry_of(rdram, o, i) : U32(ctx->r6);
    float base = with_base ? zadove_bits_to_float(U32(ctx->r6)) : 0.0f;
    wr<float>(rdram, e + entry::kPushX, 0.0f);
    float y = zadove_call_f(rdram, ctx, driver, o, i, pos);
    wr<float>(rdram, e + entry::kPushY, with_base ? base + y : y);
}

void horizontal_wrapper(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr driver, bool with_base) {
    uint32_t o = U32(ctx->r4), i = U32(ctx->r5), pos = U32(ctx->r7);
    uint32_t e = with_base ? entry_of(rdram, o, i) : U32(ctx->r6);
    float base = with_base ? zadove_bits_to_float(U32(ctx->r6)) : 0.0f;
    float x = zadove_call_f(rdram, ctx, driver, o, i, pos);
    wr<float>(rdram, e + entry::kPushX, with_base ? base + x : x);
    wr<float>(rdram, e + entry::kPushY, 0.0f);
}

void edge_wrapper(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr test) {
    uint32_t o = U32(ctx->r4), i = U32(ctx->r5), q = U32(ctx->r6), pos = U32(ctx->r7);
    uint32_t e = wrapper_entry(rdram, ctx);
    ctx->f12.fl = zadove_bits_to_float(q);
    float x = zadove_call_f(rdram, ctx, test, o, i, q, pos);
    wr<float>(rdram, e + entry::kPushX, x);
    wr<float>(rdram, e + entry::kPushY, 0.0f);
}

}  // namespace

// Counters: (object, probe index, walk, depth) -> r2 = solid pixels.
GAME_FUNC(0x8004AD9C, 0x1F0) {
    vertical_counter(rdram, ctx, {+1, true, NextTile::Any, func_8004AD9C});
}
GAME_FUNC(0x8004B79C, 0x278) {
    vertical_counter(rdram, ctx, {-1, false, NextTile::KindBit1, func_8004B79C});
}
GAME_FUNC(0x8004BBD4, 0x1D0) {
    horizontal_counter(rdram, ctx, {+1, NextTile::KindBit0NotShape4, func_8004BBD4});
}
GAME_FUNC(0x8004BF6C, 0x1D0) {
    horizontal_counter(rdram, ctx, {-1, NextTile::KindBit0NotShape3, func_8004BF6C});
}
GAME_FUNC(0x8004C318, 0x1B8) {
    horizontal_counter(rdram, ctx, {+1, NextTile::Any, func_8004C318});
}
GAME_FUNC(0x8004C67C, 0x1B8) {
    horizontal_counter(rdram, ctx, {-1, NextTile::Any, func_8004C67C});
}

// Drivers: (object, probe index, probing position) -> f0 = push-out.
GAME_FUNC(0x8004AF8C, 0x1C8) {
    vertical_driver(rdram, ctx, {+1, true, func_8004AD9C, data::kDeepUp});
}
GAME_FUNC(0x8004BA14, 0x1C0) {
    vertical_driver(rdram, ctx, {-1, false, func_8004B79C, data::kDeepDown});
}
GAME_FUNC(0x8004BDA4, 0x1C8) {
    horizontal_driver(rdram, ctx, {+1, NextTile::KindBit0NotShape4, false, func_8004BBD4, data::kDeepRight});
}
GAME_FUNC(0x8004C13C, 0x1DC) {
    horizontal_driver(rdram, ctx, {-1, NextTile::KindBit0NotShape3, false, func_8004BF6C, data::kDeepLeft});
}
GAME_FUNC(0x8004C4D0, 0x1AC) {
    horizontal_driver(rdram, ctx, {+1, NextTile::Any, true, func_8004C318, data::kDeepRightAny});
}
GAME_FUNC(0x8004C834, 0x1C0) {
    horizontal_driver(rdram, ctx, {-1, NextTile::Any, true, func_8004C67C, data::kDeepLeftAny});
}

// Edge tests: (object, probe index, f32 shift, position) -> f0 = 1.0 / -1.0 / 0.0.
GAME_FUNC(0x8004C9F4, 0x234) {
    edge_test(rdram, ctx, 4, data::kEdgeRightLow, data::kEdgeRightHigh, 1.0f);
}
GAME_FUNC(0x8004CC28, 0x240) {
    edge_test(rdram, ctx, 3, data::kEdgeLeftLow, data::kEdgeLeftHigh, -1.0f);
}

// Wrappers storing a result in a probe entry.
GAME_FUNC(0x8004CE68, 0x5C) { vertical_wrapper(rdram, ctx, func_8004AF8C, true); }
GAME_FUNC(0x8004CEC4, 0x34) { vertical_wrapper(rdram, ctx, func_8004AF8C, false); }
GAME_FUNC(0x8004CEF8, 0x5C) { vertical_wrapper(rdram, ctx, func_8004B3F8, true); }
GAME_FUNC(0x8004CF54, 0x34) { vertical_wrapper(rdram, ctx, func_8004BA14, false); }
GAME_FUNC(0x8004CF88, 0x5C) { horizontal_wrapper(rdram, ctx, func_8004BDA4, true); }
GAME_FUNC(0x8004D06C, 0x5C) { horizontal_wrapper(rdram, ctx, func_8004C13C, true); }
GAME_FUNC(0x8004D038, 0x34) { horizontal_wrapper(rdram, ctx, func_8004C4D0, false); }
GAME_FUNC(0x8004D11C, 0x34) { horizontal_wrapper(rdram, ctx, func_8004C834, false); }
GAME_FUNC(0x8004CFE4, 0x54) { edge_wrapper(rdram, ctx, func_8004C9F4); }
GAME_FUNC(0x8004D0C8, 0x54) { edge_wrapper(rdram, ctx, func_8004CC28); }

// ---- layered downward push-out ----

// func_8004B154(object, i, walk, depth): downward count whose depth depends
// on the kind bits of the stacked tiles.
GAME_FUNC(0x8004B154, 0x2A4) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), i = f.arg_u32(1), w = f.arg_u32(2);
    int32_t depth = f.arg_s32(3);
    uint32_t code = rd<uint16_t>(rdram, w + walk::kCode);
    uint32_t mask = rd<uint16_t>(rdram, w + walk::kMask);
    int32_t rows_left = rd<int16_t>(rdram, w + walk::kRowsLeft);
    int32_t row = rd<int16_t>(rdram, w + walk::kCurRow);
    auto pixel = [&](uint32_t c, int32_t r) { return (shape_row(rdram, c, r) & mask) != 0; };
    auto done = [&](int32_t k) { f.ret(static_cast<int16_t>(k)); };

    int32_t k = 0;
    if (rows_left >= 1) {
        if (!pixel(code, row)) return done(0);
        for (;;) {
            k++;
            if (k >= rows_left) break;
            if (!pixel(code, row - k)) return done(k);
        }
    }
    if (depth >= kMaxDepth) return done(k);

    uint32_t here = code;
    float y = rd<float>(rdram, w + walk::kY) - static_cast<float>(kTileSize);
    wr<float>(rdram, w + walk::kY, y);
    uint32_t raw = lookup(rdram, ctx, rd<float>(rdram, w + walk::kX), y, o, rd<uint32_t>(rdram, w + walk::kScratch));
    code = layer_code(raw);
    wr<uint16_t>(rdram, w + walk::kCode, static_cast<uint16_t>(code));
    if (no_tile(code) || is_slope(code) || !(kind_byte(code) & 2)) return done(k);
    wr<int16_t>(rdram, w + walk::kCurRow, 15);
    wr<int16_t>(rdram, w + walk::kRowsLeft, 16);
    if (!pixel(code, 15)) return done(k);
    uint32_t e = entry_of(rdram, o, i);
    wr<uint16_t>(rdram, e + entry::kCode, static_cast<uint16_t>(code));
    int16_t total = static_cast<int16_t>(k + call_counter(rdram, ctx, func_8004B154, o, i, w, depth + 1));

    uint8_t h = kind_byte(here), r = kind_byte(raw);
    if (h & 2) {
        if ((r & 1) && total > 18) {
            wr<uint16_t>(rdram, w + walk::kCode, static_cast<uint16_t>(here));
            wr<uint16_t>(rdram, e + entry::kCode, static_cast<uint16_t>(here));
            return done(k);
        }
        return done(total);
    }
    if (!(h & 1) && (h & 4) && total > 18) {
        wr<uint16_t>(rdram, e + entry::kCode, 0);
        return done(0);
    }
    done(total);
}

// func_8004B3F8(object, i, position): downward push-out (0.0 or negative),
// limited by the tile's slope when falling onto a tile solid only from below.
GAME_FUNC(0x8004B3F8, 0x3A4) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), i = f.arg_u32(1), pos = f.arg_u32(2);
    Point p = probe_point(rdram, ctx, o, i, pos);
    uint32_t e = entry_of(rdram, o, i);
    uint32_t saved = rd<uint16_t>(rdram, e + entry::kCode);
    ctx->f0.fl = 0.0f;
    if (!solid_at(rdram, saved, p.xi, p.yi)) return;
    ZadoveStackFrame frame(ctx, walk::kSize);
    uint32_t w = frame.addr();
    fill_vertical_walk(rdram, w, saved, p, (p.yi & 15) + 1, e + entry::kScratch);
    int16_t k = call_counter(rdram, ctx, func_8004B154, o, i, w, 1);
    int16_t d = static_cast<int16_t>(-k);
    float frac = p.y - static_cast<float>(p.yi);
    float base = static_cast<float>(d) - frac;
    ctx->f0.fl = 0.0f;
    if (d == 0) return;
    uint32_t walked = rd<uint16_t>(rdram, w + walk::kCode);
    uint8_t kind = kind_byte(walked);
    if ((kind & 1) || !(kind & 3)) {
        wr<uint8_t>(rdram, e + entry::kValid, 1);
        if (k > kDeepRun) {
            wr<uint16_t>(rdram, e + entry::kCode, static_cast<uint16_t>(saved));
            ctx->f0.fl = -1.0f - frac;
        } else {
            ctx->f0.fl = base;
        }
        return;
    }
    float dy = rd<float>(rdram, pos + 4) - rd<float>(rdram, o + obj::kStoredY);
    if (dy < 0.0f) {
        float angle = f.call_f<func_8004A97C>(walked, 0);
        float dx = rd<float>(rdram, pos) - rd<float>(rdram, o + obj::kStoredX);
        float s = zadove_call_f(rdram, ctx, LOOKUP_FUNC(neighbour::kSinDeg), angle);
        float c = zadove_call_f(rdram, ctx, LOOKUP_FUNC(neighbour::kCosDeg), angle);
        float lim = (s / c) * -dx;
        float result = 0.0f;
        if ((angle > 0.0f && dx > 0.0f) || (angle < 0.0f && dx < 0.0f)) result = base > lim ? base : lim;
        ctx->f0.fl = result;
        return;
    }
    uint8_t sk = kind_byte(saved);
    if (!(sk & 3) && (sk & 4) && (walked == saved || k > kDeepRun)) {
        ctx->f0.fl = 0.0f;
        return;
    }
    wr<uint8_t>(rdram, e + entry::kValid, 1);
    ctx->f0.fl = base;
}

// ---- tile angles ----

GAME_FUNC(0x8004A924, 0xC) { ctx->f0.fl = 0.0f; }
GAME_FUNC(0x8004A930, 0x10) { ctx->f0.fl = 180.0f; }
GAME_FUNC(0x8004A940, 0x10) { ctx->f0.fl = -90.0f; }
GAME_FUNC(0x8004A950, 0x10) { ctx->f0.fl = 90.0f; }
GAME_FUNC(0x8004A960, 0x1C) {
    Frame f(rdram, ctx);
    ctx->f0.fl = rd<float>(rdram, data::kAngleValues + 4 * (f.arg_u32(0) & 0x3F));
}

// func_8004A97C(code, row): the angle routine of slot [row][low byte >> 6].
GAME_FUNC(0x8004A97C, 0x48) {
    Frame f(rdram, ctx);
    uint32_t code = f.arg_u32(0) & 0xFFFF, row = f.arg_u32(1);
    uint32_t routine = rd<uint32_t>(rdram, data::kAngleRoutines + 16 * row + 4 * ((code & 0xFF) >> 6));
    f.call_addr(routine, code);
}

