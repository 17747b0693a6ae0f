// PI entry points on a synthetic cartridge image: argument unpacking, the
// decoding of physical addresses, completion messages and refusals.
#include <stdexcept>

#include "didurarizod/message_queues.h"
#include "zadove_test/files.h"
#include "zadove/pi.h"
#include "zadove/rsp.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::MemoryWatch;
using zadove::test::TranslatedTest;

constexpr uint32_t kQueue = 0x80100000;
constexpr uint32_t kQueueBuffer = 0x80100040;
constexpr uint32_t kIoMesg = 0x80100100;
constexpr uint32_t kDram = 0x80200000;
constexpr uint32_t kNoMessage = 0xFFFFFFFF;
// Where the caller places stack arguments, below the default stack top.
constexpr uint32_t kArgArea = 0x807FFF00;

// What a runtime error thrown by an entry point says.
template <class F>
std::string runtime_error_of(F f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no runtime error";
}

std::vector<uint8_t> make_rom(size_t size) {
    std::vector<uint8_t> rom(size);
    for (size_t i = 0; i < size; i++) rom[i] = static_cast<uint8_t>((i >> 8) * 31 + i * 7);
    rom[0] = 0x80, rom[1] = 0x37, rom[2] = 0x12, rom[3] = 0x40;
    return rom;
}

class PiTest : public TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        if (rom_.empty()) rom_ = make_rom(0xB70000);
        zadove::set_rom_contents(std::vector<uint8_t>(rom_));
        didurarizod::dequeue_external_messages(rdram());  // nothing left from an earlier test
        didurarizod::osCreateMesgQueue(rdram(), kQueue, kQueueBuffer, 4);
        mem().write<uint32_t>(kQueueBuffer, kNoMessage);
        caller.call(osCartRomInit_zadove);
    }
    // Messages that reached the queue once external messages were delivered.
    int32_t delivered() {
        didurarizod::dequeue_external_messages(rdram());
        return didurarizod::MQ_GET_COUNT(rdram(), kQueue);
    }
    std::vector<uint8_t> rom_at(size_t offset, size_t n) const {
        return {rom_.begin() + static_cast<std::ptrdiff_t>(offset),
                rom_.begin() + static_cast<std::ptrdiff_t>(offset + n)};
    }
    void io_message(uint32_t dram, uint32_t dev, uint32_t size) {
        mem().write<uint32_t>(kIoMesg + 0x04, kQueue);
        mem().write<uint32_t>(kIoMesg + 0x08, dram);
        mem().write<uint32_t>(kIoMesg + 0x0C, dev);
        mem().write<uint32_t>(kIoMesg + 0x10, size);
    }
    gpr epi_dma(uint32_t handle, uint32_t direction) {
        return caller.call(osEPiStartDma_zadove, handle, kIoMesg, direction);
    }
    static std::vector<uint8_t> rom_;
};
std::vector<uint8_t> PiTest::rom_;

TEST_F(PiTest, InitCallsWriteOnlyTypeDomainAndBase) {
    struct Case {
        zadove_func_ptr fn;
        uint32_t handle;
        uint8_t type;
        uint32_t base;
    };
    for (const Case& c : {Case{osCartRomInit_zadove, zadove::kCartHandleAddress, 0, 0xB0000000},
                          Case{osDriveRomInit_zadove, zadove::kDriveHandleAddress, 1, 0xA6000000}}) {
        mem().write_bytes(c.handle, std::vector<uint8_t>(0x20, 0xAB));
        MemoryWatch watch;
        watch.allow(c.handle + 4, 1).allow(c.handle + 9, 1).allow(c.handle + 0xC, 4);
        EXPECT_EQ(caller.call(c.fn), static_cast<gpr>(static_cast<int32_t>(c.handle)));
        EXPECT_TRUE(watch.unchanged_outside_allowed());
        EXPECT_EQ(mem().read<uint8_t>(c.handle + 4), c.type);
        EXPECT_EQ(mem().read<uint8_t>(c.handle + 9), 0);
        EXPECT_EQ(mem().read<uint32_t>(c.handle + 0xC), c.base);
    }
}

TEST_F(PiTest, StartDmaTakesItsLaterArgumentsFromTheStack) {
    // r4 message, r5 priority, r6 direction, r7 device; sp+16 RDRAM address,
    // sp+20 size, sp+24 queue. Base bits on the device address change
    // nothing.
    for (uint32_t dev : {0x1000u, 0xB0001000u}) {
        mem().clear();
        didurarizod::osCreateMesgQueue(rdram(), kQueue, kQueueBuffer, 4);
        mem().write<uint32_t>(kQueueBuffer, kNoMessage);
        MemoryWatch watch;
        watch.allow(kDram, 0x30).allow(kQueue, 0x60).allow(kArgArea, 0x100);
        EXPECT_EQ(caller.call(osPiStartDma_zadove, 0x80100200u, 5u, 0u, dev, kDram, 0x30u, kQueue), 0u);
        EXPECT_EQ(mem().read_bytes(kDram, 0x30), rom_at(0x1000, 0x30));
        EXPECT_TRUE(watch.unchanged_outside_allowed());
        EXPECT_EQ(delivered(), 1);
        EXPECT_EQ(mem().read<uint32_t>(kQueueBuffer), 0u);
    }
}

TEST_F(PiTest, EPiReadsCartridgeOffsetsAndPostsOneMessage) {
    io_message(kDram + 1, 0x00B6BD00, 0x41);
    EXPECT_EQ(epi_dma(zadove::kCartHandleAddress, 0), 0u);
    EXPECT_EQ(mem().read_bytes(kDram + 1, 0x41), rom_at(0xB6BD00, 0x41));
    EXPECT_EQ(delivered(), 1);
    EXPECT_EQ(mem().read<uint32_t>(kQueueBuffer), 0u);

    // Size 0: nothing copied, still a message.
    io_message(kDram, 0x2000, 0);
    MemoryWatch watch;
    watch.allow(kQueue, 0x60);
    epi_dma(zadove::kCartHandleAddress, 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(delivered(), 2);
}

TEST_F(PiTest, ReadIoGivesTheCartridgeWordInConsoleOrder) {
    EXPECT_EQ(caller.call(osEPiReadIo_zadove, zadove::kCartHandleAddress, 0u, kDram), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kDram), 0x80371240u);
    caller.call(osEPiReadIo_zadove, zadove::kCartHandleAddress, 0x1234u, kDram);
    std::vector<uint8_t> b = rom_at(0x1234, 4);
    EXPECT_EQ(mem().read<uint32_t>(kDram), (uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
}

TEST_F(PiTest, RequestsOutsideTheImageOrAnyKnownRegionAreDropped) {
    // A handle whose base selects no known region.
    const uint32_t other_handle = 0x80100300;
    mem().write<uint32_t>(other_handle + 0xC, 0x05000000);
    const struct {
        const char* what;
        uint32_t handle;
        uint32_t dev;
        uint32_t size;
        uint32_t direction;
        const char* warning;
    } cases[] = {
        {"past the end", zadove::kCartHandleAddress, 0xB6FFFF, 2, 0, "[WARN] ROM read of 0x2 bytes"},
        {"far past the end", zadove::kCartHandleAddress, 0x0FFFFFF0, 0x10, 0, "[WARN] ROM read"},
        {"read, unknown region", other_handle, 0, 4, 0,
         "[WARN] PI DMA read from unknown region, phys address 0x05000000\n"},
        {"write, unknown region", other_handle, 0, 4, 1,
         "[WARN] PI DMA write to unknown region, phys address 0x05000000\n"},
    };
    for (const auto& c : cases) {
        io_message(kDram, c.dev, c.size);
        MemoryWatch watch;
        testing::internal::CaptureStderr();
        EXPECT_EQ(epi_dma(c.handle, c.direction), 0u) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.warning), std::string::npos) << c.what;
        EXPECT_TRUE(watch.unchanged_outside_allowed()) << c.what;
        EXPECT_EQ(delivered(), 0) << c.what;
    }
    MemoryWatch watch;
    watch.allow(kArgArea, 0x100);
    testing::internal::CaptureStderr();
    caller.call(osPiStartDma_zadove, 0u, 0u, 0u, 0xB6FFF0u, kDram, 0x20u, kQueue);
    caller.call(osEPiReadIo_zadove, zadove::kCartHandleAddress, 0xB6FFFEu, kDram);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(delivered(), 0);
}

TEST_F(PiTest, CartridgeWritesRaiseARuntimeError) {
    io_message(kDram, 0x1000, 4);
    caller.expect_preserved(false);  // the call never returns normally
    EXPECT_EQ(runtime_error_of([&] { epi_dma(zadove::kCartHandleAddress, 1); }), "ROM DMA write unimplemented");
    EXPECT_EQ(runtime_error_of([&] { caller.call(osPiStartDma_zadove, 0u, 0u, 1u, 0x1000u, kDram, 4u, kQueue); }),
              "ROM DMA write unimplemented");
    EXPECT_EQ(delivered(), 0);
}

TEST_F(PiTest, RawDmaStubsEndTheProgram) {
    EXPECT_EXIT(caller.call(osPiRawStartDma_zadove), testing::ExitedWithCode(1),
                "^Stub `osPiRawStartDma_zadove` function called!\n(.|\n)*pi\\.cpp:[0-9]+\\)\n\nThe program ends\\.\n$");
    EXPECT_EXIT(
        caller.call(osEPiRawStartDma_zadove), testing::ExitedWithCode(1),
        "^Stub `osEPiRawStartDma_zadove` function called!\n(.|\n)*pi\\.cpp:[0-9]+\\)\n\nThe program ends\\.\n$");
}

class SramTest : public PiTest {
protected:
    void SetUp() override {
        PiTest::SetUp();
        zadove::register_config_path(dir.path());
        zadove::set_save_type(zadove::SaveType::Sram);
        zadove::set_current_game_id(u8"sram_game");
        zadove::init_save_image();
        mem().write<uint32_t>(kSramHandle + 0xC, 0xA8000000);
    }
    void TearDown() override {
        while (zadove::saving_thread_pass()) {
        }
    }
    static constexpr uint32_t kSramHandle = 0x80100400;
    zadove::test::TempDir dir;
};

TEST_F(SramTest, TheSaveWindowReachesTheSaveImage) {
    std::vector<uint8_t> bytes = make_rom(0x40);
    mem().write_bytes(kDram, bytes);
    io_message(kDram, 0x7FC0, 0x40);
    epi_dma(kSramHandle, 1);
    EXPECT_EQ(delivered(), 1);
    io_message(kDram + 0x100, 0x7FC0, 0x40);
    epi_dma(kSramHandle, 0);
    EXPECT_EQ(delivered(), 2);
    EXPECT_EQ(mem().read_bytes(kDram + 0x100, 0x40), bytes);

    // One byte past the 32 KiB image: refused, no message.
    io_message(kDram, 0x7FC1, 0x40);
    MemoryWatch watch;
    testing::internal::CaptureStderr();
    epi_dma(kSramHandle, 0);
    epi_dma(kSramHandle, 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[WARN]"), std::string::npos);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(delivered(), 2);
}

TEST_F(SramTest, OtherSaveTypesMayNotUseTheWindow) {
    zadove::set_save_type(zadove::SaveType::Eeprom16k);
    io_message(kDram, 0, 8);
    EXPECT_EXIT(epi_dma(kSramHandle, 0), testing::ExitedWithCode(1),
                "^Attempted to use SRAM saving with other save type \\(.*pi\\.cpp:[0-9]+\\)\n\nThe program ends\\.\n$");
}

}  // namespace

namespace {

TEST_F(PiTest, IdleEntryPointsTouchOnlyWhatTheyReport) {
    const struct {
        zadove_func_ptr fn;
        bool sets_r2;
    } cases[] = {
        {osCreatePiManager_zadove, false}, {__osPiGetAccess_zadove, false}, {__osPiRelAccess_zadove, false},
        {osPiGetStatus_zadove, true},      {osSpTaskLoad_zadove, false},    {osSpTaskYield_zadove, false},
        {__osSpSetPc_zadove, false},       {osSpTaskYielded_zadove, true},
    };
    for (const auto& c : cases) {
        caller.ctx()->r2 = 0x1234;
        MemoryWatch watch;
        watch.allow(kArgArea, 0x100);
        zadove_call(rdram(), caller.ctx(), c.fn, 1u, 2u, 3u, 4u);
        EXPECT_EQ(caller.ctx()->r2, c.sets_r2 ? 0u : 0x1234u);
        EXPECT_TRUE(watch.unchanged_outside_allowed());
    }
}

}  // namespace
