// Items taken in hand and used by the player in a scene on the real object
// core: each goes into the player's hand as its child and is gone once
// used, its value fills the gauge with the sounds of each step, the tally
// counts the streak and drops the bonus at the sixth in a row, the event
// queue logs each one, and hits empty the gauge again. The music mode the
// gauge decides is what reaches the music layer.
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::PickupTables;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kCategory2Item = 0x4032;
constexpr uint16_t kCarriedWhenTaken = 0x8;
constexpr uint16_t kHolderKind = 0x4101;
constexpr uint32_t kValue = 2;
constexpr int32_t kGain = 1, kPoints = 10;

class CarriedItemsScene : public zadove::test::SceneTest {
protected:
    CarriedItemsScene() {
        start_scene();
        add_kind_with_init(kCategory2Item, routine("item").addr());
        // What offers the items: a candidate to take hangs from its holder
        // until the carrier takes it over.
        add_kind_with_init(kHolderKind, routine("holder").addr());
        holder = place(kHolderKind, 120.0f, 120.0f);
        // The game data of the tally: slot 0 reads the value from the low
        // nibble of the item's bits.
        put(PickupTables::masks[0], 0xFu);
        put(PickupTables::shifts[0], 0u);
        put(PickupTables::gains[kValue], kGain);
        put(PickupTables::points[kValue], kPoints);
        put(G, GameGlobals::current_slot, 0);
        put(G, GameGlobals::drop_kind, 0);  // another category is favoured
        put(G, GameGlobals::last_pickup_category, 3);
        // The stage's bonus drop: where it is asked to drop the item.
        bonus_record = scene_memory(16);
        bonus = &routine("bonus drop").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t pos = game::arg_u32(rdram, ctx, 0);
            bonus_at.push_back({rd<float>(rdram, pos), rd<float>(rdram, pos + 4)});
        });
        put(bonus_record, game::BonusSpawnRecord::routine, bonus->addr());
        put(G, GameGlobals::bonus_spawn, bonus_record);
        replace<music_mode_step>("music layer").does([this](uint8_t* rdram, zadove_context* ctx) {
            music.push_back(game::arg_s32(rdram, ctx, 0));
        });
        w = get(player, GameObject::work);
    }
    int32_t gauge() const { return get(G, GameGlobals::slot_counters[0]); }
    uint32_t item(float x) {
        const uint32_t o = create(new_id(kCategory2Item), x, 144.0f);
        EXPECT_NE(o, 0u);
        caller.call(object_child_attach, holder, o);
        step();
        const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
        EXPECT_NE(header, 0u);
        put(header, game::ProbeHeader::item_bits, kValue);
        put(header, game::ProbeHeader::flags, kCarriedWhenTaken);
        return o;
    }

    uint32_t w = 0, bonus_record = 0, holder = 0;
    FakeFunction* bonus = nullptr;
    std::vector<std::pair<float, float>> bonus_at;
    std::vector<int32_t> music;
};

TEST_F(CarriedItemsScene, SixItemsOfOneKindFillTheGaugeDropTheBonusAndHitsEmptyIt) {
    put(G, GameGlobals::slot_counters[0], 5);
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    std::vector<int32_t> gauges;
    for (int i = 0; i < 6; i++) {
        const uint32_t o = item(80.0f + 16.0f * static_cast<float>(i));
        put(w, ObjWork::touched_item, o);
        ASSERT_EQ(call_u32(carry_take_try, player, w), 0u) << i;
        EXPECT_EQ(get(o, GameObject::parent), player) << "in the player's hand";
        EXPECT_EQ(children(player), std::vector<uint32_t>{o});
        EXPECT_TRUE(children(holder).empty());
        step();
        caller.call(carry_use_held, player, w);
        step(2);
        EXPECT_FALSE(live(o)) << "used up " << i;
        EXPECT_TRUE(children(player).empty());
        EXPECT_EQ(get(w, ObjWork::pickup_timer), 180);
        gauges.push_back(gauge());
    }
    EXPECT_EQ(gauges, (std::vector<int32_t>{6, 7, 8, 8, 8, 8}));
    // Taken (22), the gain (608, with 578 first where it fills), used (21);
    // a full gauge takes no more and sounds nothing; the sixth of the
    // streak drops the bonus with its sound.
    EXPECT_EQ(one_shots(),
              (std::vector<int32_t>{22, 608, 21, 22, 608, 21, 22, 578, 608, 21, 22, 21, 22, 21, 22, 593, 21}));
    EXPECT_EQ(music, (std::vector<int32_t>{0, 0, 1, 1, 1, 1}));
    // The streak multiplies each item's points: 10 x (1 + ... + 6).
    EXPECT_EQ(get(G, GameGlobals::pickup_streak), 6);
    EXPECT_EQ(get(G, GameGlobals::tallies[GameGlobals::kTallyPoints]), 210);
    // The bonus drops above the view, at its middle.
    const uint32_t cam = camera();
    ASSERT_EQ(bonus_at.size(), 1u);
    EXPECT_EQ(bonus_at[0].first, get(cam, game::CameraRecord::centre[0]));
    EXPECT_EQ(bonus_at[0].second, get(cam, game::CameraRecord::top_left[1]) - 16.0f);
    EXPECT_EQ(get(bonus_record, game::BonusSpawnRecord::kind), PickupTables::kBonusKind);
    // Each pick-up logged with its value and multiplier.
    EXPECT_EQ(get(w, ObjWork::event_pending), 6);
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(get(ObjWork::events.at(w, i), game::PickupEvent::code), kValue) << i;
        EXPECT_EQ(get(ObjWork::events.at(w, i), game::PickupEvent::word), static_cast<int32_t>(i + 1)) << i;
    }
    step(4);  // the last one's release countdown
    EXPECT_EQ(heap_free(), heap_before) << "the used items gave their blocks back";
    EXPECT_EQ(records_in_use(), records_before);

    // Hits: 8 to 5 to 2, and the last one empties the gauge with its three
    // effects; an empty gauge takes no hit.
    const size_t sounded = one_shots().size();
    music.clear();
    std::vector<uint32_t> hit;
    for (int i = 0; i < 4; i++) {
        hit.push_back(call_u32(gauge_hit_try, player));
        gauges.push_back(gauge());
    }
    EXPECT_EQ(hit, (std::vector<uint32_t>{1, 1, 1, 0}));
    EXPECT_EQ(std::vector<int32_t>(gauges.end() - 4, gauges.end()), (std::vector<int32_t>{5, 2, 0, 0}));
    const std::vector<int32_t> all = one_shots();
    EXPECT_EQ(std::vector<int32_t>(all.begin() + static_cast<long>(sounded), all.end()),
              (std::vector<int32_t>{607, 607, 133, 607, 611}));
    EXPECT_EQ(music, (std::vector<int32_t>{0, 0, 2}));
}

}  // namespace
