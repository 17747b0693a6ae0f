#include <algorithm>

#include "didurarizod/message_queues.h"
#include "game/fault.h"
#include "game/records/game_globals.h"
#include "game/records/irq_manager.h"
#include "game/records/pad.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "os_stand_ins.h"

namespace {

using boot_test::BootTest;
using boot_test::G;
using boot_test::logged;
using zadove::test::FakeFunction;
using Strings = std::vector<std::string>;

constexpr uint32_t kPhaseStep = game::MainLoop::phase_step.addr;
constexpr uint32_t kPhaseList = game::MainLoop::phase_list.addr;
constexpr uint32_t kPhaseRoutine = game::MainLoop::phase_routine.addr;
constexpr uint32_t kStartedFresh = game::MainLoop::started_fresh.addr;
constexpr uint32_t kResetState = game::IrqGlobals::reset_state.addr;
constexpr uint32_t kCurrentDesc = game::StageDescSet::current.at(game::GameGlobals::stage_descs.at(G));
constexpr uint32_t kImageBlock = game::MainLoop::image_block.addr;
constexpr uint32_t kPad = game::Pads::game_records.addr;
constexpr uint32_t kCamera = 0x80301000;
constexpr uint32_t kView = game::GameGlobals::view_records.at(G);

class MainLoopTest : public BootTest {};

// ---------------------------------------------------------------------------
// Deferred calls, sync ring, image buffer
// ---------------------------------------------------------------------------

TEST_F(MainLoopTest, DeferredCallsRunInOrderOnceAndTheTwentyFirstIsRefused) {
    fake(0x80250000, "deferred", 1);
    for (uint32_t i = 0; i < 20; i++) EXPECT_EQ(caller.call(func_80068470, 0x80250000u, i), 1u);
    EXPECT_EQ(caller.call(func_80068470, 0x80250000u, 99u), 0u);
    caller.call(func_800684E8, G);
    Strings want;
    for (uint32_t i = 0; i < 20; i++) want.push_back("deferred(" + std::to_string(i) + ")");
    // Arguments below 10 read the same in hex and decimal; the rest differ.
    for (uint32_t i = 10; i < 20; i++) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "deferred(%X)", i);
        want[i] = buf;
    }
    EXPECT_EQ(logged(), want);
    EXPECT_EQ(mem().read<int16_t>(game::GameGlobals::deferred_count.at(G)), 0);
    caller.call(func_800684E8, G);
    EXPECT_EQ(logged().size(), 20u);
}

TEST_F(MainLoopTest, ADeferredCallWithoutRoutineStopsTheGame) {
    mem().write_string(0x800B0E18, "main.c");
    caller.expect_hungup();
    caller.call(func_80068470, 0u, 5u);
    ASSERT_NE(caller.hungup(), nullptr);
    EXPECT_EQ(caller.hungup()->file, "main.c");
    EXPECT_EQ(caller.hungup()->line, 424);
}

TEST_F(MainLoopTest, SyncRingWrapsAndDrainsOnlyTheNewSlot) {
    caller.call(func_8006767C, G);
    auto queue = [](uint32_t i) { return game::GameGlobals::sync_queues.at(G) + 24 * i; };
    for (uint32_t i = 0; i < 3; i++) didurarizod::osSendMesg(rdram(), queue(0), 0x100 + i, 0);
    didurarizod::osSendMesg(rdram(), queue(1), 0x200, 0);
    put(G, game::GameGlobals::sync_index, 9);
    put(G, game::GameGlobals::sync_counts[0], 2);
    put(G, game::GameGlobals::sync_counts[1], 1);
    caller.call(func_800675F0, G);
    EXPECT_EQ(get(G, game::GameGlobals::sync_index), 0);
    EXPECT_EQ(get(G, game::GameGlobals::sync_counts[0]), 0);
    EXPECT_EQ(get(G, game::GameGlobals::sync_counts[1]), 1);
    // Two of slot 0's three messages were taken; slot 1 untouched.
    EXPECT_EQ(mem().read<int32_t>(queue(0) + 8), 1);
    EXPECT_EQ(mem().read<int32_t>(queue(1) + 8), 1);
    caller.call(func_800675F0, G);
    EXPECT_EQ(get(G, game::GameGlobals::sync_index), 1);
    EXPECT_EQ(mem().read<int32_t>(queue(1) + 8), 0);
    // A slot with no count costs nothing.
    caller.call(func_800675F0, G);
    EXPECT_EQ(get(G, game::GameGlobals::sync_index), 2);
}

TEST_F(MainLoopTest, ImageBufferIsAllocatedOnceAlignedAndFreedBack) {
    caller.call(func_80064BAC);
    caller.call(func_800683A4);
    uint32_t block = mem().read<uint32_t>(kImageBlock);
    ASSERT_NE(block, 0u);
    uint32_t image = get(G, game::GameGlobals::image_buffer);
    EXPECT_EQ(image % 64, 0u);
    EXPECT_GE(image, block);
    EXPECT_LE(image + 153600, block + 153664);
    caller.call(func_800683A4);
    EXPECT_EQ(mem().read<uint32_t>(kImageBlock), block);
    caller.call(func_80068438);
    EXPECT_EQ(mem().read<uint32_t>(kImageBlock), 0u);
    EXPECT_EQ(get(G, game::GameGlobals::image_buffer), 0u);
    // The freed block serves the next request again.
    caller.call(func_800683A4);
    EXPECT_EQ(mem().read<uint32_t>(kImageBlock), block);
}

TEST_F(MainLoopTest, AFailedImageAllocationStopsTheGame) {
    stand_in(0x80064D1C, "alloc", 1, 0);
    mem().write_string(0x800B0E0C, "main.c");
    caller.expect_hungup();
    caller.call(func_800683A4);
    ASSERT_NE(caller.hungup(), nullptr);
    EXPECT_EQ(caller.hungup()->line, 376);
    EXPECT_EQ(logged(), Strings({"alloc(25840)"}));
}

// ---------------------------------------------------------------------------
// Frame handshake and the loop
// ---------------------------------------------------------------------------

class HandshakeTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        stand_in(0x80072FF0, "frame-done");
        stand_in(0x800716C0, "request");
        stand_in(0x800716F8, "reply");
        caller.call(func_8006767C, G);
    }
};

TEST_F(HandshakeTest, OnlyLaterFramesWaitForTheSchedulerAndRunTheDeferredCalls) {
    fake(0x80250000, "deferred", 1);
    put(G, game::GameGlobals::image_buffer, 0x80201000);
    caller.call(func_80068470, 0x80250000u, 7u);
    caller.call(func_800685AC, G);
    EXPECT_EQ(logged(), Strings({"request()", "reply()"}));
    EXPECT_EQ(get(G, game::GameGlobals::handshake), 0x80068560u);
    EXPECT_EQ(get(G, game::GameGlobals::image_copy), 0x80201000u);
    boot_test::clear_log();
    put(G, game::GameGlobals::image_buffer, 0x80202000);
    caller.call_addr(get(G, game::GameGlobals::handshake), G);
    EXPECT_EQ(logged(), Strings({"frame-done()", "deferred(7)", "request()", "reply()"}));
    EXPECT_EQ(get(G, game::GameGlobals::sync_index), 1);
    EXPECT_EQ(get(G, game::GameGlobals::image_copy), 0x80202000u);
}

struct StopLoop {};

TEST_F(HandshakeTest, EachPassRunsStateRumbleCounterSoundAndHandshake) {
    int passes = 0;
    fake(0x80260000, "state", 1);
    stand_in(0x80069030, "rumble", 1).does([&](uint8_t*, zadove_context* ctx) {
        boot_test::log_call("rumble", {static_cast<uint32_t>(ctx->r4)});
    });
    stand_in(0x80067AAC, "sound-tick").does([&](uint8_t* rdram, zadove_context* ctx) {
        boot_test::log_call("sound-tick");
        // The second pass runs without a handshake, the third stops.
        if (++passes == 1) wr<uint32_t>(rdram, game::GameGlobals::handshake.at(G), 0);
        if (passes == 3) game::hung_up(rdram, ctx, 0x800B0E18, 1);
    });
    stand_in(0x8005DB34, "flip");
    put(G, game::GameGlobals::state_routine, 0x80260000);
    put(G, game::GameGlobals::handshake, 0x800685AC);
    put(G, game::GameGlobals::freeze_level, 2);
    mem().write_string(0x800B0E18, "stop");
    caller.expect_hungup();
    caller.call(func_80068E24);
    ASSERT_NE(caller.hungup(), nullptr);
    // Pass 1 cleared the handshake word from inside the sound tick, so no
    // handshake runs at all.
    EXPECT_EQ(logged(), Strings({"state(800F7EA0)", "rumble(1)", "sound-tick", "state(800F7EA0)", "rumble(1)",
                                 "sound-tick", "state(800F7EA0)", "rumble(1)", "sound-tick"}));
    EXPECT_EQ(get(G, game::GameGlobals::frame_counter), 3u);
    EXPECT_EQ(mem().read<uint8_t>(0x800F9409), 1);
}

TEST_F(HandshakeTest, TheLoopCallsTheHandshakeAndFlipsTheDrawBuffer) {
    int passes = 0;
    quiet({0x80260000, 0x80069030});
    stand_in(0x80067AAC, "sound-tick").does([&](uint8_t* rdram, zadove_context* ctx) {
        if (++passes == 3) game::hung_up(rdram, ctx, 0x800B0E18, 1);
    });
    stand_in(0x8005DB34, "flip");
    put(G, game::GameGlobals::state_routine, 0x80260000);
    put(G, game::GameGlobals::handshake, 0x800685AC);
    mem().write_string(0x800B0E18, "stop");
    caller.expect_hungup();
    caller.call(func_80068E24);
    EXPECT_EQ(logged(), Strings({"request()", "reply()", "flip()", "frame-done()", "request()", "reply()", "flip()"}));
}

// ---------------------------------------------------------------------------
// Transitions
// ---------------------------------------------------------------------------

class TransitionTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        stand_in(0x80072FF0, "frame-done");
        quiet({0x8006915C, 0x80069964, 0x80064E84});
        fake(0x80270000, "teardown", 1);
        fake(0x80270100, "setup", 1);
        fake(0x80270200, "finish", 1);
        // Phase list: the first step is done at once, the second after two
        // tries.
        fake(0x80280000, "phase0", 1, 1);
        fake(0x80280100, "phase1", 1).does([this](uint8_t*, zadove_context* ctx) {
            boot_test::log_call("phase1");
            ctx->r2 = ++tries_ >= 2 ? 1 : 0;
        });
        mem().write<uint32_t>(kPhaseList, 0x80280000);
        mem().write<uint32_t>(kPhaseList + 4, 0x80280100);
        mem().write<uint32_t>(kPhaseRoutine, 0x80068BC0);
    }
    int tries_ = 0;
};

TEST_F(TransitionTest, PhasesRunUntilTheListFinishesThenPlayBegins) {
    put(G, game::GameGlobals::game_mode, 7);
    put(G, game::GameGlobals::stage_set_up, 1);
    caller.call(func_80068CF8, 0x80270000u, 0x80270100u, 0x80270200u);
    EXPECT_EQ(get(G, game::GameGlobals::state_routine), 0x80068C74u);
    EXPECT_EQ(get(game::ObjListSet::kAddress, game::ObjListSet::pass_routine), 0x800448BCu);
    int passes = 0;
    while (get(G, game::GameGlobals::state_routine) == 0x80068C74u && passes < 10) {
        caller.call_addr(get(G, game::GameGlobals::state_routine), G);
        passes++;
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(logged(), Strings({"frame-done()", "teardown(800F7EA0)", "phase0(800F7EA0)", "phase1", "phase1",
                                 "finish(800F7EA0)"}));
    EXPECT_EQ(get(G, game::GameGlobals::state_routine), 0x80068D94u);
    EXPECT_EQ(mem().read<uint32_t>(kPhaseRoutine), 0x80068BC0u);
    EXPECT_EQ(mem().read<int32_t>(kPhaseStep), 0);
    EXPECT_EQ(get(G, game::GameGlobals::handshake), 0x800685ACu);
    EXPECT_EQ(get(G, game::GameGlobals::transition_end), 1);  // code 7
    EXPECT_EQ(get(G, game::GameGlobals::stage_set_up), 0);
    EXPECT_EQ(mem().read<uint32_t>(kStartedFresh), 0u);
}

TEST_F(TransitionTest, StateStartLoadsTheSaveOnceAndSkipsTheStageSoundWithoutADescriptor) {
    put(G, game::GameGlobals::teardown, 0x80270000);
    put(G, game::GameGlobals::first_start, 1);
    put(G, game::GameGlobals::transition_end, 1);
    stand_in(0x80069964, "load-save");
    stand_in(0x8006915C, "rumble-reset");
    stand_in(0x80067930, "playing?", 2, 1);
    stand_in(0x80067878, "stop", 2);
    fake(0x80270000, "teardown", 1);
    // No descriptor yet at the first start: nothing to read the row from.
    ASSERT_EQ(mem().read<uint32_t>(kCurrentDesc), 0u);
    caller.call(func_800689F0, G);
    EXPECT_EQ(logged(), Strings({"rumble-reset()", "load-save()", "teardown(800F7EA0)"}));
    EXPECT_EQ(get(G, game::GameGlobals::first_start), 0);
    EXPECT_EQ(get(G, game::GameGlobals::transition_end), 0);
    EXPECT_EQ(mem().read<uint32_t>(kStartedFresh), 1u);
    EXPECT_EQ(mem().read<uint8_t>(0x800A8520), 1);

    // A later start with the stage's row playing stops it; the start flag
    // is consumed instead of marking a fresh start.
    boot_test::clear_log();
    mem().write<uint32_t>(kCurrentDesc, 0x80300000);
    mem().write<uint32_t>(0x80300000 + 0x108, 17);
    mem().write<uint32_t>(kStartedFresh, 0);
    put(G, game::GameGlobals::start_flag, 1);
    caller.call(func_800689F0, G);
    EXPECT_EQ(logged(), Strings({"rumble-reset()", "playing?(11,0)", "stop(11,0)", "teardown(800F7EA0)"}));
    EXPECT_EQ(get(G, game::GameGlobals::start_flag), 0);
    EXPECT_EQ(mem().read<uint32_t>(kStartedFresh), 0u);
}

TEST_F(TransitionTest, PlaySlotSelectionPointsTheSlotAndIndexRecords) {
    quiet({0x80044CA0});
    // The selected slot is also the play index word 0x800F828C that the
    // index records follow.
    caller.call(func_8006863C, 2);
    EXPECT_EQ(mem().read<uint32_t>(0x800F828C), 2u);
    EXPECT_EQ(get(G, game::GameGlobals::view), 0x800F8298u + 256);
    EXPECT_EQ(get(G, game::GameGlobals::camera), G + 0x47C + 512);
    EXPECT_EQ(get(G, game::GameGlobals::resource_set), G + 0x638 + 1328);
    EXPECT_EQ(get(game::ObjListSet::kAddress, game::ObjListSet::current), game::ObjListSet::current_lists.at(game::ObjListSet::kAddress) + 40);
    EXPECT_EQ(mem().read<uint32_t>(0x800F887C), 0x800F8880u + 40);
    EXPECT_EQ(get(G, game::GameGlobals::stage_room_set), 0x800F8774u + 264);
    EXPECT_EQ(get(G, game::GameGlobals::service_registry), 0x800F890Cu + 40);
    EXPECT_EQ(get(G, game::GameGlobals::screen_draw_state), 0x800F925Cu + 600);
}

TEST_F(TransitionTest, StageSoundStartByScene) {
    struct Case {
        uint32_t scene, last, event, row;
        Strings want;
        uint32_t last_after;
    } cases[] = {
        {12, 0, 5, 0, {"steps()", "scene(C)", "event(5)"}, 12},
        {12, 12, 5, 3, {"steps()", "scene(0)", "event(5)", "table(3,0,0)"}, 12},
        {70, 4, 0, 0, {"steps()", "scene(0)"}, 4},
        {36, 4, 5, 0, {"steps()", "hook()", "scene(24)"}, 36},
    };
    stand_in(0x800493F4, "steps");
    stand_in(0x800679B0, "scene", 1);
    stand_in(0x800677F8, "event", 1);
    stand_in(0x80067838, "table", 3);
    fake(0x80290000, "hook");
    mem().write<uint32_t>(0x800F8DF8, 0x80290000);
    mem().write<uint32_t>(kCurrentDesc, 0x80300000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        boot_test::clear_log();
        mem().write<uint32_t>(0x80300000 + 0x104, c.scene);
        mem().write<uint32_t>(0x80300000 + 0x118, c.event);
        mem().write<uint32_t>(0x80300000 + 0x108, c.row);
        mem().write<uint32_t>(0x800A6EBC, c.last);
        caller.call(func_800688CC, G);
        EXPECT_EQ(logged(), c.want);
        EXPECT_EQ(mem().read<uint32_t>(0x800A6EBC), c.last_after);
    }
}

// ---------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------

class PlayTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        put(G, game::GameGlobals::camera, kCamera);
        put(G, game::GameGlobals::view, kView);
        put(G, game::GameGlobals::pad_state, kPad);
        put(G, game::GameGlobals::after_input, 0x80065284);
        stand_in(0x80064AA8, "input", 1);
        stand_in(0x8006C848, "view", 1, 1);
        stand_in(0x8005A894, "camera-update", 2);
        fake(0x8005A484, "camera-step", 1);
        stand_in(0x80044A54, "play-frame", 1);
        stand_in(0x8005F7D8, "draw-entries", 1);
        quiet({0x80067ACC, 0x800677F8, 0x800678D0, 0x800679B0, 0x8006D774, 0x80047058});
    }
    void press(uint16_t held, uint16_t pressed) {
        mem().write<uint16_t>(kPad, held);
        mem().write<uint16_t>(kPad + 0xC, pressed);
    }
};

TEST_F(PlayTest, AFrameRunsInputViewCameraObjectsAndDrawList) {
    caller.call(func_80068D94, G);
    EXPECT_EQ(logged(), Strings({"input(800F7EA0)", "view(800F8298)", "camera-update(80301000,1)",
                                 "camera-step(80301000)", "play-frame(800F87F8)", "draw-entries(800F8868)"}));
}

TEST_F(PlayTest, ViewHoldSkipsOnlyTheViewUpdate) {
    struct Case {
        uint8_t hold, end;
        bool view;
    } cases[] = {{0, 0, true}, {1, 0, true}, {0, 1, true}, {1, 1, false}};
    for (const auto& c : cases) {
        boot_test::clear_log();
        put(G, game::GameGlobals::view_hold, c.hold);
        put(G, game::GameGlobals::transition_end, c.end);
        caller.call(func_80068D94, G);
        Strings log = logged();
        bool viewed = std::find(log.begin(), log.end(), "view(800F8298)") != log.end();
        EXPECT_EQ(viewed, c.view);
        EXPECT_NE(std::find(log.begin(), log.end(), "camera-step(80301000)"), log.end());
    }
}

TEST_F(PlayTest, InputHoldMasksButtonsAndStick) {
    mem().write<uint16_t>(kPad, 0xFFFF);
    mem().write<uint8_t>(kPad + 2, 0x40);
    mem().write<uint8_t>(kPad + 3, 0xC0);
    put(G, game::GameGlobals::freeze_level, 1);
    caller.call(func_80068340, G);
    EXPECT_EQ(mem().read<uint16_t>(kPad), 0x30C0);
    EXPECT_EQ(mem().read<uint8_t>(kPad + 2), 0);
    EXPECT_EQ(mem().read<uint8_t>(kPad + 3), 0);
}

TEST_F(PlayTest, QuitCombinationFiresOnceInPlayStatesOnly) {
    struct Case {
        uint8_t code, block;
        uint32_t save_word;
        bool fires;
        uint32_t value;
    } cases[] = {{5, 0, 1u << 26, true, 9}, {7, 0, 0, true, 41}, {8, 0, 3u << 26, true, 41},
                 {6, 0, 0, false, 0},       {5, 1, 0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        put(G, game::GameGlobals::game_mode, c.code);
        put(G, game::GameGlobals::quit_block, c.block);
        put(G, game::GameGlobals::requested_mode, 0xEE);
        put(G, game::GameGlobals::state_routine, 0x80068D94);
        mem().write<uint32_t>(0x800F8E58, c.save_word);
        press(0x2000, 0x1000);
        EXPECT_EQ(caller.call(func_8006806C, G), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(get(G, game::GameGlobals::quit_block), 1);
            EXPECT_EQ(get(G, game::GameGlobals::requested_mode), 0);
            EXPECT_EQ(mem().read<uint8_t>(0x800F841D), c.value);
            EXPECT_EQ(get(G, game::GameGlobals::state_routine), 0x80068C74u);
            EXPECT_EQ(get(G, game::GameGlobals::last_stage_number), 27u);
            EXPECT_EQ(mem().read<uint8_t>(0x800FAB20), 1);
            // Holding the buttons does not fire again.
            EXPECT_EQ(caller.call(func_8006806C, G), 0u);
        } else {
            EXPECT_EQ(get(G, game::GameGlobals::requested_mode), 0xEE);
        }
    }
    // Pressed without the held button does nothing.
    put(G, game::GameGlobals::quit_block, 0);
    press(0, 0x1000);
    EXPECT_EQ(caller.call(func_8006806C, G), 0u);
}

TEST_F(PlayTest, AResetRequestWinsAndTheResetRoutineStays) {
    put(G, game::GameGlobals::game_mode, 5);
    press(0x2000, 0x1000);
    mem().write<int32_t>(kResetState, 2);
    stand_in(0x800678D0, "stop-all");
    stand_in(0x800679B0, "scene", 1);
    stand_in(0x80071D6C, "poll", 0, static_cast<gpr>(-1));
    EXPECT_EQ(caller.call(func_8006806C, G), 1u);
    EXPECT_EQ(get(G, game::GameGlobals::quit_block), 0);
    EXPECT_EQ(get(G, game::GameGlobals::state_routine), 0x80067FF4u);
    mem().write<uint32_t>(0x80000300, 1);
    caller.call_addr(get(G, game::GameGlobals::state_routine), G);
    EXPECT_EQ(logged(), Strings({"osViSetMode(800AAD00)", "osViBlack(1)", "stop-all()", "scene(0)", "poll()",
                                 "poll()"}));
    EXPECT_EQ(get(G, game::GameGlobals::state_routine), 0x80067FF4u);
}

TEST_F(PlayTest, PlayerCombinationNeedsAllFourButtonsAndAPlayer) {
    uint32_t player = 0;
    stand_in(0x80047058, "player").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = player; });
    fake(0x8002FC3C, "shared-state", 1);
    press(0xE020, 0);
    EXPECT_EQ(caller.call(func_80068190, G), 0u);
    player = 0x80310000;
    press(0xE000, 0);
    EXPECT_EQ(caller.call(func_80068190, G), 0u);
    press(0xE020, 0);
    EXPECT_EQ(caller.call(func_80068190, G), 1u);
    EXPECT_EQ(logged().back(), "shared-state(80310000)");
}

TEST_F(PlayTest, TimedSoundCountsDownWithStartAndStopEvents) {
    stand_in(0x80067ACC, "level", 2);
    stand_in(0x800677F8, "event", 1);
    // The level is the low half of the countdown word: the looping sound
    // follows the time left.
    mem().write<int32_t>(G + 0x14E8, 0x10003);
    for (int i = 0; i < 3; i++) caller.call(func_8006823C);
    EXPECT_EQ(logged(), Strings({"level(0,2)", "event(14)", "level(0,1)", "level(0,0)"}));
    mem().write<int32_t>(G + 0x14E8, 1);
    caller.call(func_8006823C);
    caller.call(func_8006823C);
    EXPECT_EQ(logged().back(), "event(15)");
    EXPECT_EQ(mem().read<int32_t>(G + 0x14EC), 0);

    // Input hold 2 halts it.
    boot_test::clear_log();
    mem().write<int32_t>(G + 0x14E8, 2);
    put(G, game::GameGlobals::freeze_level, 2);
    caller.call(func_8006823C);
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(mem().read<int32_t>(G + 0x14E8), 2);

    // Stopping it at once.
    put(G, game::GameGlobals::freeze_level, 0);
    caller.call(func_8006823C);
    boot_test::clear_log();
    caller.call(func_800682D4);
    EXPECT_EQ(logged(), Strings({"event(15)", "level(0,0)"}));
    EXPECT_EQ(mem().read<int32_t>(G + 0x14E8), 0);
    caller.call(func_800682D4);
    EXPECT_EQ(logged().size(), 2u);
}

}  // namespace
