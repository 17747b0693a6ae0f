// Controller-pak page helpers over scripted pak transfers, the checksums,
// the drive-ROM handle, the task copy and the OS accessors.
#include "entry_stand_ins.h"
#include "game/function.h"
#include "game/os.h"
#include "game/records/os.h"
#include "game/records/pak.h"

namespace {

using game::OsGlobals;
using game::OSPiHandle;
using game::PakInodeTable;
using game::PakLibrary;
using game::PakRecord;
using libc_test::pak;

constexpr uint32_t kPak = 0x80140000;
constexpr uint32_t kTable = 0x80141000;
constexpr uint32_t kData = 0x80142000;
constexpr uint32_t kOut = 0x80143000;  // result words
constexpr uint32_t kQueue = 0x80144000;

// Pak transfers go to replaceable select, read and write handlers, and pak().log records the calls
// as text. Tests that don't call working_pak run with the default transfers, which fail with -1.
class PakTest : public libc_test::EntryStandInTest {
protected:
    void SetUp() override {
        record<PakRecord>(kPak)
            .set(PakRecord::queue, kQueue)
            .set(PakRecord::channel, 2)
            .set(PakRecord::first_file_page, 5);
        // A unit of 3 marks a free page, so a table full of 0x0101 offers none until a test frees
        // some.
        for (uint32_t p = 0; p < 128; p++) set_unit(p, 0x0101);  // all in use
    }
    // Makes all three transfers succeed. A read fills its 32-byte block with the low byte of the
    // block number, which lets a test work out page sums from page numbers alone.
    void working_pak() {
        pak().select = [](uint32_t) { return 0; };
        pak().read = [this](uint32_t, uint32_t, uint32_t block, uint32_t buffer) {
            for (uint32_t i = 0; i < 32; i++) mem().write<uint8_t>(buffer + i, static_cast<uint8_t>(block));
            return 0;
        };
        pak().write = [](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; };
    }
    uint16_t unit(uint32_t p) { return record<PakInodeTable>(kTable).get(PakInodeTable::units, p); }
    void set_unit(uint32_t p, uint16_t v) { record<PakInodeTable>(kTable).set(PakInodeTable::units, p, v); }
};

TEST_F(PakTest, Checksums) {
    for (uint32_t i = 0; i < 0x102; i++) mem().write<uint8_t>(kData + i, 0xFF);
    // 258 bytes of 0xFF add up to 0x100FE, which shows the sum is cut to 16 bits; 257 bytes would
    // give exactly 0xFFFF and no wrap.
    EXPECT_EQ(caller.call(__osSumcalc, kData, 0x102), 0x00FEu);
    EXPECT_EQ(caller.call(__osSumcalc, kData, 0), 0u);

    for (uint32_t i = 0; i < 28; i++) mem().write<uint8_t>(0x80145000 + i, 0);
    EXPECT_EQ(caller.call(__osIdCheckSum, 0x80145000u, kOut, kOut + 2), 0u);
    EXPECT_EQ(mem().read<uint16_t>(kOut), 0u);
    // The second sum adds the complements of the 14 halfwords: 14 * 0xFFFF is 0xDFFF2, of which
    // 0xFFF2 remains.
    EXPECT_EQ(mem().read<uint16_t>(kOut + 2), 0xFFF2u);
    mem().write<uint16_t>(0x80145000, 0x1234);
    // Offset 0x1A is the last of the 14 halfwords, so a loop that ended early would miss the 1 in
    // 0x1235.
    mem().write<uint16_t>(0x8014501A, 0x0001);
    caller.call(__osIdCheckSum, 0x80145000u, kOut, kOut + 2);
    EXPECT_EQ(mem().read<uint16_t>(kOut), 0x1235u);
    EXPECT_EQ(mem().read<uint16_t>(kOut + 2), (0xFFF2u - 0x1235u) & 0xFFFF);
}

TEST_F(PakTest, WithThePortsTransfersEveryPageOperationFails) {
    mem().write<uint16_t>(kOut, 0x1111);
    EXPECT_EQ(call_s32(__osBlockSum, kPak, 7, kOut, 0), -1);
    // A failed transfer must leave the caller's running sum as it was.
    EXPECT_EQ(mem().read<uint16_t>(kOut), 0x1111u);
    EXPECT_EQ(call_s32(static_4_80088238, kPak, 7, kData, 0), -1);

    // No free page: first page -1 and success, before any transfer.
    pak().log.clear();
    EXPECT_EQ(caller.call(__osPfsDeclearPage, kPak, kTable, 2, kOut, 0, kOut + 4, kOut + 8), 0u);
    EXPECT_EQ(mem().read<int32_t>(kOut), -1);
    EXPECT_TRUE(pak().log.empty());

    // With two free pages the request can be met, so the call now gets as far as a transfer and
    // returns its failure.
    set_unit(9, 3);
    set_unit(11, 3);
    EXPECT_EQ(call_s32(__osPfsDeclearPage, kPak, kTable, 2, kOut, 0, kOut + 4, kOut + 8), -1);

    set_unit(20, 0x0001);
    EXPECT_EQ(call_s32(__osPfsReleasePages, kPak, kTable, 20, kOut, 0, kOut + 4, 1), -1);
}

TEST_F(PakTest, BlockSumAddsEveryBlockOfThePageAndRestoresBankZero) {
    working_pak();
    // The sum is added to what the output word already holds, so the starting 1 must survive in
    // the result: 1 + 32 * 220 = 7041.
    mem().write<uint16_t>(kOut, 1);
    EXPECT_EQ(caller.call(__osBlockSum, kPak, 3, kOut, 2), 0u);
    // Blocks 24..31, each 32 bytes of its own number.
    uint32_t want = 1;
    for (uint32_t b = 24; b < 32; b++) want += 32 * b;
    EXPECT_EQ(mem().read<uint16_t>(kOut), want & 0xFFFF);
    EXPECT_EQ(pak().log.front(), "select 2");
    EXPECT_EQ(pak().log.back(), "select 0");
    EXPECT_EQ(get(kPak, PakRecord::active_bank), 0u);
}

TEST_F(PakTest, APageWriteFailureIsReportedRatherThanTheBankRestore) {
    working_pak();
    int writes = 0;
    pak().write = [&](uint32_t queue, uint32_t channel, uint32_t, uint32_t buffer, uint32_t) {
        EXPECT_EQ(queue, kQueue);
        EXPECT_EQ(channel, 2u);
        EXPECT_EQ(buffer, kData);
        // Page 7 starts at block 7 * 8 = 56, so the fourth write is block 59. Its code 4 must
        // outlast the successful selection of bank 0 that follows.
        return ++writes == 4 ? 4 : 0;
    };
    EXPECT_EQ(call_s32(static_4_80088238, kPak, 7, kData, 1), 4);
    // The writes stop at the failure, and bank 0 is still selected again.
    EXPECT_EQ(pak().log,
              (std::vector<std::string>{"select 1", "write 56", "write 57", "write 58", "write 59", "select 0"}));
    EXPECT_EQ(get(kPak, PakRecord::active_bank), 0u);

    // Without a write failure the result is the final selection's.
    writes = 100;
    pak().select = [](uint32_t pfs) {
        // The handler reads the bank from the pak record, so it fails just for the closing
        // selection of bank 0. This also requires active_bank to be stored before the selection is
        // made.
        return PakRecord::active_bank.get(zadove::test::ConsoleArena::get().rdram(), pfs) == 0 ? 9 : 0;
    };
    EXPECT_EQ(call_s32(static_4_80088238, kPak, 7, kData, 1), 9);
}

TEST_F(PakTest, DeclearPageChainsFreePagesOfOneBank) {
    working_pak();
    for (uint32_t p : {3u, 6u, 8u, 9u, 12u}) set_unit(p, 3);
    // Bank 0 starts at the first file page (5), so page 3 stays free.
    EXPECT_EQ(caller.call(__osPfsDeclearPage, kPak, kTable, 3, kOut, 0, kOut + 4, kOut + 8), 0u);
    // The three output words are the first page, the number of pages chained and the last page.
    // The last one is 0 when the request was met in full, and page 12 stays free because three
    // pages were enough.
    EXPECT_EQ(mem().read<int32_t>(kOut), 6);
    EXPECT_EQ(mem().read<int32_t>(kOut + 4), 3);
    EXPECT_EQ(mem().read<int32_t>(kOut + 8), 0);
    EXPECT_EQ(unit(6), 0x0008u);
    EXPECT_EQ(unit(8), 0x0009u);
    EXPECT_EQ(unit(9), 1u);
    EXPECT_EQ(unit(3), 3u);
    EXPECT_EQ(unit(12), 3u);

    // Running out of pages leaves the last one for the next bank's link.
    for (uint32_t p : {1u, 127u}) set_unit(p, 3);
    // Other banks are searched from page 1, so page 3 can be used here. Four of the five pages
    // asked for are found, and the last page comes back as 127 so that the caller can continue
    // from it.
    EXPECT_EQ(caller.call(__osPfsDeclearPage, kPak, kTable, 5, kOut, 2, kOut + 4, kOut + 8), 0u);
    EXPECT_EQ(mem().read<int32_t>(kOut), 1);
    EXPECT_EQ(mem().read<int32_t>(kOut + 4), 4);  // 1, 3, 12, 127
    EXPECT_EQ(mem().read<int32_t>(kOut + 8), 127);
    // A link holds the bank in its high byte and the page in its low byte: 0x0203 is page 3 of
    // bank 2.
    EXPECT_EQ(unit(1), 0x0203u);
    EXPECT_EQ(unit(12), 0x027Fu);
    EXPECT_EQ(unit(127), 3u);
}

TEST_F(PakTest, ReleasePagesFreesTheChainWithinTheBank) {
    working_pak();
    // 6 -> 8 -> 9 (end) in bank 0.
    set_unit(6, 0x0008);
    set_unit(8, 0x0009);
    set_unit(9, 0x0001);
    mem().write<uint16_t>(kOut, 0);
    EXPECT_EQ(caller.call(__osPfsReleasePages, kPak, kTable, 6, kOut, 0, kOut + 4, 1), 0u);
    EXPECT_EQ(unit(6), 3u);
    EXPECT_EQ(unit(8), 3u);
    EXPECT_EQ(unit(9), 3u);
    // The value that ended the chain, here 1, is handed back, so a caller can tell an end from a
    // link into another bank.
    EXPECT_EQ(mem().read<uint16_t>(kOut + 4), 1u);
    uint32_t want = 0;
    for (uint32_t page : {6u, 8u, 9u})
        for (uint32_t b = 0; b < 8; b++) want += 32 * ((page * 8 + b) & 0xFF);
    EXPECT_EQ(mem().read<uint16_t>(kOut), want & 0xFFFF);

    // A link below the first usable page is an inconsistent table.
    set_unit(6, 0x0002);
    // The record's first file page is 5, so a link to page 2 is rejected with 3.
    EXPECT_EQ(caller.call(__osPfsReleasePages, kPak, kTable, 6, kOut, 0, kOut + 4, 1), 3u);
}

TEST_F(PakTest, DriveRomHandleIsSetUpOnce) {
    constexpr uint32_t kHandle = PakLibrary::kDriveRomHandle;
    put(OsGlobals::pi_handle_list, 0x80150000);
    // Filled with ones beforehand, so that the zero checked below must come from the
    // initialisation.
    mem().write<uint32_t>(kHandle + OSPiHandle::kTransfer, 0xFFFFFFFF);
    EXPECT_EQ(call_u32(osDriveRomInit), kHandle);
    EXPECT_EQ(get(kHandle, OSPiHandle::next), 0x80150000u);
    EXPECT_EQ(get(OsGlobals::pi_handle_list), kHandle);
    EXPECT_EQ(mem().read_bytes(OSPiHandle::type.at(kHandle), 6), (std::vector<uint8_t>{1, 64, 7, 2, 7, 0}));
    EXPECT_EQ(get(kHandle, OSPiHandle::base_address), 0xA6000000u);
    EXPECT_EQ(mem().read<uint32_t>(kHandle + OSPiHandle::kTransfer), 0u);
    EXPECT_EQ(libc_test::os().disable_int, 1);
    EXPECT_EQ(libc_test::os().restore_int, 1);

    // A different list head shows whether the second call links the handle again. It must not:
    // next keeps the old head and the list keeps the new one.
    put(OsGlobals::pi_handle_list, 0x80160000);
    EXPECT_EQ(call_u32(osDriveRomInit), kHandle);
    EXPECT_EQ(get(kHandle, OSPiHandle::next), 0x80150000u);
    EXPECT_EQ(get(OsGlobals::pi_handle_list), 0x80160000u);
}

TEST_F(PakTest, TaskCopyMakesNonZeroAddressesPhysical) {
    std::vector<uint32_t> task(16);
    for (uint32_t i = 0; i < 16; i++) task[i] = 0x80200000 + 0x100 * i;
    task[0x18 / 4] = 0;       // an absent segment stays absent
    task[0x14 / 4] = 0x1000;  // a size is not an address
    mem().write_words(kData, task);
    EXPECT_EQ(call_u32(_VirtualToPhysicalTask, kData), PakLibrary::kTaskCopy);
    for (uint32_t off = 0; off < 64; off += 4) {
        uint32_t v = task[off / 4];
        // Words outside these offsets are copied unchanged even if they look like addresses:
        // offset 0x34 keeps 0x80200D00, while offset 0x10 turns from 0x80200400 into 0x00200400.
        bool address =
            off == 0x10 || off == 0x18 || off == 0x20 || off == 0x28 || off == 0x2C || off == 0x30 || off == 0x38;
        EXPECT_EQ(mem().read<uint32_t>(PakLibrary::kTaskCopy + off), address ? (v & 0x1FFFFFFF) : v)
            << "offset " << off;
    }
}

TEST_F(PakTest, OsGlobals) {
    put(OsGlobals::active_queue, 0x80123450);
    put(OsGlobals::faulted_thread, 0);
    EXPECT_EQ(call_u32(__osGetActiveQueue), 0x80123450u);
    EXPECT_EQ(caller.call(__osGetCurrFaultedThread), 0u);
}

}  // namespace
