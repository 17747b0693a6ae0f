// Driver state in console memory with the pool allocator and the player and
// note stops faked at their addresses.
#pragma once

#include <memory>
#include <vector>

#include "audio/asset_loads.h"
#include "zadove_test/harness.h"

namespace a2_test {

using namespace game::audio::a2;
using zadove::test::FakeFunction;

// Base for tests that run the translated audio driver on a hand-built memory image. SetUp starts
// the game sections, then places the fakes, and last stores the note array's address at kNotesPtr.
// A derived fixture has to run this SetUp before it builds caches or pools, since the driver's
// allocations go through the faked pool allocator.
class A2Test : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        pool_alloc_ = std::make_unique<FakeFunction>(kPoolAlloc, "pool allocate");
        discard_bank_ = std::make_unique<FakeFunction>(kDiscardBank, "discard bank");
        disable_player_ = std::make_unique<FakeFunction>(kDisablePlayer, "disable player");
        // The bump allocator of the driver's pools, as the cache expects it.
        pool_alloc_->does([](uint8_t* rdram, zadove_context* ctx) {
            uint32_t p = static_cast<uint32_t>(ctx->r4);
            // Sizes are rounded up to a multiple of 16, so a request for 0x3F4 bytes takes 0x400
            // and the next block keeps the alignment of the pool's start.
            uint32_t size = (static_cast<uint32_t>(ctx->r5) + 15) & ~15u;
            uint32_t cur = rd<uint32_t>(rdram, p + pool::kCur);
            uint32_t end = rd<uint32_t>(rdram, p + pool::kStart) + rd<uint32_t>(rdram, p + pool::kSize);
            // A request that does not fit returns 0 and leaves the fill position and the count as
            // they were. One that ends exactly at the pool's end still fits.
            if (cur + size > end) {
                ctx->r2 = 0;
                return;
            }
            wr<uint32_t>(rdram, p + pool::kCur, cur + size);
            wr<int32_t>(rdram, p + pool::kCount, rd<int32_t>(rdram, p + pool::kCount) + 1);
            // The cast through int32_t sign-extends an address such as 0x80400000 into the result
            // register, as the console's 32-bit loads would leave it.
            ctx->r2 = static_cast<int32_t>(cur);
        });
        mem().write<uint32_t>(kNotesPtr, kNotes);
    }

    // Each fake sits behind a unique_ptr, so the returned reference stays valid when the vector
    // grows, and the fake lives as long as the fixture.
    FakeFunction& fake(uint32_t addr, const char* name = "") {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }

    void make_pool(uint32_t p, uint32_t start, uint32_t size) {
        mem().write<uint32_t>(p + pool::kStart, start);
        mem().write<uint32_t>(p + pool::kCur, start);
        mem().write<uint32_t>(p + pool::kSize, size);
        mem().write<int32_t>(p + pool::kCount, 0);
    }
    // Both halves of a cache made and emptied as the reset does.
    void make_cache(uint32_t c, uint32_t persistent_size, uint32_t temp_start, uint32_t temp_size) {
        // The persistent pool starts where the temporary one ends, so temp_size + persistent_size
        // bytes must be free from temp_start on. With 0x80410000 and 0x4000 it starts at
        // 0x80414000.
        make_pool(c + cache::kPersistentPool, temp_start + temp_size, persistent_size);
        make_pool(c + cache::kTemporary + cache::kTempPool, temp_start, temp_size);
        caller.call(func_80003718, c);
        caller.call(func_8000372C, c + cache::kTemporary);
    }
    // Any s other than 0 selects the second side.
    uint32_t side(uint32_t c, int s) { return c + cache::kTemporary + (s == 0 ? cache::kSide0 : cache::kSide1); }
    int16_t side_id(uint32_t c, int s) { return mem().read<int16_t>(side(c, s) + entry::kId); }
    uint32_t side_addr(uint32_t c, int s) { return mem().read<uint32_t>(side(c, s) + entry::kAddr); }
    int32_t next_side(uint32_t c) { return mem().read<int32_t>(c + cache::kTemporary + cache::kNextSide); }

    uint32_t alloc(int32_t kind, uint32_t size, int32_t cache_kind, int32_t id) {
        return static_cast<uint32_t>(caller.call(func_80003A5C, kind, size, cache_kind, id));
    }
    uint32_t find(int32_t kind, int32_t cache_kind, int32_t id) {
        return static_cast<uint32_t>(caller.call(func_80004160, kind, cache_kind, id));
    }

    uint32_t player(int n) { return kPlayers + kPlayerSize * static_cast<uint32_t>(n); }
    void play(int n, uint8_t seq) {
        // A 32-bit write: it puts 0x80 in the flag byte and zeroes the three bytes after it, so
        // fields in that word have to be set later.
        mem().write<uint32_t>(player(n) + kPlayerFlags, 0x80000000u);
        mem().write<uint8_t>(player(n) + kPlayerSeqId, seq);
    }
    uint32_t note(int n) { return kNotes + kNoteSize * static_cast<uint32_t>(n); }
    void sound_note(int n, uint8_t bank) {
        mem().write<uint8_t>(note(n) + kNoteBank, bank);
        mem().write<uint32_t>(note(n) + kNoteSynth, 0x80000000u);
    }

    static constexpr uint32_t kNotes = 0x80300000;
    FakeFunction& discard_bank() { return *discard_bank_; }
    FakeFunction& disable_player() { return *disable_player_; }

private:
    std::unique_ptr<FakeFunction> pool_alloc_, discard_bank_, disable_player_;
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace a2_test
