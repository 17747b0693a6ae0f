// Kind resource records: up to three arrays of fixed-size elements per
// object kind (box, surface and probe-point data), loaded from the ROM by
// a three-part descriptor and published by kind id for any code to fetch.
#include "game/function.h"
#include "game/records/kind_resources.h"
#include "game/records/object_stops.h"
#include "game/records/record_blocks.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// The kind's record, or 0 for a kind without one: kind 0x4000 and, beyond
// the console's own -1, any id outside the table, which it would have
// read and written past the table's ends.
uint32_t record_of(const Frame& f, uint16_t id) {
    // The index comes back as a signed number, so an id below the first kind shows up as a
    // negative value and fails the range check instead of wrapping to a large one.
    const int32_t index = static_cast<int32_t>(f.call<kind_resource_index>(static_cast<uint32_t>(id)));
    if (index < 0 || index >= static_cast<int32_t>(KindResources::kRecords)) return 0;
    return KindResources::kTable + KindResources::kSize * static_cast<uint32_t>(index);
}

// Shared body of the six getters: Part picks the array (0 boxes, 1 surfaces, 2 probe points) and
// Array picks its address or its element count. A kind without a record answers 0 to both, so a
// caller sees an empty part.
template <int Part, bool Array>
void lookup(const Frame& f) {
    const uint32_t r = record_of(f, static_cast<uint16_t>(f.arg_u32(0)));
    if (r == 0) return f.ret(0);
    f.ret(f.get(r, Array ? KindResources::arrays[Part] : KindResources::counts[Part]));
}

// Copies one part's elements from the ROM into a heap array that the kind's record then owns until
// kind_resource_free. Count and address are stored only after the read, so the record never points
// at an array still to be filled.
template <int Part>
void load_part(const Frame& f) {
    const uint32_t r = record_of(f, static_cast<uint16_t>(f.arg_u32(0)));
    // Only the low halfword counts: 0x10003 loads 3 elements, and the same 3 is what the getter
    // later reports.
    const uint16_t count = static_cast<uint16_t>(f.arg_u32(1));
    const uint32_t ref = f.arg_u32(2);
    // Leaves before allocating, since without a record nothing could hold or release the array.
    if (r == 0) return;
    const uint32_t size = count * KindResources::kElementSizes[Part];
    const uint32_t array = U32(f.call<heap_alloc>(size));
    if (array == 0) stop(f, KindResourceStops::kNoPartMemory);
    rom_read(f, array, ref, size);
    f.set(r, KindResources::counts[Part], static_cast<uint32_t>(count));
    f.set(r, KindResources::arrays[Part], array);
}

}  // namespace
}  // namespace game::objects

// Distance of the id from the first kind, with no range check here; record_of does that before
// using it as a table index.
GAME_FUNC(0x8005BA30, 0x10, kind_resource_index) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(static_cast<uint16_t>(f.arg_u32(0))) - KindResources::kFirstKind);
}

GAME_FUNC(0x8005BB28, 0x50, kind_box_count) { lookup<0, false>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005BB78, 0x50, kind_box_records) { lookup<0, true>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005BC68, 0x50, kind_surface_count) { lookup<1, false>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005BCB8, 0x50, kind_surface_records) { lookup<1, true>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005BDA8, 0x50, kind_probe_count) { lookup<2, false>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005BDF8, 0x58, kind_probe_records) { lookup<2, true>(Frame(rdram, ctx)); }

GAME_FUNC(0x8005BA80, 0xA8, kind_box_records_load) { load_part<0>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005BBC8, 0xA0, kind_surface_records_load) { load_part<1>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005BD08, 0xA0, kind_probe_records_load) { load_part<2>(Frame(rdram, ctx)); }

// kind_parts_load: the three parts of a kind's descriptor: header blocks, then their arrays.
GAME_FUNC(0x80050B38, 0x110, kind_parts_load) {
    Frame f(rdram, ctx);
    const uint32_t id = f.arg_u32(0) & 0xFFFF, desc = f.arg_u32(1);
    for (uint32_t part = 0; part < KindResources::kParts; part++) {
        const uint32_t ref = f.get(desc, KindPartsDesc::blocks[part]);
        // An absent part keeps its 0, which kind_parts_free also skips.
        if (ref == 0) continue;
        const uint32_t size = f.get(desc, KindPartsDesc::sizes[part]);
        const uint32_t block = U32(f.call<heap_alloc_back>(size));
        if (block == 0) stop(f, KindResourceStops::kNoHeaderMemory);
        rom_read(f, block, ref, size);
        // The heap address replaces the ROM reference in the descriptor, which lets
        // kind_parts_free find the block. A descriptor can therefore go through this load only
        // once after being read from the ROM.
        f.set(desc, KindPartsDesc::blocks[part], block);
        // The elements word is itself a ROM reference, which load_part reads from.
        const uint32_t count = f.get(block, KindPartHeader::count), elements = f.get(block, KindPartHeader::elements);
        if (part == 0) f.call<kind_box_records_load>(id, count, elements);
        if (part == 1) f.call<kind_surface_records_load>(id, count, elements);
        if (part == 2) f.call<kind_probe_records_load>(id, count, elements);
    }
}

// Releases the header blocks only; the element arrays belong to the kind's resource record. The
// descriptor keeps the old addresses, so it must not be used afterwards.
GAME_FUNC(0x80050AFC, 0x3C, kind_parts_free) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    for (uint32_t part = 0; part < KindResources::kParts; part++) {
        const uint32_t block = f.get(desc, KindPartsDesc::blocks[part]);
        if (block != 0) f.call<heap_release>(block);
    }
}

// Takes a record address, not a kind id. Zeroing each count and address makes a second call
// harmless and lets the getters report an empty part.
GAME_FUNC(0x8005B96C, 0x7C, kind_resource_free) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    for (uint32_t part = 0; part < KindResources::kParts; part++) {
        const uint32_t array = f.get(r, KindResources::arrays[part]);
        if (array != 0) f.call<heap_release>(array);
        f.set(r, KindResources::counts[part], 0u);
        f.set(r, KindResources::arrays[part], 0u);
    }
}

GAME_FUNC(0x8005BA40, 0x40, kind_resource_release) {
    Frame f(rdram, ctx);
    const uint32_t r = record_of(f, static_cast<uint16_t>(f.arg_u32(0)));
    if (r != 0) f.call<kind_resource_free>(r);
}

GAME_FUNC(0x8005B9E8, 0x48, kind_resources_free_all) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < KindResources::kRecords; i++)
        f.call<kind_resource_free>(KindResources::kTable + KindResources::kSize * i);
}

// Zeroes the table without releasing anything: arrays still held must go through
// kind_resources_free_all first, or their addresses are lost.
GAME_FUNC(0x8005B940, 0x2C, kind_resources_clear) {
    Frame f(rdram, ctx);
    f.call<memory_fill_bytes>(KindResources::kTable, KindResources::kTableSize, 0u);
}

// kind_data_load: A kind's data record with its parts loaded.
GAME_FUNC(0x80051CB8, 0x68, kind_data_load) {
    Frame f(rdram, ctx);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(0));
    const uint32_t entry = U32(f.call<kind_table_entry_find>(static_cast<uint32_t>(id)));
    const uint32_t record = U32(f.call<heap_alloc_back>(KindData::kSize));
    if (record == 0) stop(f, KindResourceStops::kNoKindDataMemory);
    rom_read(f, record, f.get(entry, RecordIdEntry::source), KindData::kSize);
    // Written after the read, which fills the record from its start; kind_data_free needs the id
    // to find the resource record.
    f.set(record, KindData::kind_id, id);
    f.call<kind_parts_load>(static_cast<uint32_t>(id), record + KindData::kParts);
    f.ret(record);
}

// The record goes last because both earlier steps read from it: the parts descriptor lies inside
// it, and so does the kind id.
GAME_FUNC(0x80051C80, 0x38, kind_data_free) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    f.call<kind_parts_free>(record + KindData::kParts);
    f.call<kind_resource_release>(static_cast<uint32_t>(f.get(record, KindData::kind_id)));
    f.call<heap_release>(record);
}

// The holder has the kind data in its first word and another heap block 8 bytes in; either may be
// 0. Neither word is cleared here.
GAME_FUNC(0x80051D64, 0x3C, kind_data_holder_release) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t data = f.rd<uint32_t>(holder);
    if (data != 0) f.call<kind_data_free>(data);
    const uint32_t block = f.rd<uint32_t>(holder + 8);
    if (block != 0) f.call<heap_release>(block);
}

// The holder starts 4 bytes into the type record, so the kind data is at offset 4 and the block at
// offset 12.
GAME_FUNC(0x8005AC94, 0x20, type_record_kind_data_release) {
    Frame f(rdram, ctx);
    f.call<kind_data_holder_release>(f.arg_u32(0) + 4);
}

GAME_FUNC(0x8005ACB4, 0x20, type_record_block_release) {
    Frame f(rdram, ctx);
    f.call<record_block_holder_release>(f.arg_u32(0) + 4);
}

GAME_FUNC(0x8005B10C, 0x28, type_record_block_load) {
    Frame f(rdram, ctx);
    f.ret(f.call<record_block_holder_load>(f.arg_u32(0) + 4, f.arg_u32(1) & 0xFFFF));
}
