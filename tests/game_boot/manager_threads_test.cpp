// The DMA and EEPROM managers on their own console threads: synchronous
// reads of plain and compressed files, an overlay loaded and relocated,
// and the save start-up against the runtime's EEPROM.
#include <memory>
#include <vector>

#include "game/os.h"
#include "game/records/dma_manager.h"
#include "game/records/eeprom_manager.h"
#include "game/records/os.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "didurarizod/timers.h"
#include "zadove/overlays.h"
#include "zadove/saves.h"
#include "zadove/version.h"
#include "zadove/zadove.h"
#include "zadove_test/console_threads.h"
#include "zadove_test/files.h"
#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::Caller;
using zadove::test::FakeFunction;

std::vector<uint8_t> be_words(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(w >> s));
    }
    return out;
}

class ManagerThreadTest : public didurarizod::test::ConsoleThreadFixture<zadove::test::GameTest> {
protected:
    void SetUp() override {
        ConsoleThreadFixture::SetUp();
        didurarizod::init_timers(rdram());
        spawn_idle_thread_ = spawn_idle();
    }
    // Runs body on a console thread at priority 10 with the idle thread
    // behind it; the body's Caller uses that thread's stack.
    void run(std::function<void(Caller&)> body) {
        uint32_t idle = spawn_idle_thread_;
        uint32_t main = spawn(3, 10, [this, idle, body](uint8_t* rdram, zadove_context* ctx) {
            didurarizod::osStartThread(rdram, idle);
            Caller c(static_cast<uint32_t>(ctx->r29) - 0x100);
            body(c);
            finish();
        });
        didurarizod::osStartThread(rdram(), main);
        ASSERT_TRUE(wait_finished());
    }
    uint32_t spawn_idle_thread_ = 0;
};

TEST_F(ManagerThreadTest, SyncReadsOfPlainAndCompressedFilesAndAnOverlayLoad) {
    std::vector<uint8_t> rom(0x40000, 0);
    for (size_t i = 0; i < 0x1000; i++) rom[0x1000 + i] = static_cast<uint8_t>(i * 7);
    // Compressed file at 0x8000: one literal then fifteen 3-byte repeats.
    std::vector<uint8_t> cmpr = be_words({game::CmprHeader::kMagic, 0x40, 0, 0, 0, 0, 46, 32});
    cmpr.push_back(0x80), cmpr.push_back(0x00);
    cmpr.resize(cmpr.size() + 30, 0);
    cmpr.push_back(0x5A);
    std::copy(cmpr.begin(), cmpr.end(), rom.begin() + 0x8000);
    // Overlay at 0x10000 linked at 0x80400000: a data pointer, 0x20 bytes
    // of bss after the relocation block.
    constexpr uint32_t kLink = 0x80400000;
    std::vector<uint8_t> ovl =
        be_words({0x27BDFFE8, kLink + 0x8, 0xAAAAAAAA, 0x4, 0x8, 0, 0x20, 1, (2u << 30) | (2u << 24), 0x1C});
    std::copy(ovl.begin(), ovl.end(), rom.begin() + 0x10000);
    zadove::set_rom_contents(std::move(rom));

    // The port's overlay hook sees the loader's registers and its fifth
    // argument, the block, unchanged.
    static std::vector<uint32_t> hooked;
    hooked.clear();
    zadove::test::stand_in_hook<&game::hooks::callbacks_t::overlay_load>([](uint8_t* rdram, zadove_context* ctx) {
        for (int i = 0; i < 5; i++) hooked.push_back(game::arg_u32(rdram, ctx, i));
    });

    constexpr uint32_t kPlain = 0x80180000, kUnpacked = 0x80190000;
    uint32_t block = 0;
    mem().write_bytes(0x80190000 + 46, std::vector<uint8_t>(4, 0xEE));
    run([&](Caller& c) {
        c.call(heap_init);
        c.call(DmaMgr_Init);
        c.call(DmaMgr_RequestSync, kPlain, 0x1000u, 0x1000u);
        c.call(DmaMgr_RequestSync, kUnpacked, 0x8000u, 16u + 0x40u);
        // Dirty the heap so the bss clear shows.
        uint32_t probe = static_cast<uint32_t>(c.call(heap_alloc_back, 0x48u));
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(c.rdram(), probe + i, 0xCDCDCDCD);
        c.call(heap_release, probe);
        block = static_cast<uint32_t>(c.call(Overlay_AllocateAndLoad, 0x10000u, 0x10028u, kLink, kLink + 0x48));
    });
    std::vector<uint8_t> expected_plain;
    for (size_t i = 0; i < 0x1000; i++) expected_plain.push_back(static_cast<uint8_t>(i * 7));
    EXPECT_EQ(mem().read_bytes(kPlain, 0x1000), expected_plain);
    EXPECT_EQ(mem().read_bytes(kUnpacked, 46), std::vector<uint8_t>(46, 0x5A));
    ASSERT_NE(block, 0u);
    EXPECT_EQ(mem().read<uint32_t>(block), 0x27BDFFE8u);
    EXPECT_EQ(mem().read<uint32_t>(block + 4), block + 8) << "data pointer relocated to the block";
    EXPECT_EQ(mem().read_bytes(block + 0x28, 0x20), std::vector<uint8_t>(0x20, 0)) << "bss cleared";
    EXPECT_EQ(hooked, (std::vector<uint32_t>{0x10000u, 0x10028u, kLink, kLink + 0x48, block}));
}

class SaveThreadTest : public ManagerThreadTest {
protected:
    void SetUp() override {
        ManagerThreadTest::SetUp();
        zadove::register_config_path(dir_.path());
        zadove::set_save_type(zadove::SaveType::Eeprom16k);
        zadove::init_save_image();
        put(game::GameEeprom::block_counts[2], 256);
        // A slow clock keeps the 15 ms settling pauses short.
        put(game::OsGlobals::clock_rate, 46875ull);
        lock_ptr_ = &replace<eeprom_serial_lock_take>("serial lock");
        unlock_ptr_ = &replace<eeprom_serial_lock_give>("serial unlock");
        sound_ptr_ = &replace<sound_request_music_mode>("sound mode");
        // The serial lock hands the manager the controller manager's queue.
        lock_ptr_->does([](uint8_t* rdram, zadove_context* ctx) {
            game::EepMgr::serial_queue.set(rdram, game::arg_u32(rdram, ctx, 0), 0x8010E000u);
        });
        unlock_ptr_->does([](uint8_t* rdram, zadove_context* ctx) {
            game::EepMgr::serial_queue.set(rdram, game::arg_u32(rdram, ctx, 0), 0u);
        });
        // Piece table: five pieces of 4, 6, 2, 2 and 2 bytes.
        const uint32_t sizes[] = {4, 6, 2, 2, 2};
        for (uint32_t i = 0; i < 5; i++) {
            make<game::SavePieceEntry>(game::SaveTables::kPieceTable + game::SavePieceEntry::kSize * i)
                .set(game::SavePieceEntry::address, piece(i))
                .set(game::SavePieceEntry::size, sizes[i]);
        }
        std::vector<uint8_t> defaults(2048);
        for (size_t i = 0; i < defaults.size(); i++) defaults[i] = static_cast<uint8_t>(0xA0 + i);
        mem().write_bytes(game::SaveTables::kDefaultImage, defaults);
    }
    void TearDown() override {
        ManagerThreadTest::TearDown();
        while (zadove::saving_thread_pass()) {
        }
    }
    std::vector<uint8_t> eeprom() {
        zadove::save_read(rdram(), static_cast<gpr>(static_cast<int32_t>(kEepromCopy)), 0, 2048);
        return mem().read_bytes(kEepromCopy, 2048);
    }
    static constexpr uint32_t kEepromCopy = 0x80160000;
    // Where piece i of the save lies in console memory.
    static constexpr uint32_t piece(uint32_t i) { return 0x80150000 + 0x100 * i; }
    zadove::test::TempDir dir_;
    FakeFunction* lock_ptr_ = nullptr;
    FakeFunction* unlock_ptr_ = nullptr;
    FakeFunction* sound_ptr_ = nullptr;
};

TEST_F(SaveThreadTest, BlankEepromGetsTheDefaultsThenASaveRewritesOnlyChangedBlocks) {
    int32_t load_result = -1, save_result = -1, reload_result = -1;
    std::vector<uint8_t> after_start, saved;
    run([&](Caller& c) {
        c.call(save_data_startup);
        after_start = eeprom();
        // Start-up found nothing valid: the area stays zero.
        EXPECT_EQ(rd<uint8_t>(c.rdram(), piece(1) + 1), 0);
        wr<uint8_t>(c.rdram(), piece(1) + 1, 0x77);
        save_result = static_cast<int32_t>(c.call(save_data_write));
        saved = eeprom();
        // Saving the same image again sends no block.
        size_t before = lock_ptr_->call_count();
        EXPECT_EQ(c.call(save_data_copies_write, game::SaveImage::kAddress), 0u);
        EXPECT_EQ(lock_ptr_->call_count() - before, 0u);
        wr<uint8_t>(c.rdram(), piece(1) + 1, 0);
        load_result = static_cast<int32_t>(c.call(save_data_load));
        // A damaged copy A in the manager's shadow falls back to copy B.
        wr<uint8_t>(c.rdram(), piece(1) + 1, 0);
        wr<uint8_t>(c.rdram(), game::GameEeprom::kShadow + 3, 0x01);
        reload_result = static_cast<int32_t>(c.call(save_data_load));
    });
    // Start-up wrote the default payload with its trailer into both copies.
    std::vector<uint8_t> image = after_start;
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 1018),
              mem().read_bytes(game::SaveTables::kDefaultImage, 1018));
    EXPECT_EQ(sound_ptr_->call_count(), 1u);
    EXPECT_EQ(save_result, 0);
    EXPECT_EQ(load_result, 0);
    EXPECT_EQ(reload_result, 0);
    EXPECT_EQ(mem().read<uint8_t>(piece(1) + 1), 0x77) << "scattered back from the save";
    EXPECT_EQ(image[0x3FC], 0x81);
    EXPECT_EQ(image[0x3FF], 0x31);
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 1024),
              std::vector<uint8_t>(image.begin() + 1024, image.end()));
    EXPECT_EQ(saved[4 + 1], 0x77);
    EXPECT_EQ(saved[1024 + 4 + 1], 0x77);
}

}  // namespace
