// The slot counter, its hits and music mode, the pick-up tally and the
// event queue.
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"
#include "shared_state_fixture.h"

namespace shared_state_test {
namespace {

using game::PickupEvent;
using game::PickupTables;
using game::SoundArgs;

// Each test drives the routines on one player and one item laid out in simulated memory, with the
// lookup tables filled by simple formulas so that results can be worked out by hand. Sound effects
// are collected in order together with the parameter word each was given, which lets a test check
// both what was requested and what the shared word held at that moment.
class TallyTest : public SharedStateTest {
protected:
    static constexpr uint32_t kItem = 0x80208000, kItemProbes = 0x80208400, kItemHeader = 0x80208500;

    TallyTest() {
        object(kItem, kItem + 0x280, kItemProbes, kItemHeader);
        put(G, GameGlobals::current_slot, 2);
        // The categories met in these tests run from 0 to 5, so 7 matches none of them.
        put(G, GameGlobals::drop_kind, 7);  // no category is favoured
        // Slot 2 reads the pick-up value from bits 4-6 of the item's word.
        put(PickupTables::masks[2], 0x70u);
        // With mask 0x70 and shift 4 an item word of 0x20 reads as value 2.
        put(PickupTables::shifts[2], 4u);
        // Gain and points differ for each value, so a mix-up of the two tables shows: value 2
        // gives a gain of 3 and 20 points.
        for (uint32_t v = 0; v < 8; v++) {
            put(PickupTables::gains[v], static_cast<int32_t>(v + 1));
            put(PickupTables::points[v], static_cast<int32_t>(10 * v));
        }
        put(kWork, ObjWork::touched_item, kItem);
        // No item has category 9, so the first pick-up of a test starts a new streak rather than
        // continuing one.
        put(G, GameGlobals::last_pickup_category, 9);
        put(G, GameGlobals::stage_counter, 31);  // multiplier 1 unless a test says
        // The effects record the parameter word they were given.
        effect().does([this](uint8_t*, zadove_context* ctx) {
            // The parameter word is read while the request runs, because a routine may rewrite it
            // between two requests. A hit that takes the counter from 3 to 0 gives 133 the old 3
            // and then 607 a 2.
            effects.push_back({game::arg_u32(rdram(), ctx, 0), get(SoundArgs::kAddress, SoundArgs::param)});
        });
    }
    FakeFunction& effect() { return sound<sound_request_effect>(); }
    int32_t counter() { return get(G, GameGlobals::slot_counters[2]); }
    void set_counter(int32_t c) { put(G, GameGlobals::slot_counters[2], c); }
    void item(uint16_t kind, uint32_t value) {
        // The value must stay within 0 to 7, as the shift by 4 puts it under the mask 0x70 of slot
        // 2 and higher bits would be masked away.
        put(kItem, GameObject::kind_code, kind);
        put(kItemHeader, ProbeHeader::item_bits, value << 4);
    }
    // Reads the latest music request, so it is meaningful only after a routine that makes one.
    uint32_t music() { return sound<sound_request_music_state>().last_call().arg(0); }
    // (effect, SoundArgs +0x14 when it was requested)
    std::vector<std::pair<uint32_t, int32_t>> effects;
};

using Effects = std::vector<std::pair<uint32_t, int32_t>>;

TEST_F(TallyTest, MusicModeFollowsTheCounterComparedUnsigned) {
    // Counter 0 gives mode 2, 1 to 7 give 0, 8 gives 1, and anything above gives 3. As an unsigned
    // number -1 is the largest value of all, so it shares mode 3 with 9.
    const std::pair<int32_t, uint32_t> cases[] = {{0, 2}, {1, 0}, {7, 0}, {8, 1}, {9, 3}, {-1, 3}};
    for (const auto& [c, mode] : cases) {
        set_counter(c);
        caller.call(gauge_music_mode);
        EXPECT_EQ(music(), mode) << c;
    }
    // Raising sets a floor and never lowers: 8 stays 8 when asked for 6, while 2 becomes 6. The
    // music follows the new counter in the same call.
    set_counter(8);
    caller.call(gauge_raise_to, 6);
    EXPECT_EQ(counter(), 8);
    set_counter(2);
    caller.call(gauge_raise_to, 6);
    EXPECT_EQ(counter(), 6);
    EXPECT_EQ(music(), 0u);
    caller.call(gauge_raise_to, 9);
    EXPECT_EQ(music(), 3u);
    set_counter(-1);
    caller.call(gauge_raise_to, 6);
    EXPECT_EQ(counter(), -1) << "compared unsigned, -1 is not below 6";
}

TEST_F(TallyTest, AHitCostsThreeAndTheLastOnesEmptyTheGauge) {
    FakeFunction& trigger = replace<stage_one_shot_trigger_120>("stage trigger");
    // A counter of 3 or less ends at 0 and takes the longer effect list, where the second and
    // third parameters are the old counter less 1. From 9 with the boost running the result is 5,
    // the same as a hit from 8, and the boost timer is cleared.
    const struct {
        int32_t before, boost, after;
        Effects effects;
        uint32_t music;
    } cases[] = {
        {8, 0, 5, {{607, 3}}, 0},
        {4, 0, 1, {{607, 3}}, 0},
        {3, 0, 0, {{133, 3}, {607, 2}, {611, 2}}, 2},
        {1, 0, 0, {{133, 3}, {607, 0}, {611, 0}}, 2},
        {9, 1200, 5, {{607, 3}}, 0},
    };
    for (const auto& c : cases) {
        effects.clear();
        // The parameter word is set again for each row, since the emptying rows overwrite it.
        put(SoundArgs::kAddress, SoundArgs::param, 3);
        set_counter(c.before);
        put(G, GameGlobals::boost_timer, c.boost);
        EXPECT_EQ(call_s32(gauge_hit_try, kPlayer), 1);
        EXPECT_EQ(counter(), c.after) << c.before;
        EXPECT_EQ(get(G, GameGlobals::boost_timer), 0);
        EXPECT_EQ(effects, c.effects) << c.before;
        EXPECT_EQ(music(), c.music) << c.before;
    }
    // Only the two rows that end at 0, those starting from 3 and from 1, reach the stage trigger.
    EXPECT_EQ(trigger.call_count(), 2u);
    effects.clear();
    // With nothing left to lose the hit is refused: the result is 0 and no effect is requested.
    set_counter(0);
    EXPECT_EQ(call_s32(gauge_hit_try, kPlayer), 0);
    EXPECT_TRUE(effects.empty());
}

TEST_F(TallyTest, PickUpsFillTheGaugeByTheirValue) {
    replace<stage_one_shot_trigger_155>();
    replace<stage_one_shot_trigger_115>();
    // The bonus drop requests an effect of its own, which would enter the compared list if the run
    // of equal items reached six.
    put(G, GameGlobals::streak_bonus_off, 1);
    // The parameter of effect 608 is what was really added: from 7 a gain of 2 is cut to 1 by the
    // cap of 8. Value 7 on a full counter goes past the cap to 9 and starts the boost timer at
    // 1200.
    const struct {
        int32_t before, boost;
        uint32_t value;
        int32_t after, boost_after;
        Effects effects;
        uint32_t music;
    } cases[] = {
        {6, 0, 2, 8, 0, {{578, 1}, {608, 2}}, 1},  // gain 3, capped at 8
        {6, 0, 1, 8, 0, {{578, 1}, {608, 2}}, 1},  // exactly 8 is capped too
        {7, 0, 1, 8, 0, {{578, 1}, {608, 1}}, 1},
        {3, 0, 2, 6, 0, {{608, 3}}, 0},
        {8, 0, 3, 8, 0, {}, 1},
        {0, 50, 0, 0, 0, {}, 2},
        {4, 0, 0, 5, 0, {{607, 1}}, 0},
        {8, 0, 7, 9, 1200, {{120, 1}, {610, 1}}, 3},
    };
    for (const auto& c : cases) {
        effects.clear();
        put(SoundArgs::kAddress, SoundArgs::param, 1);
        set_counter(c.before);
        put(G, GameGlobals::boost_timer, c.boost);
        item(0x4031, c.value);
        caller.call(pickup_collect, kPlayer, kWork);
        EXPECT_EQ(counter(), c.after) << c.before << " " << c.value;
        EXPECT_EQ(get(G, GameGlobals::boost_timer), c.boost_after);
        EXPECT_EQ(effects, c.effects) << c.before << " " << c.value;
        EXPECT_EQ(music(), c.music);
        // The gain is recorded as the table gives it, also in the rows where the cap cuts it or
        // the counter does not move.
        EXPECT_EQ(get(kWork, ObjWork::last_gain), static_cast<int32_t>(c.value + 1));
        EXPECT_EQ(get(kWork, ObjWork::pickup_timer), 180);
    }
    // The favoured category's items have value 6 whatever their bits say.
    put(G, GameGlobals::drop_kind, 1);
    set_counter(0);
    // The bits say 0, which would give a gain of 1; the favoured value 6 gives 7 instead.
    item(0x4031, 0);
    caller.call(pickup_collect, kPlayer, kWork);
    EXPECT_EQ(counter(), 7);
}

TEST_F(TallyTest, ItemsFallIntoCategoriesByKind) {
    // The kinds do not form plain ranges: 0x45BD belongs to category 5 although 0x45BC and 0x45BF
    // on either side of it belong to 4.
    const std::pair<uint16_t, uint32_t> cases[] = {{0x4030, 0}, {0x4031, 1}, {0x4032, 2}, {0x4033, 3}, {0x4034, 4},
                                                   {0x45BC, 4}, {0x45BF, 4}, {0x45F3, 4}, {0x4035, 5}, {0x45BD, 5}};
    for (const auto& [kind, category] : cases) {
        put(kItem, GameObject::kind_code, kind);
        EXPECT_EQ(call_u32(pickup_category, kItem), category) << std::hex << kind;
    }
}

TEST_F(TallyTest, StreaksOfSixGiveABonusAndMultiplyThePoints) {
    FakeFunction& bonus = replace<streak_bonus_drop>("bonus");
    FakeFunction& favoured = replace<stage_one_shot_trigger_155>("favoured");
    FakeFunction& counted = replace<stage_one_shot_trigger_115>("counted");
    put(G, GameGlobals::stage_counter, 0);
    for (int i = 0; i < 12; i++) {
        // The item is described afresh in each round, because the extra pick-up in the middle
        // changes its kind.
        item(0x4032, 1);
        caller.call(pickup_tally, kPlayer, kItem, 1);
        if (i == 2) {
            item(0x4999, 1);  // category 5 in the middle does not break the streak
            caller.call(pickup_tally, kPlayer, kItem, 1);
        }
    }
    EXPECT_EQ(bonus.call_count(), 2u);
    EXPECT_EQ(get(G, GameGlobals::pickup_streak), 12);
    // 10 points x streak 1..12.
    EXPECT_EQ(get(G, GameGlobals::tallies[0]), 10 * 78);
    // The streak stood at 3 when this item came, so 10 rather than 30 shows that category 5 points
    // are not multiplied.
    EXPECT_EQ(get(G, GameGlobals::tallies[1]), 10);
    item(0x4033, 1);
    caller.call(pickup_tally, kPlayer, kItem, 1);
    EXPECT_EQ(get(G, GameGlobals::pickup_streak), 1);

    // The item still has category 3, so this pick-up continues the streak, which is held at 99.
    put(G, GameGlobals::last_pickup_category, 3);
    put(G, GameGlobals::pickup_streak, 99);
    caller.call(pickup_tally, kPlayer, kItem, 1);
    EXPECT_EQ(get(G, GameGlobals::pickup_streak), 99);
    EXPECT_EQ(bonus.call_count(), 2u);

    // Every pick-up of categories 0-4 reaches the stage's trigger; one of
    // the favoured category also reaches its own, and is not counted as
    // category 4.
    EXPECT_EQ(favoured.call_count(), 0u);
    const size_t counted_before = counted.call_count();
    put(G, GameGlobals::drop_kind, 3);
    item(0x4033, 1);
    caller.call(pickup_tally, kPlayer, kItem, 1);
    EXPECT_EQ(favoured.call_count(), 1u);
    EXPECT_EQ(counted.call_count(), counted_before + 1);
    put(G, GameGlobals::drop_kind, 4);
    item(0x4034, 1);
    // The tally is read before the favoured pick-up, so that the same base serves both checks:
    // unchanged while category 4 is favoured, one more when it is not.
    const int32_t fours = get(G, GameGlobals::tallies[GameGlobals::kTallyCategory4Pickups]);
    caller.call(pickup_tally, kPlayer, kItem, 1);
    EXPECT_EQ(get(G, GameGlobals::tallies[GameGlobals::kTallyCategory4Pickups]), fours);
    put(G, GameGlobals::drop_kind, 7);
    caller.call(pickup_tally, kPlayer, kItem, 1);
    EXPECT_EQ(get(G, GameGlobals::tallies[GameGlobals::kTallyCategory4Pickups]), fours + 1);
    item(0x4033, 1);

    // Points never fall below 0, neither do those of category 5.
    put(PickupTables::points[2], -5000);
    caller.call(pickup_tally, kPlayer, kItem, 2);
    EXPECT_EQ(get(G, GameGlobals::tallies[0]), 0);
    item(0x4999, 2);
    caller.call(pickup_tally, kPlayer, kItem, 2);
    EXPECT_EQ(get(G, GameGlobals::tallies[1]), 0);

    // The streak multiplies up to a stage count of 30, and never on stage 78.
    const struct {
        int32_t stage_counter;
        uint8_t stage;
        int32_t points;
    } multipliers[] = {{30, 0, 50}, {31, 0, 10}, {30, 78, 10}};
    item(0x4033, 1);
    for (const auto& m : multipliers) {
        // Each row starts from a streak of 4, which the pick-up raises to 5: 10 points become 50
        // where the multiplier applies and stay 10 where it does not.
        put(G, GameGlobals::last_pickup_category, 3);
        put(G, GameGlobals::pickup_streak, 4);
        put(G, GameGlobals::tallies[0], 0);
        put(G, GameGlobals::stage_counter, m.stage_counter);
        put(GameGlobals::stage_descs.at(G), game::StageDescSet::codes[0], m.stage);
        caller.call(pickup_tally, kPlayer, kItem, 1);
        EXPECT_EQ(get(G, GameGlobals::tallies[0]), m.points) << m.stage_counter << " " << int(m.stage);
    }
}

TEST_F(TallyTest, QueueLogsEveryValueButOneAndDropsTheOldestWhenFull) {
    replace<stage_one_shot_trigger_155>();
    replace<stage_one_shot_trigger_115>();
    item(0x4999, 1);
    caller.call(pickup_tally, kPlayer, kItem, 1);
    EXPECT_EQ(get(kWork, ObjWork::event_pending), 0) << "value 1 is never logged";
    caller.call(pickup_tally, kPlayer, kItem, 4);
    EXPECT_EQ(get(kWork, ObjWork::event_pending), 1);
    EXPECT_EQ(get(ObjWork::events.at(kWork, 0), PickupEvent::code), 4u);
    EXPECT_EQ(get(ObjWork::events.at(kWork, 0), PickupEvent::word), 1) << "category 5 logs 1";

    // The queue is a ring of 30 entries, set here to one short of full with the write place on the
    // last one. Read place plus pending count, wrapped at 30, gives the write place.
    put(kWork, ObjWork::event_write, 29);
    put(kWork, ObjWork::event_pending, 29);
    put(kWork, ObjWork::event_read, 0);
    // Of the code 0x105 only the low byte is kept, hence 5 in the entry.
    caller.call(event_queue_log, kPlayer, 0x105, 77);
    EXPECT_EQ(get(kWork, ObjWork::event_pending), 30);
    EXPECT_EQ(get(kWork, ObjWork::event_write), 0);
    EXPECT_EQ(get(ObjWork::events.at(kWork, 29), PickupEvent::code), 5u);
    // Writing into a full ring overwrites entry 0, the oldest, so the read place must move on to 1
    // while the count stays at 30.
    caller.call(event_queue_log, kPlayer, 6, 78);
    EXPECT_EQ(get(kWork, ObjWork::event_pending), 30);
    EXPECT_EQ(get(kWork, ObjWork::event_read), 1);
    EXPECT_EQ(get(ObjWork::events.at(kWork, 0), PickupEvent::word), 78);
}

TEST_F(TallyTest, BonusSpawnsAboveTheViewAndSkipsWhatTheStageLacks) {
    const uint32_t kRecord = 0x80209000;
    put(G, GameGlobals::bonus_spawn, kRecord);
    put(kRecord, game::BonusSpawnRecord::routine, 0x80401300u);
    FakeFunction& drop = fake(0x80401300, "drop");
    put(kCamera, CameraRecord::centre[0], 100.0f);
    put(kCamera, CameraRecord::top_left[1], 50.0f);
    put(PickupTables::bonus_depth, 7.0f);
    put(kStage, game::StageDesc::flags, 0x80000000u);
    put(game::SharedStateTables::spawn_args[2], 0x1234u);
    std::vector<float> position;
    drop.does([&](uint8_t* rdram, zadove_context* ctx) {
        // The routine gets a pointer, so the three floats are copied out during the call. The
        // height is 34, which is the view's top at 50 less 16.
        for (uint32_t i = 0; i < 3; i++) position.push_back(rd<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4 * i));
    });
    FakeFunction& spawn = service(5, 0x80401400);
    caller.call(streak_bonus_drop);
    EXPECT_EQ(get(kRecord, game::BonusSpawnRecord::kind), 0x4035u);
    EXPECT_EQ(get(kRecord, game::BonusSpawnRecord::offset_y), -4.0f);
    EXPECT_EQ(position, (std::vector<float>{100.0f, 34.0f, 7.0f}));
    EXPECT_EQ(spawn.last_call().arg(0), 0x400Fu);
    EXPECT_EQ(spawn.last_call().arg(1), CameraRecord::start.at(kCamera));
    EXPECT_EQ(spawn.last_call().arg(2), 0x1234u);
    EXPECT_EQ(effects, (Effects{{593, get(SoundArgs::kAddress, SoundArgs::param)}}));
    EXPECT_EQ(get(SoundArgs::kAddress, SoundArgs::level), 5);

    // A record without its routine is still filled in; nothing is dropped.
    put(kRecord, game::BonusSpawnRecord::routine, 0u);
    // The kind is cleared first, so that finding 0x4035 again proves the record was written by
    // this second call.
    put(kRecord, game::BonusSpawnRecord::kind, static_cast<uint16_t>(0));
    caller.call(streak_bonus_drop);
    EXPECT_EQ(get(kRecord, game::BonusSpawnRecord::kind), 0x4035u);
    EXPECT_EQ(drop.call_count(), 1u);
    EXPECT_EQ(spawn.call_count(), 2u);

    put(G, GameGlobals::bonus_spawn, 0u);
    // Clearing the entry of slot 5 takes away the spawn service, and with no record either, both
    // counts must stay as they were.
    mem().write<uint32_t>(kSlots + 4 * 5, 0);
    caller.call(streak_bonus_drop);
    EXPECT_EQ(drop.call_count(), 1u);
    EXPECT_EQ(spawn.call_count(), 2u);
    EXPECT_EQ(effects.size(), 3u) << "the sound still plays";
}

}  // namespace
}  // namespace shared_state_test
