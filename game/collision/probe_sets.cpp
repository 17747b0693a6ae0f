// Probe sets: building the header's per-probe tables from the kind's probe
// data, rescaling them, the handler words, and the release.
#include "game/function.h"
#include "collision/probe_access.h"

using namespace game;
using namespace game::collision;

namespace game::collision {
namespace {

// The header's three per-probe tables: x offsets, y offsets, third values.
constexpr Field<uint32_t> kTables[3] = {ProbeHeader::x_offsets, ProbeHeader::y_offsets, ProbeHeader::thirds};
constexpr Field<int16_t> kKindValues[3] = {ProbeKindPoint::x, ProbeKindPoint::y, ProbeKindPoint::third};

uint32_t default_handler(uint8_t* rdram, uint32_t header) {
    return ProbeData::handlers.get(rdram, ProbeHeader::kind_bits.get(rdram, header) & ProbeHeader::kHandlerBits);
}

float scale_of(uint8_t* rdram, uint32_t header, uint32_t t) {
    return rd<float>(rdram, ProbeHeader::scale.get(rdram, header) + 4 * t);
}

// Kind data point i: x, y, third in unscaled units.
void fill_tables(uint8_t* rdram, uint32_t header, uint32_t kind_data, uint32_t n) {
    for (uint32_t t = 0; t < 3; t++) {
        const float s = scale_of(rdram, header, t);
        for (uint32_t i = 0; i < n; i++) {
            const float v = static_cast<float>(kKindValues[t].get(rdram, kind_data + ProbeKindPoint::kSize * i));
            wr<float>(rdram, probe_value_at(rdram, header, kTables[t], i), v * s);
        }
    }
}

}  // namespace
}  // namespace game::collision

// probe_table_alloc(n): a heap block for n floats.
GAME_FUNC(0x8004A0BC, 0x20, probe_table_alloc) {
    Frame f(rdram, ctx);
    f.call<heap_alloc>(f.arg_u32(0) * 4);
}

// probe_entries_alloc(n): a heap block for n probe entries.
GAME_FUNC(0x8004A064, 0x2C, probe_entries_alloc) {
    Frame f(rdram, ctx);
    f.call<heap_alloc>(f.arg_u32(0) * ProbeEntry::kSize);
}

// probe_tables_fill(probe set, kind data, n): offsets = kind values times scale.
GAME_FUNC(0x8004A124, 0x374, probe_tables_fill) {
    Frame f(rdram, ctx);
    fill_tables(rdram, header_of(rdram, f.arg_u32(0)), f.arg_u32(1), f.arg_u32(2));
}

// object_probe_tables_refill(object): the same from the object's own header, after a
// scale change.
GAME_FUNC(0x800498D4, 0x380, object_probe_tables_refill) {
    Frame f(rdram, ctx);
    const uint32_t header = header_of(rdram, probe_set_of(rdram, f.arg_u32(0)));
    fill_tables(rdram, header, f.get(header, ProbeHeader::kind_data), f.get(header, ProbeHeader::count));
}

// object_probe_tables_scale(object): multiplies the tables in place, so every call
// scales again.
GAME_FUNC(0x8004A498, 0x214, object_probe_tables_scale) {
    Frame f(rdram, ctx);
    const uint32_t header = header_of(rdram, probe_set_of(rdram, f.arg_u32(0)));
    const uint32_t n = f.get(header, ProbeHeader::count);
    for (uint32_t t = 0; t < 3; t++) {
        const float s = scale_of(rdram, header, t);
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t at = probe_value_at(rdram, header, kTables[t], i);
            f.wr<float>(at, f.rd<float>(at) * s);
        }
    }
}

// probe_handlers_default_set(probe set): both handler words from the handler table.
GAME_FUNC(0x8004A73C, 0x44, probe_handlers_default_set) {
    Frame f(rdram, ctx);
    const uint32_t header = header_of(rdram, f.arg_u32(0));
    const uint32_t h = default_handler(rdram, header);
    f.set(header, ProbeHeader::primary, h);
    f.set(header, ProbeHeader::secondary, h);
}

// probe_header_tables_build(object, probe set, n): 1 when the header's tables, entries
// and handlers are in place, 0 when an allocation failed.
GAME_FUNC(0x8004A780, 0x1A4, probe_header_tables_build) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1), n = f.arg_u32(2);
    const uint32_t header = header_of(rdram, ps);
    for (const Field<uint32_t> table : kTables) {
        const uint32_t block = U32(f.call<probe_table_alloc>(n));
        f.set(header, table, block);
        if (block == 0) return f.ret(0);
    }
    const uint32_t kind_data = U32(f.call<kind_probe_records>(f.get(o, GameObject::kind_code)));
    f.set(header, ProbeHeader::kind_data, kind_data);
    f.call<probe_tables_fill>(ps, kind_data, n);
    f.set(header, ProbeHeader::count, n);

    const uint32_t entries = U32(f.call<probe_entries_alloc>(n));
    f.set(header, ProbeHeader::entries, entries);
    if (entries == 0) return f.ret(0);
    // The checked fill refuses an empty range; a kind without probes has
    // nothing to clear.
    if (n != 0) f.call<memory_fill_bytes>(entries, n * ProbeEntry::kSize, 0);
    // The point after the last probe holds the kind bits.
    f.set(header, ProbeHeader::kind_bits, f.rd<uint16_t>(kind_data + ProbeKindPoint::kSize * n));

    if (f.get(o, GameObject::mode) == GameObject::kModeHop) {
        const uint16_t flags = f.get(header, ProbeHeader::flags);
        if (flags & ProbeHeader::kOwnPrimary) {
            f.call_addr(f.get(o, GameObject::message_routine), o, GameObject::kMessageOwnHandlers);
        } else {
            f.set(header, ProbeHeader::primary, (flags & ProbeHeader::kNoPrimary) ? 0 : default_handler(rdram, header));
        }
        f.set(header, ProbeHeader::secondary, default_handler(rdram, header));
    } else {
        f.call<probe_handlers_default_set>(ps);
    }
    f.ret(1);
}

// probe_table_free(probe set, table 0-2): frees that table.
GAME_FUNC(0x8004A0DC, 0x48, probe_table_free) {
    Frame f(rdram, ctx);
    // The three table words stand one after another from x_offsets.
    const uint32_t word = ProbeHeader::x_offsets.at(header_of(rdram, f.arg_u32(0))) + 4 * f.arg_u32(1);
    f.call<heap_release>(f.rd<uint32_t>(word));
    f.wr<uint32_t>(word, 0);
}

// probe_entries_free(entries, probe set): frees the entry array.
GAME_FUNC(0x8004A090, 0x2C, probe_entries_free) {
    Frame f(rdram, ctx);
    const uint32_t ps = f.arg_u32(1);
    f.call<heap_release>(f.arg_u32(0));
    f.set(header_of(rdram, ps), ProbeHeader::entries, 0);
}

// probe_header_tables_free(probe set): frees whatever the build allocated.
GAME_FUNC(0x8004A6AC, 0x90, probe_header_tables_free) {
    Frame f(rdram, ctx);
    const uint32_t ps = f.arg_u32(0);
    const uint32_t header = header_of(rdram, ps);
    if (header == 0) return;  // already released: nothing to free
    const uint32_t entries = f.get(header, ProbeHeader::entries);
    for (uint32_t t = 0; t < 3; t++) {
        if (f.get(header, kTables[t]) != 0) f.call<probe_table_free>(ps, t);
    }
    if (entries != 0) f.call<probe_entries_free>(entries, ps);
}
