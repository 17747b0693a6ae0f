// The bubble spawner and its bubble at their link address and elsewhere:
// the spawner's reach, wait and refusals, the bubble's set-up, its touch
// and burst services (empty slots skipped), the looping sound's columns, the
// fade-in, the ceiling met and the drawn sprite.
#include <bit>
#include <vector>

#include "game/records/ceiling_bubble.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BubbleWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::CeilingBubbleOverlay;

// The tests add the overlay's offsets to base, because kLink is just one of the two addresses it
// is loaded at.
constexpr uint32_t kRom = 0xDA4FA0, kLink = 0x8067F1F0;
constexpr uint32_t kObject = 0x80300000, kBubble = 0x80300400, kPlayer = 0x80301000, kOther = 0x80301400;
constexpr uint32_t kWork = 0x80302000, kGfx = 0x80310000, kProbeSet = 0x80320000, kHeader = 0x80320100;
constexpr uint32_t kEntries = 0x80320200, kList = 0x80330000;
// kEffect and kTouch are addresses for fake routines. Tests write them into the slots of the
// registry, where the overlay looks up the services it calls.
constexpr uint32_t kRegistry = 0x80350000, kSlots = 0x80350100, kEffect = 0x807E0000, kTouch = 0x807E0100;
constexpr uint32_t kContext = 0x80363000, kListStart = 0x80364000;

// SetUp builds the spawner, the bubble, the player and their records by hand and replaces the
// calls that several tests share: finding the player, sounds, destroying and releasing. Each test
// adds the stubs it needs and calls one overlay routine directly, so the sub-state, the contacts
// and the work fields are its own inputs.
class CeilingBubbleTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The spawner and the bubble share one work, graphics and probe record. That holds as long
        // as a test drives one of them at a time, and it lets the checks read kWork for either.
        for (const uint32_t o : {kObject, kBubble})
            make<GameObject>(o)
                .set(GameObject::gfx, kGfx)
                .set(GameObject::probe_set, kProbeSet)
                .set(GameObject::work, kWork);
        make<GameObject>(kPlayer);
        make<GameObject>(kOther);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        // The roll reads the entries at index 2 and 3 for walls, so four must exist.
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries).set(ProbeHeader::count, 4u);
        for (uint32_t i = 0; i < 4; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // A slot of 0 means that no service is there. The tests for empty slots rely on this
        // start.
        for (uint32_t i = 0; i < 40; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        put(kList, ObjList::count, int16_t{10});
        // The addresses tell the sub-state: the fade-in, 0, is 0x80001000 and the spawner's 5 is
        // 0x80001050.
        for (uint32_t i = 0; i < 6; i++)
            wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow + 4 * i, 0x80001000u + 0x10 * i);
        player = &replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        // Destroying and releasing are only recorded, so the object's fields can still be read
        // after the call.
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_release>("release");
    }
    uint32_t slot(uint32_t n) const { return kSlots + 4 * n; }

    uint32_t base = 0;
    FakeFunction *player = nullptr, *sound = nullptr, *destroy = nullptr, *release = nullptr;
};

// In reach (300.0 yes, 300.1 no) with the countdown out it spawns and waits
// 300 frames; far away it looks again every frame. A full list, no instance
// number, a failed creation or a bubble that lost its work at set-up list
// nothing.
TEST_P(CeilingBubbleTest, TheSpawnerMakesABubbleInReachWhenItCan) {
    // Number, creation, set-up and listing are separate stubs, so the spawner can be made to fail
    // at each stage in turn.
    auto& instance = replace<kind_free_instance_number>("instance");
    auto& create = replace<object_create>("create");
    auto& init = replace<bubble_init>("bubble init");
    auto& listed = replace<object_pending_add>("pending");
    // makes says that a creation was requested, and lists that the new bubble was added to the
    // pending objects. They differ when the creation or the set-up fails.
    struct Case {
        float player_x;
        int32_t countdown;
        int16_t live;
        uint32_t instance, created, set_up;
        bool with_player;
        int32_t countdown_after;
        bool makes, lists;
    };
    // The countdown drops before it is tested: 2 becomes 1 and nothing happens, 1 runs out and
    // spawns in the same frame. It is set back to 300 before the attempt, so a full list of 150,
    // the number 1023 or a failed creation also costs the whole wait. Without a player, or out of
    // reach, it stays at 0.
    const Case cases[] = {
        {400.0f, 0, 10, 7, kBubble, 1, true, 300, true, true},
        {400.1f, 0, 10, 7, kBubble, 1, true, 0, false, false},
        {-200.0f, 0, 10, 7, kBubble, 1, true, 300, true, true},
        {100.0f, 2, 10, 7, kBubble, 1, true, 1, false, false},
        {100.0f, 1, 10, 7, kBubble, 1, true, 300, true, true},
        {100.0f, 0, 150, 7, kBubble, 1, true, 300, false, false},
        {100.0f, 0, 10, 1023, kBubble, 1, true, 300, false, false},
        {100.0f, 0, 10, 7, 0, 1, true, 300, true, false},
        {100.0f, 0, 10, 7, kBubble, 0, true, 300, true, false},
        {100.0f, 0, 10, 7, kBubble, 1, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player_x);
        SCOPED_TRACE(c.countdown);
        player->returns(c.with_player ? kPlayer : 0u);
        put(kObject, GameObject::world_pos[0], 100.0f);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        record<GameObject>(kObject).set(GameObject::local_pos, {1.0f, 2.0f, 3.0f});
        put(kWork, BubbleWork::countdown, c.countdown);
        put(kList, ObjList::count, c.live);
        instance.returns(c.instance);
        create.returns(c.created);
        init.returns(c.set_up);
        // The stubs count over the whole table, so each case compares with the count before its
        // call.
        const size_t made = create.call_count(), lists = listed.call_count();
        caller.call(bubble_state_spawn, kObject);
        EXPECT_EQ(get(kWork, BubbleWork::countdown), c.countdown_after);
        EXPECT_EQ(create.call_count() - made, c.makes ? 1u : 0u);
        EXPECT_EQ(listed.call_count() - lists, c.lists ? 1u : 0u);
        if (c.makes) {
            // The id holds kind 0x4718 in its upper half and the instance number 7 in its lower
            // half. The last argument checked is the spawner's z of 3.0, passed as the raw bits of
            // a float.
            EXPECT_EQ(create.last_call().arg(0), 0x47180007u);
            EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(3.0f));
        }
        if (c.lists) {
            EXPECT_EQ(listed.last_call().arg(0), kBubble);
        }
    }
}

// The same bubble is set up twice, first with a work record and then without, so the second half
// starts from the fields that the first one wrote.
TEST_P(CeilingBubbleTest, ABubbleIsSetUpToFadeInOrGoesWithoutWork) {
    auto& work = replace<object_work_alloc>("work").returns(kWork);
    auto& start = replace<sound_request_table_start_free>("start").returns(4);
    auto& leave = replace<object_leave_contact_lists>("leave");
    wr<float>(rdram(), base + Data::kStartScale, 0.25f);
    // The words of the block hold their own offsets, so a copy that is shifted or cut short shows:
    // the word at offset 60 must arrive as 0xA000003C.
    for (uint32_t i = 0; i < Data::kWorkBlocksSize; i += 4)
        wr<uint32_t>(rdram(), base + Data::kWorkBlocks + i, 0xA0000000u + i);
    // A leftover colour shows that the set-up clears it, so that the fade-in starts from black.
    put(kWork, BubbleWork::colour[0], uint8_t{9});
    EXPECT_EQ(caller.call(bubble_init, kBubble), 1u);
    const auto o = record<GameObject>(kBubble);
    EXPECT_EQ(o.get(GameObject::hidden), 0u);
    EXPECT_EQ(o.get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(o.get(GameObject::removal_routine), game::address_of<bubble_release>());
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<bubble_draw>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<bubble_contact>());
    // The column that the sound start returned is kept in the object. The later updates of the
    // looping sound need it.
    EXPECT_EQ(o.get(GameObject::sound_column), 4);
    EXPECT_EQ(start.last_call().arg(0), Data::kSoundRow);
    EXPECT_EQ(o.get(GameObject::local_scale[0]), 0.25f);
    EXPECT_EQ(o.get(GameObject::local_scale[1]), 0.25f);
    EXPECT_EQ(get(kWork, BubbleWork::roll_time), Data::kRollTime);
    EXPECT_EQ(get(kWork, BubbleWork::colour[0]), 0u);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + BubbleWork::kBlocks + 60), 0xA000003Cu);
    // A new bubble is taken out of the contact lists. It joins them again when the rise meets the
    // ceiling.
    EXPECT_EQ(leave.call_count(), 1u);
    EXPECT_EQ(o.get(GameObject::state_routine), 0x80001000u) << "mode 1, the fade-in";

    // Without work the set-up returns 0, which tells the spawner not to list the bubble. The
    // object still pointed at kWork from the first half, so the 0 read below was written by this
    // call.
    work.returns(0u);
    EXPECT_EQ(caller.call(bubble_init, kBubble), 0u);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(o.get(GameObject::work), 0u);
}

// A holder's touch after the fade-in bursts the bubble through slot 6; an
// empty slot is skipped with the bubble still released.
TEST_P(CeilingBubbleTest, AHolderTouchBurstsItAfterTheFadeIn) {
    auto& touch = fake(kTouch, "touch burst");
    struct Case {
        uint16_t kind;
        uint8_t sub;
        bool slot;
        bool bursts;
    };
    // The first row touches it during the fade-in and the second with another kind, and both must
    // leave it alone. The last row has no service in the slot: the call is left out, but the
    // release still has to happen.
    for (const Case c : {Case{Data::kBurstingKind, 0, true, false}, Case{0x4003, 2, true, false},
                         Case{Data::kBurstingKind, 2, true, true}, Case{Data::kBurstingKind, 4, false, true}}) {
        SCOPED_TRACE(c.sub);
        mem().write<uint32_t>(slot(Data::kTouchBurstSlot), c.slot ? kTouch : 0u);
        put(kOther, GameObject::kind_code, c.kind);
        put(kBubble, GameObject::sub_state, c.sub);
        const size_t released = release->call_count(), called = touch.call_count();
        caller.call(bubble_contact, kBubble, kOther);
        EXPECT_EQ(release->call_count() - released, c.bursts ? 1u : 0u);
        EXPECT_EQ(touch.call_count() - called, c.bursts && c.slot ? 1u : 0u);
    }
    // The last recorded call belongs to the third row, since the fourth found an empty slot. The
    // service gets the address of the position, not its values.
    const auto& call = touch.last_call();
    EXPECT_EQ(call.arg(0), GameObject::local_pos.at(kBubble));
    EXPECT_EQ(call.arg(1), base + Data::kBurstArgs);
    EXPECT_EQ(call.arg(2), Data::kBurstKind);
    EXPECT_EQ(call.arg(3), kBubble);
}

TEST_P(CeilingBubbleTest, TheBurstEffectGoesToSlotFourWhenItIsThere) {
    std::vector<float> effect;
    // The stub reads the effect record while the call runs, because its memory need not keep the
    // values after the routine returns. The first word is compared as an integer and the nine
    // after it as floats.
    auto& burst = fake(kEffect, "effect").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t e = game::arg_u32(rdram, ctx, 0);
        EXPECT_EQ(rd<uint32_t>(rdram, e), 0u);
        for (uint32_t i = 1; i < 10; i++) effect.push_back(rd<float>(rdram, e + 4 * i));
    });
    wr<float>(rdram(), base + Data::kBurstDepth, 0.5f);
    record<GameObject>(kBubble).set(GameObject::local_pos, {10.0f, 20.0f, 3.0f});
    // The first call runs before the slot is filled, so it covers the skipped case without a
    // table.
    caller.call(bubble_burst_effect, kBubble);
    EXPECT_EQ(burst.call_count(), 0u) << "an empty slot is skipped";
    mem().write<uint32_t>(slot(Data::kEffectSlot), kEffect);
    caller.call(bubble_burst_effect, kBubble);
    ASSERT_EQ(burst.call_count(), 1u);
    // The position is copied with the depth taken off z, 3.0 - 0.5 = 2.5. The two values after it
    // are 2.0 and the rest are 0.
    EXPECT_EQ(effect, (std::vector<float>{10.0f, 20.0f, 2.5f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

// Volume by speed (2.5 loudest); with no column it tries to start again,
// and keeps 10 while all ten columns are busy.
TEST_P(CeilingBubbleTest, TheLoopingSoundFollowsTheSpeedAndRestartsWithoutAColumn) {
    auto& pan = replace<sound_args_pan_param>("pan param").returns(0x800F95C0);
    auto& start = replace<sound_request_table_start_free>("start").returns(10);
    auto& update = replace<sound_request_table_update>("update");
    put(kBubble, GameObject::velocity[0], -1.25f);
    // Columns run from 0 to 9, so 10 means that the bubble has no sound running.
    put(kBubble, GameObject::sound_column, int16_t{10});
    caller.call(bubble_sound_update, kBubble);
    // A speed of -1.25 is half of the loudest 2.5 and gives volume 63. The sign does not matter.
    EXPECT_EQ(pan.last_call().arg(0), 63u);
    EXPECT_EQ(get(kBubble, GameObject::sound_column), 10);
    caller.call(bubble_sound_update, kBubble);
    EXPECT_EQ(start.call_count(), 2u);
    EXPECT_EQ(update.call_count(), 0u);
    // The third call finds column 3 free and starts the sound without an update. The fourth has a
    // column, so it updates and starts nothing, which leaves three starts and one update.
    start.returns(3);
    caller.call(bubble_sound_update, kBubble);
    caller.call(bubble_sound_update, kBubble);
    EXPECT_EQ(start.call_count(), 3u);
    ASSERT_EQ(update.call_count(), 1u);
    EXPECT_EQ(update.last_call().arg(0), Data::kSoundRow);
    EXPECT_EQ(update.last_call().arg(1), 3u);
}

// Colours climb to full (3 and 20 a frame), then the rise begins.
TEST_P(CeilingBubbleTest, TheFadeInEndsAtFullColour) {
    // The grow step is large on purpose: from 0.25 the scale goes to 0.75 and would pass 1.0 on
    // the second frame, so the final 1.0 shows that it is held there.
    wr<float>(rdram(), base + Data::kGrowStep, 0.5f);
    wr<float>(rdram(), base + Data::kRiseStep, 0.125f);
    // The pictures are 20 to 23, so the picture number tells the step of the cycle directly.
    for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), base + Data::kFadePictures + 4 * i, 20 + i);
    put(kBubble, GameObject::local_scale[0], 0.25f);
    put(kBubble, GameObject::sub_state, uint8_t{0});
    int frames = 0;
    // The bound ends the loop if the sub-state does not change, so a failure shows as a wrong
    // frame count and not as a hang.
    while (get(kBubble, GameObject::sub_state) == 0 && frames < 200) {
        caller.call(bubble_state_fade_in, kBubble);
        frames++;
    }
    EXPECT_EQ(frames, 85) << "255 / 3";
    // The colour that climbs by 20 would reach 260 on its 13th frame. It has to be held at 255, as
    // a byte would wrap to 4 and the fade would start over.
    EXPECT_EQ(get(kWork, BubbleWork::second_colour[2]), 255u);
    EXPECT_EQ(get(kBubble, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(kBubble, GameObject::target_velocity[1]), 5.0f);
    EXPECT_EQ(get(kBubble, GameObject::velocity_step[1]), 0.125f);
    EXPECT_EQ(get(kBubble, GameObject::sub_state), Data::kRise);
    EXPECT_EQ(get(kBubble, GameObject::frame_id), 20u) << "a picture every 5 frames: the 17th is step 0 again";
}

// The ceiling is met on the frame its contact bits appear, not while they
// stay; its slope above 180 degrees turns the short way.
TEST_P(CeilingBubbleTest, TheRiseTakesTheCeilingSlope) {
    auto& angle = replace<tile_angle_by_code>("angle");
    auto& join = replace<object_join_contact_lists>("join");
    struct Case {
        uint32_t now, before;
        float slope;
        bool meets;
        float step;
    };
    // In the second row the bits differ from the frame before, but a ceiling bit was already set,
    // so it is no new contact. 0x0F0 holds no ceiling bit, while 0x100 and 0x800 do. The step is a
    // twentieth of the way to the slope: 30 / 20 = 1.5, and 340 counts as -20, which gives -1.
    for (const Case c : {Case{0x100, 0, 30.0f, true, 1.5f}, Case{0x100, 0x200, 30.0f, false, 0.0f},
                         Case{0x0F0, 0, 30.0f, false, 0.0f}, Case{0x800, 0, 340.0f, true, -1.0f}}) {
        SCOPED_TRACE(c.slope);
        angle.returns_f(c.slope);
        put(kProbeSet, ObjProbeSet::contact, c.now);
        put(kProbeSet, ObjProbeSet::prev_contact, c.before);
        put(kBubble, GameObject::sub_state, Data::kRise);
        // The step and the list wish are cleared because the rows share one work record and one
        // header, and a value from the row before would spoil the checks.
        put(kWork, BubbleWork::angle_step, 0.0f);
        put(kHeader, ProbeHeader::want_list1, int16_t{0});
        put(kBubble, GameObject::world_pos[0], 10.0f);
        put(kPlayer, GameObject::world_pos[0], 50.0f);
        const size_t joined = join.call_count();
        caller.call(bubble_state_rise, kBubble);
        EXPECT_EQ(join.call_count() - joined, c.meets ? 1u : 0u);
        EXPECT_EQ(get(kBubble, GameObject::sub_state), c.meets ? Data::kTurn : Data::kRise);
        EXPECT_EQ(get(kWork, BubbleWork::angle_step), c.step);
        if (!c.meets) continue;
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
        // The player at 50 is to the right of the bubble at 10, which is side 1.
        EXPECT_EQ(get(kWork, BubbleWork::side), 1);
        // The bubble is pushed down from the ceiling. The turn then waits until it floats back up.
        EXPECT_EQ(get(kBubble, GameObject::velocity[1]), -2.0f);
        EXPECT_EQ(sound->last_call().arg(0), Data::kCeilingSound);
    }
}

TEST_P(CeilingBubbleTest, TheSpriteIsDrawnInTheWorkColours) {
    auto& palette = replace<palette_load_for_ci>("palette");
    replace<render_state_entry_second_half>("render state");
    // One routine supplies both the picture and the palette, chosen by its second argument. The
    // two addresses differ so that a swap would show in the palette call or in the texture
    // command.
    auto& kind_value = replace<object_kind_value>("kind value").does([](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? 0x80400000u : 0x80401000u;
    });
    put(kWork, BubbleWork::colour[0], uint8_t{0x10});
    put(kWork, BubbleWork::colour[2], uint8_t{0x30});
    put(kWork, BubbleWork::second_colour[1], uint8_t{0x40});
    put(kContext, game::GfxBuffer::cursor, kListStart);
    caller.call(bubble_draw, kContext, kBubble);
    EXPECT_EQ(kind_value.call_count(), 2u);
    EXPECT_EQ(palette.last_call().arg(3), 0x80401000u);
    // The drawing moves the cursor past what it wrote, so the list runs from the start address to
    // the cursor's new value.
    const auto list = display_list(kListStart, get(kContext, game::GfxBuffer::cursor));
    // The search accepts a command at any place in the list. Of the order, the test fixes only the
    // last command.
    const auto has = [&](uint32_t w0, uint32_t w1) {
        for (const auto& c : list)
            if (c.first == w0 && c.second == w1) return true;
        return false;
    };
    EXPECT_TRUE(has(0xFC127E24u, 0xFFFFF3F9u));
    // The colours are packed as four bytes with 0xFF last: 0x10, 0, 0x30 becomes 0x100030FF, and
    // the second colour becomes 0x004000FF.
    EXPECT_TRUE(has(0xFA000000u, 0x10003000u | 0xFF));
    EXPECT_TRUE(has(0xFB000000u, 0x00400000u | 0xFF));
    EXPECT_TRUE(has(0x0400103Fu, base + Data::kVertices));
    bool texture = false;
    // Just the top byte of the first word is compared here, so the lower bits of the command are
    // left open.
    for (const auto& c : list) texture |= (c.first >> 24) == 0xFD && c.second == 0x80400000u;
    EXPECT_TRUE(texture);
    // The assertion stops the test first, because back() on an empty list is undefined.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().first, 0xE7000000u);
}

// The roll-start cycle: a picture of the side's row per step for its
// duration; the side is taken again at step 6, then the roll toward it.
TEST_P(CeilingBubbleTest, TheRollStartCycleEndsRollingTowardThePlayer) {
    wr<float>(rdram(), base + Data::kRollStep, 0.25f);
    // The 14 pictures form two rows of seven, 100 to 106 for side 0 and 107 to 113 for side 1.
    for (uint32_t i = 0; i < 14; i++) wr<uint32_t>(rdram(), base + Data::kRollPictures + 4 * i, 100 + i);
    for (uint32_t i = 0; i < 7; i++) wr<int32_t>(rdram(), base + Data::kRollDurations + 4 * i, 2);
    put(kBubble, GameObject::world_pos[0], 10.0f);
    put(kPlayer, GameObject::world_pos[0], 50.0f);
    // The side starts as 0 although the player stands to the right. The row changes when the side
    // is taken again at step 6, and the picture is then 100 + 7 + 6 = 113.
    put(kWork, BubbleWork::side, 0);
    put(kBubble, GameObject::sub_state, Data::kRollStart);
    std::vector<uint16_t> pictures;
    int frames = 0;
    while (get(kBubble, GameObject::sub_state) == Data::kRollStart && frames < 100) {
        caller.call(bubble_state_roll_start, kBubble);
        const uint16_t p = get(kBubble, GameObject::frame_id);
        // A picture is noted when it changes, so the list holds the sequence and the frame counter
        // holds the timing.
        if (pictures.empty() || pictures.back() != p) pictures.push_back(p);
        frames++;
    }
    EXPECT_EQ(pictures, (std::vector<uint16_t>{100, 101, 102, 103, 104, 105, 113}))
        << "the last from the row of the side taken again";
    // Seven frames set a picture and six waits take two frames each: 7 + 12 = 19.
    EXPECT_EQ(frames, 19) << "six waits of two frames between seven pictures";
    EXPECT_EQ(get(kBubble, GameObject::sub_state), Data::kRoll);
    // The target is positive because the side taken last is the right one.
    EXPECT_EQ(get(kBubble, GameObject::target_velocity[0]), 2.5f);
    EXPECT_EQ(get(kBubble, GameObject::velocity_step[0]), 0.25f);
    EXPECT_EQ(get(kWork, BubbleWork::step), 0);
}

// A wall met this frame turns the roll round, one still touched does not;
// the last frame of the roll time bursts it.
TEST_P(CeilingBubbleTest, TheRollTurnsAtWallsAndBurstsWhenItsTimeIsOver) {
    // With no free column the bubble stays without a running sound, so the roll makes no table
    // update, for which this test has no stub.
    replace<sound_request_table_start_free>("start").returns(10);
    replace<sound_args_pan_param>("pan param");
    auto& burst = fake(kEffect, "effect");
    mem().write<uint32_t>(slot(Data::kEffectSlot), kEffect);
    struct Case {
        uint32_t probe;
        bool now, before;
        int32_t time;
        float speed_after, target_after;
        bool bursts;
    };
    // Probes 2 and 3 both turn the roll, and both the speed and its target change sign. Otherwise
    // the approach would pull the bubble back into the wall. A roll time of 1 runs out in this
    // frame and bursts it, while 50 does not.
    for (const Case c : {Case{2, false, false, 50, 1.0f, 2.5f, false}, Case{2, true, false, 50, -1.0f, -2.5f, false},
                         Case{3, true, false, 50, -1.0f, -2.5f, false}, Case{2, true, true, 50, 1.0f, 2.5f, false},
                         Case{2, false, false, 1, 1.0f, 2.5f, true}}) {
        SCOPED_TRACE(c.probe);
        SCOPED_TRACE(c.time);
        // Both wall entries are written for every row, so that no contact is left over from the
        // row before.
        for (uint32_t i = 2; i < 4; i++) {
            const uint32_t e = kEntries + ProbeEntry::kSize * i;
            put(e, ProbeEntry::valid, uint8_t{i == c.probe && c.now ? uint8_t{1} : uint8_t{0}});
            put(e, ProbeEntry::valid_before, uint8_t{i == c.probe && c.before ? uint8_t{1} : uint8_t{0}});
        }
        put(kWork, BubbleWork::roll_time, c.time);
        put(kBubble, GameObject::velocity[0], 1.0f);
        put(kBubble, GameObject::target_velocity[0], 2.5f);
        // A step of 0 keeps the approach from changing the speed, so the turn is the one thing
        // that can.
        put(kBubble, GameObject::velocity_step[0], 0.0f);
        put(kBubble, GameObject::local_rot[2], 5.0f);
        put(kBubble, GameObject::sound_column, int16_t{10});
        const size_t released = release->call_count(), burst_before = burst.call_count();
        caller.call(bubble_state_roll, kBubble);
        EXPECT_EQ(release->call_count() - released, c.bursts ? 1u : 0u);
        EXPECT_EQ(burst.call_count() - burst_before, c.bursts ? 1u : 0u);
        if (c.bursts) {
            EXPECT_EQ(sound->last_call().arg(0), Data::kBurstSound);
            // After a burst the bubble has been released, so its movement is not compared.
            continue;
        }
        EXPECT_EQ(get(kBubble, GameObject::velocity[0]), c.speed_after);
        EXPECT_EQ(get(kBubble, GameObject::target_velocity[0]), c.target_after);
        // The rows that turn also end at 355. The angle therefore uses the speed from before the
        // turn, since -1.0 would have given 15.
        EXPECT_EQ(get(kBubble, GameObject::local_rot[2]), 355.0f) << "5 - 10 x speed, wrapped";
    }
}

// The turn steps toward the slope (wrapping through 0) and settles on it
// when it floats back against the ceiling, not while it still drops.
TEST_P(CeilingBubbleTest, TheTurnSettlesOnTheSlopeWhenBlockedAgain) {
    struct Case {
        float angle, target, step, speed_y;
        uint32_t now;
        float angle_after;
        bool settles;
    };
    // The first row touches the ceiling while still dropping and must not settle; its angle goes
    // from 0 to -1 and wraps to 359. The third settles, so it jumps to the slope of 30 instead of
    // stepping to 11.5. The last is already on the slope and takes no further step.
    for (const Case c :
         {Case{0.0f, 340.0f, -1.0f, -2.0f, 0x100, 359.0f, false}, Case{10.0f, 30.0f, 1.5f, 1.0f, 0, 11.5f, false},
          Case{10.0f, 30.0f, 1.5f, 1.0f, 0x100, 30.0f, true}, Case{30.0f, 30.0f, 1.5f, -1.0f, 0, 30.0f, false}}) {
        SCOPED_TRACE(c.angle);
        put(kBubble, GameObject::local_rot[2], c.angle);
        put(kWork, BubbleWork::target_angle, c.target);
        put(kWork, BubbleWork::angle_step, c.step);
        put(kBubble, GameObject::velocity[1], c.speed_y);
        // The target equals the speed, so the approach leaves it alone and its sign stays the one
        // given in the row.
        put(kBubble, GameObject::target_velocity[1], c.speed_y);
        put(kProbeSet, ObjProbeSet::contact, c.now);
        // Without an earlier contact, the ceiling bits of the row count as new.
        put(kProbeSet, ObjProbeSet::prev_contact, 0u);
        put(kBubble, GameObject::sub_state, Data::kTurn);
        caller.call(bubble_state_turn, kBubble);
        EXPECT_EQ(get(kBubble, GameObject::local_rot[2]), c.angle_after);
        EXPECT_EQ(get(kBubble, GameObject::sub_state), c.settles ? Data::kRollStart : Data::kTurn);
    }
}

// The failing set-up runs first and the good one second. The destroy count must then stay at 1,
// which shows that the second run destroyed nothing.
TEST_P(CeilingBubbleTest, ASpawnerWithoutWorkIsDestroyed) {
    auto& work = replace<object_work_alloc>("work").returns(0u);
    caller.call(bubble_spawner_init, kObject);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    work.returns(kWork);
    put(kObject, GameObject::work, kWork);  // as the allocation stores it
    put(kObject, GameObject::local_pos[0], 50.0f);
    caller.call(bubble_spawner_init, kObject);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    // The spawner is hidden and has no motion routine, so it stays in its place, 8 to the left of
    // where it was put: 50 - 8 = 42.
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 42.0f);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80001050u) << "mode 1, sub-state 5";
}

// The second address shows that the state table, pictures and steps are found relative to where
// the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CeilingBubbleTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
