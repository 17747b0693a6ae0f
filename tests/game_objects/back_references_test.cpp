// Back-references, the removal of objects that left the screen, and the
// stage's one-shot and area triggers with their sounds.
#include "projection_fixture.h"

#include "game/records/back_references.h"
#include "game/records/object_list.h"
#include "game/records/save_data.h"

namespace object_utilities_test {
namespace {

// Tests how objects put words back where they were noted, how they are removed off screen, and how
// stage triggers fire. An object keeps a holder address and a value; restoring writes the value to
// that address, so the note has to come before the holder is overwritten. The off-screen watchers
// test visibility and then call a removal, which may restore holders first. The triggers pass a
// code to the stage hook and use flags to avoid repeating it, while the area triggers also start
// and stop sounds.
constexpr uint32_t kHolder = 0x80340000;
constexpr uint32_t kOther = 0x80301000;

using BackReferenceTest = ObjectTest;

TEST_F(BackReferenceTest, DestructionPutsBackWhatTheHolderHeld) {
    mem().write<uint32_t>(kHolder, 0xCAFE);
    // The note saves the word the holder has at this moment, 0xCAFE. It has to run before the
    // object's address is written there, or the restore would put back kObj.
    caller.call(object_holder_note, kObj, kHolder);
    mem().write<uint32_t>(kHolder, kObj);  // the spawner notes its object
    caller.call(object_holder_restore, kObj);
    EXPECT_EQ(mem().read<uint32_t>(kHolder), 0xCAFEu);
    // With a given value, and with the position behind it.
    caller.call(object_holder_set_value, kObj, kHolder, 0x1234);
    put(kObj, GameObject::world_pos[0], 5.0f);
    put(kObj, GameObject::world_pos[1], -6.0f);
    caller.call(object_holder_restore_position, kObj);
    EXPECT_EQ(mem().read<uint32_t>(kHolder), 0x1234u);
    // The position form writes the value and then the object's x and y as floats behind it, so the
    // holder needs room for all three.
    EXPECT_EQ(f(kHolder + game::BackReferences::kHolderX), 5.0f);
    EXPECT_EQ(f(kHolder + game::BackReferences::kHolderY), -6.0f);
}

TEST_F(BackReferenceTest, NoHolderWritesNothing) {
    MemoryWatch watch;
    caller.call(object_holder_restore, kObj);
    caller.call(object_holder_restore_position, kObj);
    // Changes in the 0xFFF0 bytes from 0x807F0000 are let through; a write elsewhere fails the
    // test.
    EXPECT_TRUE(watch.allow(0x807F0000, 0xFFF0).unchanged_outside_allowed());
}

TEST_F(BackReferenceTest, HandOverAndRecordWords) {
    put(kOther, GameObject::holder, kHolder);
    caller.call(object_holder_take_over, kObj, kOther);
    EXPECT_EQ(get(kObj, GameObject::holder), kHolder);
    // Only the address is taken over. The value becomes the new object's own id, so a later
    // restore writes that id and not what the old object had noted.
    EXPECT_EQ(get(kObj, GameObject::holder_value), 0x10020200u);  // the object's own id
    // Cleared so that just one of the two objects writes to the holder.
    EXPECT_EQ(get(kOther, GameObject::holder), 0u);

    mem().write<uint32_t>(kHolder, 9);
    caller.call(object_holder_note_with_words, kObj, kHolder, 7, 8);
    // The value is the 9 found in the holder's first word. The 7 and 8 go into the two words
    // behind it and are not part of the value.
    EXPECT_EQ(get(kObj, GameObject::holder_value), 9u);
    EXPECT_EQ(mem().read<uint32_t>(kHolder + 4), 7u);
    EXPECT_EQ(mem().read<uint32_t>(kHolder + 8), 8u);
}

TEST_F(BackReferenceTest, SubtreeRestoreChoosesThePositionFormOnRequest) {
    // With the walk replaced, the test sees only which routine is handed to it, and no holder is
    // written.
    FakeFunction& walk = replace<object_tree_walk_pre>("pre-order walk");
    FakeFunction& release = replace<object_tree_release>("release subtree");
    caller.call(object_tree_holders_restore_positions, kObj);
    // The flag is 0 for the first call and 1 from here on.
    put(GameGlobals::kAddress, GameGlobals::restore_position, 1);
    caller.call(object_tree_holders_restore_positions, kObj);
    caller.call(object_tree_restore_and_release, kObj);
    ASSERT_EQ(walk.call_count(), 3u);
    EXPECT_EQ(walk.calls()[0].arg(1), game::function_address<object_holder_restore>);
    EXPECT_EQ(walk.calls()[1].arg(1), game::function_address<object_holder_restore_position>);
    // The release form passes the plain restore to the walk, then releases the subtree from the
    // same root.
    EXPECT_EQ(walk.calls()[2].arg(1), game::function_address<object_holder_restore>);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObj);
}

TEST_F(BackReferenceTest, SubtreeRestoresParentsFirstThroughTheRealWalk) {
    small_tree();
    // All four note the same holder: the last one written wins.
    caller.call(object_holder_set_value, kObj, kHolder, 1);
    caller.call(object_holder_set_value, kChildA, kHolder, 2);
    // The grandchild has a word of its own at +0x10, which shows that the walk goes below the
    // first level.
    caller.call(object_holder_set_value, kGrandChild, kHolder + 0x10, 3);
    caller.call(object_holder_set_value, kChildB, kHolder, 4);
    caller.call(object_tree_holders_restore, kObj);
    // The root writes 1, then child A writes 2, then child B writes 4. A walk with children first
    // would leave the root's 1.
    EXPECT_EQ(mem().read<uint32_t>(kHolder), 4u);
    EXPECT_EQ(mem().read<uint32_t>(kHolder + 0x10), 3u);
    caller.call(object_tree_holders_restore, kChildA);
    // Started at child A, the walk does not reach B, so 2 stays. It also shows that a restore
    // leaves the holder in place: A writes its value a second time.
    EXPECT_EQ(mem().read<uint32_t>(kHolder), 2u);
}

TEST_F(BackReferenceTest, SpawnRecords) {
    // Overwrites the record's word as marking would, so that the order of noting and marking
    // becomes visible.
    FakeFunction& mark = replace<word_mark_used>("mark in use").does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint32_t>(rdram, static_cast<uint32_t>(ctx->r4), 0xFFFFFFFFu);
    });
    mem().write<uint32_t>(kHolder, 0x40010005);
    caller.call(object_spawn_record_bind, kObj, kHolder);
    // This record, with the word 0x40010005, is only remembered in the global word. The object
    // gets no holder and the record is not marked.
    EXPECT_EQ(get(game::BackReferences::player_spawn_record), kHolder);
    EXPECT_EQ(get(kObj, GameObject::holder), 0u);
    EXPECT_EQ(mark.call_count(), 0u);
    mem().write<uint32_t>(kHolder + 0x10, 0x30020001);
    caller.call(object_spawn_record_bind, kObj, kHolder + 0x10);
    EXPECT_EQ(get(kObj, GameObject::holder), kHolder + 0x10);
    // The value noted is the word from before the mark. Marking first would have saved 0xFFFFFFFF,
    // and a later restore could not bring the record back.
    EXPECT_EQ(get(kObj, GameObject::holder_value), 0x30020001u);
    EXPECT_EQ(mem().read<uint32_t>(kHolder + 0x10), 0xFFFFFFFFu);
}

class OffScreenTest : public ObjectTest {
protected:
    // The fakes return 0 until told otherwise: the player stands on nothing and nothing is on
    // screen.
    void SetUp() override {
        rides = &replace<player_rides_on>("player rides on");
        on_screen = &replace<screen_rect_visible>("rectangle on screen");
        routine = &fake(0x80400000, "removal");
    }
    FakeFunction *rides, *on_screen, *routine;
};

TEST_F(OffScreenTest, OnlyObjectsOnceSeenAreRemoved) {
    put(kObj, GameObject::screen_x, -400);
    put(kObj, GameObject::screen_y, 12);
    put(kObj, GameObject::view_half_w, 16);
    put(kObj, GameObject::view_half_h, -8);
    // The object has not been on screen yet, so being outside the screen does not remove it,
    // however often it is watched.
    for (int i = 0; i < 3; i++) caller.call(object_offscreen_watch, kObj, 0x80400000u);
    EXPECT_EQ(routine->call_count(), 0u);
    // The halfwords are signed and arrive sign-extended: -400 as 0xFFFFFE70, and the half height
    // as -8.
    EXPECT_EQ(on_screen->last_call().arg(0), static_cast<uint32_t>(-400));
    EXPECT_EQ(on_screen->last_call().arg(1), 12u);
    EXPECT_EQ(on_screen->last_call().arg(2), 16u);
    EXPECT_EQ(static_cast<int32_t>(on_screen->last_call().arg(3)), -8);
    on_screen->returns(1);
    caller.call(object_offscreen_watch, kObj, 0x80400000u);
    // A visible frame only sets the flag; the removal needs a later call that finds the object off
    // screen.
    EXPECT_EQ(get(kObj, GameObject::seen_on_screen), 1);
    EXPECT_EQ(routine->call_count(), 0u);
    on_screen->returns(0);
    caller.call(object_offscreen_watch, kObj, 0x80400000u);
    ASSERT_EQ(routine->call_count(), 1u);
    EXPECT_EQ(routine->last_call().arg(0), kObj);
    // What the player stands on is never tested.
    rides->returns(1);
    size_t tests = on_screen->call_count();
    caller.call(object_offscreen_watch, kObj, 0x80400000u);
    // An unchanged count means the ride check comes first and ends the call before the rectangle
    // is tested.
    EXPECT_EQ(on_screen->call_count(), tests);
    EXPECT_EQ(routine->call_count(), 1u);
}

TEST_F(OffScreenTest, RemovalForms) {
    FakeFunction& release = replace<object_tree_release>("release subtree");
    FakeFunction& walk = replace<object_tree_walk_pre>("pre-order walk");
    // Set by hand, so that a single call with the object off screen is enough to remove it.
    put(kObj, GameObject::seen_on_screen, 1);
    caller.call(object_offscreen_release, kObj);
    EXPECT_EQ(release.call_count(), 1u);
    EXPECT_EQ(walk.call_count(), 0u);
    caller.call(object_offscreen_restore_release, kObj);
    EXPECT_EQ(walk.call_count(), 1u);  // back-references first
    EXPECT_EQ(release.call_count(), 2u);
}

TEST_F(OffScreenTest, AreaBoxTestOfTheProjectedPosition) {
    FakeFunction& project =
        replace<world_to_screen_at_camera_depth>("project point").does([](uint8_t* rdram, zadove_context* ctx) {
            // The projection returns its results through its first two arguments, which are
            // addresses of integers; x, y and z follow as arguments 2 to 4.
            wr<int32_t>(rdram, static_cast<uint32_t>(ctx->r4), 123);
            wr<int32_t>(rdram, static_cast<uint32_t>(ctx->r5), 45);
        });
    uint32_t seen_x = 0;
    FakeFunction& inside =
        replace<spawn_area_test_by_depth>("point in area").does([&](uint8_t* rdram, zadove_context* ctx) {
            // Read while the call runs, because the argument is the address of the projected point
            // and not the point itself.
            seen_x = rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r4));
        });
    FakeFunction& release = replace<object_tree_release>("release subtree");
    put(kObj, GameObject::world_pos[0], 1.0f);
    put(kObj, GameObject::world_pos[1], 2.0f);
    put(kObj, GameObject::world_pos[2], 3.0f);
    inside.returns(1);
    caller.call(object_outside_area_remove, kObj);
    EXPECT_EQ(release.call_count(), 0u);
    EXPECT_EQ(project.last_call().arg(2), bits(1.0f));
    EXPECT_EQ(project.last_call().arg(4), bits(3.0f));
    // The box is passed as the address of the object's half width.
    EXPECT_EQ(inside.last_call().arg(1), GameObject::view_half_w.at(kObj));
    EXPECT_EQ(seen_x, 123u);
    inside.returns(0);
    // Outside the area, but the player rides on it, so the object stays.
    rides->returns(1);
    caller.call(object_outside_area_remove, kObj);
    EXPECT_EQ(release.call_count(), 0u);
    rides->returns(0);
    // Both conditions for removal now hold. The seen_on_screen flag was not set in this test, so
    // this form does not depend on it.
    caller.call(object_outside_area_remove, kObj);
    EXPECT_EQ(release.call_count(), 1u);
}

class StageTriggerTest : public ObjectTest {
protected:
    void SetUp() override {
        constexpr uint32_t kStage = 0x80350000, kStageTable = 0x80350100;
        // The hook is reached in steps: globals to registry, registry to its slot table, and the
        // table's kStageHookSlot word to the routine.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kStage);
        put(kStage, game::ObjList::slots, kStageTable);
        mem().write<uint32_t>(kStageTable + 4 * game::ServiceRegistry::kStageHookSlot, 0x80400100);
        // Records each code offered and answers with accept, read at the time of the call, so a
        // test can change the answer between calls.
        hook = &fake(0x80400100, "stage hook").does([this](uint8_t* rdram, zadove_context* ctx) {
            codes.push_back(game::StageTriggerBlock::code.get(rdram, static_cast<uint32_t>(ctx->r4)));
            ctx->r2 = accept;
        });
        start = &replace<sound_request_table_start_free>("sound start").does([](uint8_t*, zadove_context* ctx) {
            // Sound 71 gets handle 3 and other sounds get 4, so later stop and update calls show
            // which sound they mean.
            ctx->r2 = ctx->r4 == 71 ? 3 : 4;
        });
        stop = &replace<sound_request_table_stop>("sound stop");
        update = &replace<sound_request_table_update>("sound update");
        // 10 stands for no sound playing: it is the value left after a stop, and stopping again
        // then does nothing.
        put(game::StageTriggers::sound_a, 10);
        put(game::StageTriggers::sound_b, 10);
    }
    FakeFunction *hook, *start, *stop, *update;
    std::vector<int32_t> codes;
    gpr accept = 1;
};

TEST_F(StageTriggerTest, HookGetsTheCameraAndTheCode) {
    put(kCamera, CameraRecord::centre[0], 1.5f);
    put(kCamera, CameraRecord::centre[1], -2.5f);
    put(kCamera, CameraRecord::centre[2], -7.9f);
    std::vector<uint32_t> block;
    hook->does([&](uint8_t* rdram, zadove_context* ctx) {
        // The hook's argument is the address of four words: camera x and y as floats, z as an
        // integer, then the code.
        for (uint32_t i = 0; i < 4; i++) block.push_back(rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r4) + 4 * i));
        ctx->r2 = 42;
    });
    EXPECT_EQ(caller.call(stage_trigger_hook_call, -121), 42u);
    EXPECT_EQ(block,
              (std::vector<uint32_t>{bits(1.5f), bits(-2.5f), static_cast<uint32_t>(-7), static_cast<uint32_t>(-121)}));
}

TEST_F(StageTriggerTest, TriggerCondition) {
    struct Case {
        uint32_t block;
        uint8_t mode, pause, bit_index;
        uint32_t done_bits, result;
    };
    // The first case is allowed, and the next four each change one value that alone refuses. The
    // bit index counts modulo 32: 35 is bit 3, so done bits 8 refuse it and done bits 4 do not.
    for (Case c : {Case{0, 0, 0, 3, 0, 1}, Case{1, 0, 0, 3, 0, 0}, Case{0, 5, 0, 3, 0, 0}, Case{0, 0, 1, 3, 0, 0},
                   Case{0, 0, 0, 3, 8, 0}, Case{0, 0, 0, 35, 8, 0}, Case{0, 0, 0, 35, 4, 1}}) {
        put(GameGlobals::kAddress, GameGlobals::record_mode, c.block);
        put(GameGlobals::kAddress, GameGlobals::game_mode, c.mode);
        put(GameGlobals::kAddress, GameGlobals::stage_slot, c.pause);
        put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, c.bit_index);
        put(GameGlobals::save_area.at(GameGlobals::kAddress), game::SaveArea::progress_flags, c.done_bits);
        EXPECT_EQ(caller.call(stage_trigger_allowed), c.result);
    }
}

TEST_F(StageTriggerTest, RefusedOneShotIsOfferedAgainAndAcceptedOnceOnly) {
    struct Trigger {
        uint32_t fn, flag;
        int32_t code;
        bool by_mode;
    };
    using game::StageTriggers;
    // Three of the triggers keep their flags as consecutive bytes in the globals rather than in
    // the StageTriggers block.
    const uint32_t mode_flags = GameGlobals::one_shot_flags.at(GameGlobals::kAddress);
    for (Trigger t :
         {Trigger{0x800495D4, StageTriggers::flags.at(0), -121, false},
          Trigger{0x80049624, StageTriggers::flags.at(1), -137, false},
          Trigger{0x80049674, StageTriggers::flags.at(2), -155, false},
          Trigger{0x800496D4, StageTriggers::flags.at(3), -159, false}, Trigger{0x80049724, mode_flags, -115, true},
          Trigger{0x8004977C, mode_flags + 1, -120, true}, Trigger{0x800497D4, mode_flags + 2, -172, true}}) {
        codes.clear();
        // The two groups need opposite modes: those marked by_mode fire in mode 5, the others in
        // mode 0. Each is first tried in the mode where it must stay silent.
        put(GameGlobals::kAddress, GameGlobals::game_mode, t.by_mode ? 0 : 5);  // condition off
        caller.call_addr(t.fn);
        EXPECT_TRUE(codes.empty()) << std::hex << t.fn;
        put(GameGlobals::kAddress, GameGlobals::game_mode, t.by_mode ? 5 : 0);
        // A refusal leaves the flag at 0, so the trigger is offered on both calls.
        accept = 0;
        caller.call_addr(t.fn);
        caller.call_addr(t.fn);
        EXPECT_EQ(mem().read<uint8_t>(t.flag), 0);
        accept = 1;
        caller.call_addr(t.fn);
        caller.call_addr(t.fn);
        // Three offers in all: two refused and one accepted. The fourth call finds the flag set
        // and does not reach the hook.
        EXPECT_EQ(codes, (std::vector<int32_t>{t.code, t.code, t.code})) << std::hex << t.fn;
        EXPECT_EQ(mem().read<uint8_t>(t.flag), 1);
    }
    // The progress limit of the third one.
    put(GameGlobals::kAddress, GameGlobals::game_mode, 0);
    // The flag is still 1 from the loop. It is cleared so that the counter of 29, and not the
    // flag, is what holds the trigger back.
    put(game::StageTriggers::flags[2], 0);
    put(GameGlobals::kAddress, GameGlobals::stage_counter, 29);
    codes.clear();
    caller.call(stage_one_shot_trigger_155);
    EXPECT_TRUE(codes.empty());
}

TEST_F(StageTriggerTest, AreaTriggersOncePerStayWithTheirSounds) {
    accept = 0;  // the area triggers do not care
    // Enter, stay, leave, enter: the hook is called on the first and last, even though it answers
    // 0.
    for (int32_t code : {29, 29, 3, 29}) caller.call(stage_area_trigger_a, code);
    EXPECT_EQ(codes, (std::vector<int32_t>{-154, -154}));
    // Sound 71 started on entering, stopped on leaving, started again.
    EXPECT_EQ(start->call_count(), 2u);
    EXPECT_EQ(start->calls()[0].arg(0), 71u);
    EXPECT_EQ(update->calls()[0].arg(0), 71u);
    // The update gets the handle 3 returned by the start, so the sound has to be started first.
    EXPECT_EQ(update->calls()[0].arg(1), 3u);
    EXPECT_EQ(update->calls()[0].arg(2), 0u);
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(stop->last_call().arg(0), 71u);
    EXPECT_EQ(stop->last_call().arg(1), 3u);
    // The last code was inside the area, so the sound still plays and its handle is kept.
    EXPECT_EQ(get(game::StageTriggers::sound_a), 3);

    codes.clear();
    for (int32_t code : {25, 26, 28, 29, 25}) caller.call(stage_area_trigger_b, code);
    // 25 enters, 26 and 28 belong to the same stay, 29 leaves and 25 enters again, so the code
    // goes out twice.
    EXPECT_EQ(codes, (std::vector<int32_t>{-125, -125}));
    // Calls 0 and 1 were the two starts of sound 71, so the first start of sound 91 is at index 2.
    EXPECT_EQ(start->calls()[2].arg(0), 91u);
    EXPECT_EQ(start->call_count(), 4u);  // 25 starts, 26 and 28 keep it, 29 stops, 25 starts
    EXPECT_EQ(stop->last_call().arg(0), 91u);

    caller.call(stage_area_sounds_stop);
    EXPECT_EQ(get(game::StageTriggers::sound_a), 10);
    EXPECT_EQ(get(game::StageTriggers::sound_b), 10);
    size_t stops = stop->call_count();
    caller.call(stage_area_sounds_stop);  // nothing left to stop
    EXPECT_EQ(stop->call_count(), stops);
    codes.clear();
    // Both areas were last seen occupied, so without this step outside them neither trigger would
    // fire below.
    caller.call(stage_area_triggers_update, 1);  // leaving clears both flags
    caller.call(stage_area_triggers_update, 29);
    caller.call(stage_area_triggers_update, 25);
    EXPECT_EQ(codes, (std::vector<int32_t>{-154, -125}));
}

}  // namespace
}  // namespace object_utilities_test
