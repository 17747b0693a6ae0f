// The screen particle backdrop's state setter, step block, frame counter
// and colour commands, at the link address and elsewhere.
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_backdrop.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjStepBlock;
using game::ScreenBackdropWork;
using Data = game::ScreenBackdropOverlay;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xB98D20, kLink = 0x80438AC0;
constexpr uint32_t kObj = 0x80300000, kWork = 0x80301000, kDescriptors = 0x80305000, kEntries = 0x80305100;
constexpr uint32_t kPoses = 0x80305200, kHolder = 0x80306000, kList = 0x80306100;
constexpr uint32_t kEntryStart = 0x807E0000, kRoutine = 0x807E0100, kStep = 0x807E0200;

// Each test starts with one object in emulated memory whose tables lead from mode 1, sub-state 2
// to a state routine, a motion descriptor and an entry with four poses. The overlay's own code
// runs on them, while the entry start and the state routine are fakes.
class ScreenBackdropTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenBackdropTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 8, kRoutine);  // mode 1, sub-state 2
        // Slot 2 of a table of 4-byte pointers lies at +8. It matches the sub-state 2 that the
        // setter test passes.
        mem().write<uint32_t>(base + Data::kMotions + 8, kDescriptors);
        mem().write<uint32_t>(base + Data::kEntries + 8, kEntries);
        mem().write<int32_t>(kDescriptors + 44, 1);  // descriptor 1: entry 1
        // Entries are 20 bytes apart, so entry 1 begins at kEntries + 20.
        mem().write<uint32_t>(kEntries + 20 + game::ObjStateEntry::start_routine.offset, kEntryStart);
        mem().write<uint32_t>(kEntries + 20 + game::ObjStateEntry::frame_ids.offset, kPoses);
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(20 + i));
        // A non-zero kind_word lets the setter test see the word being cleared.
        make<GameObject>(kObj).set(GameObject::work, kWork).set(GameObject::kind_word, 7);
        fake(kEntryStart, "entry start");
        fake(kRoutine, "state routine");
    }
    uint32_t base = 0;
};

TEST_P(ScreenBackdropTest, SetterTakesTheRoutineDescriptorAndEntryAndClearsTheStateCounter) {
    // The step is set before the call and outlives it: frame_id comes from kPoses[2], which holds
    // 20 + 2 = 22.
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 2);
    caller.call(func_8043A27C, kObj, 1, 2, 1);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), get(kObj, GameObject::sub_state)), std::tuple(uint8_t{1}, uint8_t{2}));
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain), kEntries + 20);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 22);
}

TEST_P(ScreenBackdropTest, StepBlockRunsOnlyASetStepRoutine) {
    caller.call(func_80438BBC, kObj);  // none set: nothing
    // The fake moves the step to 3 while it runs, so frame_id must be looked up after the routine
    // returns, giving kPoses[3] = 23. The object arrives in r4, the first argument register.
    auto& step = fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
        ObjStepBlock::step.set(rdram, block, 3);
    });
    const uint32_t block = GameObject::step_block.at(kObj);
    put(block, ObjStepBlock::routine, kStep);
    put(block, ObjStepBlock::chain, kEntries + 20);
    caller.call(func_80438BBC, kObj);
    EXPECT_EQ(step.call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 23);
}

TEST_P(ScreenBackdropTest, CounterWrapsFromFortyNineToZero) {
    // The counter has 50 values, 0 to 49. The 48 row shows that 49 is still reached before the
    // wrap.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {48, 49}, {49, 0}};
    for (const auto& [before, after] : cases) {
        put(kWork, ScreenBackdropWork::counter, before);
        caller.call(func_80438EC0, kObj);
        EXPECT_EQ(get(kWork, ScreenBackdropWork::counter), after) << before;
    }
}

TEST_P(ScreenBackdropTest, ColourCommandsFollowAPipeSync) {
    // The holder's first word is the write cursor. The two calls add four commands of 8 bytes,
    // which move it on by 32.
    put(kHolder, game::Field<uint32_t>{0}, kList);
    // The four arguments are packed from the top byte down, so these become 0x12345678. 0xFA sets
    // the primitive colour and 0xFB the environment colour, each behind its own 0xE7 sync.
    caller.call(func_80438C18, kHolder, 0x12, 0x34, 0x56, 0x78);
    caller.call(func_80438C7C, kHolder, 0xFF, 0, 0x80, 0xFF);
    EXPECT_EQ(get(kHolder, game::Field<uint32_t>{0}), kList + 32);
    EXPECT_EQ(display_list(kList, kList + 32),
              (List{{0xE7000000, 0}, {0xFA000000, 0x12345678}, {0xE7000000, 0}, {0xFB000000, 0xFF0080FF}}));
}

TEST_P(ScreenBackdropTest, LayersFadeInByTheirStepsAndStayAtTheirCeilings) {
    struct Row {
        float before[3], after[3];
    };
    // The steps are 0.25, 0.125 and 0.0625 and the ceilings 0.5, 0.25 and 0.125. In the last row
    // 0.4 + 0.25 = 0.65 is cut to 0.5. The steps and ceilings are exact in binary, so plain
    // equality works.
    const Row rows[] = {{{0.0f, 0.0f, 0.0f}, {0.25f, 0.125f, 0.0625f}},
                        {{0.25f, 0.125f, 0.0625f}, {0.5f, 0.25f, 0.125f}},
                        {{0.5f, 0.25f, 0.125f}, {0.5f, 0.25f, 0.125f}},
                        {{0.75f, 0.3f, 1.0f}, {0.75f, 0.3f, 1.0f}},  // above the ceiling: left alone
                        {{0.4f, 0.2f, 0.1f}, {0.5f, 0.25f, 0.125f}}};
    for (const Row& row : rows) {
        for (uint32_t i = 0; i < 3; i++) put(kWork, ScreenBackdropWork::layer_level[i], row.before[i]);
        caller.call(func_80438E24, kObj);
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(get(kWork, ScreenBackdropWork::layer_level[i]), row.after[i]) << i << " from " << row.before[i];
        }
    }
}

TEST_P(ScreenBackdropTest, DisplayLinksTheBackListThenTheShownParticleList) {
    constexpr uint32_t kCursorRecord = 0x80307000, kOut = 0x80307100;
    for (int32_t shown : {0, 1}) {
        put(kWork, ScreenBackdropWork::shown_list, shown);
        // The cursor is put back for each pass, so both passes write their two commands at kOut.
        mem().write<uint32_t>(kCursorRecord + 8, kOut);
        caller.call(func_80439E24, kCursorRecord, kObj);
        EXPECT_EQ(mem().read<uint32_t>(kCursorRecord + 8), kOut + 16);
        // 0x4B8 is 1208, the size of one buffer, so list 0 begins at kWork + 1208 and list 1 at
        // kWork + 2416.
        const uint32_t buffer = kWork + 0x4B8 + 1208 * static_cast<uint32_t>(shown);
        EXPECT_EQ(display_list(kOut, kOut + 16), (List{{0x06000000, base + 0x18C0}, {0x06000000, buffer}}));
    }
}

// At the second address, a pointer still holding its link-time value would miss the tables that
// the fixture writes from base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenBackdropTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
