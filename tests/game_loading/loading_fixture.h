// What the tests of the game's loading code share: the heap and the load
// registry set up as the boot leaves them, and a synthetic ROM image that
// the game's ROM read copies from through the segment table.
#pragma once

#include <cstdint>
#include <vector>

#include "game/records/boot.h"
#include "game/records/load_registry.h"
#include "game/records/object_list.h"
#include "zadove_test/game_fixture.h"

namespace loading_test {

using namespace game;

// Big-endian bytes of console words, as the cartridge holds them.
inline std::vector<uint8_t> be_words(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(w >> s));
    }
    return out;
}

class LoadingTest : public zadove::test::GameTest {
protected:
    // ROM segment 1 of the game's references starts here in the image.
    static constexpr uint32_t kSegment1 = 0x10000;
    static constexpr uint32_t kRomSize = 0x40000;

    LoadingTest() : rom(kRomSize, 0) {
        caller.call(heap_init);           // the heap
        caller.call(load_registry_init);  // the registry and its list, as the boot sets them up
        put(BootPlacements::segment_table[1], kSegment1);
        rom_read = &replace<rom_read_segmented>("rom read");
        rom_read->does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t ram = game::arg_u32(rdram, ctx, 0), ref = game::arg_u32(rdram, ctx, 1);
            const uint32_t size = game::arg_u32(rdram, ctx, 2);
            const uint32_t at =
                rd<uint32_t>(rdram, BootPlacements::segment_table.addr + 4 * ((ref >> 24) & 0xF)) + (ref & 0xFFFFFF);
            ASSERT_LE(at + size, rom.size()) << "read past the ROM image";
            for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, ram + i, rom[at + i]);
        });
    }

    // Places bytes at a segment-1 reference; returns the reference.
    uint32_t place(uint32_t offset, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), rom.begin() + kSegment1 + offset);
        return 0x01000000u | offset;
    }

    int16_t registry_count() { return get(LoadRegistry::kList, ObjList::count); }
    uint32_t registry_slot(uint32_t i) { return mem().read<uint32_t>(LoadRegistry::kSlots + 4 * i); }

    std::vector<uint8_t> rom;
    zadove::test::FakeFunction* rom_read = nullptr;
};

}  // namespace loading_test
