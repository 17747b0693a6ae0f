// The four-way spinning selector at its link address and elsewhere: it
// makes its four pieces and fade panel, fades the panel out while spinning,
// slows on A or START, stores the piece it stops on, and after a pause fades
// the panel in and asks for the game-state change. The pieces and the
// status piece take their poses at init.
#include <bit>
#include <deque>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "game/records/spinning_selector.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::PadButton;
using game::PadState;
using game::SpinningSelectorOverlay;
using zadove::test::FakeFunction;

// Runs the selector overlay's entry, init and state routines one call at a time on hand-placed
// records, with object creation, sounds and the game-state request replaced by fakes. SetUp loads
// the overlay at the address under test and fills in its state table and float constants. init()
// then gets the init routine from the entry and runs it, and frame() writes the buttons and calls
// whatever routine the record holds, so mode changes carry a test forward. Results are read back
// from the pieces' scales, the panel's alpha, the selector's velocity fields and the fakes' call
// lists.
constexpr uint32_t kRom = 0xC68360;
constexpr uint32_t kLink = 0x8051EA00;
constexpr uint32_t kSelector = 0x80300000, kSelectorGfx = 0x80300400, kPad = 0x80300800;
// Pieces lie 0x400 bytes apart, so piece(3) is at 0x80301C00 and the panel's record follows at
// 0x80302000. Graphics records go up by 0x100 in the same order, which puts the panel's at kGfx +
// 0x400, where fade() reads.
constexpr uint32_t kPieces = 0x80301000, kPanel = 0x80302000, kGfx = 0x80310000;
// These values are held exactly in a float, so scales can be compared with == and the slowing spin
// can reach exactly 0.0.
constexpr float kPlain = 1.0f, kHighlight = 1.25f, kSlowing = 0.25f;

uint32_t piece(uint32_t i) { return kPieces + 0x400 * i; }

class SpinningSelectorTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* create = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* request = nullptr;
    // Addresses the fake object_create hands out, front first. A 0 in the list makes that creation
    // fail, and so does an emptied list.
    std::deque<uint32_t> made;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t routines[7] = {0x807E0000,
                                      game::address_of<spinning_selector_piece_state_show>(),
                                      game::address_of<spinning_selector_state_fade_out>(),
                                      game::address_of<spinning_selector_state_spin>(),
                                      game::address_of<spinning_selector_state_slow>(),
                                      game::address_of<spinning_selector_state_pause>(),
                                      game::address_of<spinning_selector_state_fade_in>()};
        for (uint32_t m = 0; m < 7; m++)
            wr<uint32_t>(rdram(), base + SpinningSelectorOverlay::kStateTable + 4 * m, routines[m]);
        wr<float>(rdram(), base + SpinningSelectorOverlay::kSlowingStep, kSlowing);
        wr<float>(rdram(), base + SpinningSelectorOverlay::kPlainScale, kPlain);
        wr<float>(rdram(), base + SpinningSelectorOverlay::kHighlightScale, kHighlight);
        GameGlobals::pad_state.set(rdram(), GameGlobals::kAddress, kPad);
        make<PadState>(kPad);
        make<GameObject>(kSelector)
            .set(GameObject::gfx, kSelectorGfx)
            .set(GameObject::id, 0x459F0200u)
            .set(GameObject::local_pos, {0.0f, 0.0f, 3.5f});
        for (uint32_t i = 0; i < 5; i++) {
            const uint32_t o = i < 4 ? piece(i) : kPanel;
            make<GameObject>(o).set(GameObject::gfx, kGfx + 0x100 * i);
            for (uint32_t b = 0; b < 0x40; b += 4) wr<uint32_t>(rdram(), kGfx + 0x100 * i + b, 0u);
            made.push_back(o);
        }
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t o = 0;
            if (!made.empty()) {
                o = made.front();
                made.pop_front();
            }
            game::ret(ctx, o);
        });
        sound = &replace<sound_request_effect>("sound");
        request = &replace<game_state_change_request>("state request").returns(1);
    }

    // Calling the load address runs the overlay's entry, which returns the address of the init
    // routine. That one routine serves the selector and the pieces, so the record's kind must be
    // set before this call.
    void init(uint32_t o = kSelector) { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), o); }
    // The buttons are written on each call, so a press lasts one frame unless it is passed again.
    // The routine address is read afresh, so the frame after a mode change runs the new state.
    void frame(uint16_t pressed = 0) {
        put(kPad, PadState::pressed, pressed);
        caller.call_addr(selector().get(GameObject::state_routine), kSelector);
    }
    zadove::test::Record<GameObject> selector() { return record<GameObject>(kSelector); }
    uint8_t mode() { return selector().get(GameObject::mode); }
    uint8_t fade() { return get(kGfx + 0x400, ObjGfx::prim_colour[3]); }
    // The piece shown large, or -1 when none or more than one is.
    int highlighted() {
        int found = -1;
        for (uint32_t i = 0; i < 4; i++) {
            if (get(piece(i), GameObject::local_scale[0]) != kHighlight) continue;
            if (found != -1) return -1;
            found = static_cast<int>(i);
        }
        return found;
    }
    size_t sounds(uint32_t id) {
        size_t n = 0;
        for (const auto& call : sound->calls()) n += call.arg(0) == id ? 1 : 0;
        return n;
    }
    void run_to(uint8_t wanted, int limit = 400) {
        // Plays no frame if the mode is already right; limit turns a stuck state into a failure.
        // The assertion returns from this helper alone, and the calling test carries on after it.
        for (int i = 0; i < limit && mode() != wanted; i++) frame();
        ASSERT_EQ(mode(), wanted);
    }
};

TEST_P(SpinningSelectorTest, InitMakesFourPiecesAndAFullFadePanel) {
    put(game::ObjectRun::change_flag, 0);
    init();
    ASSERT_EQ(create->call_count(), 5u);
    std::vector<std::tuple<uint32_t, float, float, uint32_t>> calls;
    for (const auto& call : create->calls())
        calls.emplace_back(call.arg(0), std::bit_cast<float>(call.arg(1)), std::bit_cast<float>(call.arg(2)),
                           call.arg(3));
    const uint32_t z = std::bit_cast<uint32_t>(-0.1f);
    EXPECT_EQ(calls, (std::vector<std::tuple<uint32_t, float, float, uint32_t>>{
                         {0x45DE0200u, -90.0f, 18.0f, z},
                         {0x45DF0200u, -30.0f, 18.0f, z},
                         {0x45E00200u, 30.0f, 18.0f, z},
                         {0x45E10200u, 90.0f, 18.0f, z},
                         {0x40140200u, 0.0f, 0.0f, std::bit_cast<uint32_t>(3.5f)}}));
    EXPECT_EQ(selector().get_all(GameObject::children),
              (std::vector<uint32_t>{piece(0), piece(1), piece(2), piece(3), kPanel, 0, 0, 0, 0, 0,
                                     0,        0,        0,        0,        0,      0, 0, 0, 0, 0}));
    EXPECT_EQ(get(kPanel, GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_EQ(fade(), 255);
    // The velocity fields hold the spin: element 0 is the speed, 1.5 a frame, and element 1 the
    // phase, starting at 1.0. The target of 0.0 and the step of 0.25 are set here already but take
    // effect only in the slowing state.
    EXPECT_EQ(selector().get_all(GameObject::velocity), (std::vector<float>{1.5f, 1.0f, 0.0f}));
    EXPECT_EQ(selector().get(GameObject::target_velocity, 0), 0.0f);
    EXPECT_EQ(selector().get(GameObject::velocity_step, 0), kSlowing);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_flags_ready), 1u);
    EXPECT_EQ(mode(), SpinningSelectorOverlay::kFadeOut);
    EXPECT_EQ(selector().get(GameObject::state_routine), game::address_of<spinning_selector_state_fade_out>());
    EXPECT_EQ(selector().get(GameObject::hidden), 1);
    EXPECT_EQ(selector().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(SpinningSelectorTest, PiecesAndTheStatusPieceTakeTheirPoses) {
    constexpr uint16_t kUnchanged = 9;
    const uint32_t graphics = base + SpinningSelectorOverlay::kGraphics;
    // The pieces take kind minus 0x45DE as their pose, so 0x45E1 gets 3. Kind 0x45DA takes the
    // option bits as its pose when they are 0 or 1; for 2 and 3 it gets the graphics but keeps its
    // old pose. 0x45DB and 0x45E2 get neither. The int{} keeps the tuples of one type, which the
    // braced list needs.
    for (const auto& [kind, option_bits, pose, gfx] :
         {std::tuple{0x45DE, 0u, 0, graphics}, std::tuple{0x45DF, 0u, 1, graphics}, std::tuple{0x45E1, 0u, 3, graphics},
          std::tuple{0x45DA, 0u, 0, graphics}, std::tuple{0x45DA, 1u, 1, graphics},
          std::tuple{0x45DA, 2u, int{kUnchanged}, graphics}, std::tuple{0x45DA, 3u, int{kUnchanged}, graphics},
          std::tuple{0x45DB, 1u, int{kUnchanged}, 0u}, std::tuple{0x45E2, 1u, int{kUnchanged}, 0u}}) {
        // The option bits go in at bits 26 and 27 with the other 30 set, so a read of the wrong
        // bits shows up: option bits 1 give 0xF7FFFFFF.
        put(game::SaveArea::kAddress, game::SaveArea::option_word, option_bits << 26 | 0xF3FFFFFFu);
        // Pose, fullness and motion routine start at values init must replace or leave alone,
        // since the same record serves case after case.
        record<GameObject>(piece(0))
            .set(GameObject::kind_code, static_cast<uint16_t>(kind))
            .set(GameObject::frame_id, kUnchanged)
            .set(GameObject::fullness, 255)
            .set(GameObject::motion_routine, 0x80048000u);
        put(kGfx, ObjGfx::frame_flags, 0u);
        init(piece(0));
        const auto p = record<GameObject>(piece(0));
        EXPECT_EQ(std::tuple(p.get(GameObject::frame_id), get(kGfx, ObjGfx::frame_flags)), std::tuple(pose, gfx))
            << std::hex << kind << " bits " << option_bits;
        EXPECT_EQ(p.get(GameObject::mode), 1);
        EXPECT_EQ(std::tuple(p.get(GameObject::hidden), p.get(GameObject::fullness), p.get(GameObject::motion_routine)),
                  std::tuple(uint8_t{1}, 0, 0u));
        caller.call_addr(p.get(GameObject::state_routine), piece(0));
        EXPECT_EQ(p.get(GameObject::hidden), 0);
    }
    EXPECT_EQ(create->call_count(), 0u);
}

TEST_P(SpinningSelectorTest, ThePanelFadesOutIn51FramesWhileButtonsAreIgnored) {
    init();
    // At 5 a frame the alpha goes from 255 to 5 in 50 frames and reaches 0 on the 51st, which also
    // changes the mode. A is down for the first 50 frames and must leave no stop sound.
    for (int i = 1; i <= 50; i++) {
        frame(PadButton::kA);
        ASSERT_EQ(mode(), SpinningSelectorOverlay::kFadeOut) << i;
    }
    EXPECT_EQ(fade(), 5);
    EXPECT_EQ(selector().get(GameObject::hidden), 0);
    frame();
    EXPECT_EQ(fade(), 0);
    EXPECT_EQ(mode(), SpinningSelectorOverlay::kSpinning);
    EXPECT_EQ(sounds(SpinningSelectorOverlay::kStopPressSound), 0u);
}

TEST_P(SpinningSelectorTest, EachPieceIsHighlightedInTurnWithATickAtEachChange) {
    init();
    std::vector<int> order;
    std::vector<int> lengths;
    int run = 0;
    // The piece is the phase divided by 8, modulo 4. 100 frames bring the phase to 151, which is
    // 18 changes, enough for the five compared below. The fade-out ends within this run, so the
    // highlight must go on unbroken into the spinning state.
    for (int i = 0; i < 100; i++) {
        const size_t ticks = sounds(SpinningSelectorOverlay::kTickSound);
        const int before = highlighted();
        frame();
        const int now = highlighted();
        ASSERT_NE(now, -1);
        const bool changed = i > 0 && now != before;
        EXPECT_EQ(sounds(SpinningSelectorOverlay::kTickSound) - ticks, changed ? 1u : 0u) << "frame " << i;
        if (changed) {
            order.push_back(now);
            // A run is stored when the highlight leaves a piece. The first is only 4 frames, at
            // phases 2.5, 4.0, 5.5 and 7.0, so the length check below starts from the second.
            if (lengths.size() < 6) lengths.push_back(run);
            run = 0;
        }
        run++;
    }
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), (std::vector<int>{1, 2, 3, 0, 1}));
    // 8 phase units at 1.5 a frame: 5 or 6 frames (the first from phase 2.5).
    for (size_t k = 1; k < lengths.size(); k++) EXPECT_TRUE(lengths[k] == 5 || lengths[k] == 6) << lengths[k];
}

TEST_P(SpinningSelectorTest, AOrStartSlowsItAndThePieceItStopsOnIsStored) {
    init();
    run_to(SpinningSelectorOverlay::kSpinning);
    frame(PadButton::kB);
    EXPECT_EQ(mode(), SpinningSelectorOverlay::kSpinning);
    frame(PadButton::kStart);
    EXPECT_EQ(mode(), SpinningSelectorOverlay::kSlowing);
    EXPECT_EQ(sounds(SpinningSelectorOverlay::kStopPressSound), 1u);
    EXPECT_EQ(std::tuple(get(game::Rumble::strength[0]), get(game::Rumble::hold[0]), get(game::Rumble::decay[0])),
              std::tuple(uint8_t{50}, uint8_t{10}, uint8_t{9}));
    // Both fields get values the stop must replace: strength 0, so that the 50 below is a second
    // rumble, and drop_kind -1, so that a stored 0 for the first piece differs from nothing
    // stored.
    put(game::Rumble::strength[0], uint8_t{0});
    put(GameGlobals::kAddress, GameGlobals::drop_kind, -1);
    int frames = 0;
    // The frame of the press leaves the speed at 1.5; the next six take it through 1.25, 1.0,
    // 0.75, 0.5 and 0.25 to 0.0. The bound of 20 ends the loop if the spin does not stop.
    while (mode() == SpinningSelectorOverlay::kSlowing && frames < 20) {
        frame();
        frames++;
    }
    EXPECT_EQ(frames, 6) << "1.5 down to 0.0 by 0.25";
    EXPECT_EQ(selector().get(GameObject::velocity, 0), 0.0f);
    EXPECT_EQ(mode(), SpinningSelectorOverlay::kPause);
    const int32_t chosen = get(GameGlobals::kAddress, GameGlobals::drop_kind);
    EXPECT_EQ(chosen, highlighted()) << "the piece highlighted on the stopping frame";
    // The choice is the phase's whole part shifted right by 3 and cut to two bits: 25.0 gives 3,
    // while 32.5 gives 4, which wraps to 0.
    EXPECT_EQ(chosen, static_cast<int32_t>(selector().get(GameObject::velocity, 1)) >> 3 & 3);
    EXPECT_EQ(sounds(SpinningSelectorOverlay::kChosenSound), 1u);
    EXPECT_EQ(get(game::Rumble::strength[0]), 50);
}

TEST_P(SpinningSelectorTest, AfterSixtyFramesThePanelFadesInAndTheStateChangeIsAskedFor) {
    init();
    run_to(SpinningSelectorOverlay::kSpinning);
    frame(PadButton::kA);
    run_to(SpinningSelectorOverlay::kPause);
    // run_to returns on the frame that entered the pause, so 59 more stay in it and the 60th
    // leaves.
    for (int i = 1; i < 60; i++) frame();
    EXPECT_EQ(mode(), SpinningSelectorOverlay::kPause);
    frame();
    EXPECT_EQ(mode(), SpinningSelectorOverlay::kFadeIn);
    EXPECT_EQ(selector().get(GameObject::kind_word), 0);
    for (int i = 0; i < 50; i++) frame();
    EXPECT_EQ(fade(), 250);
    EXPECT_EQ(request->call_count(), 0u);
    frame();
    EXPECT_EQ(fade(), 255);
    ASSERT_EQ(request->call_count(), 1u);
    const auto& call = request->last_call();
    EXPECT_EQ(std::tuple(call.arg(0), call.arg(1), call.arg(2)), std::tuple(0u, 6u, 2u));
    frame();
    EXPECT_EQ(request->call_count(), 2u) << "asked again every frame";
}

TEST_P(SpinningSelectorTest, PiecesOrAPanelThatCouldNotBeMadeAreSkipped) {
    made = {piece(0), 0, piece(2), piece(3), 0};
    init();
    // Children are packed: with the second piece not made, piece(3) moves down and slot 3 stays
    // empty. A list that kept the gap would hold piece(3) there.
    EXPECT_EQ(selector().get(GameObject::child_count), 3);
    EXPECT_EQ(selector().get(GameObject::children, 3), 0u);
    // Without a panel there is nothing to fade: straight on to spinning
    // (a write through the missing records would fault the test).
    run_to(SpinningSelectorOverlay::kSpinning, 1);
    frame(PadButton::kA);
    run_to(SpinningSelectorOverlay::kPause);
    run_to(SpinningSelectorOverlay::kFadeIn, 61);
    // With no panel to fade in, the first frame of this state already makes the request.
    frame();
    EXPECT_EQ(request->call_count(), 1u);
}

// The second address shows up any overlay address that did not move with the load.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningSelectorTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
