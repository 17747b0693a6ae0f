// The boot services' single-threaded steps: the decompressor, relocation
// at two load addresses, the DMA manager's request steps, the EEPROM
// manager's handlers and the save-data helpers.
#include <memory>
#include <vector>

#include "game/os.h"
#include "game/records/dma_manager.h"
#include "game/records/eeprom_manager.h"
#include "game/records/os.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "didurarizod/message_queues.h"
#include "zadove/pi.h"
#include "zadove/saves.h"
#include "zadove/version.h"
#include "zadove/zadove.h"
#include "zadove_test/files.h"
#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::FakeFunction;
using zadove::test::GameTest;
using zadove::test::MemoryWatch;

std::vector<uint8_t> be_words(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(w >> s));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Decompressor
// ---------------------------------------------------------------------------

class DecompressTest : public GameTest {
protected:
    static constexpr uint32_t kBody = 0x80200000;
    static constexpr uint32_t kDest = 0x80300000;
    // Body: size, literal offset, code stream (u16s), literals.
    void body(uint32_t out_size, const std::vector<uint16_t>& codes, const std::vector<uint8_t>& literals) {
        mem().write<uint32_t>(kBody + 8, out_size);
        mem().write<uint32_t>(kBody + 12, static_cast<uint32_t>(2 * codes.size()));
        for (size_t i = 0; i < codes.size(); i++)
            mem().write<uint16_t>(kBody + 16 + 2 * static_cast<uint32_t>(i), codes[i]);
        mem().write_bytes(kBody + 16 + static_cast<uint32_t>(2 * codes.size()), literals);
    }
};

TEST_F(DecompressTest, LiteralsAndOverlappingBackReferences) {
    struct Case {
        const char* what;
        uint32_t size;
        std::vector<uint16_t> codes;
        std::vector<uint8_t> literals;
        std::vector<uint8_t> expected;
    };
    std::vector<uint16_t> fifteen_repeats = {0x8000};
    fifteen_repeats.insert(fifteen_repeats.end(), 15, 0x0000);
    const Case cases[] = {
        {"one literal then fifteen 3-byte repeats", 46, fifteen_repeats, {0x41}, std::vector<uint8_t>(46, 0x41)},
        {"distance 2 length 5 repeats the pair", 7, {0xC000, 0x2001}, {'a', 'b'}, {'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
    };
    for (const Case& c : cases) {
        mem().clear();
        body(c.size, c.codes, c.literals);
        MemoryWatch watch;
        watch.allow(kDest, c.size);
        caller.call(compressed_body_expand, kBody, kDest);
        EXPECT_EQ(mem().read_bytes(kDest, c.size), c.expected) << c.what;
        EXPECT_TRUE(watch.unchanged_outside_allowed()) << c.what;
    }
}

TEST_F(DecompressTest, LongestReferenceReachesBack4096Bytes) {
    std::vector<uint8_t> pattern;
    for (int i = 0; i < 18; i++) pattern.push_back(static_cast<uint8_t>(0x30 + i));
    mem().write_bytes(kDest - 4096, pattern);
    body(18, {0x0000, 0xFFFF}, {});
    caller.call(compressed_body_expand, kBody, kDest);
    EXPECT_EQ(mem().read_bytes(kDest, 18), pattern);
}

// ---------------------------------------------------------------------------
// Relocation
// ---------------------------------------------------------------------------

class RelocationTest : public GameTest, public ::testing::WithParamInterface<uint32_t> {};

constexpr uint32_t kLink = 0x80400000;
constexpr uint32_t kText = 0x40, kData = 0x20, kRodata = 0x10;

uint32_t rel(uint32_t section, uint32_t type, uint32_t offset) { return (section << 30) | (type << 24) | offset; }

TEST_P(RelocationTest, PointersJumpsAndHiLoPairsFollowTheBlock) {
    const uint32_t block = GetParam();
    const uint32_t relocs = block + kText + kData + kRodata;
    const uint32_t pair_target = kLink + 0x8010;  // low half reads as negative
    const uint32_t hi = (pair_target >> 16) + 1, lo = pair_target & 0xFFFF;
    std::vector<uint32_t> text(kText / 4, 0);
    text[0] = 0x0C000000 | (((kLink + 0xC0) & 0x0FFFFFFF) >> 2);  // jal
    text[1] = 0x3C020000 | hi;                                    // lui v0
    text[2] = 0x24420000 | lo;                                    // addiu v0, v0
    text[3] = 0x3C030000 | 0x0123;                                // lui v1 of a value outside the window
    text[4] = 0x24630000;                                         // addiu v1, v1, 0
    mem().write_words(block, text);
    mem().write_words(block + kText, {kLink + 0x11F4, 0x1234, 0x8F001234});
    mem().write_words(relocs, {kText, kData, kRodata, 0, 9, rel(1, 4, 0), rel(1, 5, 4), rel(1, 6, 8), rel(1, 5, 0xC),
                               rel(1, 6, 0x10), rel(2, 2, 0), rel(2, 2, 4), rel(2, 2, 8), rel(3, 9, 0)});
    MemoryWatch watch;
    watch.allow(block, kText + kData + kRodata);
    caller.call(DoRelocation, block, relocs, kLink);
    EXPECT_TRUE(watch.unchanged_outside_allowed());

    EXPECT_EQ(mem().read<uint32_t>(block), 0x0C000000 | (((block + 0xC0) & 0x0FFFFFFF) >> 2));
    uint32_t new_hi = mem().read<uint32_t>(block + 4), new_lo = mem().read<uint32_t>(block + 8);
    EXPECT_EQ(new_hi & 0xFFFF0000u, 0x3C020000u);
    EXPECT_EQ(new_lo & 0xFFFF0000u, 0x24420000u);
    const uint32_t moved = block + 0x8010;
    EXPECT_EQ((new_hi << 16) + static_cast<uint32_t>(static_cast<int16_t>(new_lo & 0xFFFF)), moved);
    if (moved & 0x8000) {
        EXPECT_EQ(new_hi & 0xFFFF, (moved >> 16) + 1);
    }
    EXPECT_EQ(mem().read<uint32_t>(block + 0xC), 0x3C030123u) << "outside the window";
    EXPECT_EQ(mem().read<uint32_t>(block + 0x10), 0x24630000u);
    EXPECT_EQ(mem().read<uint32_t>(block + kText), block + 0x11F4);
    EXPECT_EQ(mem().read<uint32_t>(block + kText + 4), 0x1234 - kLink + block);
    EXPECT_EQ(mem().read<uint32_t>(block + kText + 8), 0x8F001234u);
}

INSTANTIATE_TEST_SUITE_P(TwoBases, RelocationTest, ::testing::Values(0x80250000u, zadove::test::kAlternateOverlayBase));

// ---------------------------------------------------------------------------
// DMA manager steps on the caller's thread
// ---------------------------------------------------------------------------

class DmaStepTest : public GameTest {
protected:
    static constexpr uint32_t kReq = 0x80180000;
    static constexpr uint32_t kDest = 0x80190000;
    static constexpr uint32_t kFile = 0x20000;
    void SetUp() override {
        rom_.assign(0x40000, 0);
        for (size_t i = 0; i < rom_.size(); i++) rom_[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
        didurarizod::dequeue_external_messages(rdram());
        caller.call(osCreateMesgQueue_zadove, game::DmaMgr::kPiQueue, game::DmaMgr::pi_slots.addr,
                    game::DmaMgr::kQueueSlots);
        caller.call(osCreateMesgQueue_zadove, game::DmaMgr::kRequestQueue, game::DmaMgr::request_slots.addr,
                    game::DmaMgr::kQueueSlots);
    }
    void set_rom() { zadove::set_rom_contents(std::vector<uint8_t>(rom_)); }
    int32_t count(uint32_t queue) {
        didurarizod::dequeue_external_messages(rdram());
        return didurarizod::MQ_GET_COUNT(rdram(), queue);
    }
    std::vector<uint8_t> rom_at(size_t off, size_t n) { return {rom_.begin() + off, rom_.begin() + off + n}; }
    void send(uint32_t size, uint32_t work = 0) {
        caller.call(DmaMgr_SendRequest, kReq, kDest, kFile, size, work, 0x80170000u, 5u);
    }
    std::vector<uint8_t> rom_;
};

TEST_F(DmaStepTest, ShortFileIsCompleteAfterTheFirstRead) {
    set_rom();
    send(10);
    EXPECT_EQ(mem().read_bytes(kDest, 10), rom_at(kFile, 10));
    EXPECT_EQ(count(game::DmaMgr::kPiQueue), 1);
    EXPECT_EQ(count(game::DmaMgr::kRequestQueue), 1);
    EXPECT_EQ(get(game::DmaMgr::request_slots[0]), kReq);
    EXPECT_EQ(caller.call(dma_request_continue, kReq), 0u);
    EXPECT_EQ(count(game::DmaMgr::kPiQueue), 1) << "no second transfer";
}

TEST_F(DmaStepTest, PlainFileIsReadAgainWhole) {
    set_rom();
    send(100);
    EXPECT_EQ(mem().read_bytes(kDest, 16), rom_at(kFile, 16));
    EXPECT_EQ(mem().read_bytes(kDest + 16, 84), std::vector<uint8_t>(84, 0));
    EXPECT_EQ(caller.call(dma_request_continue, kReq), 1u);
    EXPECT_EQ(mem().read_bytes(kDest, 100), rom_at(kFile, 100));
    EXPECT_EQ(count(game::DmaMgr::kPiQueue), 2);
    EXPECT_EQ(count(game::DmaMgr::kRequestQueue), 2) << "queued again for its body completion";
    EXPECT_EQ(caller.call(dma_request_continue, kReq), 0u);
}

TEST_F(DmaStepTest, CompressedBodyGoesToAHeapBlockOrTheRequestIsDropped) {
    caller.call(heap_init);
    for (uint32_t body_len : {0x40u, 0x300000u}) {
        std::vector<uint8_t> header = be_words({game::CmprHeader::kMagic, body_len, 0, 0});
        std::copy(header.begin(), header.end(), rom_.begin() + kFile);
        set_rom();
        send(16 + body_len);
        uint32_t r = call_u32(dma_request_continue, kReq);
        EXPECT_EQ(get(kReq, game::DmaRequest::compressed), 1);
        EXPECT_EQ(get(kReq, game::DmaRequest::cur_vrom), kFile + 16);
        EXPECT_EQ(get(kReq, game::DmaRequest::cur_len), body_len);
        uint32_t work = get(kReq, game::DmaRequest::cur_addr);
        if (body_len == 0x40) {
            EXPECT_EQ(r, 1u);
            ASSERT_NE(work, 0u);
            EXPECT_EQ(mem().read_bytes(work, body_len), rom_at(kFile + 16, body_len));
        } else {
            EXPECT_EQ(static_cast<int32_t>(r), -1) << "heap cannot hold the body";
            EXPECT_EQ(work, 0u);
        }
    }
}

TEST_F(DmaStepTest, LongReadsGoInPiecesWithOneCompletionToTheCaller) {
    set_rom();
    constexpr uint32_t kMsg = 0x801A0000, kQueue = 0x801A0100, kSlots = 0x801A0200;
    caller.call(osCreateMesgQueue_zadove, kQueue, kSlots, 4u);
    caller.call(DmaMgr_Read, kMsg, 0u, 0u, kFile, kDest, 10000u, kQueue, 4096u);
    EXPECT_EQ(mem().read_bytes(kDest, 10000), rom_at(kFile, 10000));
    EXPECT_EQ(count(kQueue), 1);
}

// ---------------------------------------------------------------------------
// EEPROM manager handlers
// ---------------------------------------------------------------------------

class EepromHandlerTest : public GameTest {
protected:
    static constexpr uint32_t kMgr = 0x80180000;
    static constexpr uint32_t kShadow = 0x80190000;
    static constexpr uint32_t kBuffer = 0x801A0000;
    void SetUp() override {
        zadove::register_config_path(dir_.path());
        zadove::set_save_type(zadove::SaveType::Eeprom16k);
        zadove::set_current_game_id(u8"eeprom_game");
        zadove::init_save_image();
        put(game::GameEeprom::block_counts[2], 256);
        caller.call(eepmgr_Setup, kMgr, game::PadMgr::kAddress, 2u, kShadow);
        // Registered once the fixture has cleared the function map.
        lock_ptr_ = &replace<eeprom_serial_lock_take>("serial lock");
        unlock_ptr_ = &replace<eeprom_serial_lock_give>("serial unlock");
    }
    void TearDown() override {
        while (zadove::saving_thread_pass()) {
        }
    }
    std::vector<uint8_t> image(uint8_t seed) {
        std::vector<uint8_t> v(2048);
        for (size_t i = 0; i < v.size(); i++) v[i] = static_cast<uint8_t>(i * seed + 1);
        return v;
    }
    zadove::test::TempDir dir_;
    FakeFunction* lock_ptr_ = nullptr;
    FakeFunction* unlock_ptr_ = nullptr;
    FakeFunction& lock() { return *lock_ptr_; }
    FakeFunction& unlock() { return *unlock_ptr_; }
};

TEST_F(EepromHandlerTest, SetupTakesTheBlockCountOfItsType) {
    EXPECT_EQ(get(kMgr, game::EepMgr::block_count), 256);
    EXPECT_EQ(get(kMgr, game::EepMgr::shadow), kShadow);
    EXPECT_EQ(get(kMgr, game::EepMgr::owner), game::PadMgr::kAddress);
    EXPECT_EQ(get(kMgr, game::EepMgr::type), 2);
}

TEST_F(EepromHandlerTest, WriteBeforeAnyReadFails) {
    EXPECT_EQ(call_s32(eepmgr_HandleWrite, kMgr, kBuffer), -1);
    EXPECT_EQ(lock().call_count(), 0u);
}

TEST_F(EepromHandlerTest, FirstReadFillsTheShadowLaterReadsComeFromIt) {
    std::vector<uint8_t> saved = image(3);
    zadove::save_write_ptr(saved.data(), 0, 2048);
    EXPECT_EQ(caller.call(eepmgr_HandleRead, kMgr, kBuffer), 0u);
    EXPECT_EQ(mem().read_bytes(kBuffer, 2048), saved);
    EXPECT_EQ(get(kMgr, game::EepMgr::shadow_valid), 1);
    EXPECT_EQ(lock().call_count(), 256u) << "one locked read per block";
    EXPECT_EQ(unlock().call_count(), 256u);
    EXPECT_EQ(get(kMgr, game::EepMgr::busy), 0);

    zadove::save_write_ptr(image(5).data(), 0, 2048);
    mem().write_bytes(kBuffer, std::vector<uint8_t>(2048, 0));
    EXPECT_EQ(caller.call(eepmgr_HandleRead, kMgr, kBuffer), 0u);
    EXPECT_EQ(mem().read_bytes(kBuffer, 2048), saved) << "served from the shadow";
    EXPECT_EQ(lock().call_count(), 256u);

    // Writing back what the shadow holds touches no block.
    EXPECT_EQ(caller.call(eepmgr_HandleWrite, kMgr, kBuffer), 0u);
    EXPECT_EQ(lock().call_count(), 256u);
}

TEST_F(EepromHandlerTest, UnknownTypeFailsBothHandlers) {
    put(kMgr, game::EepMgr::type, 0);
    EXPECT_EQ(call_s32(eepmgr_HandleRead, kMgr, kBuffer), -1);
    EXPECT_EQ(call_s32(eepmgr_HandleWrite, kMgr, kBuffer), -1);
}

// ---------------------------------------------------------------------------
// Save data helpers
// ---------------------------------------------------------------------------

class SaveHelperTest : public GameTest {};

TEST_F(SaveHelperTest, ChecksumRotatesWithinSixteenBits) {
    constexpr uint32_t kCopy = 0x80200000;
    EXPECT_EQ(caller.call(save_data_checksum, kCopy), 0u);
    mem().write<uint8_t>(kCopy, 1);
    mem().write<uint32_t>(kCopy + 0x3FC, 0xFFFFFFFF);  // trailer not summed
    EXPECT_EQ(caller.call(save_data_checksum, kCopy), 0x0400u);
    mem().write<uint8_t>(kCopy, 0);
    mem().write<uint8_t>(kCopy + 1017, 0x80);
    EXPECT_EQ(caller.call(save_data_checksum, kCopy), 0x0100u);
}

TEST_F(SaveHelperTest, SoundOptionCallsTheModeWrapperAndKeepsTheLowBits) {
    FakeFunction& mode = replace<sound_request_music_mode>("sound mode");
    mem().write_words(game::SaveTables::sound_options.addr, {0x11, 0x22, 0x33, 0x44});
    put(game::SaveArea::kAddress, game::SaveArea::sound_option, 0xFF);
    caller.call(sound_option_apply, 2u);
    EXPECT_EQ(get(game::SaveArea::kAddress, game::SaveArea::sound_option), 0xBF);
    ASSERT_EQ(mode.call_count(), 1u);
    EXPECT_EQ(mode.last_call().arg(0), 0x33u);
}

TEST_F(SaveHelperTest, RecordsNarrowAndWidenSixElements) {
    constexpr uint32_t kHalves = 0x80200000, kOut = 0x80200100;
    for (uint32_t i = 0; i < 6; i++) mem().write<uint16_t>(kHalves + 2 * i, 0x1230 + i);
    MemoryWatch watch;
    watch.allow(game::SaveArea::single_table.at(game::SaveArea::kAddress, 3), game::SaveArea::kPackedElements)
        .allow(game::SaveArea::kAddress + game::SaveArea::two_level_slot(2, 4), game::SaveArea::kPackedElements);
    caller.call(ranking_name_store, 3u, kHalves);
    caller.call(save_table_name_store, 2u, 4u, kHalves);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(get(game::SaveArea::kAddress, game::SaveArea::single_table[3]), 0x30);
    EXPECT_EQ(mem().read<uint8_t>(game::SaveArea::kAddress + game::SaveArea::two_level_slot(2, 4) + 5), 0x35);
    put(game::SaveArea::kAddress, game::SaveArea::single_table[3], 0xF0);
    caller.call(ranking_name_load, 3u, kOut);
    EXPECT_EQ(mem().read<uint16_t>(kOut), 0x00F0);
    EXPECT_EQ(mem().read<uint16_t>(kOut + 10), 0x0035);
    caller.call(save_table_name_load, 2u, 4u, kOut + 0x20);
    EXPECT_EQ(mem().read<uint16_t>(kOut + 0x20 + 2), 0x0031);
    // Counts below one copy nothing.
    MemoryWatch none;
    caller.call(halves_narrow_copy, kOut, kHalves, 0u);
    caller.call(bytes_widen_copy, kOut, kHalves, static_cast<uint32_t>(-3));
    EXPECT_TRUE(none.unchanged_outside_allowed());
}

TEST_F(SaveHelperTest, ProgressFlagAndQuery) {
    struct Case {
        uint32_t before, n, after;
    };
    for (const Case& c : {Case{0xFFFFFFFF, 0, 0x80FFFFFF}, Case{0xFFFFFFFF, 5, 0x00FFFFEF},
                          Case{0x00FFFFDF, 5, 0x00FFFFDF}, Case{0xFF000001, 0, 0x80000001}}) {
        put(game::SaveArea::kAddress, game::SaveArea::progress_flags, c.before);
        caller.call(progress_flag_update, c.n);
        EXPECT_EQ(get(game::SaveArea::kAddress, game::SaveArea::progress_flags), c.after)
            << std::hex << c.before << " n " << c.n;
    }
    for (auto [word, expected] : {std::pair{0x0000FFFFu, 0u}, std::pair{0x00010000u, 1u}, std::pair{0x10000000u, 1u},
                                  std::pair{0xE000FFFFu, 0u}}) {
        put(game::SaveArea::kAddress, game::SaveArea::second_flags, word);
        EXPECT_EQ(caller.call(save_second_flags_any), expected) << std::hex << word;
    }
}

}  // namespace
