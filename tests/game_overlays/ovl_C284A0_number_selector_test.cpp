// The two-digit number selector at its link address and elsewhere: it
// starts from the stored number, steps with auto-repeat and wraps at both
// ends, shows the number on its read-out and confirms with the mode's code.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/number_selector.h"
#include "game/records/pad.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::NumberSelectorWork;
using game::PadButton;
using game::PadState;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC284A0;
constexpr uint32_t kLink = 0x804CC130;
constexpr uint32_t kSelector = 0x80300000, kDisplay = 0x80301000, kPad = 0x80302000;
// The selector's stored byte in the game's globals: init reads its start number here and writes
// the number back when it has to raise it.
constexpr uint32_t kStoredNumber = GameGlobals::kAddress + 0x584;

// Runs the real selector code against fakes of the game functions it calls, so each test sees the
// arguments passed out. The parameter is the load address, and every test runs once per address.
class NumberSelectorTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* create = nullptr;
    FakeFunction* readout = nullptr;
    FakeFunction* request = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        GameGlobals::pad_state.set(rdram(), GameGlobals::kAddress, kPad);
        make<PadState>(kPad);
        make<GameObject>(kSelector).set(GameObject::local_pos, {12.0f, 34.0f, 0.0f});
        create = &replace<object_create>("create").returns(kDisplay);
        // kDisplay is only an address with no record made behind it, so the real listing routine
        // must not run on it.
        replace<object_pending_add>("unlisted");
        readout = &replace<readout_draw_number>("read-out");
        request = &replace<game_state_change_request>("state request").returns(1);
    }

    // The routine at the overlay's base returns the address of the init routine, which is then
    // called on the selector. Work is zeroed first, so a test can start over with another number
    // as often as it likes.
    void init(uint8_t stored) {
        wr<uint8_t>(rdram(), kStoredNumber, stored);
        record<GameObject>(kSelector).set(GameObject::work, 0u).set(GameObject::kind_word, 0);  // a fresh selector
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kSelector);
    }
    // Held and pressed are separate: a pressed of 0 with a button held means it was already down
    // the frame before. The routine comes from the object, so init() must have run.
    void frame(uint16_t held, uint16_t pressed = 0, int8_t stick_x = 0) {
        record<PadState>(kPad)
            .set(PadState::buttons, held)
            .set(PadState::pressed, pressed)
            .set(PadState::stick_x, stick_x);
        caller.call_addr(record<GameObject>(kSelector).get(GameObject::state_routine), kSelector);
    }
    // Looked up afresh on each use, because init() clears the pointer and the block may then be
    // another one.
    zadove::test::Record<NumberSelectorWork> work() {
        return record<NumberSelectorWork>(record<GameObject>(kSelector).get(GameObject::work));
    }
    uint8_t number() { return work().get(NumberSelectorWork::number); }
};

TEST_P(NumberSelectorTest, InitMakesTheReadOutAndStartsFromTheStoredNumber) {
    init(42);
    ASSERT_EQ(create->call_count(), 1u);
    const auto& call = create->last_call();
    // Floats arrive in integer registers, so the position is compared as raw bits.
    EXPECT_EQ(std::tuple(call.arg(0), call.arg(1), call.arg(2), call.arg(3)),
              std::tuple(0x804B0200u, std::bit_cast<uint32_t>(12.0f), std::bit_cast<uint32_t>(34.0f), 0x7F7FFFFFu));
    EXPECT_EQ(record<GameObject>(kSelector).get(GameObject::state_routine),
              game::address_of<number_selector_state_input>());
    EXPECT_EQ(number(), 42);
    EXPECT_EQ(work().get(NumberSelectorWork::timeout), 200);
    EXPECT_EQ(work().get(NumberSelectorWork::display), kDisplay);
    frame(0);
    ASSERT_EQ(readout->call_count(), 1u);
    EXPECT_EQ(std::tuple(readout->last_call().arg(0), readout->last_call().arg(1)), std::tuple(kDisplay, 42u));
}

TEST_P(NumberSelectorTest, AStoredNumberOfTenOrLessIsRaisedToEleven) {
    for (uint8_t stored : {0, 10}) {
        init(stored);
        EXPECT_EQ(number(), 11);
        EXPECT_EQ(rd<uint8_t>(rdram(), kStoredNumber), 11);
    }
    // Only the low end is checked at init.
    init(90);  // above the range: kept until the first step
    EXPECT_EQ(number(), 90);
}

TEST_P(NumberSelectorTest, HeldButtonStepsOnThePressAfter33FramesThenEveryThird) {
    init(20);
    std::vector<int> steps;
    frame(PadButton::kDUp, PadButton::kDUp);
    // The press itself is frame 0 and has already stepped 20 to 21, so i counts the frames after
    // it. Three repeats then give 24, and the next would come at frame 42, past the loop.
    for (int i = 1; i <= 40; i++) {
        const uint8_t before = number();
        frame(PadButton::kDUp);
        if (number() != before) steps.push_back(i);
    }
    EXPECT_EQ(steps, (std::vector<int>{33, 36, 39}));
    EXPECT_EQ(number(), 24);
    frame(PadButton::kDDown | PadButton::kDUp, PadButton::kDDown | PadButton::kDUp);  // up wins
    EXPECT_EQ(number(), 25);
    frame(PadButton::kDDown, PadButton::kDDown);
    EXPECT_EQ(number(), 24);
}

TEST_P(NumberSelectorTest, StepsWrapAtBothEnds) {
    // The range is tested after the step: 81 down gives 80 and stays, while 82 down gives 81,
    // still too high, and goes to 11. From 255, up overflows the byte to 0, which is below 11 and
    // so goes to 80.
    for (const auto& [start, button, result] :
         {std::tuple{80, PadButton::kDUp, 11}, std::tuple{11, PadButton::kDDown, 80},
          std::tuple{81, PadButton::kDDown, 80}, std::tuple{82, PadButton::kDDown, 11},
          std::tuple{255, PadButton::kDUp, 80}}) {
        init(static_cast<uint8_t>(start));
        frame(button, button);
        EXPECT_EQ(number(), result) << "from " << start;
    }
}

TEST_P(NumberSelectorTest, IdleFramesCountOnlyWithoutInput) {
    init(30);
    // A stick of 5 either way counts as no input, and 6 is the first value that does.
    frame(0, 0, 5);
    frame(0, 0, -5);
    EXPECT_EQ(work().get(NumberSelectorWork::idle_frames), 2);
    frame(0, PadButton::kA, 6);  // the stick lets the confirm test run
    EXPECT_EQ(work().get(NumberSelectorWork::idle_frames), 0);
    EXPECT_EQ(request->call_count(), 1u);
    frame(0, PadButton::kA);  // no input held: the press is not looked at
    EXPECT_EQ(request->call_count(), 1u);
}

TEST_P(NumberSelectorTest, ConfirmCarriesTheNumberWithTheModesCode) {
    // Modes 5, 7 and 8 pass their own number as the code. In mode 2 the code depends on the number
    // chosen: 30 gives 7, but 80 gives 0.
    for (const auto& [mode, n, code] : {std::tuple{5, 30, 5u}, std::tuple{7, 80, 7u}, std::tuple{8, 12, 8u},
                                        std::tuple{2, 30, 7u}, std::tuple{2, 80, 0u}}) {
        GameGlobals::game_mode.set(rdram(), GameGlobals::kAddress, static_cast<uint8_t>(mode));
        init(static_cast<uint8_t>(n));
        // The button must be held as well as pressed, since a frame without held input never
        // reaches the confirm test.
        frame(PadButton::kStart, PadButton::kStart);
        const auto& call = request->last_call();
        EXPECT_EQ(std::tuple(call.arg(0), call.arg(1), call.arg(2)), std::tuple(0u, code, static_cast<uint32_t>(n)))
            << "mode " << mode << " number " << n;
    }
}

TEST_P(NumberSelectorTest, WithoutTheReadOutTheSelectorStillWorks) {
    create->returns(0);
    // SetUp kept no handle to this fake, so it is replaced again to have one whose calls can be
    // counted.
    FakeFunction& unlisted = replace<object_pending_add>("unlisted");
    init(30);
    EXPECT_EQ(unlisted.call_count(), 0u);
    frame(PadButton::kDUp, PadButton::kDUp);
    EXPECT_EQ(number(), 31);
    EXPECT_EQ(readout->call_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, NumberSelectorTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
