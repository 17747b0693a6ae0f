// Controller-pak page helpers over scripted pak transfers, the checksums,
// the drive-ROM handle, the task copy and the OS accessors.
#include "entry_stand_ins.h"
#include "game/function.h"
#include "game/os.h"

namespace {

using libc_test::pak;

constexpr uint32_t kPak = 0x80140000;
constexpr uint32_t kTable = 0x80141000;
constexpr uint32_t kData = 0x80142000;
constexpr uint32_t kOut = 0x80143000;  // result words
constexpr uint32_t kQueue = 0x80144000;

class PakTest : public libc_test::EntryStandInTest {
protected:
    void SetUp() override {
        mem().write<uint32_t>(kPak + 0x04, kQueue);
        mem().write<int32_t>(kPak + 0x08, 2);
        mem().write<int32_t>(kPak + 0x60, 5);
        for (uint32_t p = 0; p < 128; p++) mem().write<uint16_t>(kTable + 2 * p, 0x0101);  // all in use
    }
    void working_pak() {
        pak().select = [](uint32_t) { return 0; };
        pak().read = [this](uint32_t, uint32_t, uint32_t block, uint32_t buffer) {
            for (uint32_t i = 0; i < 32; i++) mem().write<uint8_t>(buffer + i, static_cast<uint8_t>(block));
            return 0;
        };
        pak().write = [](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; };
    }
    uint16_t unit(uint32_t p) { return mem().read<uint16_t>(kTable + 2 * p); }
};

TEST_F(PakTest, Checksums) {
    for (uint32_t i = 0; i < 0x102; i++) mem().write<uint8_t>(kData + i, 0xFF);
    EXPECT_EQ(caller.call(__osSumcalc, kData, 0x102), 0x00FEu);
    EXPECT_EQ(caller.call(__osSumcalc, kData, 0), 0u);

    for (uint32_t i = 0; i < 28; i++) mem().write<uint8_t>(0x80145000 + i, 0);
    EXPECT_EQ(caller.call(__osIdCheckSum, 0x80145000u, kOut, kOut + 2), 0u);
    EXPECT_EQ(mem().read<uint16_t>(kOut), 0u);
    EXPECT_EQ(mem().read<uint16_t>(kOut + 2), 0xFFF2u);
    mem().write<uint16_t>(0x80145000, 0x1234);
    mem().write<uint16_t>(0x8014501A, 0x0001);
    caller.call(__osIdCheckSum, 0x80145000u, kOut, kOut + 2);
    EXPECT_EQ(mem().read<uint16_t>(kOut), 0x1235u);
    EXPECT_EQ(mem().read<uint16_t>(kOut + 2), (0xFFF2u - 0x1235u) & 0xFFFF);
}

TEST_F(PakTest, WithThePortsTransfersEveryPageOperationFails) {
    mem().write<uint16_t>(kOut, 0x1111);
    EXPECT_EQ(static_cast<int32_t>(caller.call(__osBlockSum, kPak, 7, kOut, 0)), -1);
    EXPECT_EQ(mem().read<uint16_t>(kOut), 0x1111u);
    EXPECT_EQ(static_cast<int32_t>(caller.call(static_4_80088238, kPak, 7, kData, 0)), -1);

    // No free page: first page -1 and success, before any transfer.
    pak().log.clear();
    EXPECT_EQ(caller.call(__osPfsDeclearPage, kPak, kTable, 2, kOut, 0, kOut + 4, kOut + 8), 0u);
    EXPECT_EQ(mem().read<int32_t>(kOut), -1);
    EXPECT_TRUE(pak().log.empty());

    mem().write<uint16_t>(kTable + 2 * 9, 3);
    mem().write<uint16_t>(kTable + 2 * 11, 3);
    EXPECT_EQ(static_cast<int32_t>(caller.call(__osPfsDeclearPage, kPak, kTable, 2, kOut, 0, kOut + 4, kOut + 8)), -1);

    mem().write<uint16_t>(kTable + 2 * 20, 0x0001);
    EXPECT_EQ(static_cast<int32_t>(caller.call(__osPfsReleasePages, kPak, kTable, 20, kOut, 0, kOut + 4, 1)), -1);
}

TEST_F(PakTest, BlockSumAddsEveryBlockOfThePageAndRestoresBankZero) {
    working_pak();
    mem().write<uint16_t>(kOut, 1);
    EXPECT_EQ(caller.call(__osBlockSum, kPak, 3, kOut, 2), 0u);
    // Blocks 24..31, each 32 bytes of its own number.
    uint32_t want = 1;
    for (uint32_t b = 24; b < 32; b++) want += 32 * b;
    EXPECT_EQ(mem().read<uint16_t>(kOut), want & 0xFFFF);
    EXPECT_EQ(pak().log.front(), "select 2");
    EXPECT_EQ(pak().log.back(), "select 0");
    EXPECT_EQ(mem().read<uint8_t>(kPak + 0x65), 0u);
}

TEST_F(PakTest, APageWriteFailureIsReportedRatherThanTheBankRestore) {
    working_pak();
    int writes = 0;
    pak().write = [&](uint32_t queue, uint32_t channel, uint32_t, uint32_t buffer, uint32_t) {
        EXPECT_EQ(queue, kQueue);
        EXPECT_EQ(channel, 2u);
        EXPECT_EQ(buffer, kData);
        return ++writes == 4 ? 4 : 0;
    };
    EXPECT_EQ(static_cast<int32_t>(caller.call(static_4_80088238, kPak, 7, kData, 1)), 4);
    // The writes stop at the failure, and bank 0 is still selected again.
    EXPECT_EQ(pak().log, (std::vector<std::string>{"select 1", "write 56", "write 57", "write 58", "write 59",
                                                   "select 0"}));
    EXPECT_EQ(mem().read<uint8_t>(kPak + 0x65), 0u);

    // Without a write failure the result is the final selection's.
    writes = 100;
    pak().select = [](uint32_t pfs) { return rd<uint8_t>(zadove::test::ConsoleArena::get().rdram(), pfs + 0x65) == 0 ? 9 : 0; };
    EXPECT_EQ(static_cast<int32_t>(caller.call(static_4_80088238, kPak, 7, kData, 1)), 9);
}

TEST_F(PakTest, DeclearPageChainsFreePagesOfOneBank) {
    working_pak();
    for (uint32_t p : {3u, 6u, 8u, 9u, 12u}) mem().write<uint16_t>(kTable + 2 * p, 3);
    // Bank 0 starts at the first file page (5), so page 3 stays free.
    EXPECT_EQ(caller.call(__osPfsDeclearPage, kPak, kTable, 3, kOut, 0, kOut + 4, kOut + 8), 0u);
    EXPECT_EQ(mem().read<int32_t>(kOut), 6);
    EXPECT_EQ(mem().read<int32_t>(kOut + 4), 3);
    EXPECT_EQ(mem().read<int32_t>(kOut + 8), 0);
    EXPECT_EQ(unit(6), 0x0008u);
    EXPECT_EQ(unit(8), 0x0009u);
    EXPECT_EQ(unit(9), 1u);
    EXPECT_EQ(unit(3), 3u);
    EXPECT_EQ(unit(12), 3u);

    // Running out of pages leaves the last one for the next bank's link.
    for (uint32_t p : {1u, 127u}) mem().write<uint16_t>(kTable + 2 * p, 3);
    EXPECT_EQ(caller.call(__osPfsDeclearPage, kPak, kTable, 5, kOut, 2, kOut + 4, kOut + 8), 0u);
    EXPECT_EQ(mem().read<int32_t>(kOut), 1);
    EXPECT_EQ(mem().read<int32_t>(kOut + 4), 4);  // 1, 3, 12, 127
    EXPECT_EQ(mem().read<int32_t>(kOut + 8), 127);
    EXPECT_EQ(unit(1), 0x0203u);
    EXPECT_EQ(unit(12), 0x027Fu);
    EXPECT_EQ(unit(127), 3u);
}

TEST_F(PakTest, ReleasePagesFreesTheChainWithinTheBank) {
    working_pak();
    // 6 -> 8 -> 9 (end) in bank 0.
    mem().write<uint16_t>(kTable + 2 * 6, 0x0008);
    mem().write<uint16_t>(kTable + 2 * 8, 0x0009);
    mem().write<uint16_t>(kTable + 2 * 9, 0x0001);
    mem().write<uint16_t>(kOut, 0);
    EXPECT_EQ(caller.call(__osPfsReleasePages, kPak, kTable, 6, kOut, 0, kOut + 4, 1), 0u);
    EXPECT_EQ(unit(6), 3u);
    EXPECT_EQ(unit(8), 3u);
    EXPECT_EQ(unit(9), 3u);
    EXPECT_EQ(mem().read<uint16_t>(kOut + 4), 1u);
    uint32_t want = 0;
    for (uint32_t page : {6u, 8u, 9u})
        for (uint32_t b = 0; b < 8; b++) want += 32 * ((page * 8 + b) & 0xFF);
    EXPECT_EQ(mem().read<uint16_t>(kOut), want & 0xFFFF);

    // A link below the first usable page is an inconsistent table.
    mem().write<uint16_t>(kTable + 2 * 6, 0x0002);
    EXPECT_EQ(caller.call(__osPfsReleasePages, kPak, kTable, 6, kOut, 0, kOut + 4, 1), 3u);
}

TEST_F(PakTest, DriveRomHandleIsSetUpOnce) {
    mem().write<uint32_t>(0x800AB9AC, 0x80150000);
    mem().write<uint32_t>(0x801101D0 + 0x14, 0xFFFFFFFF);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(osDriveRomInit)), 0x801101D0u);
    EXPECT_EQ(mem().read<uint32_t>(0x801101D0), 0x80150000u);
    EXPECT_EQ(mem().read<uint32_t>(0x800AB9AC), 0x801101D0u);
    EXPECT_EQ(mem().read_bytes(0x801101D4, 6), (std::vector<uint8_t>{1, 64, 7, 2, 7, 0}));
    EXPECT_EQ(mem().read<uint32_t>(0x801101DC), 0xA6000000u);
    EXPECT_EQ(mem().read<uint32_t>(0x801101E4), 0u);
    EXPECT_EQ(libc_test::os().disable_int, 1);
    EXPECT_EQ(libc_test::os().restore_int, 1);

    mem().write<uint32_t>(0x800AB9AC, 0x80160000);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(osDriveRomInit)), 0x801101D0u);
    EXPECT_EQ(mem().read<uint32_t>(0x801101D0), 0x80150000u);
    EXPECT_EQ(mem().read<uint32_t>(0x800AB9AC), 0x80160000u);
}

TEST_F(PakTest, TaskCopyMakesNonZeroAddressesPhysical) {
    std::vector<uint32_t> task(16);
    for (uint32_t i = 0; i < 16; i++) task[i] = 0x80200000 + 0x100 * i;
    task[0x18 / 4] = 0;  // an absent segment stays absent
    task[0x14 / 4] = 0x1000;  // a size is not an address
    mem().write_words(kData, task);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(_VirtualToPhysicalTask, kData)), 0x8010F0C0u);
    for (uint32_t off = 0; off < 64; off += 4) {
        uint32_t v = task[off / 4];
        bool address = off == 0x10 || off == 0x18 || off == 0x20 || off == 0x28 || off == 0x2C || off == 0x30 ||
                       off == 0x38;
        EXPECT_EQ(mem().read<uint32_t>(0x8010F0C0 + off), address ? (v & 0x1FFFFFFF) : v) << "offset " << off;
    }
}

TEST_F(PakTest, OsGlobals) {
    mem().write<uint32_t>(0x800AAC0C, 0x80123450);
    mem().write<uint32_t>(0x800AAC14, 0);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(__osGetActiveQueue)), 0x80123450u);
    EXPECT_EQ(caller.call(__osGetCurrFaultedThread), 0u);
}

}  // namespace
