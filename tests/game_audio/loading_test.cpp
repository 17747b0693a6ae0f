/*
 * Loads sequences, banks and sample banks from a fake ROM into the driver's caches and checks the
 * path from a table entry to bytes in memory. A load follows an alias, looks for the item in
 * memory, otherwise takes room where the entry's policy says, copies in pieces and updates the
 * item's status byte. The fake DMA routine copies the bytes and sends the reply that the
 * synchronous copy waits for, and it notes each request's size so that tests can tell a copy from
 * a find. Later tests build on this: a bank brings in its sample banks, and a sequence its banks.
 */
#include <cstring>

#include "didurarizod/events.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/threads.h"
#include "cache_fixture.h"
#include "game/os.h"

namespace audio_caches {
namespace {

constexpr uint32_t kSeqTable = 0x80480000;
constexpr uint32_t kBankTable = 0x80481000;
constexpr uint32_t kSampleTable = 0x80482000;
constexpr uint32_t kMap = 0x80483000;
constexpr uint32_t kBankInfo = 0x80484000;
constexpr uint32_t kCart = 0x80485000;  // cartridge handle record
constexpr uint32_t kDrive = 0x80485100;
constexpr uint32_t kDmaRoutine = 0x80090000;
constexpr uint32_t kRom = 0x80600000;  // the fake ROM: device address d lies at kRom + d
constexpr uint32_t kSeqTemp = 0x80400000;
constexpr uint32_t kBankTemp = 0x80410000;
constexpr uint32_t kSampleTemp = 0x80420000;
constexpr uint32_t kResidentArea = 0x80430000;

// One row of an asset table. With size 0 the row is an alias and addr holds the id of another row,
// otherwise addr is a device address. In these tests medium 2 is the cartridge, 3 the drive, and 1
// copies nothing. Policy 0 goes to the resident pool, 1 and 3 to the persistent pool, 2 to the
// temporary one, and 4 leaves a sample bank where it is.
struct Entry {
    uint32_t addr, size;
    int8_t medium, policy;
};

class LoadingTest : public CacheFixture {
protected:
    void SetUp() override {
        didurarizod::set_entrypoint_thread();
        // Each cache has 0x4000 bytes of temporary room at the given address, followed by 0x1000
        // bytes of persistent room. The tests derive their expected addresses from this layout.
        make_cache(Driver::caches.at(kDriver, AssetTable::kSequences), 0x1000, kSeqTemp, 0x4000);
        make_cache(Driver::caches.at(kDriver, AssetTable::kBanks), 0x1000, kBankTemp, 0x4000);
        make_cache(Driver::caches.at(kDriver, AssetTable::kSampleBanks), 0x1000, kSampleTemp, 0x4000);
        make_pool(Driver::resident_pool.at(kDriver), kResidentArea, 0x1000);
        mem().write<uint32_t>(Driver::asset_tables.at(kDriver, AssetTable::kSequences), kSeqTable);
        mem().write<uint32_t>(Driver::asset_tables.at(kDriver, AssetTable::kBanks), kBankTable);
        mem().write<uint32_t>(Driver::asset_tables.at(kDriver, AssetTable::kSampleBanks), kSampleTable);
        mem().write<uint32_t>(Driver::sequence_bank_map.at(kDriver), kMap);
        mem().write<uint32_t>(Driver::bank_info.at(kDriver), kBankInfo);
        mem().write<uint32_t>(Driver::cart_handle.at(kDriver), kCart);
        mem().write<uint32_t>(Driver::drive_handle.at(kDriver), kDrive);
        mem().write<int16_t>(Driver::player_count.at(kDriver), 3);
        // The queue holds a single message and the fake sends without blocking, so a reply is lost
        // if the one before it has not been taken yet.
        caller.call(osCreateMesgQueue_zadove, Driver::copy_queue.at(kDriver), Driver::copy_message.at(kDriver), 1);
        caller.call(audio_dma_routine_set, kDmaRoutine);
        invalidate_ = &replace(game::function_address<audio_dcache_invalidate>, "invalidate");
        relocate_ = &replace(game::function_address<bank_relocate_and_preload>, "relocate bank");
        // The cartridge transfer: copies from the fake ROM and replies.
        fake(kDmaRoutine, "dma").does([this](uint8_t* rdram, zadove_context* ctx) {
            uint32_t mesg = game::arg_u32(rdram, ctx, 1);
            uint32_t ram = rd<uint32_t>(rdram, game::OSIoMesg::dram_addr.at(mesg));
            uint32_t dev = rd<uint32_t>(rdram, game::OSIoMesg::dev_addr.at(mesg));
            uint32_t size = rd<uint32_t>(rdram, game::OSIoMesg::size.at(mesg));
            // Noted before the handle is checked, so requests to the drive are counted too,
            // although they copy nothing.
            sizes.push_back(size);
            // Only the cartridge copies and replies. A caller that waited for a reply from the
            // drive would hang, which is how a test notices the difference.
            if (game::arg_u32(rdram, ctx, 0) == kCart) {
                for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, ram + i, rd<uint8_t>(rdram, kRom + dev + i));
                zadove_call(rdram, ctx, osSendMesg_zadove, rd<uint32_t>(rdram, game::OSIoMesg::reply_queue.at(mesg)),
                            mesg, 0);
            }
            game::ret(ctx, 0);
        });
    }
    void TearDown() override { didurarizod::dequeue_external_messages(rdram()); }

    void entry(uint32_t table, int id, Entry e) {
        uint32_t a = AssetTable::entries.at(table, static_cast<uint32_t>(id));
        mem().write<uint32_t>(AssetEntry::addr.at(a), e.addr);
        mem().write<uint32_t>(AssetEntry::size.at(a), e.size);
        mem().write<int8_t>(AssetEntry::medium.at(a), e.medium);
        mem().write<int8_t>(AssetEntry::policy.at(a), e.policy);
    }
    void rom_fill(uint32_t dev, uint32_t size, uint8_t seed) {
        // The byte pattern wraps at 256; different seeds keep the regions of one test
        // distinguishable.
        for (uint32_t i = 0; i < size; i++) mem().write<uint8_t>(kRom + dev + i, static_cast<uint8_t>(seed + i));
    }
    bool same_as_rom(uint32_t ram, uint32_t dev, uint32_t size) {
        for (uint32_t i = 0; i < size; i++) {
            if (mem().read<uint8_t>(ram + i) != mem().read<uint8_t>(kRom + dev + i)) return false;
        }
        return true;
    }
    // The map starts with one halfword per sequence, the offset of its list from the start of the
    // map. The list is a count byte and then the bank ids: for sequence 2, offset 0x10 and banks 3
    // and 5, the halfword at kMap + 4 is 0x10 and the bytes at kMap + 0x10 are 2, 3, 5.
    void bank_list(int seq, uint16_t offset, std::vector<uint8_t> banks) {
        mem().write<uint16_t>(kMap + 2 * seq, offset);
        mem().write<uint8_t>(kMap + offset, static_cast<uint8_t>(banks.size()));
        for (size_t i = 0; i < banks.size(); i++) mem().write<uint8_t>(kMap + offset + 1 + i, banks[i]);
    }
    // Info records are 12 bytes apart. The id 0xFF means that the bank has no sample bank in that
    // place.
    void bank_info(int bank, uint8_t sb1, uint8_t sb2) {
        mem().write<uint8_t>(BankInfo::sample_bank1.at(kBankInfo + 12 * bank), sb1);
        mem().write<uint8_t>(BankInfo::sample_bank2.at(kBankInfo + 12 * bank), sb2);
    }
    // The flag word is filled with 0xAAAA first, so a load that does not write it shows up.
    // Afterwards 1 means the item was newly loaded and 0 that it was already in memory.
    uint32_t load(int32_t kind, int32_t id, uint32_t* flag) {
        constexpr uint32_t kFlag = 0x80700000;
        mem().write<uint32_t>(kFlag, 0xAAAA);
        uint32_t r = static_cast<uint32_t>(caller.call(audio_asset_load, kind, id, kFlag));
        *flag = mem().read<uint32_t>(kFlag);
        return r;
    }

    std::vector<uint32_t> sizes;
    FakeFunction& invalidate() { return *invalidate_; }
    FakeFunction& relocate() { return *relocate_; }

private:
    FakeFunction* invalidate_ = nullptr;
    FakeFunction* relocate_ = nullptr;
};

TEST_F(LoadingTest, AliasesAreFollowedOneLevel) {
    entry(kSeqTable, 1, {2, 0, 2, 2});
    entry(kSeqTable, 3, {1, 0, 2, 2});
    entry(kSeqTable, 2, {0x40, 0x10, 2, 2});
    // Row 3 points at 1, and row 1 itself points at 2. The answer is 1 because the second alias is
    // not followed; a table entry should therefore name a real row and not another alias.
    EXPECT_EQ(caller.call(audio_asset_resolve, AssetTable::kSequences, 3), 1);
    EXPECT_EQ(caller.call(audio_asset_resolve, AssetTable::kSequences, 1), 2);
    EXPECT_EQ(caller.call(audio_asset_resolve, AssetTable::kSequences, 2), 2);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(audio_asset_table_of, AssetTable::kSampleBanks)), kSampleTable);
    EXPECT_EQ(caller.call(audio_asset_table_of, 3), 0);
}

TEST_F(LoadingTest, LoadCopiesOnceThenFindsTheItemInMemory) {
    entry(kSeqTable, 4, {0x100, 0x3F4, 2, 2});
    // Fills the rounded size, since the copy reads 0x400 bytes for an item of 0x3F4.
    rom_fill(0x100, 0x400, 7);
    uint32_t flag;
    EXPECT_EQ(load(AssetTable::kSequences, 4, &flag), kSeqTemp);
    EXPECT_EQ(flag, 1u);
    EXPECT_TRUE(same_as_rom(kSeqTemp, 0x100, 0x400));
    EXPECT_EQ(sizes, (std::vector<uint32_t>{0x400}));  // rounded up to 16: one piece
    EXPECT_EQ(mem().read<uint8_t>(Driver::sequence_status.at(kDriver) + 4), LoadStatus::kLoaded);
    EXPECT_EQ(mem().read<uint32_t>(game::OSPiHandle::transfer_mode.at(kCart)), 2u);
    EXPECT_EQ(mem().read<uint8_t>(game::OSIoMesg::priority.at(Driver::copy_io.at(kDriver))), 1);
    EXPECT_EQ(mem().read<uint32_t>(game::OSIoMesg::reply_queue.at(Driver::copy_io.at(kDriver))),
              Driver::copy_queue.at(kDriver));
    // DMA writes memory behind the CPU's data cache, so the whole rounded range has to be
    // invalidated or old cached bytes could be read in place of the new ones.
    ASSERT_EQ(invalidate().call_count(), 1u);
    EXPECT_EQ(invalidate().last_call().arg(0), kSeqTemp);
    EXPECT_EQ(invalidate().last_call().arg(1), 0x400u);

    // Finding an evictable item makes it loaded again without another copy. Address and request
    // count stay the same, and the flag is 0.
    mem().write<uint8_t>(Driver::sequence_status.at(kDriver) + 4, LoadStatus::kEvictable);
    EXPECT_EQ(load(AssetTable::kSequences, 4, &flag), kSeqTemp);
    EXPECT_EQ(flag, 0u);
    EXPECT_EQ(sizes.size(), 1u);
    EXPECT_EQ(mem().read<uint8_t>(Driver::sequence_status.at(kDriver) + 4), LoadStatus::kLoaded);
}

TEST_F(LoadingTest, PolicyChoosesTheCacheAndResidentItemsStayResident) {
    entry(kBankTable, 1, {0x0, 0x20, 2, 0});
    entry(kBankTable, 2, {0x0, 0x20, 2, 1});
    entry(kBankTable, 3, {0x0, 0x20, 1, 3});  // medium 1 copies nothing, yet loads
    uint32_t flag;
    EXPECT_EQ(load(AssetTable::kBanks, 1, &flag), kResidentArea);
    EXPECT_EQ(mem().read<uint8_t>(Driver::bank_status.at(kDriver) + 1), LoadStatus::kResident);
    // A find normally sets the status to loaded. A resident item has to keep its own status,
    // because that is what protects it when banks are unloaded.
    EXPECT_EQ(load(AssetTable::kBanks, 1, &flag), kResidentArea);
    EXPECT_EQ(mem().read<uint8_t>(Driver::bank_status.at(kDriver) + 1), LoadStatus::kResident);
    EXPECT_EQ(flag, 0u);
    EXPECT_EQ(load(AssetTable::kBanks, 2, &flag), kBankTemp + 0x4000);  // the persistent pool follows the temporary one
    EXPECT_EQ(sizes.size(), 2u);
    // Bank 3 lands 0x20 bytes behind bank 2 in the persistent pool. The request count stays at 2,
    // yet the flag and the status report a normal load.
    EXPECT_EQ(load(AssetTable::kBanks, 3, &flag), kBankTemp + 0x4020);
    EXPECT_EQ(mem().read<int32_t>(AudioCache::persistent_count.at(Driver::caches.at(kDriver, AssetTable::kBanks))), 2);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(sizes.size(), 2u);
    EXPECT_EQ(mem().read<uint8_t>(Driver::bank_status.at(kDriver) + 3), LoadStatus::kLoaded);
}

TEST_F(LoadingTest, NoRoomLeavesTheStatus) {
    // 0x2000 bytes cannot fit in the 0x1000 bytes of persistent room. The load returns 0 before
    // any transfer and leaves the status alone, so the item is not taken for one in progress.
    entry(kBankTable, 5, {0x0, 0x2000, 2, 1});
    mem().write<uint8_t>(Driver::bank_status.at(kDriver) + 5, LoadStatus::kNotLoaded);
    uint32_t flag;
    EXPECT_EQ(load(AssetTable::kBanks, 5, &flag), 0u);
    EXPECT_EQ(mem().read<uint8_t>(Driver::bank_status.at(kDriver) + 5), LoadStatus::kNotLoaded);
    EXPECT_TRUE(sizes.empty());
}

TEST_F(LoadingTest, CopyIsCutIntoKilobytePieces) {
    struct Case {
        uint32_t size;
        std::vector<uint32_t> pieces;
    };
    // The size is rounded up to 16 before it is cut: 1025 becomes 1040 = 1024 + 16, and 5 becomes
    // 16.
    for (const Case& c :
         {Case{1024, {1024}}, Case{1025, {1024, 16}}, Case{2048 + 1, {1024, 1024, 16}}, Case{5, {16}}}) {
        sizes.clear();
        rom_fill(0x800, c.size, 3);
        caller.call(audio_copy_sync, 0x800u, 0x80440000u, c.size, 2);
        EXPECT_EQ(sizes, c.pieces) << c.size;
        EXPECT_TRUE(same_as_rom(0x80440000, 0x800, c.size)) << c.size;
    }
}

TEST_F(LoadingTest, RefusedRequestsStartNothingAndDoNotWait) {
    // At 17 the driver has stopped and a request is refused with -1, while 16 still lets requests
    // through.
    mem().write<int32_t>(Driver::stop_timer.at(kDriver), 17);
    EXPECT_EQ(caller.call(audio_dma_request, Driver::copy_io.at(kDriver), 1, 0, 0u, 0x80440000u, 16,
                          Driver::copy_queue.at(kDriver), 2, 0u),
              -1);
    caller.call(audio_copy_sync, 0u, 0x80440000u, 0x800u, 2);  // would block for good if it waited
    mem().write<int32_t>(Driver::stop_timer.at(kDriver), 16);
    // Medium 5 has no device behind it. The request returns 0 but starts no transfer, so a result
    // of 0 alone does not promise a reply.
    EXPECT_EQ(caller.call(audio_dma_request, Driver::copy_io.at(kDriver), 1, 0, 0u, 0x80440000u, 16,
                          Driver::copy_queue.at(kDriver), 5, 0u),
              0);
    caller.call(audio_copy_sync, 0u, 0x80440000u, 0x800u, 5);
    EXPECT_TRUE(sizes.empty());
    // The disk drive gets its request, but no reply is waited for.
    caller.call(audio_copy_sync, 0u, 0x80440000u, 0x20u, 3);
    EXPECT_EQ(sizes, (std::vector<uint32_t>{0x20}));
    EXPECT_EQ(mem().read<uint32_t>(game::OSPiHandle::transfer_mode.at(kDrive)), 2u);
}

TEST_F(LoadingTest, UncopiedSampleBankGivesItsDeviceAddressToTheBank) {
    // Sample bank 0 has policy 4 and stays on the cartridge, while sample bank 1 has policy 2 and
    // is copied to the temporary pool.
    entry(kSampleTable, 0, {0x5000, 0x100, 2, 4});
    entry(kSampleTable, 1, {0x6000, 0x40, 2, 2});
    entry(kBankTable, 7, {0x200, 0x20, 2, 2});
    bank_info(7, 0, 1);
    rom_fill(0x200, 0x20, 1);
    rom_fill(0x6000, 0x40, 9);
    uint32_t relocation_words[6] = {};
    // The words are read while the call is running, because the block belongs to the caller and
    // need not outlive the call.
    relocate().does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 6; i++)
            relocation_words[i] = rd<uint32_t>(rdram, game::arg_u32(rdram, ctx, 2) + 4 * i);
    });
    uint32_t addr = static_cast<uint32_t>(caller.call(bank_load, 7));
    EXPECT_EQ(addr, kBankTemp);
    ASSERT_EQ(relocate().call_count(), 1u);
    EXPECT_EQ(relocate().last_call().arg(0), 7u);
    EXPECT_EQ(relocate().last_call().arg(1), kBankTemp);
    EXPECT_EQ(relocate().last_call().arg(3), 0u);
    // In order: both sample bank ids, both addresses, both media. Bank 0 keeps its device address
    // 0x5000 with medium 2, bank 1 has its memory address with medium 0, which marks data already
    // in memory.
    const uint32_t expected[6] = {0, 1, 0x5000, kSampleTemp, 2, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(relocation_words[i], expected[i]) << i;
    EXPECT_EQ(mem().read<uint8_t>(Driver::sample_bank_status.at(kDriver) + 0), LoadStatus::kNotLoaded);
    EXPECT_EQ(mem().read<uint8_t>(Driver::sample_bank_status.at(kDriver) + 1), LoadStatus::kLoaded);

    // Loaded already: not relocated again.
    mem().write<uint8_t>(Driver::bank_status.at(kDriver) + 7, LoadStatus::kEvictable);
    // The bank's data was relocated when it was first loaded, so a find must return the address
    // without passing it through relocation again.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(bank_load, 7)), kBankTemp);
    EXPECT_EQ(relocate().call_count(), 1u);
}

TEST_F(LoadingTest, SequenceStartsWithItsBanksAndDefaultBank) {
    FakeFunction& reset = replace(game::function_address<music_player_reset>, "reset player");
    FakeFunction& skip = replace(game::function_address<music_player_skip_ahead>, "skip ahead");
    entry(kSeqTable, 2, {0x300, 0x30, 2, 2});
    entry(kSeqTable, 6, {2, 0, 0, 0});  // alias of 2
    entry(kBankTable, 3, {0x400, 0x10, 1, 2});
    entry(kBankTable, 5, {0x500, 0x10, 1, 2});
    bank_info(3, 0xFF, 0xFF);
    bank_info(5, 0xFF, 0xFF);
    // The list is stored under 2, the target of the alias, so the start has to resolve 6 before it
    // looks up the banks.
    bank_list(2, 0x10, {3, 5});
    uint32_t m = player(1);
    // Old values from an earlier sequence. The start must clear the depth and the delay and
    // replace the flags, or the new script would begin in the middle of the old one's state.
    mem().write<uint8_t>(MusicPlayer::flags.at(m), 0x40);
    mem().write<uint8_t>(ScriptState::depth.at(MusicPlayer::script.at(m)), 9);
    mem().write<uint16_t>(MusicPlayer::delay.at(m), 9);
    caller.call(sequence_start_with_value, 1, 6, 0x1234);
    EXPECT_EQ(mem().read<uint32_t>(MusicPlayer::skip_counter.at(m)), 0x1234u);
    EXPECT_EQ(disable_player().last_call().arg(0), m);
    EXPECT_EQ(reset.last_call().arg(0), m);
    EXPECT_EQ(skip.last_call().arg(0), m);
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::seq_id.at(m)), 2);
    // Both banks are loaded, and the last in the list, 5, becomes the default.
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::bank_id.at(m)), 5);
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::flags.at(m)), 0x80);
    EXPECT_EQ(mem().read<uint32_t>(MusicPlayer::seq_data.at(m)), kSeqTemp);
    EXPECT_EQ(mem().read<uint32_t>(ScriptState::position.at(MusicPlayer::script.at(m))), kSeqTemp);
    EXPECT_EQ(mem().read<uint8_t>(ScriptState::depth.at(MusicPlayer::script.at(m))), 0);
    EXPECT_EQ(mem().read<uint16_t>(MusicPlayer::delay.at(m)), 0);
    EXPECT_EQ(mem().read<uint8_t>(Driver::bank_status.at(kDriver) + 3), LoadStatus::kLoaded);
    EXPECT_EQ(mem().read<uint8_t>(Driver::bank_status.at(kDriver) + 5), LoadStatus::kLoaded);
    EXPECT_EQ(relocate().call_count(), 2u);

    // Empty list: default bank 0xFF. While stopping, nothing starts.
    bank_list(2, 0x20, {});
    caller.call(sequence_start, 0, 2, 0);
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::bank_id.at(player(0))), 0xFF);
    EXPECT_EQ(mem().read<uint32_t>(MusicPlayer::skip_counter.at(player(0))), 0u);
    // A timer of 1 is enough to keep a sequence from starting, although the DMA routine goes on
    // accepting requests up to 16.
    mem().write<int32_t>(Driver::stop_timer.at(kDriver), 1);
    size_t resets = reset.call_count();
    caller.call(sequence_start, 2, 2, 0);
    EXPECT_EQ(reset.call_count(), resets);
}

TEST_F(LoadingTest, UnloadingForgetsAllButResidentBanks) {
    entry(kSeqTable, 9, {0, 0x10, 1, 2});
    bank_list(9, 0x40, {3, 4});
    entry(kBankTable, 3, {0, 0x10, 1, 2});
    entry(kBankTable, 4, {0, 0x10, 1, 2});
    uint32_t flag;
    load(AssetTable::kBanks, 3, &flag);
    // Bank 4 is marked resident by hand and has no cache entry, so the status byte alone decides
    // that it is skipped.
    mem().write<uint8_t>(Driver::bank_status.at(kDriver) + 4, LoadStatus::kResident);
    caller.call(sequence_unload_banks, 9);
    // Unloading bank 3 frees its cache side (id -1), resets its status and discards the bank once,
    // for id 3. Doing only part of this would leave a status or a slot that refers to reused
    // memory.
    EXPECT_EQ(side_id(Driver::caches.at(kDriver, AssetTable::kBanks), 0), -1);
    EXPECT_EQ(mem().read<uint8_t>(Driver::bank_status.at(kDriver) + 3), LoadStatus::kNotLoaded);
    EXPECT_EQ(mem().read<uint8_t>(Driver::bank_status.at(kDriver) + 4), LoadStatus::kResident);
    ASSERT_EQ(discard_bank().call_count(), 1u);
    EXPECT_EQ(discard_bank().last_call().arg(0), 3u);
}

TEST_F(LoadingTest, OneSampleIsCopiedIntoTheSampleCache) {
    FakeFunction& sample_cache =
        replace(game::function_address<sample_cache_persistent>, "sample cache").returns(0x80450000);
    constexpr uint32_t r = 0x80460000;
    // The word packs the size (0x50) in its low bits with the relocated flag, the medium and
    // further bits above. The data field still holds a device address.
    mem().write<uint32_t>(r, 0x20000000u | SampleRecord::kRelocated | (2u << SampleRecord::kMediumShift) | 0x50);
    mem().write<uint32_t>(SampleRecord::data.at(r), 0x7000);
    rom_fill(0x7000, 0x60, 4);
    EXPECT_EQ(caller.call(bank_sample_load, r, 3), 0);
    EXPECT_EQ(sample_cache.last_call().arg(0), 0x50u);
    EXPECT_EQ(sample_cache.last_call().arg(1), 3u);
    EXPECT_EQ(sample_cache.last_call().arg(2), 0x7000u);
    EXPECT_EQ(sample_cache.last_call().arg(3), 2u);
    EXPECT_TRUE(same_as_rom(0x80450000, 0x7000, 0x50));
    // Only the medium is cleared, which marks the sample as in memory; the remaining bits must
    // come through unchanged. The data field now points at the copy, so a second call finds
    // nothing to do.
    EXPECT_EQ(mem().read<uint32_t>(r), 0x20000000u | SampleRecord::kRelocated | 0x50);
    EXPECT_EQ(mem().read<uint32_t>(SampleRecord::data.at(r)), 0x80450000u);
    // In memory now: nothing more to do.
    EXPECT_EQ(caller.call(bank_sample_load, r, 3), 0);
    EXPECT_EQ(sample_cache.call_count(), 1u);

    // Putting the medium back makes the record look uncopied again. With no room in the sample
    // cache the load reports -1.
    mem().write<uint32_t>(r, SampleRecord::kRelocated | (2u << SampleRecord::kMediumShift) | 0x50);
    sample_cache.returns(0);
    EXPECT_EQ(static_cast<int32_t>(caller.call(bank_sample_load, r, 3)), -1);
}

TEST_F(LoadingTest, AsyncSampleBankRefusalStillReplies) {
    FakeFunction& async = replace(game::function_address<audio_async_load_start>, "async load").returns(0);
    constexpr uint32_t q = 0x80470000;
    // The message slot lies directly behind the queue record, which is 0x18 bytes long.
    caller.call(osCreateMesgQueue_zadove, q, q + 0x18, 1);
    entry(kSampleTable, 2, {1, 0, 0, 0});
    caller.call(sample_bank_load_async, 2, 4, 0x55, q);
    ASSERT_EQ(async.call_count(), 1u);
    EXPECT_EQ(async.last_call().arg(0), 2u);
    // Row 2 is an alias of 1, so the id is resolved before the async load is asked for.
    EXPECT_EQ(async.last_call().arg(1), 1u);
    EXPECT_EQ(async.last_call().arg(4), q);
    // The async start returned 0, and the caller still gets a message, with value 0. Without it a
    // thread waiting on the queue would block for ever.
    EXPECT_EQ(mem().read<int32_t>(game::OSMesgQueue::valid_count.at(q)), 1);
    EXPECT_EQ(mem().read<uint32_t>(q + 0x18), 0u);
}

}  // namespace
}  // namespace audio_caches
