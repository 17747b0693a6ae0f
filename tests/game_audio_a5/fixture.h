// Notes, a channel, a layer and a player in console memory, with the
// sequence player's tail list operations standing in as fakes.
#pragma once

#include <memory>

#include "audio/notes.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace a5_test {

using namespace game::audio::a5;
using zadove::test::FakeFunction;

// These blocks are kept apart by hand, so a test that adds its own memory has to pick addresses
// outside them.
constexpr uint32_t kNotes = 0x80300000;
constexpr uint32_t kChannel = 0x80310000;
constexpr uint32_t kLayer = 0x80311000;
constexpr uint32_t kPlayer = 0x80312000;
constexpr uint32_t kRecords = 0x80313000;

// Wires one layer to a channel and that channel to a player, the path a note follows to find its
// settings. The lists are circular, and each node holds previous, next, payload and owner words at
// offsets 0, 4, 8 and 12. In a list head the payload is the node count.
class AudioTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        push_back_ = std::make_unique<FakeFunction>(neighbour::kPushBack, "push back");
        push_back_->does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t h = static_cast<uint32_t>(ctx->r4), n = static_cast<uint32_t>(ctx->r5);
            // A non-zero previous link means the node is already in a list, and then the push does
            // nothing. Nodes must have that word cleared before they can be added again.
            if (rd<uint32_t>(rdram, n) != 0) return;
            // In an empty list the head is its own tail, so the write to tail + 4 sets the head's
            // next link and no special case is needed.
            const uint32_t tail = rd<uint32_t>(rdram, h);
            wr<uint32_t>(rdram, n, tail);
            wr<uint32_t>(rdram, n + 4, h);
            wr<uint32_t>(rdram, tail + 4, n);
            wr<uint32_t>(rdram, h, n);
            wr<uint32_t>(rdram, h + 8, rd<uint32_t>(rdram, h + 8) + 1);
            wr<uint32_t>(rdram, n + 12, rd<uint32_t>(rdram, h + 12));
        });
        pop_tail_ = std::make_unique<FakeFunction>(neighbour::kPopTail, "pop tail");
        pop_tail_->does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t h = static_cast<uint32_t>(ctx->r4);
            const uint32_t tail = rd<uint32_t>(rdram, h);
            if (tail == h) {
                ctx->r2 = 0;
                return;
            }
            const uint32_t prev = rd<uint32_t>(rdram, tail);
            wr<uint32_t>(rdram, prev + 4, h);
            wr<uint32_t>(rdram, h, prev);
            // Only the previous link is cleared, which is enough to mark the node as free to be
            // pushed again.
            wr<uint32_t>(rdram, tail, 0);
            wr<uint32_t>(rdram, h + 8, rd<uint32_t>(rdram, h + 8) - 1);
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(rd<uint32_t>(rdram, tail + 8)));
        });
        mem().write<uint32_t>(drv::kNotes, kNotes);
        mem().write<uint32_t>(drv::kUpdateRecords, kRecords);
        mem().write<uint32_t>(kLayer + layer::kChannel, kChannel);
        mem().write<uint32_t>(kChannel + chan::kPlayer, kPlayer);
        mem().write<float>(drv::kQuickFade, 0.25f);
    }
    uint32_t note_at(int i) const { return kNotes + note::kSize * static_cast<uint32_t>(i); }
    // Notes 0..count-1 on the global free list, the channel and player pools empty.
    void start_notes(int count) {
        // The count has to be in memory before the call below, which links that many notes into
        // the global free list.
        mem().write<int32_t>(drv::kNoteCount, count);
        caller.call(func_8000BDF0);
        caller.call(func_8000BDA0, kChannel + chan::kPool);
        caller.call(func_8000BDA0, kPlayer + player::kPool);
    }
    // The stored count can differ from what walk_length finds, because taking a node out of the
    // middle of a list does not lower it.
    uint32_t count_of(uint32_t head) { return mem().read<uint32_t>(head + link::kPayload); }
    uint32_t walk_length(uint32_t head) {
        uint32_t k = 0;
        // The limit of 1000 ends the walk when damaged links do not lead back to the head.
        for (uint32_t n = mem().read<uint32_t>(head + 4); n != head && k < 1000; n = mem().read<uint32_t>(n + 4)) k++;
        return k;
    }
    std::unique_ptr<FakeFunction> push_back_, pop_tail_;
};

}  // namespace a5_test
