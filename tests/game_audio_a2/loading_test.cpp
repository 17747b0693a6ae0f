/*
 * Checks how the audio driver brings sequences, banks and sample banks from the cartridge or disk
 * drive into its caches, and what it records on the way. The fixture lays out tables, caches and a
 * pretend ROM in console memory, then replaces the transfer routine with a fake that copies bytes
 * and replies on the request's queue. The tests describe items with the table helpers, call the
 * driver by address, and compare returned addresses, status bytes and transfer sizes. All
 * transfers add to one shared list of sizes, so the expected counts within a test build up from
 * call to call.
 */
#include <cstring>

#include "didurarizod/events.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/threads.h"
#include "fixture.h"
#include "game/os.h"

namespace a2_test {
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
// Each cache takes 0x4000 temporary and 0x1000 persistent bytes from its base, 0x5000 in all, so
// bases 0x10000 apart cannot overlap.
constexpr uint32_t kSeqTemp = 0x80400000;
constexpr uint32_t kBankTemp = 0x80410000;
constexpr uint32_t kSampleTemp = 0x80420000;
constexpr uint32_t kResident = 0x80430000;

// One row of a load table. When size is 0 the row is an alias and addr holds the id of another row
// instead of a device address.
struct Entry {
    uint32_t addr, size;
    int8_t medium, policy;
};

class LoadingTest : public A2Test {
protected:
    void SetUp() override {
        // The base set-up has to come first: it starts the game sections and places the pool
        // allocator that the caches and the resident pool rely on.
        A2Test::SetUp();
        didurarizod::set_entrypoint_thread();
        make_cache(cache::kSequenceCache, 0x1000, kSeqTemp, 0x4000);
        make_cache(cache::kBankCache, 0x1000, kBankTemp, 0x4000);
        make_cache(cache::kSampleBankCache, 0x1000, kSampleTemp, 0x4000);
        make_pool(resident::kPool, kResident, 0x1000);
        mem().write<uint32_t>(kSequenceTablePtr, kSeqTable);
        mem().write<uint32_t>(kBankTablePtr, kBankTable);
        mem().write<uint32_t>(kSampleBankTablePtr, kSampleTable);
        mem().write<uint32_t>(kSeqBankMapPtr, kMap);
        mem().write<uint32_t>(kBankInfoPtr, kBankInfo);
        mem().write<uint32_t>(kCartHandlePtr, kCart);
        mem().write<uint32_t>(kDriveHandlePtr, kDrive);
        mem().write<int16_t>(kPlayerCount, 3);
        // The queue header is 0x18 bytes long and its single message slot follows it directly. One
        // slot is enough because a blocking copy waits for each piece before it asks for the next.
        caller.call(osCreateMesgQueue_zadove, kCopyQueue, kCopyQueue + 0x18, 1);
        // Hands the driver the address of its transfer routine. The fake placed at that address
        // below then receives the requests.
        caller.call(func_80007B74, kDmaRoutine);
        invalidate_ = &fake(kInvalidateDcache, "invalidate");
        relocate_ = &fake(kRelocateBank, "relocate bank");
        // The cartridge transfer: copies from the fake ROM and replies.
        fake(kDmaRoutine, "dma").does([this](uint8_t* rdram, zadove_context* ctx) {
            uint32_t mesg = static_cast<uint32_t>(ctx->r5);
            uint32_t ram = rd<uint32_t>(rdram, mesg + io::kRam);
            uint32_t dev = rd<uint32_t>(rdram, mesg + io::kDevice);
            uint32_t size = rd<uint32_t>(rdram, mesg + io::kSize);
            // The size is noted before the device is looked at, so requests to the disk drive are
            // counted too, although they copy nothing.
            sizes.push_back(size);
            if (static_cast<uint32_t>(ctx->r4) == kCart) {
                for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, ram + i, rd<uint8_t>(rdram, kRom + dev + i));
                // The reply is the request's own address, sent without blocking to the queue named
                // in the request. Without it a cartridge copy would wait forever.
                zadove_call(rdram, ctx, osSendMesg_zadove, rd<uint32_t>(rdram, mesg + io::kQueue), mesg, 0);
            }
            ctx->r2 = 0;
        });
    }
    void TearDown() override { didurarizod::dequeue_external_messages(rdram()); }

    void entry(uint32_t table, int id, Entry e) {
        uint32_t a = table + table::kEntries + table::kEntrySize * static_cast<uint32_t>(id);
        mem().write<uint32_t>(a + table::kAddr, e.addr);
        mem().write<uint32_t>(a + table::kSize, e.size);
        mem().write<int8_t>(a + table::kMedium, e.medium);
        mem().write<int8_t>(a + table::kPolicy, e.policy);
    }
    void rom_fill(uint32_t dev, uint32_t size, uint8_t seed) {
        // The bytes count upwards from seed and wrap after 255, so a copy shifted by a few bytes
        // does not compare equal. With seed 7, offset 249 holds 0.
        for (uint32_t i = 0; i < size; i++) mem().write<uint8_t>(kRom + dev + i, static_cast<uint8_t>(seed + i));
    }
    bool same_as_rom(uint32_t ram, uint32_t dev, uint32_t size) {
        for (uint32_t i = 0; i < size; i++) {
            if (mem().read<uint8_t>(ram + i) != mem().read<uint8_t>(kRom + dev + i)) return false;
        }
        return true;
    }
    // The map begins with one 16-bit offset per sequence, relative to the map itself, leading to a
    // count byte and the bank ids. bank_list(2, 0x10, {3, 5}) writes 0x10 at map + 4, then 2, 3
    // and 5 from map + 0x10. The offset must lie beyond the offset slots in use.
    void bank_list(int seq, uint16_t offset, std::vector<uint8_t> banks) {
        mem().write<uint16_t>(kMap + 2 * seq, offset);
        mem().write<uint8_t>(kMap + offset, static_cast<uint8_t>(banks.size()));
        for (size_t i = 0; i < banks.size(); i++) mem().write<uint8_t>(kMap + offset + 1 + i, banks[i]);
    }
    void bank_info(int bank, uint8_t sb1, uint8_t sb2) {
        mem().write<uint8_t>(kBankInfo + 12 * bank + bank_info::kSampleBank1, sb1);
        mem().write<uint8_t>(kBankInfo + 12 * bank + bank_info::kSampleBank2, sb2);
    }
    uint32_t load(int32_t kind, int32_t id, uint32_t* flag) {
        constexpr uint32_t kFlag = 0x80700000;
        // The flag word starts with a value that is neither 0 nor 1, so a load that failed to
        // write it would show up in the tests that check it.
        mem().write<uint32_t>(kFlag, 0xAAAA);
        uint32_t r = static_cast<uint32_t>(caller.call(func_800071C8, kind, id, kFlag));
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

// Row 3 names row 1, which is itself an alias of row 2. The lookup for 3 answers 1 and not 2, so a
// chain is not followed to its end. Row 2 has a size and therefore stands for itself.
TEST_F(LoadingTest, AliasesAreFollowedOneLevel) {
    entry(kSeqTable, 1, {2, 0, 2, 2});
    entry(kSeqTable, 3, {1, 0, 2, 2});
    entry(kSeqTable, 2, {0x40, 0x10, 2, 2});
    EXPECT_EQ(caller.call(func_800073BC, kSequences, 3), 1);
    EXPECT_EQ(caller.call(func_800073BC, kSequences, 1), 2);
    EXPECT_EQ(caller.call(func_800073BC, kSequences, 2), 2);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8000744C, kSampleBanks)), kSampleTable);
    // Kind 3 has no table, and the lookup answers 0 for it.
    EXPECT_EQ(caller.call(func_8000744C, 3), 0);
}

TEST_F(LoadingTest, LoadCopiesOnceThenFindsTheItemInMemory) {
    // The size 0x3F4 becomes 0x400 both in the cache and in the transfer. The ROM is filled for
    // the full 0x400 bytes so that the rounded tail can be compared as well.
    entry(kSeqTable, 4, {0x100, 0x3F4, 2, 2});
    rom_fill(0x100, 0x400, 7);
    uint32_t flag;
    EXPECT_EQ(load(kSequences, 4, &flag), kSeqTemp);
    EXPECT_EQ(flag, 1u);
    EXPECT_TRUE(same_as_rom(kSeqTemp, 0x100, 0x400));
    EXPECT_EQ(sizes, (std::vector<uint32_t>{0x400}));  // rounded up to 16: one piece
    EXPECT_EQ(mem().read<uint8_t>(kSequenceStatus + 4), kLoaded);
    EXPECT_EQ(mem().read<uint32_t>(kCart + io::kHandleXferMode), 2u);
    EXPECT_EQ(mem().read<uint8_t>(kCopyIoMesg + io::kPriority), 1);
    EXPECT_EQ(mem().read<uint32_t>(kCopyIoMesg + io::kQueue), kCopyQueue);
    ASSERT_EQ(invalidate().call_count(), 1u);
    // The cache invalidation has to cover the rounded length, since the transfer writes that many
    // bytes to memory behind the processor's data cache.
    EXPECT_EQ(invalidate().last_call().arg(0), kSeqTemp);
    EXPECT_EQ(invalidate().last_call().arg(1), 0x400u);

    // Marking the item evictable by hand shows that finding it again raises the status back to
    // loaded, while the flag becomes 0 and no second transfer takes place.
    mem().write<uint8_t>(kSequenceStatus + 4, kEvictable);
    EXPECT_EQ(load(kSequences, 4, &flag), kSeqTemp);
    EXPECT_EQ(flag, 0u);
    EXPECT_EQ(sizes.size(), 1u);
    EXPECT_EQ(mem().read<uint8_t>(kSequenceStatus + 4), kLoaded);
}

// Policy 0 puts an item in the resident pool and policy 1 in the persistent one. Policy 3 also
// ends up in the persistent pool here, where there is still room.
TEST_F(LoadingTest, PolicyChoosesTheCacheAndResidentItemsStayResident) {
    entry(kBankTable, 1, {0x0, 0x20, 2, 0});
    entry(kBankTable, 2, {0x0, 0x20, 2, 1});
    entry(kBankTable, 3, {0x0, 0x20, 1, 3});  // medium 1 copies nothing, yet loads
    uint32_t flag;
    EXPECT_EQ(load(kBanks, 1, &flag), kResident);
    EXPECT_EQ(mem().read<uint8_t>(kBankStatus + 1), kResidentStatus);
    EXPECT_EQ(load(kBanks, 1, &flag), kResident);
    // A resident item that is found again must not be lowered to the plain loaded status, because
    // unloading passes over banks only while they are marked resident.
    EXPECT_EQ(mem().read<uint8_t>(kBankStatus + 1), kResidentStatus);
    EXPECT_EQ(flag, 0u);
    EXPECT_EQ(load(kBanks, 2, &flag), kBankTemp + 0x4000);  // the persistent pool follows the temporary one
    EXPECT_EQ(sizes.size(), 2u);
    // Bank 2 took the first 0x20 bytes of the persistent pool, so bank 3 lands at 0x4000 + 0x20.
    // The flag still reports a fresh load although nothing was transferred.
    EXPECT_EQ(load(kBanks, 3, &flag), kBankTemp + 0x4020);
    EXPECT_EQ(mem().read<int32_t>(cache::kBankCache + cache::kPersistentCount), 2);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(sizes.size(), 2u);
    EXPECT_EQ(mem().read<uint8_t>(kBankStatus + 3), kLoaded);
}

TEST_F(LoadingTest, NoRoomLeavesTheStatus) {
    // The item needs 0x2000 bytes but the persistent pool has 0x1000. It would fit in the 0x4000
    // bytes of the temporary pool, so the result of 0 also shows that policy 1 does not fall back
    // to it.
    entry(kBankTable, 5, {0x0, 0x2000, 2, 1});
    mem().write<uint8_t>(kBankStatus + 5, kNotLoaded);
    uint32_t flag;
    EXPECT_EQ(load(kBanks, 5, &flag), 0u);
    EXPECT_EQ(mem().read<uint8_t>(kBankStatus + 5), kNotLoaded);
    EXPECT_TRUE(sizes.empty());
}

// Whole pieces are 1024 bytes and the remainder is rounded up to 16: 1025 gives 1024 and 16, 2049
// gives 1024, 1024 and 16, and 5 gives a single 16.
TEST_F(LoadingTest, CopyIsCutIntoKilobytePieces) {
    struct Case {
        uint32_t size;
        std::vector<uint32_t> pieces;
    };
    for (const Case& c : {Case{1024, {1024}}, Case{1025, {1024, 16}}, Case{2048 + 1, {1024, 1024, 16}},
                          Case{5, {16}}}) {
        // The fixture's list grows with every transfer, so it is emptied to let each case be
        // compared on its own.
        sizes.clear();
        rom_fill(0x800, c.size, 3);
        caller.call(func_80007674, 0x800u, 0x80440000u, c.size, 2);
        EXPECT_EQ(sizes, c.pieces) << c.size;
        EXPECT_TRUE(same_as_rom(0x80440000, 0x800, c.size)) << c.size;
    }
}

// A stop timer of 17 makes a request fail with -1, while at 16 requests get through. Medium 5 is
// different: the request reports 0 but no transfer starts, so the copy must not wait for a reply
// there either.
TEST_F(LoadingTest, RefusedRequestsStartNothingAndDoNotWait) {
    mem().write<int32_t>(kStopTimer, 17);
    EXPECT_EQ(caller.call(func_800077AC, kCopyIoMesg, 1, 0, 0u, 0x80440000u, 16, kCopyQueue, 2, 0u), -1);
    caller.call(func_80007674, 0u, 0x80440000u, 0x800u, 2);  // would block for good if it waited
    mem().write<int32_t>(kStopTimer, 16);
    EXPECT_EQ(caller.call(func_800077AC, kCopyIoMesg, 1, 0, 0u, 0x80440000u, 16, kCopyQueue, 5, 0u), 0);
    caller.call(func_80007674, 0u, 0x80440000u, 0x800u, 5);
    EXPECT_TRUE(sizes.empty());
    // The disk drive gets its request, but no reply is waited for.
    caller.call(func_80007674, 0u, 0x80440000u, 0x20u, 3);
    EXPECT_EQ(sizes, (std::vector<uint32_t>{0x20}));
    EXPECT_EQ(mem().read<uint32_t>(kDrive + io::kHandleXferMode), 2u);
}

// Bank 7 draws on two sample banks. Number 0 has policy 4 and stays on the cartridge, so the bank
// is given device address 0x5000 and medium 2. Number 1 is copied, so the bank is given its memory
// address and medium 0.
TEST_F(LoadingTest, UncopiedSampleBankGivesItsDeviceAddressToTheBank) {
    entry(kSampleTable, 0, {0x5000, 0x100, 2, 4});
    entry(kSampleTable, 1, {0x6000, 0x40, 2, 2});
    entry(kBankTable, 7, {0x200, 0x20, 2, 2});
    bank_info(7, 0, 1);
    rom_fill(0x200, 0x20, 1);
    rom_fill(0x6000, 0x40, 9);
    uint32_t relocation_words[6] = {};
    // The words are copied out while the call is running, because the block that r6 points to need
    // not outlive it.
    relocate().does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 6; i++) relocation_words[i] = rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r6) + 4 * i);
    });
    uint32_t addr = static_cast<uint32_t>(caller.call(func_800070EC, 7));
    EXPECT_EQ(addr, kBankTemp);
    ASSERT_EQ(relocate().call_count(), 1u);
    EXPECT_EQ(relocate().last_call().arg(0), 7u);
    EXPECT_EQ(relocate().last_call().arg(1), kBankTemp);
    EXPECT_EQ(relocate().last_call().arg(3), 0u);
    // The order is both sample bank ids, then both addresses, then both media.
    const uint32_t expected[6] = {0, 1, 0x5000, kSampleTemp, 2, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(relocation_words[i], expected[i]) << i;
    EXPECT_EQ(mem().read<uint8_t>(kSampleBankStatus + 0), kNotLoaded);
    EXPECT_EQ(mem().read<uint8_t>(kSampleBankStatus + 1), kLoaded);

    // Loaded already: not relocated again.
    mem().write<uint8_t>(kBankStatus + 7, kEvictable);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_800070EC, 7)), kBankTemp);
    EXPECT_EQ(relocate().call_count(), 1u);
}

// Sequence 6 is an alias of 2, so both the bank list and the id stored in the player are those of
// 2. Banks 3 and 5 are both loaded, and the last one in the list, 5, becomes the player's default.
TEST_F(LoadingTest, SequenceStartsWithItsBanksAndDefaultBank) {
    FakeFunction& reset = fake(kResetPlayer, "reset player");
    FakeFunction& skip = fake(kSkipAhead, "skip ahead");
    entry(kSeqTable, 2, {0x300, 0x30, 2, 2});
    entry(kSeqTable, 6, {2, 0, 0, 0});  // alias of 2
    entry(kBankTable, 3, {0x400, 0x10, 1, 2});
    entry(kBankTable, 5, {0x500, 0x10, 1, 2});
    bank_info(3, 0xFF, 0xFF);
    bank_info(5, 0xFF, 0xFF);
    bank_list(2, 0x10, {3, 5});
    uint32_t m = player(1);
    // The player fields start with leftover values, so the checks below show that a start replaces
    // the flag byte instead of adding to it and clears the delay and the skip byte.
    mem().write<uint8_t>(m + kPlayerFlags, 0x40);
    mem().write<uint8_t>(m + kPlayerSkipByte, 9);
    mem().write<uint16_t>(m + kPlayerDelay, 9);
    caller.call(func_80006E5C, 1, 6, 0x1234);
    EXPECT_EQ(mem().read<uint32_t>(m + kPlayerStartValue), 0x1234u);
    EXPECT_EQ(disable_player().last_call().arg(0), m);
    EXPECT_EQ(reset.last_call().arg(0), m);
    EXPECT_EQ(skip.last_call().arg(0), m);
    EXPECT_EQ(mem().read<uint8_t>(m + kPlayerSeqId), 2);
    EXPECT_EQ(mem().read<uint8_t>(m + kPlayerBank), 5);
    EXPECT_EQ(mem().read<uint8_t>(m + kPlayerFlags), 0x80);
    EXPECT_EQ(mem().read<uint32_t>(m + kPlayerSeqData), kSeqTemp);
    EXPECT_EQ(mem().read<uint32_t>(m + kPlayerScriptPos), kSeqTemp);
    EXPECT_EQ(mem().read<uint8_t>(m + kPlayerSkipByte), 0);
    EXPECT_EQ(mem().read<uint16_t>(m + kPlayerDelay), 0);
    EXPECT_EQ(mem().read<uint8_t>(kBankStatus + 3), kLoaded);
    EXPECT_EQ(mem().read<uint8_t>(kBankStatus + 5), kLoaded);
    EXPECT_EQ(relocate().call_count(), 2u);

    // Empty list: default bank 0xFF. While stopping, nothing starts.
    bank_list(2, 0x20, {});
    caller.call(func_80006E0C, 0, 2, 0);
    EXPECT_EQ(mem().read<uint8_t>(player(0) + kPlayerBank), 0xFF);
    EXPECT_EQ(mem().read<uint32_t>(player(0) + kPlayerStartValue), 0u);
    // A stop timer of 1 is already enough to hold back a sequence start, although single transfers
    // are still accepted at 16.
    mem().write<int32_t>(kStopTimer, 1);
    size_t resets = reset.call_count();
    caller.call(func_80006E0C, 2, 2, 0);
    EXPECT_EQ(reset.call_count(), resets);
}

// Unloading sequence 9 goes through its bank list. Bank 3 loses its cache side and its status and
// is passed to the discard routine; bank 4 is marked resident and passed over. The sequence itself
// need not be in memory for this.
TEST_F(LoadingTest, UnloadingForgetsAllButResidentBanks) {
    entry(kSeqTable, 9, {0, 0x10, 1, 2});
    bank_list(9, 0x40, {3, 4});
    entry(kBankTable, 3, {0, 0x10, 1, 2});
    entry(kBankTable, 4, {0, 0x10, 1, 2});
    uint32_t flag;
    load(kBanks, 3, &flag);
    mem().write<uint8_t>(kBankStatus + 4, kResidentStatus);
    caller.call(func_80006CA8, 9);
    EXPECT_EQ(side_id(cache::kBankCache, 0), -1);
    EXPECT_EQ(mem().read<uint8_t>(kBankStatus + 3), kNotLoaded);
    EXPECT_EQ(mem().read<uint8_t>(kBankStatus + 4), kResidentStatus);
    ASSERT_EQ(discard_bank().call_count(), 1u);
    EXPECT_EQ(discard_bank().last_call().arg(0), 3u);
}

TEST_F(LoadingTest, OneSampleIsCopiedIntoTheSampleCache) {
    FakeFunction& sample_cache = fake(kSampleCacheAlloc, "sample cache").returns(0x80450000);
    constexpr uint32_t r = 0x80460000;
    // The first word packs flag bits, the medium and, in its low bits, the size 0x50. The word
    // after it holds the device address until the copy replaces it.
    mem().write<uint32_t>(r, 0x20000000u | sample::kRelocated | (2u << sample::kMediumShift) | 0x50);
    mem().write<uint32_t>(r + sample::kData, 0x7000);
    rom_fill(0x7000, 0x60, 4);
    EXPECT_EQ(caller.call(func_80006960, r, 3), 0);
    EXPECT_EQ(sample_cache.last_call().arg(0), 0x50u);
    EXPECT_EQ(sample_cache.last_call().arg(1), 3u);
    EXPECT_EQ(sample_cache.last_call().arg(2), 0x7000u);
    EXPECT_EQ(sample_cache.last_call().arg(3), 2u);
    EXPECT_TRUE(same_as_rom(0x80450000, 0x7000, 0x50));
    // The copy clears only the medium bits. A medium of 0 marks the data as being in memory, which
    // is why the next call returns 0 without asking the sample cache for room.
    EXPECT_EQ(mem().read<uint32_t>(r), 0x20000000u | sample::kRelocated | 0x50);
    EXPECT_EQ(mem().read<uint32_t>(r + sample::kData), 0x80450000u);
    // In memory now: nothing more to do.
    EXPECT_EQ(caller.call(func_80006960, r, 3), 0);
    EXPECT_EQ(sample_cache.call_count(), 1u);

    // The medium is put back so that the call tries to copy again. With no room in the sample
    // cache it returns -1.
    mem().write<uint32_t>(r, sample::kRelocated | (2u << sample::kMediumShift) | 0x50);
    sample_cache.returns(0);
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_80006960, r, 3)), -1);
}

// Sample bank 2 is an alias of 1, so the asynchronous loader is asked for 1. When it returns 0 the
// driver itself posts a 0 message; otherwise a caller waiting on the queue would hang.
TEST_F(LoadingTest, AsyncSampleBankRefusalStillReplies) {
    FakeFunction& async = fake(kAsyncLoad, "async load").returns(0);
    constexpr uint32_t q = 0x80470000;
    caller.call(osCreateMesgQueue_zadove, q, q + 0x18, 1);
    entry(kSampleTable, 2, {1, 0, 0, 0});
    caller.call(func_80006B14, 2, 4, 0x55, q);
    ASSERT_EQ(async.call_count(), 1u);
    EXPECT_EQ(async.last_call().arg(0), 2u);
    EXPECT_EQ(async.last_call().arg(1), 1u);
    EXPECT_EQ(async.last_call().arg(4), q);
    // Offset 8 in the queue header is the number of waiting messages, and the first message slot
    // follows the 0x18-byte header.
    EXPECT_EQ(mem().read<int32_t>(q + 8), 1);
    EXPECT_EQ(mem().read<uint32_t>(q + 0x18), 0u);
}

}  // namespace
}  // namespace a2_test
