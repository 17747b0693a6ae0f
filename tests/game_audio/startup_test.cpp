// The driver start-up: memory cleared, queues and pools made, configuration
// 0 built, asset tables fixed and the first frame primed.
#include "driver_fixture.h"

namespace audio_driver {
namespace {

// The table's own address doubles as the address of configuration 0, the record that SetUp fills.
constexpr uint32_t kConfig = AudioConfig::kTable;
// Each asset table starts with a 16-bit entry count, which is why SetUp writes the counts straight
// to these addresses.
constexpr uint32_t kBanks = 0x800B4360, kSequences = 0x800B4860, kSampleBanks = 0x800B4C80;

// Gives start-up a small set of inputs whose results can be worked out by hand: one configuration
// with 4 notes and 2 players, a bank table with three entries, and two further tables for which
// only the count is set.
class StartupTest : public DriverTest {
protected:
    // These values must be in place before audio_driver_start is called. A test can still
    // overwrite a single one of them before making that call.
    void SetUp() override {
        stand_in_for_the_rebuilds_neighbours();
        // The boot pool of 0x10000 has to leave room for the resident pool request of 0x1000, or
        // start-up gives up the resident pool and sets its size to 0.
        mem().write<uint32_t>(game::AudioHeap::size.addr, 0x80000);
        mem().write<uint32_t>(game::AudioHeap::boot_pool_size.addr, 0x10000);
        mem().write<uint32_t>(AudioHeap::resident_pool_size.addr, 0x1000);
        mem().write<uint32_t>(AudioData::tempo_divisor.addr, zadove_float_to_bits(1.0f));
        mem().write<uint32_t>(AudioData::tempo_numerator.addr, zadove_float_to_bits(48.0f));
        mem().write<int16_t>(AudioData::tempo_denominator.addr, 1);
        // At 60 frames a second, 32000 gives about 533.3 samples a frame. The next multiple of 16
        // is 544, the target that the start-up test expects.
        mem().write<uint32_t>(kConfig, 32000);
        mem().write<uint8_t>(AudioConfig::frame_multiple.at(kConfig), 1);
        mem().write<uint8_t>(AudioConfig::notes.at(kConfig), 4);
        mem().write<uint8_t>(AudioConfig::players.at(kConfig), 2);
        for (uint32_t i = 0; i < 8; i++) mem().write<uint32_t>(AudioConfig::persistent_sizes.at(kConfig, i), 0x800);
        // Bank table: medium 2, medium 3, alias.
        mem().write<int16_t>(kBanks, 3);
        write_entry(kBanks, 0, 0x100, 0x40, 2, 0x0102, 0x0A05);
        write_entry(kBanks, 1, 0x200, 0x40, 3, 0x03FF, 0x0600);
        // This entry has medium 2 like the first one, so its size of 0 is the only thing that
        // keeps its address from moving.
        write_entry(kBanks, 2, 0x0, 0, 2, 0, 0);
        mem().write<int16_t>(kSequences, 7);
        mem().write<int16_t>(kSampleBanks, 0);
    }
    void write_entry(uint32_t t, uint32_t i, uint32_t addr, uint32_t size, int8_t medium, uint16_t samples,
                     uint16_t counts) {
        using game::AssetEntry;
        make<AssetEntry>(game::AssetTable::entries.at(t, i))
            .set(AssetEntry::addr, addr)
            .set(AssetEntry::size, size)
            .set(AssetEntry::medium, medium)
            .set(AssetEntry::sample_banks, samples)
            .set(AssetEntry::instrument_counts, counts);
    }

private:
};

TEST_F(StartupTest, BringsTheDriverUp) {
    // Non-zero words go into the middle of the 0x80000 heap and the last word of the driver state,
    // so a clear that stops short is caught.
    mem().write<uint32_t>(game::AudioHeap::kAddress + 0x40000, 0xFFFFFFFF);
    mem().write<uint32_t>(kDriver + Driver::kSize - 4, 0xFFFFFFFF);
    mem().write<uint32_t>(game::AudioDriverGlobals::per_call_routine.addr + 4,
                          0x12345678);  // past the block and the routine word
    mem().write<uint32_t>(game::AudioDriverGlobals::per_call_routine.addr, 0x80123450);
    caller.call(audio_driver_start);

    EXPECT_EQ(mem().read<uint32_t>(game::AudioHeap::kAddress + 0x40000), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kDriver + Driver::kSize - 4), 0u);
    EXPECT_EQ(mem().read<uint32_t>(game::AudioDriverGlobals::per_call_routine.addr), 0u);
    EXPECT_EQ(mem().read<uint32_t>(game::AudioDriverGlobals::per_call_routine.addr + 4), 0x12345678u);
    EXPECT_EQ(mem().read<int32_t>(Driver::refresh_rate.at(kDriver)), 60);
    // Configuration 0 is built at once.
    EXPECT_EQ(mem().read<uint8_t>(Driver::reset_state.at(kDriver)), 0);
    EXPECT_EQ(mem().read<int16_t>(Driver::target_samples.at(kDriver)), 544);
    EXPECT_EQ(mem().read<int16_t>(Driver::player_count.at(kDriver)), 2);
    for (uint32_t k = 0; k < 3; k++) {
        EXPECT_EQ(mem().read<uint32_t>(Driver::output_buffers.at(kDriver) + 4 * k),
                  game::AudioHeap::kAddress + 2816 * k);
        EXPECT_EQ(mem().read<int16_t>(Driver::output_lengths.at(kDriver) + 2 * k),
                  560);  // set to the maximum by the reset
    }
    // Tables: only a cartridge entry with a size moves.
    EXPECT_EQ(get(kBanks, game::AssetTable::rom_base), 0xB58B0u);
    EXPECT_EQ(get(game::AssetTable::entries.at(kBanks, 0), game::AssetEntry::addr), 0x100u + 0xB58B0);
    EXPECT_EQ(get(game::AssetTable::entries.at(kBanks, 1), game::AssetEntry::addr), 0x200u);
    EXPECT_EQ(get(game::AssetTable::entries.at(kBanks, 2), game::AssetEntry::addr), 0u);
    EXPECT_EQ(get(kSequences, game::AssetTable::rom_base), 0x4F3930u);
    EXPECT_EQ(get(kSampleBanks, game::AssetTable::rom_base), 0xE1AD0u);
    EXPECT_EQ(mem().read<int16_t>(Driver::sequence_count.at(kDriver)), 7);
    EXPECT_EQ(mem().read<uint32_t>(Driver::asset_tables.at(kDriver, game::AssetTable::kBanks)), kBanks);
    uint32_t info = mem().read<uint32_t>(Driver::bank_info.at(kDriver));
    EXPECT_EQ(info, game::AudioHeap::kAddress + 3 * 2816);
    // Each bank takes 12 bytes, starting with the instrument counts and then the sample banks,
    // high byte first: 0x0A05 and 0x0102 read as 0A 05 01 02. The second bank is therefore at info
    // + 12.
    EXPECT_EQ(mem().read_bytes(info, 4), (std::vector<uint8_t>{0x0A, 0x05, 0x01, 0x02}));
    EXPECT_EQ(mem().read_bytes(info + 12, 4), (std::vector<uint8_t>{0x06, 0x00, 0x03, 0xFF}));
    // Resident pool after the bank information (36 bytes rounded to 48).
    EXPECT_EQ(mem().read<uint32_t>(Driver::resident_pool.at(kDriver)), info + 48);
    EXPECT_EQ(mem().read<int32_t>(AudioPool::size.at(Driver::resident_pool.at(kDriver))), 0x1000);
    // Queues: the frame may start, and the DMA queue holds 64.
    EXPECT_EQ(take(mem().read<uint32_t>(Driver::frame_start_queue.at(kDriver))), 0);
    // Filling the queue from empty shows that start-up left nothing in it. Once 64 sends have
    // succeeded, the next must be refused, which pins the capacity exactly.
    for (uint32_t i = 0; i < 64; i++) ASSERT_TRUE(send(Driver::sample_dma_queue.at(kDriver), i));
    EXPECT_FALSE(send(Driver::sample_dma_queue.at(kDriver), 64));
}

TEST_F(StartupTest, AResidentPoolThatDoesNotFitIsEmpty) {
    // The request is twice the boot pool but well under the heap size, so it is the boot pool that
    // cannot hold it.
    mem().write<uint32_t>(AudioHeap::resident_pool_size.addr, 0x20000);
    caller.call(audio_driver_start);
    EXPECT_EQ(mem().read<uint32_t>(AudioHeap::resident_pool_size.addr), 0u);
    EXPECT_EQ(mem().read<uint32_t>(Driver::resident_pool.at(kDriver)), 0u);
    EXPECT_EQ(mem().read<int32_t>(AudioPool::size.at(Driver::resident_pool.at(kDriver))), 0);
}

TEST_F(StartupTest, TableFixingKeepsTheMediumParameterAndBase) {
    // The relocation runs here without the rest of start-up, with base 0x1000 and medium parameter
    // 5. Entry 0 moves to 0x100 + 0x1000 = 0x1100, while entry 1 is on medium 3 and entry 2 has no
    // size, so both stay put.
    caller.call(audio_asset_table_relocate, kBanks, 0x1000u, 5u);
    EXPECT_EQ(get(kBanks, game::AssetTable::medium_param), 5);
    EXPECT_EQ(get(kBanks, game::AssetTable::rom_base), 0x1000u);
    EXPECT_EQ(get(game::AssetTable::entries.at(kBanks, 0), game::AssetEntry::addr), 0x1100u);
    EXPECT_EQ(get(game::AssetTable::entries.at(kBanks, 1), game::AssetEntry::addr), 0x200u);
    EXPECT_EQ(get(game::AssetTable::entries.at(kBanks, 2), game::AssetEntry::addr), 0u);
}

}  // namespace
}  // namespace audio_driver
