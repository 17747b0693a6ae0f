// A step chain played in a scene on the game's object run and its own
// streaming of pose pages: the chain's entry starts a counted run that
// steps once every two frames and reports its end, each frame's re-entry
// shows the step's pose through the object's stream record, and the ROM
// is read only for what the half being filled does not hold yet, so that
// the shown half always holds the pose's page.
#include <vector>

#include "game/records/animation_slot.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/step_block.h"
#include "game/records/stream.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::StepChain;
using game::StreamPage;
using game::StreamPiece;
using game::StreamRecord;
using zadove::test::FakeFunction;

constexpr uint16_t kAnimated = 0x4102;
constexpr uint32_t kTicksPerStep = 2;
// The pose of each step is a page of the kind's page table.
const std::vector<uint16_t> kPoses = {0, 1, 1, 0};
// ROM references of the pages' blocks and pieces and of the bank.
constexpr uint32_t kPageBlocks[2] = {0x00200000, 0x00200400};
constexpr uint32_t kPieceRefs[2] = {0x00210000, 0x00210100};
constexpr uint32_t kBank = 0x00220000;
constexpr uint32_t kPieceOffset = 0x800, kPieceSize = 0x40;

struct RomRead {
    uint32_t dst, ref, size;
};

class StepChainScene : public zadove::test::SceneTest {
protected:
    StepChainScene() {
        start_scene();
        // The pages: a block and one piece each.
        pages = scene_memory(2 * StreamPage::kSize);
        for (uint32_t p = 0; p < 2; p++) {
            const uint32_t page = pages + StreamPage::kSize * p, piece = page + StreamPage::kPieces;
            put(page, StreamPage::block, kPageBlocks[p]);
            put(page, StreamPage::pieces, static_cast<uint8_t>(1));
            put(piece, StreamPiece::index, static_cast<uint8_t>(0));
            put(piece, StreamPiece::size, static_cast<int16_t>(kPieceSize));
            put(piece, StreamPiece::ref, kPieceRefs[p]);
        }
        put(StreamRecord::piece_offsets[0], kPieceOffset);
        poses = scene_memory(2 * static_cast<uint32_t>(kPoses.size()));
        for (size_t i = 0; i < kPoses.size(); i++)
            mem().write<uint16_t>(poses + 2 * static_cast<uint32_t>(i), kPoses[i]);
        chain = scene_memory(StepChain::kSize);
        record<StepChain>(chain)
            .set(StepChain::step_count, static_cast<uint32_t>(kPoses.size()))
            .set(StepChain::ticks_per_step, kTicksPerStep)
            .set(StepChain::entry_routine, game::function_address<step_once_forward_enter>)
            .set(StepChain::pose_numbers, poses);

        // The ROM stands in: what was read, where to.
        replace<rom_read_segmented>("ROM read").does([this](uint8_t* rdram, zadove_context* ctx) {
            reads.push_back({game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 2)});
        });

        // The kind's per-frame routine as the shared states run a chain:
        // the re-entry, which also shows the step's pose.
        FakeFunction& frame = routine("animated frame").does([this](uint8_t* rdram, zadove_context* ctx) {
            results.push_back(
                static_cast<uint32_t>(game::call<step_chain_rerun>(rdram, ctx, game::arg_u32(rdram, ctx, 0))));
        });
        FakeFunction& init =
            routine("animated init").does([frame_at = frame.addr()](uint8_t* rdram, zadove_context* ctx) {
                const uint32_t o = game::arg_u32(rdram, ctx, 0);
                EXPECT_NE(game::call<object_work_alloc>(rdram, ctx, o, kPlayerWorkSize), 0) << "no work record";
                // Its animation slot: a stream record of the object core.
                const uint32_t slot = static_cast<uint32_t>(game::call<stream_record_create>(rdram, ctx));
                EXPECT_NE(slot, 0u) << "no stream record";
                game::ObjGfx::draw_a.set(rdram, GameObject::gfx.get(rdram, o), slot);
                GameObject::state_routine.set(rdram, o, frame_at);
            });
        const uint32_t desc = add_kind_with_init(kAnimated, init.addr());
        const uint32_t data = scene_memory(0x40);
        put(data, game::KindDescriptor::animation_bank, kBank);
        put(desc, game::ObjKindDesc::descriptor, data);
        put(desc, game::ObjKindDesc::animation, pages);
    }
    uint32_t slot(uint32_t o) const { return get(get(o, GameObject::gfx), game::ObjGfx::draw_a); }
    // The ROM block the shown half holds.
    uint32_t shown_block(uint32_t o) const {
        const uint32_t s = slot(o);
        const uint32_t half = get(s, StreamRecord::shown) == get(s, StreamRecord::buffer) ? 0 : 1;
        return get(s, StreamRecord::block_ref[half]);
    }

    uint32_t pages = 0, poses = 0, chain = 0;
    std::vector<RomRead> reads;
    std::vector<uint32_t> results;
};

TEST_F(StepChainScene, ACountedRunShowsEachPoseFromTheHalfThatHoldsIt) {
    const uint32_t o = place(kAnimated, 120.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    ASSERT_NE(slot(o), 0u);
    results.clear();

    caller.call(step_chain_pair_start, o, chain, chain);
    EXPECT_EQ(get(o, GameObject::frame_id), kPoses[0]);
    const uint32_t s = slot(o), buffer = get(s, StreamRecord::buffer);
    // Page 0 into the first half: its block, the bank and its piece.
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].ref, kPageBlocks[0]);
    EXPECT_EQ(reads[0].dst, buffer);
    EXPECT_EQ(reads[1].ref, kBank);
    EXPECT_EQ(reads[1].dst, buffer + StreamRecord::kBlockSize);
    EXPECT_EQ(reads[2].ref, kPieceRefs[0]);
    EXPECT_EQ(reads[2].dst, buffer + kPieceOffset);
    EXPECT_EQ(shown_block(o), kPageBlocks[0]);

    struct Frame {
        uint16_t pose;
        uint32_t result;
        size_t new_reads;
    };
    // A step every second frame, the end reported on the frame of the
    // fourth advance. The first repeat of page 0 fills the other half as
    // well (the bank the early return compares is that of the half filled
    // next); page 1 goes into the first half again, which keeps the bank;
    // from then on each half holds what it shows and back at page 0 the
    // halves only change over.
    const Frame expected[] = {{0, 0, 3}, {1, 0, 2}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 3, 0}};
    size_t before = reads.size();
    for (size_t i = 0; i < std::size(expected); i++) {
        step();
        EXPECT_EQ(get(o, GameObject::frame_id), expected[i].pose) << "frame " << i;
        ASSERT_EQ(results.size(), i + 1);
        EXPECT_EQ(results[i], expected[i].result) << "frame " << i;
        EXPECT_EQ(reads.size() - before, expected[i].new_reads) << "frame " << i;
        EXPECT_EQ(shown_block(o), kPageBlocks[expected[i].pose]) << "frame " << i;
        EXPECT_EQ(get(s, StreamRecord::page), static_cast<int16_t>(expected[i].pose)) << "frame " << i;
        before = reads.size();
    }
    // Finished: it keeps reporting the end and reads nothing more.
    step(3);
    EXPECT_EQ(results.back(), 3u);
    EXPECT_EQ(reads.size(), before);
    EXPECT_EQ(get(o, GameObject::frame_id), kPoses[3]);
}

}  // namespace

namespace {

// A ping-pong run on the object core's forward and backward frame
// advances: the steps swing between the first and the last, and each
// return to the first step reports a completed cycle.
TEST_F(StepChainScene, APingPongRunSwingsBetweenTheEndsAndReportsEachCycle) {
    const uint32_t o = place(kAnimated, 120.0f, 100.0f);
    step();
    results.clear();
    record<StepChain>(chain)
        .set(StepChain::ticks_per_step, 1u)
        .set(StepChain::entry_routine, game::function_address<step_ping_pong_enter>);
    caller.call(step_chain_pair_start, o, chain, chain);
    std::vector<int32_t> steps;
    for (int i = 0; i < 13; i++) {
        step();
        steps.push_back(get(GameObject::step_block.at(o), game::ObjStepBlock::step));
        EXPECT_EQ(get(o, GameObject::frame_id), kPoses[static_cast<size_t>(steps.back())]) << i;
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3}));
    // The shown half always holds the shown pose's page.
    EXPECT_EQ(shown_block(o), kPageBlocks[kPoses[1]]);
}

}  // namespace
