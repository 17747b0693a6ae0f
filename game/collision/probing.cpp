// Per-frame probing: the tile under each probe point, resolved only for
// objects near the map's plane.
#include "collision/probes.h"
#include "objects/object_utils.h"
#include "objects/objects.h"

using namespace game::collision;

namespace {

constexpr float kPlaneReach = 10.0f;
constexpr uint32_t kMapSlot = 4;      // slot array word of the map object
constexpr uint32_t kListSlots = 0x10;  // ObjList: slot array
constexpr uint32_t kMapDepth = 0x8C;   // MapView: f32 z of the map plane

uint32_t header_of(uint8_t* rdram, uint32_t probe_set) { return rd<uint32_t>(rdram, probe_set + set::kHeader); }
uint32_t entry_at(uint8_t* rdram, uint32_t header, uint32_t i) {
    return rd<uint32_t>(rdram, header + hdr::kEntries) + entry::kSize * i;
}

uint32_t map_object(uint8_t* rdram) {
    uint32_t list = rd<uint32_t>(rdram, data::kCurrentListWord);
    if (list == 0) return 0;
    uint32_t slots = rd<uint32_t>(rdram, list + kListSlots);
    return slots == 0 ? 0 : rd<uint32_t>(rdram, slots + kMapSlot);
}

bool near_plane(uint8_t* rdram, zadove_context* ctx, uint32_t map, float z) {
    return zadove_call_f(rdram, ctx, func_80065954, z - rd<float>(rdram, map + kMapDepth)) <= kPlaneReach;
}

void switch_all_off(uint8_t* rdram, zadove_context* ctx, uint32_t probe_set, uint32_t n) {
    for (uint32_t i = n; i-- > 0;) zadove_call(rdram, ctx, func_80049D38, probe_set, i);
}

}  // namespace

// func_80049864(probe set, i, object, f32 x bits): the probe's world x, the
// offset mirrored with the object's facing.
ZADOVE_FUNC void func_80049864(uint8_t* rdram, zadove_context* ctx) {
    uint32_t header = header_of(rdram, U32(ctx->r4));
    uint32_t i = U32(ctx->r5), o = U32(ctx->r6);
    float x = zadove_bits_to_float(U32(ctx->r7));
    float off = rd<float>(rdram, rd<uint32_t>(rdram, header + hdr::kXOffsets) + 4 * i);
    bool mirrored = zadove_call(rdram, ctx, func_80049018, o) != 0;
    ctx->f0.fl = mirrored ? x - off : x + off;
}

// func_80049C54(entry): clears the push-out, keeping the previous valid byte.
ZADOVE_FUNC void func_80049C54(uint8_t* rdram, zadove_context* ctx) {
    uint32_t e = U32(ctx->r4);
    wr<uint8_t>(rdram, e + entry::kValidBefore, rd<uint8_t>(rdram, e + entry::kValid));
    wr<uint8_t>(rdram, e + entry::kValid, 0);
    wr<float>(rdram, e + entry::kPushX, 0.0f);
    wr<float>(rdram, e + entry::kPushY, 0.0f);
}

// func_80049D38(probe set, i): the probe reads no tile.
ZADOVE_FUNC void func_80049D38(uint8_t* rdram, zadove_context* ctx) {
    uint32_t e = entry_at(rdram, header_of(rdram, U32(ctx->r4)), U32(ctx->r5));
    wr<uint16_t>(rdram, e + entry::kCode, 0xFFFF);
    zadove_call(rdram, ctx, func_80049C54, e);
}

// func_80049C70(object, probe set, i, position): looks up one probe.
ZADOVE_FUNC void func_80049C70(uint8_t* rdram, zadove_context* ctx) {
    uint32_t o = U32(ctx->r4), ps = U32(ctx->r5), i = U32(ctx->r6), pos = U32(ctx->r7);
    uint32_t header = header_of(rdram, ps);
    float x = zadove_call_f(rdram, ctx, func_80049864, ps, i, o, rd<uint32_t>(rdram, pos));
    float y = rd<float>(rdram, pos + 4) + rd<float>(rdram, rd<uint32_t>(rdram, header + hdr::kYOffsets) + 4 * i);
    uint32_t e = entry_at(rdram, header, i);
    uint32_t code = U32(zadove_call_addr(rdram, ctx, neighbour::kTileLookup, x, y, 0, o, e + entry::kScratch));
    wr<uint16_t>(rdram, e + entry::kCode, layer_code(code & 0xFFFF));
    zadove_call(rdram, ctx, func_80049C54, e);
}

// func_80049D74(object, probe set): probe step, last probe first.
ZADOVE_FUNC void func_80049D74(uint8_t* rdram, zadove_context* ctx) {
    uint32_t o = U32(ctx->r4), ps = U32(ctx->r5);
    uint32_t n = rd<uint32_t>(rdram, header_of(rdram, ps) + hdr::kCount);
    uint32_t map = map_object(rdram);
    if (map == 0) {
        switch_all_off(rdram, ctx, ps, n);
        return;
    }
    ZadoveStackFrame frame(ctx, 16);
    uint32_t pos = frame.addr(0);
    zadove_call(rdram, ctx, func_80047AB8, pos, o);
    if (near_plane(rdram, ctx, map, rd<float>(rdram, pos + 8))) {
        for (uint32_t i = n; i-- > 0;) zadove_call(rdram, ctx, func_80049C70, o, ps, i, pos);
    } else {
        switch_all_off(rdram, ctx, ps, n);
    }
}

// func_80049E7C(object, probe set, position): probe step through the bulk
// lookup.
ZADOVE_FUNC void func_80049E7C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t o = U32(ctx->r4), ps = U32(ctx->r5), pos = U32(ctx->r6);
    uint32_t header = header_of(rdram, ps);
    uint32_t n = rd<uint32_t>(rdram, header + hdr::kCount);
    uint32_t map = map_object(rdram);
    if (map != 0 && near_plane(rdram, ctx, map, rd<float>(rdram, pos + 8))) {
        zadove_call_addr(rdram, ctx, neighbour::kBulkLookup, rd<uint32_t>(rdram, header + hdr::kEntries), n,
                         rd<uint32_t>(rdram, header + hdr::kXOffsets), rd<uint32_t>(rdram, header + hdr::kYOffsets), o,
                         pos);
    } else {
        switch_all_off(rdram, ctx, ps, n);
    }
}

// func_80049F68(object, probe set): bulk probe step at the world position.
ZADOVE_FUNC void func_80049F68(uint8_t* rdram, zadove_context* ctx) {
    uint32_t o = U32(ctx->r4), ps = U32(ctx->r5);
    ZadoveStackFrame frame(ctx, 16);
    zadove_call(rdram, ctx, func_80047AB8, frame.addr(0), o);
    zadove_call(rdram, ctx, func_80049E7C, o, ps, frame.addr(0));
}

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_80049864, 0x80049864 - game::kMainRam, 0x70},
    {func_80049C54, 0x80049C54 - game::kMainRam, 0x1C},
    {func_80049C70, 0x80049C70 - game::kMainRam, 0xC8},
    {func_80049D38, 0x80049D38 - game::kMainRam, 0x3C},
    {func_80049D74, 0x80049D74 - game::kMainRam, 0x108},
    {func_80049E7C, 0x80049E7C - game::kMainRam, 0xEC},
    {func_80049F68, 0x80049F68 - game::kMainRam, 0x3C},
});
