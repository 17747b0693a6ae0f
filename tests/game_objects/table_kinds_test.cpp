// The table-driven built-in kinds.
#include "kinds_fixture.h"

namespace g4_test {
namespace {

class TableKindsTest : public KindsTest {
protected:
    static constexpr uint32_t kEntries = 0x80141000, kFrames = 0x80142000, kMotions = 0x80140000;
    static constexpr uint32_t kRegistry = 0x80150000, kSlots = 0x80150100;
    static constexpr uint32_t kEffect = 0x80404000, kPlace = 0x80404100;

    void SetUp() override {
        KindsTest::SetUp();
        // Every sub-state of both sets: one motion (entry 0) and one entry
        // without routines; the routine tables name a routine per state.
        for (uint32_t sub = 0; sub < 7; sub++) {
            mem().write<uint32_t>(K::kMotionTableA + 4 * sub, kMotions);
            mem().write<uint32_t>(K::kEntryTableA + 4 * sub, kEntries);
            mem().write<uint32_t>(K::kRoutineTableA + 28 + 4 * sub, 0x80405000 + sub);
        }
        for (uint32_t sub = 0; sub < 4; sub++) {
            mem().write<uint32_t>(K::kMotionTableB + 4 * sub, kMotions);
            mem().write<uint32_t>(K::kEntryTableB + 4 * sub, kEntries);
            mem().write<uint32_t>(K::kRoutineTableB + 16 + 4 * sub, 0x80406000 + sub);
        }
        mem().write<uint32_t>(K::kServiceRegistryPtr, kRegistry);
        mem().write<uint32_t>(kRegistry + K::kListSlots, kSlots);
        mem().write<uint32_t>(kSlots + 16, kEffect);
        mem().write<uint32_t>(kSlots + 20, kPlace);
        effect.emplace(kEffect, "effect");
        place.emplace(kPlace, "place");
        for (uint32_t a : {K::neighbour::kProbeStep, K::neighbour::kProbeTest, K::neighbour::kProbePush})
            probes.push_back(std::make_unique<FakeFunction>(a, zadove::test::ReplacesTranslation));
        sound.emplace(K::neighbour::kSoundRequest, "sound", zadove::test::ReplacesTranslation);
        pan_x.emplace(K::neighbour::kPanX, "pan x", zadove::test::ReplacesTranslation);
        pan_x->returns(0x800F95B0);
        pan_xy.emplace(K::neighbour::kPanXY, "pan xy", zadove::test::ReplacesTranslation);
        pan_xy->returns(0x800F95B0);
    }
    uint8_t sub_state(uint32_t o) { return mem().read<uint8_t>(o + KO::kSubState); }
    std::optional<FakeFunction> effect, place, sound, pan_x, pan_xy;
    std::vector<std::unique_ptr<FakeFunction>> probes;
};

TEST_F(TableKindsTest, EntrySetsTheSpawnerHookOnlyForKind4070) {
    constexpr uint32_t kCode = 0x80170000;
    for (uint16_t kind : {0x406F, 0x466B, 0x473C, 0x473D, 0x4070}) {
        mem().write<uint32_t>(K::kSpawnHook4070, 0x12345678);
        mem().write<uint16_t>(kCode, kind);
        EXPECT_EQ(run(func_8006E7C8, kCode), K::kTableKindInit);
        EXPECT_EQ(mem().read<uint32_t>(K::kSpawnHook4070), kind == 0x4070 ? K::kSpawner : 0x12345678u);
    }
    EXPECT_EQ(get_function(static_cast<int32_t>(K::kTableKindInit)), func_8006F178);
    EXPECT_EQ(get_function(static_cast<int32_t>(K::kSpawner)), func_8006F0DC);
}

TEST_F(TableKindsTest, InitDispatchesByKindCode) {
    const uint32_t other = object(0, 0x40710000);
    MemoryWatch watch;
    caller.call(func_8006F178, other);
    EXPECT_TRUE(watch.unchanged_outside_allowed());

    const uint32_t spawned = object(1, 0x40700000), tile = object(2, 0x406F0000), sw = object(3, 0x473D0000);
    for (uint32_t o : {spawned, tile, sw}) caller.call(func_8006F178, o);
    EXPECT_EQ(sub_state(spawned), 2u);
    EXPECT_EQ(routine(spawned), 0x80405002u);
    EXPECT_EQ(mem().read<uint32_t>(spawned + KO::kMotionRoutine), K::kDefaultMotion);
    EXPECT_EQ(mem().read<uint32_t>(header_of(spawned) + K::probe::kContact), K::kContactRoutine);
    EXPECT_EQ(routine(tile), K::kTileWrite);
    EXPECT_EQ(mem().read<uint32_t>(tile + KO::kMotionRoutine), K::kDefaultMotion);
    EXPECT_EQ(sub_state(sw), 1u);
    EXPECT_EQ(mem().read<uint8_t>(sw + KO::kHidden), 1u);
    EXPECT_EQ(mem().read<uint32_t>(sw + KO::kMotionRoutine), 0u);
    for (uint32_t o : {spawned, tile, sw}) {
        EXPECT_EQ(mem().read<uint32_t>(gfx_of(o)), K::kKindGfxRecord);
        EXPECT_EQ(mem().read<uint8_t>(o + KO::kMode), 1u);
    }
}

TEST_F(TableKindsTest, ContactKnocksLooseOnlyThePlayerOrAHolderInMode104) {
    const uint32_t o = object(0, 0x40700000), other = object(1, 0x40020000);
    caller.call(func_8006E9EC, o);
    for (uint8_t mode : {0, 103, 105}) {
        mem().write<uint8_t>(other + KO::kMode, mode);
        caller.call(func_8006EDF4, o, other);
        EXPECT_EQ(sub_state(o), 2u);
    }
    mem().write<uint8_t>(other + KO::kMode, 104);
    caller.call(func_8006EDF4, o, other);
    EXPECT_EQ(sub_state(o), 6u);

    caller.call(func_8006E9EC, o);
    mem().write<uint32_t>(other + KO::kId, 0x40010000);
    caller.call(func_8006EDF4, o, other);  // no parent: nothing to drop
    EXPECT_EQ(sub_state(o), 6u);
    EXPECT_EQ(routine(o), 0x80405006u);
}

TEST_F(TableKindsTest, TimedSwitchKindHidesAndShowsWithOneEffectPerChange) {
    const uint32_t o = object(0, 0x466B0000);
    caller.call(func_8006EA60, o);
    for (int round = 0; round < 2; round++) {
        mem().write<int32_t>(K::kTimedSoundCountdown, 0);
        caller.call(func_8006EC5C, o);
        EXPECT_EQ(sub_state(o), 1u);
        mem().write<int32_t>(K::kTimedSoundCountdown, 30);
        caller.call(func_8006EC5C, o);
        EXPECT_EQ(sub_state(o), 4u);
        EXPECT_EQ(mem().read<uint8_t>(o + KO::kHidden), 0u);
        EXPECT_EQ(mem().read<uint32_t>(o + KO::kMotionRoutine), K::kDefaultMotion);
        caller.call(func_8006EF6C, o);
        EXPECT_EQ(sub_state(o), 4u);
        mem().write<int32_t>(K::kTimedSoundCountdown, 0);
        caller.call(func_8006EF6C, o);
        EXPECT_EQ(sub_state(o), 1u);
        EXPECT_EQ(mem().read<uint8_t>(o + KO::kHidden), 1u);
        EXPECT_EQ(mem().read<uint32_t>(o + KO::kMotionRoutine), 0u);
        EXPECT_EQ(effect->call_count(), 2u * (round + 1));
    }
}

TEST_F(TableKindsTest, StillSwitchKindShowsWithoutMotionAndIsReleasedAfter) {
    const uint32_t o = object(0, 0x473D0000), falls = object(1, 0x473C0000);
    caller.call(func_800440E4, o);
    caller.call(func_8006EA60, o);
    caller.call(func_8006EA60, falls);
    mem().write<int32_t>(K::kSwitchWord, 1);
    caller.call(func_8006EC5C, o);
    caller.call(func_8006EC5C, falls);
    EXPECT_EQ(sub_state(o), 4u);
    EXPECT_EQ(mem().read<uint32_t>(o + KO::kMotionRoutine), 0u);
    EXPECT_EQ(mem().read<uint32_t>(falls + KO::kMotionRoutine), K::kDefaultMotion);
    mem().write<int32_t>(K::kSwitchWord, 0);
    const size_t probe_steps = probes[0]->call_count();
    caller.call(func_8006EF6C, o);
    EXPECT_EQ(probes[0]->call_count(), probe_steps);  // no probe check for 0x473D
    EXPECT_EQ(mem().read<uint8_t>(o + KO::kMode), game::objects::obj::kModeReleased);
    EXPECT_EQ(effect->call_count(), 3u);
}

TEST_F(TableKindsTest, TileKindRetriesUntilItsTileIsMarked) {
    FakeFunction mark(K::neighbour::kMarkTile, "mark tile", zadove::test::ReplacesTranslation);
    const uint32_t o = object(0, 0x406F2005);
    caller.call(func_8006F1F0, o);
    for (int i = 0; i < 3; i++) {
        frame(o);
        EXPECT_EQ(routine(o), K::kTileWrite);
    }
    EXPECT_EQ(mark.call_count(), 3u);
    EXPECT_EQ(mark.last_call().arg(1), o);
    mark.returns(1);
    frame(o);
    EXPECT_EQ(mem().read<int32_t>(o + KO::kCounter), 1);
    frame(o);
    EXPECT_EQ(routine(o), 0x80406001u);
    EXPECT_EQ(mark.call_count(), 4u);
    caller.call(func_8006F324, o);
    EXPECT_EQ(sub_state(o), 3u);
}

TEST_F(TableKindsTest, FallingPickupSoundsEveryFrameAndIsPlacedAtTheEnd) {
    const uint32_t o = object(0, 0x406F2005);
    caller.call(func_800440E4, o);
    mem().write<float>(K::kFallSpeed, 2.0f);
    // Speed y 0 rising by 1 toward 5.
    mem().write<float>(o + 0xE0, 5.0f);
    mem().write<float>(o + 0xEC, 1.0f);
    mem().write<int32_t>(o + KO::kScreenX, 77);
    for (int i = 0; i < 3; i++) caller.call(func_8006F408, o);
    EXPECT_EQ(sound->call_count(), 3u);
    EXPECT_EQ(sound->last_call().arg(0), 40u);
    EXPECT_EQ(sound->last_call().arg(1), 0x800F95B0u);
    EXPECT_EQ(pan_x->last_call().arg(0), 77u);
    ASSERT_EQ(place->call_count(), 1u);
    EXPECT_EQ(place->last_call().arg(0), K::kPlaceCode);
    EXPECT_EQ(place->last_call().arg(1), o + KO::kLocalPos);
    EXPECT_EQ(mem().read<uint8_t>(o + KO::kMode), game::objects::obj::kModeReleased);
}

TEST_F(TableKindsTest, CollectEndCountsAndPlacesAtTheWorldPosition) {
    const uint32_t o = object(0, 0x40700000);
    caller.call(func_800440E4, o);
    mem().write<float>(K::kCollectSpeed, 0.5f);
    mem().write<float>(o + 0xE0, 5.0f);
    mem().write<float>(o + 0xEC, 1.0f);
    mem().write<int32_t>(K::kCollectedCount, 4);
    caller.call(func_8006ED48, o);
    EXPECT_EQ(place->last_call().arg(1), o + KO::kWorldPos);
    EXPECT_EQ(mem().read<int32_t>(K::kCollectedCount), 5);
    EXPECT_EQ(sound->last_call().arg(0), 40u);
    EXPECT_EQ(pan_xy->call_count(), 1u);
}

TEST_F(TableKindsTest, SpawnerCreatesAStartedObjectWithTheGivenSpeed) {
    constexpr uint32_t kDesc = 0x80110000, kKindSlotAddr = 0x80110200;
    FakeFunction kind_slot(game::objects::neighbour::kKindSlot, "kind slot");
    FakeFunction gfx(game::objects::neighbour::kGfxCreate, "display record");
    FakeFunction probe_set(game::objects::neighbour::kProbesCreate, "probe set");
    mem().write<uint32_t>(kKindSlotAddr, kDesc);
    mem().write<uint32_t>(kDesc + 0x44, 0x8006E7C8);
    kind_slot.returns(kKindSlotAddr);
    int made = 0;
    gfx.does([&](uint8_t*, zadove_context* ctx) {
        attach_resources(U32(ctx->r4), 10 + made++);
        ctx->r2 = 1;
    });
    probe_set.returns(1);
    constexpr uint32_t kPos = 0x80170000, kSpeedIn = 0x80170010;
    mem().write_words(kPos, {fbits(1.0f), fbits(2.0f), fbits(3.0f)});
    mem().write_words(kSpeedIn, {fbits(-1.0f), fbits(0.5f), fbits(0.25f)});
    const uint32_t o = run(func_8006F0DC, kPos, kSpeedIn);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(mem().read<uint32_t>(o + KO::kId), 0x40702200u);  // first free instance 512
    EXPECT_EQ(mem().read<float>(o + KO::kLocalPos + 4), 2.0f);
    EXPECT_EQ(mem().read<float>(o + KO::kSpeedY), 0.5f);
    EXPECT_EQ(mem().read<float>(o + KO::kSpeed + 8), 0.25f);
    EXPECT_EQ(sub_state(o), 2u);
    EXPECT_EQ(mem().read<uint32_t>(game::objects::set::kPendingList + game::objects::list::kCount) & 0xFFFF, 1u);

    kind_slot.returns(0);  // the kind is not in the resource set
    EXPECT_EQ(run(func_8006F0DC, kPos, kSpeedIn), 0u);
}

}  // namespace
}  // namespace g4_test
