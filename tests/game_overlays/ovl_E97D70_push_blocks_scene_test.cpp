// The push blocks in a scene on the real object core, probes, push-outs,
// creation, instance numbers, attachment, category lists and table sounds,
// at their link address and elsewhere: a block falls onto the floor with
// its landing dust, slides with its hum and stops; on a tile of the medium
// class it breaks into six flying shards and gives its item; the slot
// carries its two parts and turns a block into an item dropped from above
// the view; the counter pays the blocks it swallowed; a slot whose part
// cannot be numbered does not stay.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/push_blocks.h"
#include "game/records/shared_states.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using zadove::test::FakeFunction;
using Data = game::PushBlocksOverlay;

constexpr uint32_t kRom = 0xE97D70, kLink = 0x80798B20;
// A block's foot points lie 16 below its position, so a block resting on the floor has its y near
// 160 - 16 = 144.
constexpr float kFloorTop = 160.0f, kFoot = 16.0f;

class PushBlocksScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PushBlocksScene() {
        start_scene();
        // All table and constant writes below are offsets from this base, so the load must come
        // first.
        base = load_overlay(kRom, GetParam());
        // Every sub-state falls up to 4, 0.5 a frame.
        const uint32_t motions = scene_memory(MotionDescriptor::kSize);
        mem().write<float>(motions + 4 * 3, 4.0f);
        mem().write<float>(motions + 4 * 6, 0.5f);
        // The five sub-states share one motion descriptor, so a change to it alters the fall in
        // all of them.
        for (uint32_t s = 0; s < 5; s++) word(Data::kBlockMotions + 4 * s, motions);
        // The order is the sub-state number: entry 0 is idle, 1 squash, 2 break, 3 held and 4 the
        // slot's idle routine. Moving one would send a sub-state to the wrong routine.
        const uint32_t blocks[5] = {game::address_of<push_block_idle>(), game::address_of<push_block_squash>(),
                                    game::address_of<push_block_break>(), game::address_of<push_block_held>(),
                                    game::address_of<push_block_slot_idle>()};
        for (uint32_t s = 0; s < 5; s++) word(Data::kBlockStates + Data::kBlockStateRow + 4 * s, blocks[s]);
        // Each entry is 4 bytes, so the offsets 4, 8 and 12 are entries 1, 2 and 3. The slot and
        // the counter share one table and use different entries of it.
        word(Data::kShardStates + 4, game::address_of<push_block_shard_fly>());
        word(Data::kSwallowerStates + 8, game::address_of<push_block_slot_wait>());
        word(Data::kSwallowerStates + 12, game::address_of<push_block_counter_pay>());
        word(Data::kPartStates + 4, game::address_of<push_block_slot_part_frame>());
        word(Data::kMarkerStates + 4, game::address_of<push_block_slot_idle>());
        const std::pair<uint32_t, float> floats[] = {
            {Data::kFrictionHigh, 0.25f},   {Data::kFrictionStep, -0.125f}, {Data::kFrictionLow, -0.25f},
            {Data::kSlideSoundSpeed, 1.0f}, {Data::kGroundSpeedY, 1.0f},    {Data::kBreakFactor, 0.9f},
            {Data::kShardFall, 0.25f},      {Data::kPayRight, 1.0f},        {Data::kPayLeft, -1.0f},
            {Data::kPaySpeedY, -4.0f},      {Data::kMarkerScaleX, 1.0f},    {Data::kMarkerScaleY, 1.0f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // Gives the shards six different directions, 0 to 300 degrees in steps of 60.
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kShardAngles + 4 * i, 60.0f * i);
        // Parts of the slot: one placement row, one entry without a start.
        mem().write<float>(base + Data::kPartPlacements, 4.0f);
        mem().write<float>(base + Data::kPartPlacements + 8, 1.0f);
        mem().write<float>(base + Data::kPartPlacements + 12, 1.0f);
        // All seven kinds come from this one overlay. Shards, parts and the marker are registered
        // too because blocks and slots create them while the scene runs.
        for (const uint16_t kind : {Data::kPlainBlock, Data::kItemBlock, Data::kShard, Data::kSlot, Data::kCounter,
                                    Data::kPart, Data::kMarker})
            add_overlay_kind(kind, kRom);
        // Two foot points 8 to either side at the block's lower edge, and two side points 16 out
        // at its middle height. Without them the probes would find neither floor nor wall.
        for (const uint16_t kind : {Data::kPlainBlock, Data::kItemBlock})
            set_probe_points(
                kind,
                {{-8, static_cast<int16_t>(kFoot), 0}, {8, static_cast<int16_t>(kFoot), 0}, {-16, 0, 0}, {16, 0, 0}});
        // The effect service and the item spawner stand in for other overlays.
        dust = &routine("effect service");
        // The service is looked up through the registry, so its address has to be stored at the
        // effect slot before a block lands.
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        caller.call(pointer_list_put, registry, uint32_t{game::ServiceRegistry::kEffectSlot}, dust->addr());
        // The item spawner is called through this record, and a block leaves the kind of its item
        // in it, so tests read the kind from here rather than from the call's arguments.
        record = scene_memory(16);
        spawner = &routine("item spawner");
        put(record, game::BonusSpawnRecord::routine, spawner->addr());
        put(GameGlobals::kAddress, GameGlobals::bonus_spawn, record);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // Tells whether the sliding sound is playing now, in whichever column of its row. It changes
    // as the block starts and stops, unlike heard(), which looks for a sound requested once.
    bool humming() const {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == static_cast<int32_t>(Data::kSlideRow)) return true;
        return false;
    }
    // Searches all the requests, so neither their order nor other sounds among them matter.
    bool heard(int32_t id) const {
        for (const int32_t s : one_shots())
            if (s == id) return true;
        return false;
    }
    uint32_t base = 0, record = 0;
    FakeFunction *dust = nullptr, *spawner = nullptr;
};

TEST_P(PushBlocksScene, ABlockFallsLandsWithDustSlidesWithItsHumAndStops) {
    const uint32_t block = place(Data::kPlainBlock, 200.0f, 100.0f);
    // The foot starts at 116 and has 44 to fall. Gaining 0.5 a frame up to 4 covers 18 in eight
    // frames, and the other 26 take about seven more, so 40 frames leave plenty of rest to show
    // that the landing dust is not repeated.
    step(40);
    ASSERT_TRUE(live(block));
    EXPECT_NEAR(y(block) + kFoot, kFloorTop, 4.0f) << "on the floor";
    EXPECT_EQ(get(get(block, GameObject::work), game::PushBlockWork::on_ground), 1);
    EXPECT_EQ(dust->call_count(), 1u) << "one landing";
    EXPECT_FALSE(humming());

    // A push of 3 lies above the slide sound's threshold of 1 set in the constructor, so the hum
    // has to start in the next frame.
    put(block, GameObject::velocity[0], 3.0f);
    step();
    EXPECT_TRUE(humming());
    // Taken after the first sliding frame, so the distance below counts only the frames that
    // follow.
    const float start = x(block);
    step(40);
    EXPECT_EQ(get(block, GameObject::velocity[0]), 0.0f);
    EXPECT_GT(x(block), start + 10.0f);
    EXPECT_FALSE(humming());
    // Still the one from the fall: sliding along the floor must not count as landing again.
    EXPECT_EQ(dust->call_count(), 1u);
    EXPECT_EQ(get(block, GameObject::sub_state), Data::kIdle);
}

TEST_P(PushBlocksScene, OnAMediumTileABlockBreaksIntoFlyingShardsAndGivesItsItem) {
    grid().row(10, 10, 16, 0x1301);  // medium class, solid both ways, full shape
    // The foot starts at 146, so only 14 remain to the floor. That takes about seven frames and
    // leaves the rest of the 20 for the break and the shards' set-up.
    const uint32_t block = place(Data::kItemBlock, 200.0f, 130.0f);
    step(20);
    const std::vector<uint32_t> shards = objects_of_kind(Data::kShard);
    ASSERT_EQ(shards.size(), Data::kShards);
    // The block is still readable after breaking; it has moved to its last sub-state and gives its
    // item once.
    EXPECT_EQ(get(block, GameObject::sub_state), Data::kDone);
    ASSERT_EQ(spawner->call_count(), 1u);
    EXPECT_EQ(get(record, game::BonusSpawnRecord::kind), Data::kItem);
    EXPECT_TRUE(heard(Data::kBreakSound));
    EXPECT_TRUE(heard(Data::kReleaseSound));
    std::vector<float> before;
    // The heights are noted before the shards move on, in the same order as the shards, so each is
    // compared with itself.
    for (const uint32_t s : shards) before.push_back(y(s));
    step(4);
    for (size_t i = 0; i < shards.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(live(shards[i]));
        // Only a difference is asked for, because the angles throw some shards up and others down.
        EXPECT_NE(y(shards[i]), before[i]) << "thrown";
        EXPECT_EQ(get(shards[i], GameObject::state_routine), game::address_of<push_block_shard_fly>());
    }
}

TEST_P(PushBlocksScene, TheSlotCarriesItsPartsAndTurnsABlockIntoAnItemFromAboveTheView) {
    const uint32_t slot = place(Data::kSlot, 300.0f, 120.0f, 1.0f);
    // The slot makes its children itself, so they exist only after it has run.
    step(2);
    ASSERT_TRUE(live(slot));
    const std::vector<uint32_t> parts = children(slot);
    // The order of the children matters to the lines below: the part comes first and the marker
    // second.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(get(parts[0], GameObject::kind_code), Data::kPart);
    EXPECT_EQ(get(parts[1], GameObject::kind_code), Data::kMarker);
    // A freely attached child keeps scene coordinates, which is why x below reads 300 + 4 = 304
    // and not the bare 4 of its placement row.
    EXPECT_EQ(get(parts[0], GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_FLOAT_EQ(x(parts[0]), 304.0f) << "placed by its pose's row";
    EXPECT_FLOAT_EQ(y(parts[0]), 100.0f);
    EXPECT_FLOAT_EQ(x(parts[1]), 282.0f);

    const uint32_t block = place(Data::kPlainBlock, 310.0f, 100.0f);
    // Lets the block run its init before the slot takes hold of it.
    step();
    // The contact routine is found through the slot's probe set and its header, as the collision
    // code would find it. Calling it by hand, with the slot first and the block second, spares the
    // test a real collision.
    const uint32_t header = get(get(slot, GameObject::probe_set), game::ObjProbeSet::header);
    caller.call_addr(get(header, game::ProbeHeader::contact_routine_a), slot, block, 0u, 0u);
    ASSERT_EQ(spawner->call_count(), 1u);
    // The first argument is the address of a position, read here before another frame runs. Its x
    // is the slot's and not the block's 310, and its y is above the view, so the item drops in.
    const uint32_t at = spawner->last_call().arg(0);
    EXPECT_FLOAT_EQ(mem().read<float>(at), world_x(slot));
    EXPECT_FLOAT_EQ(mem().read<float>(at + 4), -30.0f) << "above the view's top";
    // The block does not go inside the contact call but in a frame after it, while the slot stays
    // for further blocks.
    step(3);
    EXPECT_FALSE(live(block));
    EXPECT_TRUE(live(slot));
}

TEST_P(PushBlocksScene, TheCounterPaysTheBlocksItSwallowed) {
    const uint32_t counter = place(Data::kCounter, 300.0f, 120.0f);
    step();
    ASSERT_TRUE(live(counter));
    const uint32_t header = get(get(counter, GameObject::probe_set), game::ObjProbeSet::header);
    std::vector<uint32_t> blocks;
    // One block on either side of the counter's 300, so both sides of the payout are used.
    for (float x : {280.0f, 320.0f}) blocks.push_back(place(Data::kPlainBlock, x, 100.0f));
    step();
    for (const uint32_t b : blocks)
        caller.call_addr(get(header, game::ProbeHeader::contact_routine_a), counter, b, 0u, 0u);
    // Both blocks are gone before the first payment, so the counter has to remember how many it
    // took.
    step(2);
    for (const uint32_t b : blocks) EXPECT_FALSE(live(b));
    std::vector<int> paid_at;
    for (int frame = 0; frame < 200; frame++) {
        // Compares the spawner's count before and after each frame to note the frames that paid.
        // The 200 frames leave room for a third payment, which the size check would catch.
        const size_t before = spawner->call_count();
        step();
        if (spawner->call_count() != before) paid_at.push_back(frame);
    }
    ASSERT_EQ(paid_at.size(), 2u);
    // Sixteen frames pass between the two payments, so their frame numbers differ by 17, for
    // example 20 and 37.
    EXPECT_EQ(paid_at[1] - paid_at[0], 17) << "sixteen frames between";
    // With everything paid the counter is back in its waiting sub-state, ready to take more
    // blocks.
    EXPECT_EQ(get(counter, GameObject::sub_state), Data::kWaiting);
}

TEST_P(PushBlocksScene, ASlotWhosePartCannotBeNumberedDoesNotStay) {
    uint32_t next = 1;
    // Answers 1023, the value for no free number, to the part alone and counts up from 1 for other
    // kinds, so the slot itself can still be created. The fake holds a reference to next, which
    // must outlive its calls.
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 0) == Data::kPart ? 1023 : next++;
    });
    const uint32_t slot = place(Data::kSlot, 300.0f, 120.0f);
    step(2);
    // The slot goes as a whole: neither it nor a marker may be left behind when its part cannot be
    // made.
    EXPECT_FALSE(live(slot));
    EXPECT_TRUE(objects_of_kind(Data::kPart).empty());
    EXPECT_TRUE(objects_of_kind(Data::kMarker).empty());
}

// Runs each scene at the link address and at a second one, where the constructor's writes relative
// to the base must still be the ones the overlay reads.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PushBlocksScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
