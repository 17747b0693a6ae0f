// Resource loading: a resource id names a 100-byte record in the ROM whose
// parts and data blocks are read into heap blocks; a caller's set takes the
// shared parts, a counted table and, for a map, a 48-byte map header.
#include <initializer_list>

#include "game/function.h"
#include "game/records/kind_resources.h"
#include "game/records/load_registry.h"
#include "game/records/record_blocks.h"
#include "game/records/resource_record.h"

using namespace game;

namespace {

enum StopIndex : uint32_t {
    k150,
    k203,
    k299,
    k381,
    k412,
    k423,
    k447,
    k458,
    k493,
    k523,
    k534,
    k557,
    k568,
    k592,
    k603,
    k665
};
constexpr int32_t kLines[] = {150, 203, 299, 381, 412, 423, 447, 458, 493, 523, 534, 557, 568, 592, 603, 665};

[[noreturn]] void stop(const Frame& f, StopIndex i) { f.hung_up(ResourceRecord::kStopFiles + 16 * i, kLines[i]); }

void rom_read(const Frame& f, uint32_t dst, uint32_t ref, uint32_t size) {
    f.call<routine_call_three>(dst, ref, size, function_address<rom_read_segmented>);
}

// Rounds up to a multiple of 8: 13 becomes 20 & ~7 = 16, while 0 and 16 stay as they are.
uint32_t align8(uint32_t n) { return (n + 7) & ~7u; }
uint32_t kind_of(uint16_t id) { return id >> ResourceRecord::kKindShift; }
void free_block(const Frame& f, uint32_t p) {
    if (p != 0) f.call<heap_release>(p);
}

// One map block into an empty slot of the map header.
void map_block(const Frame& f, uint32_t map, Field<uint32_t> slot, uint32_t header, StopIndex taken,
               StopIndex no_memory) {
    // A filled slot stops the game, as overwriting it would lose the address of the earlier block.
    if (f.get(map, slot) != 0) stop(f, taken);
    const uint32_t block = U32(f.call<resource_block_load>(header, f.get(header, ResourcePartHeader::alloc_size), 0u));
    // resource_block_load stops by itself when the heap is out, so 0 comes back here for a header
    // of 0.
    if (block == 0) stop(f, no_memory);
    f.set(map, slot, block);
}

// A shared part into its holder: one copy per ROM range for all sets.
void shared_part(const Frame& f, uint32_t set, Field<uint32_t> holder, uint32_t header, StopIndex no_holder) {
    const uint32_t h = holder.at(set);
    if (f.rd<uint32_t>(h) == 0) f.call<holder_block_alloc>(h, f.get(header, ResourcePartHeader::alloc_size));
    const uint32_t block = f.rd<uint32_t>(h);
    if (block == 0) stop(f, no_holder);
    const uint32_t rom = f.get(header, ResourcePartHeader::rom);
    // A non-zero result means the data was read into this block, and the holder keeps it.
    if (f.call<load_registry_rom_read>(block, rom, f.get(header, ResourcePartHeader::read_size)) != 0) return;
    // Already resident: the holder keeps the ROM address as the key of the
    // shared copy (image holders resolve it through the registry).
    f.call<heap_release>(block);
    f.wr<uint32_t>(h, rom);
}

// A shared part's release. A holder that still holds the key of a shared
// copy releases that copy: the console handed the key to the release as if
// it were the copy, which stops the game.
void release_shared(const Frame& f, uint32_t holder) {
    const uint32_t v = f.rd<uint32_t>(holder);
    if ((v & kRomSegmentMask) != 0) f.wr<uint32_t>(holder, U32(f.call<load_registry_copy_address>(v)));
    f.call<load_registry_holder_release>(holder);
}

}  // namespace

GAME_FUNC(0x80069D40, 0x44, resource_record_alloc) {
    Frame f(rdram, ctx);
    const uint32_t r = U32(f.call<heap_alloc_back>(ResourceRecord::kSize));
    if (r != 0) fill_words(rdram, r, 0, ResourceRecord::kSize / 4);
    f.ret(r);
}

// resource_parts_block_alloc: one block for parts 1-4.
GAME_FUNC(0x80069D84, 0x94, resource_parts_block_alloc) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    // Sizes 10, 8, 3 and 5 give 16 + 8 + 8 + 5 = 37 bytes. Part 4 is last, so its end needs no
    // rounding, and its address rather than its size says whether it exists.
    const uint32_t size = align8(f.get(r, ResourceRecord::part1_size)) + align8(f.get(r, ResourceRecord::part2_size)) +
                          align8(f.get(r, ResourceRecord::part3_size)) +
                          (f.get(r, ResourceRecord::part4) != 0 ? f.get(r, ResourceRecord::part4_size) : 0);
    if (size == 0) return f.ret(0);
    f.ret(f.call<heap_alloc_back>(size));
}

// Reads the parts one after another into a single heap block and replaces each ROM address in the
// record with the heap address. It must run once per record, since a second run would take heap
// addresses for ROM addresses.
GAME_FUNC(0x80069E98, 0x124, resource_parts_load) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    f.set(r, ResourceRecord::id, static_cast<uint16_t>(f.arg_u32(1)));
    if (f.get(r, ResourceRecord::part2_size) != 0 && f.get(r, ResourceRecord::part3_size) == 0) stop(f, k150);
    uint32_t at = U32(f.call<resource_parts_block_alloc>(r));
    // No block for parts that are there: the heap ran out, and the parts
    // would be read to address 0.
    if (at == 0 && (f.get(r, ResourceRecord::part1_size) | f.get(r, ResourceRecord::part2_size) |
                    f.get(r, ResourceRecord::part3_size) | f.get(r, ResourceRecord::part4)) != 0) {
        stop(f, k203);
    }
    const struct {
        Field<uint32_t> size, addr;
        bool aligned;
    } parts[] = {{ResourceRecord::part1_size, ResourceRecord::part1, true},
                 {ResourceRecord::part2_size, ResourceRecord::part2, true},
                 {ResourceRecord::part3_size, ResourceRecord::part3, true},
                 {ResourceRecord::part4_size, ResourceRecord::part4, false}};
    for (const auto& p : parts) {
        const uint32_t size = f.get(r, p.size);
        const bool present = p.aligned ? size != 0 : f.get(r, p.addr) != 0;
        if (!present) continue;
        rom_read(f, at, f.get(r, p.addr), size);
        f.set(r, p.addr, at);
        // This step must match the rounding in resource_parts_block_alloc, or the parts would not
        // fit the block. Sizes 10, 8, 3 and 5 land at offsets 0, 16, 24 and 32.
        at += p.aligned ? align8(size) : size;
    }
}

// resource_parts_free: the parts' block starts at the first part present.
GAME_FUNC(0x80069E18, 0x80, resource_parts_free) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    for (const Field<uint32_t> part :
         {ResourceRecord::part1, ResourceRecord::part2, ResourceRecord::part3, ResourceRecord::part4}) {
        // One release covers all parts. Releasing a later part as well would hand the heap an
        // address inside the block.
        if (const uint32_t p = f.get(r, part); p != 0) return free_block(f, p);
    }
}

GAME_FUNC(0x80069FBC, 0x28, resource_kind_parts_load) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    f.call<kind_parts_load>(static_cast<uint32_t>(f.get(r, ResourceRecord::id)), r + ResourceRecord::kPartsDesc, r);
}

// With direct set, a is a ROM address and size is both the allocation and the read length.
// Otherwise a is a loaded header that supplies the ROM address and read length, and size only sets
// the allocation. An a of 0 gives 0, while a full heap stops the game.
GAME_FUNC(0x80069FE4, 0xA0, resource_block_load) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0), size = f.arg_u32(1), direct = f.arg_u32(2);
    if (a == 0) return f.ret(0);
    const uint32_t block = U32(f.call<heap_alloc_back>(size));
    if (block == 0) stop(f, k203);
    if (direct != 0) {
        rom_read(f, block, a, size);
    } else {
        rom_read(f, block, f.get(a, ResourcePartHeader::rom), f.get(a, ResourcePartHeader::read_size));
    }
    f.ret(block);
}

// Swaps each data block's ROM address for its heap address; an absent block stays 0. For a map
// these blocks are themselves headers, which loaded_set_map_build follows to the real data.
GAME_FUNC(0x8006A084, 0x74, resource_data_blocks_load) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    for (uint32_t i : {1u, 0u, 2u, 3u}) {
        const uint32_t block = U32(f.call<resource_block_load>(f.get(r, ResourceRecord::blocks[i]),
                                                               f.get(r, ResourceRecord::block_sizes[i]), 1u));
        f.set(r, ResourceRecord::blocks[i], block);
    }
}

// Reads the record, then uses the addresses and sizes in it to load the rest. A record that cannot
// be allocated gives 0, whereas running out of heap for its parts or data blocks stops the game.
GAME_FUNC(0x8006A0F8, 0xA0, resource_record_load) {
    Frame f(rdram, ctx);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(0));
    const uint32_t entry = U32(f.call<kind_table_entry_find>(static_cast<uint32_t>(id)));
    const uint32_t r = U32(f.call<resource_record_alloc>());
    if (r == 0) return f.ret(0);
    rom_read(f, r, f.get(entry, RecordIdEntry::source), ResourceRecord::kSize);
    f.call<resource_parts_load>(r, static_cast<uint32_t>(id));
    if (kind_of(id) == ResourceRecord::kKindParts) {
        f.call<resource_kind_parts_load>(r);
    } else {
        f.call<resource_data_blocks_load>(r);
    }
    f.ret(r);
}

// Picks its branch from the id that resource_parts_load stored, so it matches the one taken on
// loading. The record goes last because its parts, id and blocks are still read from it. A null
// record is accepted.
GAME_FUNC(0x80069CA0, 0xA0, resource_record_free) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    if (r == 0) return;
    f.call<resource_parts_free>(r);
    const uint16_t id = f.get(r, ResourceRecord::id);
    if (kind_of(id) == ResourceRecord::kKindParts) {
        f.call<kind_parts_free>(r + ResourceRecord::kPartsDesc);
        f.call<kind_resource_release>(static_cast<uint32_t>(id));
    } else {
        for (uint32_t i : {1u, 0u, 2u, 3u}) free_block(f, f.get(r, ResourceRecord::blocks[i]));
    }
    f.call<heap_release>(r);
}

GAME_FUNC(0x8006A198, 0x4C, holder_block_alloc) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t block = U32(f.call<heap_alloc_back>(f.arg_u32(1)));
    if (block == 0) stop(f, k299);
    f.wr<uint32_t>(holder, block);
    f.ret(1);
}

// The record's part 2 is by now a loaded header that says where the shared data lies. Without a
// part 2 the holder is left alone and the result is still 1.
GAME_FUNC(0x8006A1E4, 0xA0, loaded_set_part2_share) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t r = f.get(set, LoadedResourceSet::record);
    if (f.get(r, ResourceRecord::part2_size) != 0) {
        shared_part(f, set, LoadedResourceSet::shared_part2, f.get(r, ResourceRecord::part2), k381);
    }
    f.ret(1);
}

GAME_FUNC(0x8006A3E4, 0xC4, loaded_set_part4_share) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t r = f.get(set, LoadedResourceSet::record);
    if (f.get(r, ResourceRecord::part4) != 0) {
        shared_part(f, set, LoadedResourceSet::shared_part4, f.get(r, ResourceRecord::part4), k493);
    }
    f.ret(1);
}

GAME_FUNC(0x8006A284, 0xA4, loaded_set_table_load) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t r = f.get(set, LoadedResourceSet::record);
    if (f.get(r, ResourceRecord::part3_size) == 0) return f.ret(1);
    if (f.get(set, LoadedResourceSet::table) != 0) stop(f, k412);
    const uint32_t header = f.get(r, ResourceRecord::part3);
    const uint32_t alloc = f.get(header, ResourcePartHeader::alloc_size);
    const uint32_t block = U32(f.call<resource_block_load>(header, alloc, 0u));
    if (block == 0) stop(f, k423);
    f.set(set, LoadedResourceSet::table, block);
    // Entries are 16 bits wide, so a table of 640 bytes counts 320.
    f.set(set, LoadedResourceSet::table_count, static_cast<uint16_t>(alloc / 2));
    f.ret(1);
}

// The letters a to d follow the record's blocks 0 to 3, which fill blocks, composites, tiles and
// byte_table in that order.
GAME_FUNC(0x8006A328, 0xBC, map_header_block_b_load) {
    Frame f(rdram, ctx);
    map_block(f, f.arg_u32(0), TileMapHeader::composites, f.arg_u32(1), k447, k458);
    f.ret(1);
}
GAME_FUNC(0x8006A4A8, 0x8C, map_header_block_a_load) {
    Frame f(rdram, ctx);
    map_block(f, f.arg_u32(0), TileMapHeader::blocks, f.arg_u32(1), k523, k534);
    f.ret(1);
}
GAME_FUNC(0x8006A534, 0x8C, map_header_block_c_load) {
    Frame f(rdram, ctx);
    map_block(f, f.arg_u32(0), TileMapHeader::tiles, f.arg_u32(1), k557, k568);
    f.ret(1);
}
GAME_FUNC(0x8006A5C0, 0x8C, map_header_block_d_load) {
    Frame f(rdram, ctx);
    map_block(f, f.arg_u32(0), TileMapHeader::byte_table, f.arg_u32(1), k592, k603);
    f.ret(1);
}

// Releases what loaded_set_load gathered. Freeing the record first is possible because the later
// steps read only the set and the map header. The map's blocks must go before the header that
// holds their addresses.
GAME_FUNC(0x8006A64C, 0x78, loaded_set_release) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    f.call<resource_record_free>(f.get(set, LoadedResourceSet::record));
    release_shared(f, LoadedResourceSet::shared_part2.at(set));
    release_shared(f, LoadedResourceSet::shared_part4.at(set));
    free_block(f, f.get(set, LoadedResourceSet::table));
    if (const uint32_t map = f.get(set, LoadedResourceSet::map_header); map != 0) {
        for (const Field<uint32_t> b :
             {TileMapHeader::blocks, TileMapHeader::composites, TileMapHeader::tiles, TileMapHeader::byte_table}) {
            free_block(f, f.get(map, b));
        }
        f.call<heap_release>(map);
    }
}

// Needs a record with a loaded part 1, and a table count already in the set for the stride.
GAME_FUNC(0x8006A6C4, 0x1E8, loaded_set_map_build) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t r = f.get(set, LoadedResourceSet::record);
    const uint32_t map = U32(f.call<heap_alloc_back>(TileMapHeader::kSize));
    if (map == 0) stop(f, k665);
    f.set(set, LoadedResourceSet::map_header, map);
    // The slots must be 0 before the four loads, since map_block stops on a filled one.
    fill_words(rdram, map, 0, TileMapHeader::kSize / 4);
    f.call<map_header_block_a_load>(map, f.get(r, ResourceRecord::blocks[0]));
    f.call<map_header_block_b_load>(map, f.get(r, ResourceRecord::blocks[1]));
    f.call<map_header_block_c_load>(map, f.get(r, ResourceRecord::blocks[2]));
    f.call<map_header_block_d_load>(map, f.get(r, ResourceRecord::blocks[3]));
    // Only a size with both sides 0 gets the default, which is also written back to the record.
    if (f.get(r, ResourceRecord::map_width) == 0 && f.get(r, ResourceRecord::map_height) == 0) {
        f.set(r, ResourceRecord::map_width, 320);
        f.set(r, ResourceRecord::map_height, 240);
    }
    // Part 2 in the record is its loaded header; its first word is the size.
    if (const uint32_t part2 = f.get(r, ResourceRecord::part2); part2 != 0) {
        const uint32_t first = f.rd<uint32_t>(part2);
        f.set(map, TileMapHeader::first_word, first);
        if (first != 0) f.set(map, TileMapHeader::anim, static_cast<int16_t>(static_cast<int32_t>(first) / 256));
    }
    const int16_t w = f.get(r, ResourceRecord::map_width), h = f.get(r, ResourceRecord::map_height);
    f.set(map, TileMapHeader::width_px, w);
    f.set(map, TileMapHeader::height_px, h);
    // Cells are 16 pixels wide and high, and a remainder is dropped: 320 by 240 gives 20 columns
    // and 15 rows.
    f.set(map, TileMapHeader::cell_columns, static_cast<int16_t>(w / 16));
    f.set(map, TileMapHeader::cell_rows, static_cast<int16_t>(h / 16));
    const uint32_t part1 = f.get(r, ResourceRecord::part1);
    // The stored size is 256 times the wanted one, so 5120 gives 20.
    f.set(map, TileMapHeader::width, static_cast<int16_t>(f.get(part1, ResourcePart1::width_px) / 256));
    f.set(map, TileMapHeader::height, static_cast<int16_t>(f.get(part1, ResourcePart1::height_px) / 256));
    // One stride step covers 16 table entries, so a count of 320 gives 20.
    f.set(map, TileMapHeader::stride, static_cast<int16_t>(f.get(set, LoadedResourceSet::table_count) >> 4));
    // This is still the header in the record, not the data hung on the map. Its size is counted in
    // 16-bit words, five to a composite: 200 bytes are 100 words, or 20 composites.
    const uint32_t b_header = f.get(r, ResourceRecord::blocks[1]);
    if (b_header != 0) {
        f.set(map, TileMapHeader::composite_count,
              static_cast<int16_t>((f.get(b_header, ResourcePartHeader::alloc_size) / 2) / 5));
    }
    f.set(map, TileMapHeader::wrap, f.get(r, ResourceRecord::map_byte));
    f.ret(1);
}

// Fills a set from a resource id: record first, then the shared parts, the table and, for a map,
// the map header. A result of 0 means the set is not usable.
GAME_FUNC(0x8006A8AC, 0xC0, loaded_set_load) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(1));
    const uint8_t byte = static_cast<uint8_t>(f.arg_u32(2));
    const uint32_t r = U32(f.call<resource_record_load>(static_cast<uint32_t>(id)));
    f.set(set, LoadedResourceSet::record, r);
    if (r == 0) return f.ret(0);
    const uint32_t part1 = f.get(r, ResourceRecord::part1);
    // A record without part 1 counts as loaded. The set then gets nothing but its record, and no
    // map is built even for a map id, as the build reads part 1.
    if (part1 == 0) return f.ret(1);
    f.set(set, LoadedResourceSet::caller_byte, byte);
    f.set(set, LoadedResourceSet::part1_a, f.get(part1, ResourcePart1::set_a));
    f.set(set, LoadedResourceSet::part1_b, f.get(part1, ResourcePart1::set_b));
    if (f.call<loaded_set_part2_share>(set) == 0 || f.call<loaded_set_part4_share>(set) == 0 ||
        f.call<loaded_set_table_load>(set) == 0) {
        f.call<loaded_set_release>(set);
        return f.ret(0);
    }
    // The map comes last because its stride is worked out from the count that
    // loaded_set_table_load stores.
    if (kind_of(id) == ResourceRecord::kKindMap) f.call<loaded_set_map_build>(set);
    f.ret(1);
}
