#include <algorithm>

#include "didurarizod/message_queues.h"
#include "game/function.h"
#include "game/records/boot.h"
#include "game/records/game_globals.h"
#include "game/records/graphics_context.h"
#include "game/records/graphics_threads.h"
#include "game/records/irq_manager.h"
#include "game/records/pad.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/os.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "os_stand_ins.h"

namespace {

using boot_test::BootTest;
using boot_test::G;
using boot_test::logged;
using game::GameGlobals;
using game::MainLoop;
using game::ObjListSet;
using game::PadState;
using game::StageDesc;
using game::ViThread;
using zadove::test::FakeFunction;
using Strings = std::vector<std::string>;

// G itself appears as 800F7EA0 in the expected logs, and addresses built from it, such as the view
// record at 800F8298, are logged in the same bare hex form.
constexpr uint32_t kDescs = GameGlobals::stage_descs.at(G);
constexpr uint32_t kPad = game::Pads::game_records.addr;
constexpr uint32_t kCamera = 0x80301000;
constexpr uint32_t kView = GameGlobals::view_records.at(G);
constexpr uint32_t kStage = 0x80300000;  // a StageDesc

class MainLoopTest : public BootTest {};

// ---------------------------------------------------------------------------
// Deferred calls, sync ring, image buffer
// ---------------------------------------------------------------------------

TEST_F(MainLoopTest, DeferredCallsRunInOrderOnceAndTheTwentyFirstIsRefused) {
    // The number after the name is how many arguments go into the log line. A further number,
    // where given, is the value the replaced routine returns.
    fake(0x80250000, "deferred", 1);
    // The list has room for twenty entries. Adding returns 1 when the call was stored and 0 when
    // the list is full, and the refused argument 99 must not show up when the calls run.
    for (uint32_t i = 0; i < 20; i++) EXPECT_EQ(caller.call(deferred_call_add, 0x80250000u, i), 1u);
    EXPECT_EQ(caller.call(deferred_call_add, 0x80250000u, 99u), 0u);
    caller.call(deferred_calls_run, G);
    Strings want;
    for (uint32_t i = 0; i < 20; i++) want.push_back("deferred(" + std::to_string(i) + ")");
    // Arguments below 10 read the same in hex and decimal; the rest differ.
    for (uint32_t i = 10; i < 20; i++) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "deferred(%X)", i);
        // Arguments are logged in hex, so entry 10 has to read deferred(A) and entry 19
        // deferred(13).
        want[i] = buf;
    }
    EXPECT_EQ(logged(), want);
    EXPECT_EQ(get(G, GameGlobals::deferred_count), 0);
    // The first run set the count back to 0, so a second run finds nothing and the log stays at
    // twenty lines.
    caller.call(deferred_calls_run, G);
    EXPECT_EQ(logged().size(), 20u);
}

TEST_F(MainLoopTest, ADeferredCallWithoutRoutineStopsTheGame) {
    // A zero routine address is caught when the call is added, not later when the list runs, so
    // the stop happens while the caller at fault is still active.
    EXPECT_HUNG_UP(caller.call(deferred_call_add, 0u, 5u), MainLoop::kDeferredFile, 424);
}

TEST_F(MainLoopTest, SyncRingWrapsAndDrainsOnlyTheNewSlot) {
    caller.call(sync_queues_create, G);
    auto queue = [](uint32_t i) { return GameGlobals::sync_queues.at(G, i); };
    auto waiting = [this](uint32_t q) { return get(q, game::OSMesgQueue::valid_count); };
    for (uint32_t i = 0; i < 3; i++) didurarizod::osSendMesg(rdram(), queue(0), 0x100 + i, 0);
    didurarizod::osSendMesg(rdram(), queue(1), 0x200, 0);
    // Slot 9 is the last of the ring, so the next step goes to slot 0. There the count of 2 says
    // how many messages to take, whatever the queue holds: three are waiting and one is left.
    put(G, GameGlobals::sync_index, 9);
    put(G, GameGlobals::sync_counts[0], 2);
    put(G, GameGlobals::sync_counts[1], 1);
    caller.call(sync_ring_advance, G);
    EXPECT_EQ(get(G, GameGlobals::sync_index), 0);
    // The count is cleared once its messages are taken, so the next trip round the ring does not
    // wait for them again.
    EXPECT_EQ(get(G, GameGlobals::sync_counts[0]), 0);
    EXPECT_EQ(get(G, GameGlobals::sync_counts[1]), 1);
    // Two of slot 0's three messages were taken; slot 1 untouched.
    EXPECT_EQ(waiting(queue(0)), 1);
    EXPECT_EQ(waiting(queue(1)), 1);
    // Slot 1 kept its count of 1 and its message until the ring reached it. Now its queue is
    // emptied.
    caller.call(sync_ring_advance, G);
    EXPECT_EQ(get(G, GameGlobals::sync_index), 1);
    EXPECT_EQ(waiting(queue(1)), 0);
    // A slot with no count costs nothing.
    caller.call(sync_ring_advance, G);
    EXPECT_EQ(get(G, GameGlobals::sync_index), 2);
}

TEST_F(MainLoopTest, ImageBufferIsAllocatedOnceAlignedAndFreedBack) {
    caller.call(heap_init);
    caller.call(image_buffer_alloc);
    uint32_t block = get(MainLoop::image_block);
    ASSERT_NE(block, 0u);
    uint32_t image = get(G, GameGlobals::image_buffer);
    EXPECT_EQ(image % 64, 0u);
    EXPECT_GE(image, block);
    // The picture needs 320 * 240 * 2 = 153600 bytes. The request is for 0x25840, which is 153664,
    // and the 64 extra bytes leave room to move the start up to a multiple of 64.
    EXPECT_LE(image + 320 * 240 * 2, block + MainLoop::kImageAlloc);
    // With a block already held, a second request changes nothing. Taking a new one would lose the
    // address needed to free the first.
    caller.call(image_buffer_alloc);
    EXPECT_EQ(get(MainLoop::image_block), block);
    caller.call(image_buffer_free);
    EXPECT_EQ(get(MainLoop::image_block), 0u);
    EXPECT_EQ(get(G, GameGlobals::image_buffer), 0u);
    // The freed block serves the next request again.
    caller.call(image_buffer_alloc);
    EXPECT_EQ(get(MainLoop::image_block), block);
}

TEST_F(MainLoopTest, AFailedImageAllocationStopsTheGame) {
    // This allocator answers 0 to every request, which the routine must treat as a fatal stop and
    // not as an address to align.
    stand_in(0x80064D1C, "alloc", 1, 0);
    EXPECT_HUNG_UP(caller.call(image_buffer_alloc), MainLoop::kImageFile, 376);
    EXPECT_EQ(logged(), Strings({"alloc(25840)"}));
}

// ---------------------------------------------------------------------------
// Frame handshake and the loop
// ---------------------------------------------------------------------------

class HandshakeTest : public MainLoopTest {
protected:
    // The sync queues have to exist before any handshake runs, because the later handshake
    // advances the ring and may receive from them.
    void SetUp() override {
        MainLoopTest::SetUp();
        stand_in(0x80072FF0, "frame-done");
        stand_in(0x800716C0, "request");
        stand_in(0x800716F8, "reply");
        caller.call(sync_queues_create, G);
    }
};

TEST_F(HandshakeTest, OnlyLaterFramesWaitForTheSchedulerAndRunTheDeferredCalls) {
    fake(0x80250000, "deferred", 1);
    put(G, GameGlobals::image_buffer, 0x80201000);
    caller.call(deferred_call_add, 0x80250000u, 7u);
    caller.call(frame_handshake_first, G);
    EXPECT_EQ(logged(), Strings({"request()", "reply()"}));
    // The first handshake replaces itself with the later one by storing its address here. The loop
    // calls through this word, so the next frame waits for the scheduler without testing which
    // frame it is.
    EXPECT_EQ(get(G, GameGlobals::handshake), 0x80068560u);
    EXPECT_EQ(get(G, GameGlobals::image_copy), 0x80201000u);
    boot_test::clear_log();
    put(G, GameGlobals::image_buffer, 0x80202000);
    // Called through the stored address, as the loop does it. The deferred call added before the
    // first handshake runs only now, after frame-done and before the next request.
    caller.call_addr(get(G, GameGlobals::handshake), G);
    EXPECT_EQ(logged(), Strings({"frame-done()", "deferred(7)", "request()", "reply()"}));
    EXPECT_EQ(get(G, GameGlobals::sync_index), 1);
    EXPECT_EQ(get(G, GameGlobals::image_copy), 0x80202000u);
}

// The stand-ins end the endless loop with a fatal stop of their own.
constexpr uint32_t kStopFile = MainLoop::kDeferredFile;

TEST_F(HandshakeTest, EachPassRunsStateRumbleCounterSoundAndHandshake) {
    int passes = 0;
    fake(0x80260000, "state", 1);
    // A body given with does() replaces the standard log line, so it has to call log_call itself
    // if the call is to be seen.
    stand_in(0x80069030, "rumble", 1).does([&](uint8_t* rdram, zadove_context* ctx) {
        boot_test::log_call("rumble", {game::arg_u32(rdram, ctx, 0)});
    });
    stand_in(0x80067AAC, "sound-tick").does([&](uint8_t* rdram, zadove_context* ctx) {
        boot_test::log_call("sound-tick");
        // The second pass runs without a handshake, the third stops.
        if (++passes == 1) wr<uint32_t>(rdram, GameGlobals::handshake.at(G), 0);
        if (passes == 3) game::hung_up(rdram, ctx, kStopFile, 1);
    });
    // No flip appears in the expected log: when the handshake word is zero, the loop leaves out
    // the flip as well.
    stand_in(0x8005DB34, "flip");
    put(G, GameGlobals::state_routine, 0x80260000);
    put(G, GameGlobals::handshake, 0x800685AC);
    put(G, GameGlobals::freeze_level, 2);
    ASSERT_HUNG_UP(caller.call(main_loop_run), kStopFile, 1);
    // Pass 1 cleared the handshake word from inside the sound tick, so no
    // handshake runs at all.
    EXPECT_EQ(logged(), Strings({"state(800F7EA0)", "rumble(1)", "sound-tick", "state(800F7EA0)", "rumble(1)",
                                 "sound-tick", "state(800F7EA0)", "rumble(1)", "sound-tick"}));
    // The third pass is cut off inside the sound tick and is still counted, so the counter goes up
    // before the tick.
    EXPECT_EQ(get(G, GameGlobals::frame_counter), 3u);
    EXPECT_EQ(get(MainLoop::loop_started), 1);
}

TEST_F(HandshakeTest, TheLoopCallsTheHandshakeAndFlipsTheDrawBuffer) {
    int passes = 0;
    // The base class version of fake writes no log line, and the sound tick below has a body that
    // logs nothing. The expected list is therefore left with the handshake calls and the flip.
    GameTest::fake(0x80260000, "state");
    quiet({0x80069030});
    stand_in(0x80067AAC, "sound-tick").does([&](uint8_t* rdram, zadove_context* ctx) {
        if (++passes == 3) game::hung_up(rdram, ctx, kStopFile, 1);
    });
    // The flip is handed the globals again: the handshake leaves a0 as it
    // likes, as a console routine may.
    replace(0x800716F8, "reply").does([](uint8_t*, zadove_context* ctx) {
        boot_test::log_call("reply()");
        // The cast through int32_t sign-extends the address, which is how a 64-bit MIPS register
        // holds a 32-bit value.
        ctx->r4 = static_cast<gpr>(static_cast<int32_t>(0x8077DEAD));
    });
    stand_in(0x8005DB34, "flip", 1);
    put(G, GameGlobals::state_routine, 0x80260000);
    put(G, GameGlobals::handshake, 0x800685AC);
    EXPECT_HUNG_UP(caller.call(main_loop_run), kStopFile, 1);
    // Pass 1 uses the first handshake and pass 2 the later one, which adds frame-done. Pass 3
    // stops in the sound tick before it gets to either, so there are two flips.
    EXPECT_EQ(logged(), Strings({"request()", "reply()", "flip(800F7EA0)", "frame-done()", "request()", "reply()",
                                 "flip(800F7EA0)"}));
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
            // Returning 0 means the step is not done and must be called again. The first try gives
            // 0 and the second gives 1.
            game::ret(ctx, ++tries_ >= 2 ? 1 : 0);
        });
        put(MainLoop::phase_list[0], 0x80280000);
        put(MainLoop::phase_list[1], 0x80280100);
        put(MainLoop::phase_routine, 0x80068BC0);
    }
    // GoogleTest builds a new fixture object for each test, so the count starts from 0 every time.
    int tries_ = 0;
};

TEST_F(TransitionTest, PhasesRunUntilTheListFinishesThenPlayBegins) {
    put(G, GameGlobals::game_mode, 7);
    // Set to 1 beforehand so that the 0 expected at the end proves the transition cleared it.
    put(G, GameGlobals::stage_set_up, 1);
    caller.call(transition_arm, 0x80270000u, 0x80270100u, 0x80270200u);
    EXPECT_EQ(get(G, GameGlobals::state_routine), 0x80068C74u);
    EXPECT_EQ(get(GameGlobals::play_lists.at(G), ObjListSet::pass_routine), 0x800448BCu);
    int passes = 0;
    // The cap of ten keeps a transition that never hands over to the play state from looping
    // forever. The exact count of three is checked afterwards.
    while (get(G, GameGlobals::state_routine) == 0x80068C74u && passes < 10) {
        caller.call_addr(get(G, GameGlobals::state_routine), G);
        passes++;
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(logged(), Strings({"frame-done()", "teardown(800F7EA0)", "phase0(800F7EA0)", "phase1", "phase1",
                                 "finish(800F7EA0)"}));
    EXPECT_EQ(get(G, GameGlobals::state_routine), 0x80068D94u);
    // The phase routine and step are back at their starting values, so the next transition begins
    // again with the first entry of the list.
    EXPECT_EQ(get(MainLoop::phase_routine), 0x80068BC0u);
    EXPECT_EQ(get(MainLoop::phase_step), 0);
    // The handshake is the first-frame version again, so the first frame after a transition does
    // not wait for a scheduler reply to a frame that was not sent.
    EXPECT_EQ(get(G, GameGlobals::handshake), 0x800685ACu);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 1);  // code 7
    EXPECT_EQ(get(G, GameGlobals::stage_set_up), 0);
    EXPECT_EQ(get(ViThread::black), 0u);
}

TEST_F(TransitionTest, StateStartLoadsTheSaveOnceAndSkipsTheStageSoundWithoutADescriptor) {
    put(G, GameGlobals::teardown, 0x80270000);
    put(G, GameGlobals::first_start, 1);
    put(G, GameGlobals::transition_end, 1);
    // SetUp silenced these two routines. Standing them in again under a name makes their calls
    // visible in the log.
    stand_in(0x80069964, "load-save");
    stand_in(0x8006915C, "rumble-reset");
    // Answers 1, so the routine believes that the row is playing and has to stop it. Row 17 is
    // logged as 11 in hex.
    stand_in(0x80067930, "playing?", 2, 1);
    stand_in(0x80067878, "stop", 2);
    fake(0x80270000, "teardown", 1);
    // No descriptor yet at the first start: nothing to read the row from.
    ASSERT_EQ(get(kDescs, game::StageDescSet::current), 0u);
    caller.call(game_state_start, G);
    EXPECT_EQ(logged(), Strings({"rumble-reset()", "load-save()", "teardown(800F7EA0)"}));
    EXPECT_EQ(get(G, GameGlobals::first_start), 0);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 0);
    EXPECT_EQ(get(ViThread::black), 1u);
    EXPECT_EQ(get(game::FrameBuild::retraces_per_frame), 1);

    // A later start with the stage's row playing stops it; the start flag
    // is consumed instead of marking a fresh start.
    boot_test::clear_log();
    put(kDescs, game::StageDescSet::current, kStage);
    put(kStage, StageDesc::table_sound_row, 17);
    // The first start set this to 1. Clearing it by hand shows whether the second start, which
    // finds start_flag set, leaves it alone.
    put(ViThread::black, 0);
    put(G, GameGlobals::start_flag, 1);
    caller.call(game_state_start, G);
    // There is no load-save this time, because the first start cleared first_start. The stage's
    // sound is stopped before the teardown runs.
    EXPECT_EQ(logged(), Strings({"rumble-reset()", "playing?(11,0)", "stop(11,0)", "teardown(800F7EA0)"}));
    EXPECT_EQ(get(G, GameGlobals::start_flag), 0);
    EXPECT_EQ(get(ViThread::black), 0u);
}

TEST_F(TransitionTest, PlaySlotSelectionPointsTheSlotAndIndexRecords) {
    quiet({0x80044CA0});
    // The selected slot is also the play index that the index records
    // follow.
    caller.call(play_slot_select, 2);
    constexpr uint32_t kLists = GameGlobals::play_lists.at(G);
    constexpr uint32_t kListStride = game::ObjList::kSize;
    EXPECT_EQ(get(G, GameGlobals::play_index), 2);
    EXPECT_EQ(get(G, GameGlobals::view), GameGlobals::view_records.at(G, 2));
    EXPECT_EQ(get(G, GameGlobals::camera), GameGlobals::camera_records.at(G, 2));
    EXPECT_EQ(get(G, GameGlobals::resource_set), GameGlobals::resource_sets.at(G, 2));
    // Lists and pools are arrays of equally sized records, so slot 2 starts two record sizes past
    // the base. The other pointers get the same step from at(G, 2).
    EXPECT_EQ(get(kLists, ObjListSet::current), ObjListSet::current_lists.at(kLists) + 2 * kListStride);
    EXPECT_EQ(get(kLists, ObjListSet::pools), ObjListSet::pool_registries.at(kLists) + 2 * kListStride);
    EXPECT_EQ(get(G, GameGlobals::stage_room_set), GameGlobals::stage_room_sets.at(G, 2));
    EXPECT_EQ(get(G, GameGlobals::service_registry), GameGlobals::service_lists.at(G, 2));
    EXPECT_EQ(get(G, GameGlobals::screen_draw_state), GameGlobals::screen_draw_states.at(G, 2));
}

TEST_F(TransitionTest, StageSoundStartByScene) {
    // A scene that differs from the last one is started and remembered: 12 after 0 logs scene(C).
    // Asking for 12 again, or for 70, logs scene(0) and keeps the remembered value. Scene 36 calls
    // the hook first, and its event 5 is not sent. An event or row of 0 makes no call.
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
    put(G, GameGlobals::scene_hook, 0x80290000);
    put(kDescs, game::StageDescSet::current, kStage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        boot_test::clear_log();
        put(kStage, StageDesc::sound_scene, c.scene);
        put(kStage, StageDesc::sound_event, c.event);
        put(kStage, StageDesc::table_sound_row, c.row);
        // Set anew for each row, because the call before may have changed it and the rows must not
        // depend on their order.
        put(MainLoop::last_sound_scene, c.last);
        caller.call(stage_sounds_start, G);
        EXPECT_EQ(logged(), c.want);
        EXPECT_EQ(get(MainLoop::last_sound_scene), c.last_after);
    }
}

// ---------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------

class PlayTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        put(G, GameGlobals::camera, kCamera);
        put(G, GameGlobals::view, kView);
        put(G, GameGlobals::pad_state, kPad);
        put(G, GameGlobals::after_input, 0x80065284);
        stand_in(0x80064AA8, "input", 1);
        stand_in(0x8006C848, "view", 1, 1);
        stand_in(0x8005A894, "camera-update", 2);
        stand_in(0x8005A484, "camera-step", 1);
        stand_in(0x80044A54, "play-frame", 1);
        stand_in(0x8005F7D8, "draw-entries", 1);
        quiet({0x80067ACC, 0x800677F8, 0x800678D0, 0x800679B0, 0x8006D774, 0x80047058});
    }
    // Held and newly pressed buttons are separate words, so a test can hold one button and press
    // another, or leave out the held one.
    void press(uint16_t held, uint16_t pressed) {
        put(kPad, PadState::buttons, held);
        put(kPad, PadState::pressed, pressed);
    }
};

TEST_F(PlayTest, AFrameRunsInputViewCameraObjectsAndDrawList) {
    caller.call(play_state_frame, G);
    EXPECT_EQ(logged(), Strings({"input(800F7EA0)", "view(800F8298)", "camera-update(80301000,1)",
                                 "camera-step(80301000)", "play-frame(800F87F8)", "draw-entries(800F8868)"}));
}

TEST_F(PlayTest, ViewHoldSkipsOnlyTheViewUpdate) {
    // The view update is skipped only when both values are set. The hold alone, or a transition
    // end alone, still lets it run.
    struct Case {
        uint8_t hold, end;
        bool view;
    } cases[] = {{0, 0, true}, {1, 0, true}, {0, 1, true}, {1, 1, false}};
    for (const auto& c : cases) {
        boot_test::clear_log();
        put(G, GameGlobals::view_hold, c.hold);
        put(G, GameGlobals::transition_end, c.end);
        caller.call(play_state_frame, G);
        Strings log = logged();
        bool viewed = std::find(log.begin(), log.end(), "view(800F8298)") != log.end();
        EXPECT_EQ(viewed, c.view);
        // The camera step must still be there in the held case, which shows that the rest of the
        // frame goes on.
        EXPECT_NE(std::find(log.begin(), log.end(), "camera-step(80301000)"), log.end());
    }
}

TEST_F(PlayTest, InputHoldMasksButtonsAndStick) {
    // With every bit set going in, the value read back is the mask itself. The stick starts away
    // from 0 on both axes so that clearing it can be seen.
    put(kPad, PadState::buttons, 0xFFFF);
    put(kPad, PadState::stick_x, 0x40);
    put(kPad, PadState::stick_y, -0x40);
    put(G, GameGlobals::freeze_level, 1);
    caller.call(frame_input_read, G);
    EXPECT_EQ(get(kPad, PadState::buttons), 0x30C0);
    EXPECT_EQ(get(kPad, PadState::stick_x), 0);
    EXPECT_EQ(get(kPad, PadState::stick_y), 0);
}

TEST_F(PlayTest, QuitCombinationFiresOnceInPlayStatesOnly) {
    // Modes 5, 7 and 8 fire and mode 6 does not, and a nonzero block stops even mode 5. The value
    // 1 at bit 26 of the save word goes with a request for 9, while 0 and 3 there go with 41.
    struct Case {
        uint8_t code, block;
        uint32_t save_word;
        bool fires;
        uint32_t value;
    } cases[] = {{5, 0, 1u << 26, true, 9},
                 {7, 0, 0, true, 41},
                 {8, 0, 3u << 26, true, 41},
                 {6, 0, 0, false, 0},
                 {5, 1, 0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        put(G, GameGlobals::game_mode, c.code);
        put(G, GameGlobals::quit_block, c.block);
        // A marker that firing must overwrite with 0 and that a refused combination must leave as
        // it is.
        put(G, GameGlobals::requested_mode, 0xEE);
        // Put back for each row, because a row that fires moves the state routine on to the
        // transition.
        put(G, GameGlobals::state_routine, 0x80068D94);
        put(game::SaveArea::kAddress, game::SaveArea::option_word, c.save_word);
        press(0x2000, 0x1000);
        EXPECT_EQ(caller.call(reset_and_quit_check, G), c.fires ? 1u : 0u);
        if (c.fires) {
            // The pad words are not changed before the second call below, so it is this flag that
            // keeps the same press from firing twice.
            EXPECT_EQ(get(G, GameGlobals::quit_block), 1);
            EXPECT_EQ(get(G, GameGlobals::requested_mode), 0);
            EXPECT_EQ(get(kDescs, game::StageDescSet::request_values[0]), c.value);
            EXPECT_EQ(get(G, GameGlobals::state_routine), 0x80068C74u);
            EXPECT_EQ(get(G, GameGlobals::last_stage_number), 27u);
            EXPECT_EQ(get(game::Rumble::decay[0]), 1);
            // Holding the buttons does not fire again.
            EXPECT_EQ(caller.call(reset_and_quit_check, G), 0u);
        } else {
            EXPECT_EQ(get(G, GameGlobals::requested_mode), 0xEE);
        }
    }
    // Pressed without the held button does nothing.
    put(G, GameGlobals::quit_block, 0);
    // The mode is still 5 from the last row and the block is cleared, so the missing held button
    // is all that stops the combination here.
    press(0, 0x1000);
    EXPECT_EQ(caller.call(reset_and_quit_check, G), 0u);
}

TEST_F(PlayTest, AResetRequestWinsAndTheResetRoutineStays) {
    put(G, GameGlobals::game_mode, 5);
    press(0x2000, 0x1000);
    // The interrupt manager leaves 2 here once its reset timer message has been handled. The quit
    // combination is pressed as well, to show that the reset is looked at first.
    put(game::IrqGlobals::reset_state, 2);
    stand_in(0x800678D0, "stop-all");
    stand_in(0x800679B0, "scene", 1);
    stand_in(0x80071D6C, "poll", 0, static_cast<gpr>(-1));
    EXPECT_EQ(caller.call(reset_and_quit_check, G), 1u);
    // Still 0, so the call returned 1 because of the reset and not because of the button
    // combination.
    EXPECT_EQ(get(G, GameGlobals::quit_block), 0);
    EXPECT_EQ(get(G, GameGlobals::state_routine), 0x80067FF4u);
    put(game::OsGlobals::tv_type, 1);
    caller.call_addr(get(G, GameGlobals::state_routine), G);
    EXPECT_EQ(logged(),
              Strings({"osViSetMode(800AAD00)", "osViBlack(1)", "stop-all()", "scene(0)", "poll()", "poll()"}));
    // The reset routine does not replace itself, so the loop will call it again on every frame
    // that follows.
    EXPECT_EQ(get(G, GameGlobals::state_routine), 0x80067FF4u);
}

TEST_F(PlayTest, PlayerCombinationNeedsAllFourButtonsAndAPlayer) {
    uint32_t player = 0;
    stand_in(0x80047058, "player").does([&](uint8_t*, zadove_context* ctx) { game::ret(ctx, player); });
    stand_in(game::function_address<shared_state_request_fall>, "shared-state", 1);
    // 0xE020 is four button bits, 0x8000, 0x4000, 0x2000 and 0x0020. They are all held here, so
    // only the missing player stops the check.
    press(0xE020, 0);
    EXPECT_EQ(caller.call(player_combo_check, G), 0u);
    player = 0x80310000;
    // Now there is a player but the 0x0020 button is missing.
    press(0xE000, 0);
    EXPECT_EQ(caller.call(player_combo_check, G), 0u);
    press(0xE020, 0);
    EXPECT_EQ(caller.call(player_combo_check, G), 1u);
    EXPECT_EQ(logged().back(), "shared-state(80310000)");
}

TEST_F(PlayTest, TimedSoundCountsDownWithStartAndStopEvents) {
    stand_in(0x80067ACC, "level", 2);
    stand_in(0x800677F8, "event", 1);
    // The level is the low half of the countdown word: the looping sound
    // follows the time left.
    put(G, GameGlobals::timed_countdown, 0x10003);
    for (int i = 0; i < 3; i++) caller.call(timed_sound_update);
    EXPECT_EQ(logged(), Strings({"level(0,2)", "event(14)", "level(0,1)", "level(0,0)"}));
    // Counting from 1 down to 0 ends the sound: after two updates the last log line is the stop
    // event and timed_active is 0.
    put(G, GameGlobals::timed_countdown, 1);
    caller.call(timed_sound_update);
    caller.call(timed_sound_update);
    EXPECT_EQ(logged().back(), "event(15)");
    EXPECT_EQ(get(G, GameGlobals::timed_active), 0);

    // Input hold 2 halts it.
    boot_test::clear_log();
    put(G, GameGlobals::timed_countdown, 2);
    put(G, GameGlobals::freeze_level, 2);
    caller.call(timed_sound_update);
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(get(G, GameGlobals::timed_countdown), 2);

    // Stopping it at once.
    put(G, GameGlobals::freeze_level, 0);
    // This update starts the sound again so that there is something to stop. Its log lines are
    // cleared before the stop is checked.
    caller.call(timed_sound_update);
    boot_test::clear_log();
    caller.call(timed_sound_stop);
    EXPECT_EQ(logged(), Strings({"event(15)", "level(0,0)"}));
    EXPECT_EQ(get(G, GameGlobals::timed_countdown), 0);
    // With the sound already off, a second stop must send nothing, so the log keeps its two lines.
    caller.call(timed_sound_stop);
    EXPECT_EQ(logged().size(), 2u);
}

}  // namespace
