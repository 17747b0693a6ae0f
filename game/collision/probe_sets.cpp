// Probe sets: building the header's per-probe tables from the kind's probe
// data, rescaling them, the handler words, and the release.
#include "game/function.h"
#include "collision/probes.h"
#include "objects/object_utils.h"
#include "objects/objects.h"

using namespace game::collision;

namespace {

uint32_t header_of(uint8_t* rdram, uint32_t probe_set) { return rd<uint32_t>(rdram, probe_set + set::kHeader); }

uint32_t default_handler(uint8_t* rdram, uint32_t header) {
    uint32_t bits = rd<uint16_t>(rdram, header + hdr::kKindBits) & 0xF;
    return rd<uint32_t>(rdram, data::kHandlerTable + 4 * bits);
}

// Kind data record i: s16 x, y, third in unscaled units.
void fill_tables(uint8_t* rdram, uint32_t header, uint32_t kind_data, uint32_t n) {
    uint32_t scale = rd<uint32_t>(rdram, header + hdr::kScalePtr);
    for (uint32_t t = 0; t < 3; t++) {
        uint32_t table = rd<uint32_t>(rdram, header + hdr::kTables + 4 * t);
        float s = rd<float>(rdram, scale + 4 * t);
        for (uint32_t i = 0; i < n; i++) {
            float v = static_cast<float>(rd<int16_t>(rdram, kind_data + 6 * i + 2 * t));
            wr<float>(rdram, table + 4 * i, v * s);
        }
    }
}

}  // namespace

// func_8004A0BC(n): a heap block for n floats.
GAME_FUNC(0x8004A0BC, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80064D1C>(f.arg_u32(0) * 4);
}

// func_8004A064(n): a heap block for n probe entries.
GAME_FUNC(0x8004A064, 0x2C) {
    Frame f(rdram, ctx);
    f.call<func_80064D1C>(f.arg_u32(0) * entry::kSize);
}

// func_8004A124(probe set, kind data, n): offsets = kind values times scale.
GAME_FUNC(0x8004A124, 0x374) {
    Frame f(rdram, ctx);
    fill_tables(rdram, header_of(rdram, f.arg_u32(0)), f.arg_u32(1), f.arg_u32(2));
}

// func_800498D4(object): the same from the object's own header, after a
// scale change.
GAME_FUNC(0x800498D4, 0x380) {
    Frame f(rdram, ctx);
    uint32_t header = header_of(rdram, rd<uint32_t>(rdram, f.arg_u32(0) + obj::kProbeSet));
    fill_tables(rdram, header, rd<uint32_t>(rdram, header + hdr::kKindData), rd<uint32_t>(rdram, header + hdr::kCount));
}

// func_8004A498(object): multiplies the tables in place, so every call
// scales again.
GAME_FUNC(0x8004A498, 0x214) {
    Frame f(rdram, ctx);
    uint32_t header = header_of(rdram, rd<uint32_t>(rdram, f.arg_u32(0) + obj::kProbeSet));
    uint32_t n = rd<uint32_t>(rdram, header + hdr::kCount);
    uint32_t scale = rd<uint32_t>(rdram, header + hdr::kScalePtr);
    for (uint32_t t = 0; t < 3; t++) {
        uint32_t table = rd<uint32_t>(rdram, header + hdr::kTables + 4 * t);
        float s = rd<float>(rdram, scale + 4 * t);
        for (uint32_t i = 0; i < n; i++) wr<float>(rdram, table + 4 * i, rd<float>(rdram, table + 4 * i) * s);
    }
}

// func_8004A73C(probe set): both handler words from the handler table.
GAME_FUNC(0x8004A73C, 0x44) {
    Frame f(rdram, ctx);
    uint32_t header = header_of(rdram, f.arg_u32(0));
    uint32_t h = default_handler(rdram, header);
    wr<uint32_t>(rdram, header + hdr::kPrimary, h);
    wr<uint32_t>(rdram, header + hdr::kSecondary, h);
}

// func_8004A780(object, probe set, n): 1 when the header's tables, entries
// and handlers are in place, 0 when an allocation failed.
GAME_FUNC(0x8004A780, 0x1A4) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), ps = f.arg_u32(1), n = f.arg_u32(2);
    uint32_t header = header_of(rdram, ps);
    for (uint32_t t = 0; t < 3; t++) {
        uint32_t table = U32(f.call<func_8004A0BC>(n));
        wr<uint32_t>(rdram, header + hdr::kTables + 4 * t, table);
        if (table == 0) {
            f.ret(0);
            return;
        }
    }
    uint32_t kind_data =
        U32(f.call_addr(neighbour::kKindProbeData, rd<uint16_t>(rdram, o + obj::kKind)));
    wr<uint32_t>(rdram, header + hdr::kKindData, kind_data);
    f.call<func_8004A124>(ps, kind_data, n);
    wr<uint32_t>(rdram, header + hdr::kCount, n);

    uint32_t entries = U32(f.call<func_8004A064>(n));
    wr<uint32_t>(rdram, header + hdr::kEntries, entries);
    if (entries == 0) {
        f.ret(0);
        return;
    }
    // The checked fill refuses an empty range; a kind without probes has
    // nothing to clear.
    if (n != 0) f.call<func_800657CC>(entries, n * entry::kSize, 0);
    // The record after the last probe holds the kind bits.
    wr<uint16_t>(rdram, header + hdr::kKindBits, rd<uint16_t>(rdram, kind_data + 6 * n));

    if (rd<uint8_t>(rdram, o + obj::kMode) == obj::kModeOwnHandlers) {
        uint16_t flags = rd<uint16_t>(rdram, header + hdr::kFlags);
        if (flags & hdr::kOwnPrimary) {
            f.call_addr(rd<uint32_t>(rdram, o + obj::kRoutine), o, obj::kModeOwnHandlers);
        } else {
            wr<uint32_t>(rdram, header + hdr::kPrimary, (flags & hdr::kNoPrimary) ? 0 : default_handler(rdram, header));
        }
        wr<uint32_t>(rdram, header + hdr::kSecondary, default_handler(rdram, header));
    } else {
        f.call<func_8004A73C>(ps);
    }
    f.ret(1);
}

// func_8004A0DC(probe set, table 0-2): frees that table.
GAME_FUNC(0x8004A0DC, 0x48) {
    Frame f(rdram, ctx);
    uint32_t word = header_of(rdram, f.arg_u32(0)) + hdr::kTables + 4 * f.arg_u32(1);
    f.call<func_80064E84>(rd<uint32_t>(rdram, word));
    wr<uint32_t>(rdram, word, 0);
}

// func_8004A090(entries, probe set): frees the entry array.
GAME_FUNC(0x8004A090, 0x2C) {
    Frame f(rdram, ctx);
    uint32_t ps = f.arg_u32(1);
    f.call<func_80064E84>(f.arg_u32(0));
    wr<uint32_t>(rdram, header_of(rdram, ps) + hdr::kEntries, 0);
}

// func_8004A6AC(probe set): frees whatever the build allocated.
GAME_FUNC(0x8004A6AC, 0x90) {
    Frame f(rdram, ctx);
    uint32_t ps = f.arg_u32(0);
    uint32_t header = header_of(rdram, ps);
    if (header == 0) return;  // already released: nothing to free
    uint32_t entries = rd<uint32_t>(rdram, header + hdr::kEntries);
    for (uint32_t t = 0; t < 3; t++) {
        if (rd<uint32_t>(rdram, header + hdr::kTables + 4 * t) != 0) f.call<func_8004A0DC>(ps, t);
    }
    if (entries != 0) f.call<func_8004A090>(entries, ps);
}

