// The colour-fading effect sprites at their link address and elsewhere: the
// service with its scale and colours, both kinds' inits, the frame's answer
// and the blend of the second kind toward the kind's colours.
#include <bit>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/colour_fade_effect.h"
#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::ColourFadeOverlay;
using game::ColourFadeWork;
using game::GameGlobals;
using game::ObjGfx;
using game::ObjList;
using game::ObjStepBlock;
constexpr uint32_t kRom = 0xC3E4A0, kLink = 0x804E9970;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100;
constexpr uint32_t kPosition = 0x80333100, kScale = 0x80333200, kColours = 0x80333300, kPoses = 0x80334000;
constexpr uint32_t kStep = 0x807E0100;

class ColourFadeTest : public TableKindOverlayTest {
protected:
    FakeFunction* start = nullptr;
    FakeFunction* step = nullptr;
    FakeFunction* on_screen = nullptr;
    // The step fake reads this at each call. An answer of 1 ends the sequence, while other values,
    // 2 among them, count as still running.
    int32_t step_answer = 0;

    void SetUp() override {
        place(kRom, Data::kMotions, Data::kEntries, 3);
        for (uint32_t sub : {1u, 2u}) {
            // A table row is three words, so offset 12 starts row 1 and the sub-kind picks the
            // word in it. Sub-kind 1 gets the steady routine, 2 the blending one.
            mem().write<uint32_t>(base() + Data::kStateTable + 12 + 4 * sub,
                                  sub == 1 ? game::address_of<colour_fade_state_steady>()
                                           : game::address_of<colour_fade_state_blending>());
            // Both sub-kinds use descriptor 0. The object's pose word is set to 4 below, so an
            // init that took its descriptor from the pose would go wrong.
            motion(sub, 0, 1, 5);
            put(entry(sub, 1), ObjStateEntry::start_routine, kStartRoutine);
            put(entry(sub, 1), ObjStateEntry::frame_ids, kPoses);
        }
        for (uint16_t i = 0; i < 8; i++) mem().write<uint16_t>(kPoses + 2u * i, static_cast<uint16_t>(30 + i));
        // The start routine puts the step's address in the step block, which is where the frame
        // finds the routine to run.
        start = &fake(kStartRoutine, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        step = &fake(kStep, "step").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
            game::ret(ctx, step_answer);
        });
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        mem().write<float>(base() + Data::kBlendStep, 0.25f);
        // With a step of 0.25 the parameter goes 0.25, 0.5 and then 0.75, which is past 0.6 and is
        // set to 1.0.
        mem().write<float>(base() + Data::kBlendLimit, 0.6f);
        put(kObject, GameObject::pose, 4);
    }
    // The display record's colours and the kind's targets.
    void colours(std::vector<int> now, std::vector<int> targets) {
        // The two colours are handled as eight bytes in a row from prim_colour[0], and byte i
        // blends toward target byte i.
        for (uint32_t i = 0; i < 8; i++) {
            mem().write<uint8_t>(ObjGfx::prim_colour.at(kGfx) + i, static_cast<uint8_t>(now[i]));
            mem().write<uint8_t>(base() + Data::kTargetColours + i, static_cast<uint8_t>(targets[i]));
        }
    }
    std::vector<int> shown() {
        std::vector<int> c;
        for (uint32_t i = 0; i < 8; i++) c.push_back(mem().read<uint8_t>(ObjGfx::prim_colour.at(kGfx) + i));
        return c;
    }
    // The work pointer is cleared and state_routine set to the init itself, so what a test finds
    // afterwards was put there by this init. A kind code it does not take leaves both as they are
    // here.
    void init(uint16_t kind) {
        put(kObject, GameObject::kind_code, kind);
        put(kObject, GameObject::work, 0u);
        put(kObject, GameObject::state_routine, game::address_of<colour_fade_init>());
        caller.call(colour_fade_init, kObject);
    }
    // Returns the state routine's answer, which is 1 when the sprite is off screen or its sequence
    // has ended and 0 otherwise.
    uint32_t frame() {
        return static_cast<uint32_t>(caller.call_addr(get(kObject, GameObject::state_routine), kObject));
    }
    // Valid just for the blending kind after its init, since the steady kind's work pointer is 0.
    float parameter() { return get(get(kObject, GameObject::work), ColourFadeWork::parameter); }
};

TEST_P(ColourFadeTest, EntrySetsUpThePoolAndOffersTheServiceOnlyInAnEmptySlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    EXPECT_EQ(call_u32(colour_fade_entry, 0x80170000u), game::address_of<colour_fade_init>());
    EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
              std::tuple(base() + 0x910, base() + 0x920, 30u));
    // The slot is empty on the first load, so the service is offered once, in slot 7.
    ASSERT_EQ(put_slot.call_count(), 1u);
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(7u, game::address_of<colour_fade_service_make>()));
    // Slot 7 lies at 7 x 4 = 28. The replaced put stores nothing, so the test marks the slot as
    // taken before the second load.
    mem().write<uint32_t>(kSlots + 28, 0x807F0000u);
    call_u32(colour_fade_entry, 0x80170000u);
    EXPECT_EQ(put_slot.call_count(), 1u);
}

TEST_P(ColourFadeTest, ServiceCopiesTheScaleAndColoursItIsGiven) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObject);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x2FF);
    FakeFunction& listed = replace<object_pending_add>("listed");
    // Nines in the display record show whether the service touched the colours.
    colours({9, 9, 9, 9, 9, 9, 9, 9}, {0, 0, 0, 0, 0, 0, 0, 0});
    for (uint32_t i = 0; i < 3; i++) {
        mem().write<float>(kPosition + 4 * i, 7.0f);
        mem().write<float>(kScale + 4 * i, 0.25f * static_cast<float>(i + 1));
        put(kObject, GameObject::local_scale[i], 1.0f);
    }
    for (uint32_t i = 0; i < 8; i++) mem().write<uint8_t>(kColours + i, static_cast<uint8_t>(100 + i));
    // Null pointers for scale and colours are allowed, and both then stay as the created object
    // had them: scale 1 and colours 9.
    EXPECT_EQ(call_u32(colour_fade_service_make, kPosition, 0u, 0x44DFu, 0u), kObject);
    // The kind fills the upper half of the identity word and the instance number the lower: 0x44DF
    // and 0x2FF give 0x44DF02FF.
    EXPECT_EQ(create.last_call().arg(1), 0x44DF02FFu);
    EXPECT_EQ(instance.last_call().arg(0), 0x44DFu);
    EXPECT_EQ(shown(), std::vector<int>(8, 9));
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(call_u32(colour_fade_service_make, kPosition, kScale, 0x44DEu, kColours), kObject);
    EXPECT_EQ(shown(), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107}));
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(listed.call_count(), 2u);
    // 1023 stands for no free instance number. This failure and the failed creation after it both
    // answer 0 and add nothing to the pending list, whose count stays at 2.
    instance.returns(1023);
    EXPECT_EQ(call_u32(colour_fade_service_make, kPosition, kScale, 0x44DEu, kColours), 0u);
    instance.returns(0x200);
    create.returns(0);
    EXPECT_EQ(call_u32(colour_fade_service_make, kPosition, kScale, 0x44DEu, kColours), 0u);
    EXPECT_EQ(listed.call_count(), 2u);
}

TEST_P(ColourFadeTest, InitsEnterTheirSubKindWithDescriptorZero) {
    dirty_init_fields();
    init(0x44DE);
    expect_init(base() + Data::kGraphics, 1, 1, game::address_of<colour_fade_state_steady>(), 0, 1, 5, *start);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 30);
    EXPECT_EQ(get(kObject, GameObject::work), 0u) << "the steady kind has no work";
    init(0x44DF);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 2u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<colour_fade_state_blending>());
    // The blending kind keeps its work inside the object itself, so the pointer must be the
    // address of that inline area.
    EXPECT_EQ(get(kObject, GameObject::work), GameObject::inline_work.at(kObject));
    // Another kind code: nothing.
    dirty_init_fields();
    // An unknown kind must leave the object alone: the routine is still the init and kind_word
    // still holds the 99 from before the call.
    init(0x44E0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<colour_fade_init>());
    EXPECT_EQ(get(kObject, GameObject::kind_word), 99);
}

TEST_P(ColourFadeTest, TheFrameAnswersOneOffScreenOrWhenTheStepEnds) {
    init(0x44DE);
    // The rows run in order on one object and the last column is a running total. It stays at 3 in
    // the last two rows because an off-screen frame answers 1 without running the step.
    const std::tuple<uint32_t, int32_t, uint32_t, size_t> cases[] = {
        // on screen, step answer, frame's answer, steps run so far
        {1, 0, 0, 1},
        {1, 2, 0, 2},
        {1, 1, 1, 3},
        {0, 0, 1, 3},
        {0, 1, 1, 3}};
    for (const auto& [screen, answer, expected, steps] : cases) {
        on_screen->returns(screen);
        step_answer = answer;
        EXPECT_EQ(frame(), expected) << screen << " " << answer;
        EXPECT_EQ(step->call_count(), steps);
    }
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<colour_fade_state_steady>())
        << "it never leaves its mode";
}

TEST_P(ColourFadeTest, TheSecondKindBlendsTowardTheKindsColoursTruncatingTowardZero) {
    colours({200, 10, 50, 255, 0, 1, 128, 7}, {1, 255, 50, 0, 255, 3, 0, 7});
    init(0x44DF);
    EXPECT_EQ(parameter(), 0.0f);
    std::vector<std::vector<int>> seen;
    std::vector<float> parameters;
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(frame(), 0u);
        seen.push_back(shown());
        parameters.push_back(parameter());
    }
    EXPECT_EQ(parameters, (std::vector<float>{0.25f, 0.5f, 1.0f, 1.0f, 1.0f})) << "0.75 passed the limit";
    // A frame shows the colours for the parameter as it stood before that frame moved it on, so
    // the first one shows the starting colours although the parameter already reads 0.25.
    EXPECT_EQ(seen[0], (std::vector<int>{200, 10, 50, 255, 0, 1, 128, 7}));
    // -199 x 0.25 = -49.75 -> -49; 245 x 0.25 = 61.25 -> 61; 2 x 0.25 -> 0.
    EXPECT_EQ(seen[1], (std::vector<int>{151, 71, 50, 192, 63, 1, 96, 7}));
    // The third frame still shows the blend at 0.5 while the parameter jumps to 1.0, so the
    // targets are reached on the fourth.
    EXPECT_EQ(seen[3], (std::vector<int>{1, 255, 50, 0, 255, 3, 0, 7}));
}

TEST_P(ColourFadeTest, AParameterAtTheLimitIsKept) {
    // Step and limit are equal, so the first frame lands exactly on the limit. The jump to 1.0
    // needs a value above it, so 0.5 stays and the next sum, 1.0, ends the blend.
    mem().write<float>(base() + Data::kBlendStep, 0.5f);
    mem().write<float>(base() + Data::kBlendLimit, 0.5f);
    colours({0, 0, 0, 0, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0, 0, 0});
    init(0x44DF);
    frame();
    EXPECT_EQ(parameter(), 0.5f);
    frame();
    EXPECT_EQ(parameter(), 1.0f);
    // The second frame shows the blend at 0.5: 0 + 100 x 0.5 = 50.
    EXPECT_EQ(shown()[0], 50);
}

TEST_P(ColourFadeTest, OffScreenOrEndedTheBlendStaysAtItsFirstStep) {
    colours({0, 0, 0, 0, 0, 0, 0, 0}, {100, 200, 0, 0, 0, 0, 0, 0});
    init(0x44DF);
    // The second case goes on from the first without a new init. Three running frames would have
    // taken the parameter to 1.0, but with an answer of 1 it stays at 0.25 and the colour at 0 +
    // 200 x 0.25 = 50.
    for (auto [screen, answer] : {std::pair{0u, 0}, {1u, 1}}) {
        on_screen->returns(screen);
        step_answer = answer;
        for (int i = 0; i < 3; i++) EXPECT_EQ(frame(), 1u);
        EXPECT_EQ(parameter(), 0.25f);
        EXPECT_EQ(shown()[1], 50) << "start + difference x step";
    }
}

TEST_P(ColourFadeTest, ColoursEqualToTheTargetsStayAndNoneGivenStartFromTheRecords) {
    // With start and target equal the differences are all zero, so no parameter value can move the
    // colours.
    colours({5, 6, 7, 8, 9, 10, 11, 12}, {5, 6, 7, 8, 9, 10, 11, 12});
    init(0x44DF);
    for (int i = 0; i < 4; i++) frame();
    EXPECT_EQ(shown(), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    // Made with no colours: the blend starts from what the display record held at init.
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObject);
    replace<kind_free_instance_number>("instance").returns(0x200);
    replace<object_pending_add>("listed");
    colours({40, 40, 40, 40, 40, 40, 40, 40}, {0, 0, 0, 0, 0, 0, 0, 80});
    put(kObject, GameObject::work, 0u);
    // No colours are passed, so the 40s stay in the display record, and the init that follows
    // takes them as its start.
    ASSERT_EQ(call_u32(colour_fade_service_make, kPosition, 0u, 0x44DFu, 0u), kObject);
    EXPECT_EQ(create.call_count(), 1u);
    init(0x44DF);
    const uint32_t w = get(kObject, GameObject::work);
    EXPECT_EQ(get(w, ColourFadeWork::start[0]), 40);
    // The difference is target less start and has a sign: 0 - 40 = -40 for byte 0, and 80 - 40 =
    // 40 for byte 7.
    EXPECT_EQ(get(w, ColourFadeWork::difference[0]), -40);
    EXPECT_EQ(get(w, ColourFadeWork::difference[7]), 40);
}

// Running at a second address catches a table or pool address that was not relocated with the
// overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ColourFadeTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
