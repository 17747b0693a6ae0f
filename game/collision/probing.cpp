// Per-frame probing: the tile under each probe point, resolved only for
// objects near the map's plane.
#include "game/function.h"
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
    return game::call_f<func_80065954>(rdram, ctx, z - rd<float>(rdram, map + kMapDepth)) <= kPlaneReach;
}

void switch_all_off(uint8_t* rdram, zadove_context* ctx, uint32_t probe_set, uint32_t n) {
    for (uint32_t i = n; i-- > 0;) game::call<func_80049D38>(rdram, ctx, probe_set, i);
}

}  // namespace

// func_80049864(probe set, i, object, f32 x bits): the probe's world x, the
// offset mirrored with the object's facing.
GAME_FUNC(0x80049864, 0x70) {
    Frame f(rdram, ctx);
    uint32_t header = header_of(rdram, f.arg_u32(0));
    uint32_t i = f.arg_u32(1), o = f.arg_u32(2);
    float x = zadove_bits_to_float(f.arg_u32(3));
    float off = rd<float>(rdram, rd<uint32_t>(rdram, header + hdr::kXOffsets) + 4 * i);
    bool mirrored = f.call<func_80049018>(o) != 0;
    ctx->f0.fl = mirrored ? x - off : x + off;
}

// func_80049C54(entry): clears the push-out, keeping the previous valid byte.
GAME_FUNC(0x80049C54, 0x1C) {
    Frame f(rdram, ctx);
    uint32_t e = f.arg_u32(0);
    wr<uint8_t>(rdram, e + entry::kValidBefore, rd<uint8_t>(rdram, e + entry::kValid));
    wr<uint8_t>(rdram, e + entry::kValid, 0);
    wr<float>(rdram, e + entry::kPushX, 0.0f);
    wr<float>(rdram, e + entry::kPushY, 0.0f);
}

// func_80049D38(probe set, i): the probe reads no tile.
GAME_FUNC(0x80049D38, 0x3C) {
    Frame f(rdram, ctx);
    uint32_t e = entry_at(rdram, header_of(rdram, f.arg_u32(0)), f.arg_u32(1));
    wr<uint16_t>(rdram, e + entry::kCode, 0xFFFF);
    f.call<func_80049C54>(e);
}

// func_80049C70(object, probe set, i, position): looks up one probe.
GAME_FUNC(0x80049C70, 0xC8) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), ps = f.arg_u32(1), i = f.arg_u32(2), pos = f.arg_u32(3);
    uint32_t header = header_of(rdram, ps);
    float x = f.call_f<func_80049864>(ps, i, o, rd<uint32_t>(rdram, pos));
    float y = rd<float>(rdram, pos + 4) + rd<float>(rdram, rd<uint32_t>(rdram, header + hdr::kYOffsets) + 4 * i);
    uint32_t e = entry_at(rdram, header, i);
    uint32_t code = U32(f.call<func_800534C0>(x, y, 0, o, e + entry::kScratch));
    wr<uint16_t>(rdram, e + entry::kCode, layer_code(code & 0xFFFF));
    f.call<func_80049C54>(e);
}

// func_80049D74(object, probe set): probe step, last probe first.
GAME_FUNC(0x80049D74, 0x108) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    uint32_t n = rd<uint32_t>(rdram, header_of(rdram, ps) + hdr::kCount);
    uint32_t map = map_object(rdram);
    if (map == 0) {
        switch_all_off(rdram, ctx, ps, n);
        return;
    }
    ZadoveStackFrame frame(ctx, 16);
    uint32_t pos = frame.addr(0);
    f.call<func_80047AB8>(pos, o);
    if (near_plane(rdram, ctx, map, rd<float>(rdram, pos + 8))) {
        for (uint32_t i = n; i-- > 0;) f.call<func_80049C70>(o, ps, i, pos);
    } else {
        switch_all_off(rdram, ctx, ps, n);
    }
}

// func_80049E7C(object, probe set, position): probe step through the bulk
// lookup.
GAME_FUNC(0x80049E7C, 0xEC) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), ps = f.arg_u32(1), pos = f.arg_u32(2);
    uint32_t header = header_of(rdram, ps);
    uint32_t n = rd<uint32_t>(rdram, header + hdr::kCount);
    uint32_t map = map_object(rdram);
    if (map != 0 && near_plane(rdram, ctx, map, rd<float>(rdram, pos + 8))) {
        f.call<func_80052D1C>(rd<uint32_t>(rdram, header + hdr::kEntries), n,
                         rd<uint32_t>(rdram, header + hdr::kXOffsets), rd<uint32_t>(rdram, header + hdr::kYOffsets), o,
                         pos);
    } else {
        switch_all_off(rdram, ctx, ps, n);
    }
}

// func_80049F68(object, probe set): bulk probe step at the world position.
GAME_FUNC(0x80049F68, 0x3C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, 16);
    f.call<func_80047AB8>(frame.addr(0), o);
    f.call<func_80049E7C>(o, ps, frame.addr(0));
}

