// The pooled timed objects at their link address and elsewhere: the entry
// sets the pool up once and offers the spawn only into an empty slot; the
// spawn's refusals; the emitter's effects on its period and its end; the
// burst's effect request, sound and end; empty service slots skipped.
#include <bit>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/sound_args.h"
#include "game/records/timed_emitters.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::TimedEmittersOverlay;
using Work = game::TimedEmitterWork;

// Guest addresses. The registry record and its slot array are kept apart, because the overlay
// reaches a service through two pointers: from the game globals to the registry, and from there to
// the slots.
constexpr uint32_t kRom = 0xD01AE0, kLink = 0x805CC260;
constexpr uint32_t kObject = 0x80300000, kRegistry = 0x80301000, kSlots = 0x80301100;
constexpr uint32_t kPosition = 0x80302000, kScale = 0x80302010, kKindId = 0x80302020;
constexpr uint32_t kRisingEffect = 0x807E0000, kEffect = 0x807E0100;

// Drives the overlay's entry, spawn, init and state routines on one reused object record. Release,
// destroy and sound are replaced, and the two effect services are fakes placed in registry slots,
// so a test can see what was asked for and can empty a slot to see how the overlay copes. The call
// counts run on through a whole test, so loops compare against a count taken beforehand.
class TimedEmittersTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The state table has a row of kStateRow bytes for each mode, and a word for each
        // sub-state within a row. Both kinds of object live in the same row and differ only in
        // sub-state.
        const uint32_t table = base + Data::kStateTable + Data::kStateRow * Data::kMode;
        wr<uint32_t>(rdram(), table + 4 * Data::kEmitterSubState, game::address_of<timed_emitters_state_emit>());
        wr<uint32_t>(rdram(), table + 4 * Data::kBurstSubState, game::address_of<timed_emitters_state_burst>());
        wr<float>(rdram(), base + Data::kBurstDepth, 3.0f);
        wr<float>(rdram(), base + Data::kBurstLast, 0.75f);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Position becomes (10, 20, 30) and scale (0.5, 1.0, 1.5): each component differs, so a
        // mixed-up argument order shows.
        for (uint32_t i = 0; i < 3; i++) {
            wr<float>(rdram(), kPosition + 4 * i, 10.0f * static_cast<float>(i + 1));
            wr<float>(rdram(), kScale + 4 * i, 0.5f * static_cast<float>(i + 1));
        }
        // The scale differs in x and y so that the burst's request can be traced to each axis, and
        // the motion routine is non-zero so that the init can be seen to clear it.
        make<GameObject>(kObject)
            .set(GameObject::local_pos, {40.0f, 60.0f, 5.0f})
            .set(GameObject::local_scale, {0.5f, 2.0f, 1.0f})
            .set(GameObject::screen_x, 160)
            .set(GameObject::screen_y, 120)
            .set(GameObject::motion_routine, 0x80001234u);
        release = &replace<object_tree_release>("release");
        destroy = &replace<object_destroy>("destroy");
        sound = &replace<sound_request_effect>("sound");
        rising = &fake(kRisingEffect, "rising effect");
        // The request is copied field by field while the call runs, so the checks do not depend on
        // its memory keeping those values afterwards. r4 is the first argument register, cut down
        // to a 32-bit guest address.
        effect = &fake(kEffect, "effect").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t r = static_cast<uint32_t>(ctx->r4);
            requests.push_back({get(r, EffectArgs::x), get(r, EffectArgs::y), get(r, EffectArgs::z),
                                get(r, EffectArgs::scale_x), get(r, EffectArgs::scale_y), get(r, EffectArgs::vel_x),
                                get(r, EffectArgs::vel_y), get(r, EffectArgs::param1), get(r, EffectArgs::param2)});
            kinds.push_back(get(r, EffectArgs::flags));
        });
        fill_slots();
    }
    // Kept apart from SetUp because a test that has emptied a slot calls it again to bring the
    // service back.
    void fill_slots() {
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kRisingEffectSlot, kRisingEffect);
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, kEffect);
    }
    // Sets the kind that the init chooses by, but not the lifetime: callers that run frames write
    // kind_timer themselves afterwards.
    void init(uint16_t kind) {
        put(kObject, GameObject::kind_code, kind);
        caller.call(timed_emitters_init, kObject);
    }
    // Goes through the routine stored in the object, so the init's choice of state is exercised
    // along with the state itself.
    void frame_run() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }

    uint32_t base = 0;
    FakeFunction *release = nullptr, *destroy = nullptr, *sound = nullptr, *rising = nullptr, *effect = nullptr;
    std::vector<std::vector<float>> requests;
    std::vector<uint32_t> kinds;
};

TEST_P(TimedEmittersTest, TheEntrySetsThePoolUpOnceAndOffersTheSpawnOnlyIntoAnEmptySlot) {
    FakeFunction& pool = replace<pool_init>("pool init");
    const uint32_t slot = kSlots + 4 * Data::kServiceSlot;
    // The entry runs three times on one loaded overlay, which is what makes the single pool_init
    // call below meaningful. Only a zero slot is filled; both the vacated marker and another
    // routine's address stay as they were.
    for (const uint32_t held : {0u, ObjList::kVacated, 0x80012340u}) {
        wr<uint32_t>(rdram(), slot, held);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(timed_emitters_entry, kKindId)),
                  game::address_of<timed_emitters_init>());
        EXPECT_EQ(rd<uint32_t>(rdram(), slot), held == 0 ? game::address_of<timed_emitters_spawn>() : held) << held;
    }
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Data::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), Data::kPoolElements);
}

TEST_P(TimedEmittersTest, ASpawnIsListedWithItsScaleAndLifetimeOrRefused) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x203);
    FakeFunction& create = replace<pool_object_create>("create").returns(kObject);
    FakeFunction& listed = replace<object_pending_add>("list");
    auto spawn = [&] {
        // The kind is passed with an extra bit above its low half: 0x14529 must be taken as
        // 0x4529.
        return static_cast<uint32_t>(caller.call(timed_emitters_spawn, kPosition, kScale, 40, 0x14529));
    };
    ASSERT_EQ(spawn(), kObject);
    EXPECT_EQ(instance.last_call().arg(0), Data::kEmitterKind) << "the low half of the code";
    EXPECT_EQ(create.last_call().arg(0), base + Data::kPool);
    // The object id joins the kind in the upper half with the instance number in the lower: 0x4529
    // and 0x203 give 0x45290203.
    EXPECT_EQ(create.last_call().arg(1), 0x45290203u);
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(30.0f));
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(get(kObject, GameObject::kind_timer), 40);
    EXPECT_EQ(listed.call_count(), 1u);
    // 1023 is the answer that makes the spawn give up. The create count stays at 1, so the refusal
    // comes before an element is taken from the pool.
    instance.returns(1023);
    EXPECT_EQ(spawn(), 0u);
    EXPECT_EQ(create.call_count(), 1u);
    instance.returns(0x203);
    // Here the pool is the one that refuses; nothing may be put on the pending list without an
    // object.
    create.returns(0);
    EXPECT_EQ(spawn(), 0u);
    EXPECT_EQ(listed.call_count(), 1u);
}

TEST_P(TimedEmittersTest, TheInitPicksTheStateByKindAndDestroysWithoutWork) {
    struct Case {
        uint16_t kind;
        uint32_t routine;
    };
    // The third kind is neither emitter nor burst: its state routine must stay at the value put
    // there beforehand, yet it still gets work memory and is not destroyed.
    const Case cases[] = {{Data::kEmitterKind, game::address_of<timed_emitters_state_emit>()},
                          {Data::kBurstKind, game::address_of<timed_emitters_state_burst>()},
                          {0x4600, 0x80005678u}};
    for (const Case& c : cases) {
        put(kObject, GameObject::state_routine, 0x80005678u);
        // Clearing the pointer makes the init obtain work again for each kind, instead of leaving
        // the block from the previous round in place.
        put(kObject, GameObject::work, 0u);
        init(c.kind);
        EXPECT_EQ(get(kObject, GameObject::state_routine), c.routine) << c.kind;
        EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(get(kObject, GameObject::work), Work::countdown), Data::kFirstEmission);
    }
    EXPECT_EQ(destroy->call_count(), 0u);
    put(kObject, GameObject::work, 0u);
    replace<object_work_alloc>("work").returns(0);
    init(Data::kEmitterKind);
    EXPECT_EQ(destroy->call_count(), 1u);
}

TEST_P(TimedEmittersTest, AnEmitterEmitsOnItsPeriodAndEndsAfterItsLifetime) {
    struct Case {
        int32_t lifetime;
        std::vector<int> emissions;
    };
    // Emissions fall on frames 9 and 26, 17 apart; the next would be frame 43, after a lifetime of
    // 40 is over. A lifetime of 5 ends before the first emission, and one of 0 ends on the first
    // frame.
    const Case cases[] = {{40, {9, 26}}, {5, {}}, {0, {}}};
    for (const Case& c : cases) {
        put(kObject, GameObject::work, 0u);
        init(Data::kEmitterKind);
        put(kObject, GameObject::kind_timer, c.lifetime);
        const size_t released = release->call_count(), emitted = rising->call_count();
        std::vector<int> frames;
        int end = 0;
        for (int frame = 1; frame <= 60 && end == 0; frame++) {
            frame_run();
            // The emissions already noted are added to the starting count, so a frame is recorded
            // just when a further call has come in.
            if (rising->call_count() > emitted + frames.size()) frames.push_back(frame);
            if (release->call_count() > released) end = frame;
        }
        EXPECT_EQ(frames, c.emissions) << c.lifetime;
        // The release comes on the frame after the lifetime has run out: frame 41 for 40, frame 1
        // for 0. If the loop never saw a release, end would still be 0 and fail here.
        EXPECT_EQ(end, c.lifetime + 1) << c.lifetime;
    }
    // Only the case with lifetime 40 emits, so the last call is its emission on frame 26.
    const auto& call = rising->last_call();
    // The effect is given the address of the emitter's position inside the object, not a copy of
    // it.
    EXPECT_EQ(call.arg(0), GameObject::local_pos.at(kObject));
    EXPECT_EQ(call.arg(1), 0u);
    EXPECT_EQ(call.arg(2), Data::kEmittedVariant);
    EXPECT_EQ(call.arg(3), kObject);
}

TEST_P(TimedEmittersTest, AnEmitterWithoutTheRisingEffectsKeepsItsPeriod) {
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kRisingEffectSlot, 0u);
    init(Data::kEmitterKind);
    put(kObject, GameObject::kind_timer, 30);
    for (int frame = 1; frame <= 9; frame++) frame_run();
    // Frame 9 found the slot empty, yet the countdown was reloaded. The rhythm therefore does not
    // depend on the service being there.
    EXPECT_EQ(get(get(kObject, GameObject::work), Work::countdown), Data::kEmissionPeriod) << "skipped, not stopped";
    fill_slots();
    // Seventeen more frames reach frame 26, the next regular emission, still within the lifetime
    // of 30.
    for (int frame = 10; frame <= 26; frame++) frame_run();
    EXPECT_EQ(rising->call_count(), 1u);
}

TEST_P(TimedEmittersTest, ABurstSetsOffItsEffectAndSoundAtItsEnd) {
    init(Data::kBurstKind);
    // A lifetime of 2 gives two quiet frames; effect, sound and release then come together on the
    // third.
    put(kObject, GameObject::kind_timer, 2);
    frame_run();
    frame_run();
    EXPECT_EQ(effect->call_count(), 0u);
    frame_run();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(kinds[0], 2u);
    // In order: position, scale, velocity and the two parameters. x and y are the local position,
    // not the screen position of 160 and 120; z is 5 less the burst depth of 3. The scales are
    // four times the object's own, 0.5 and 2.0 giving 2 and 8, and the last value is the 0.75
    // patched in SetUp.
    EXPECT_EQ(requests[0], (std::vector<float>{40.0f, 60.0f, 2.0f, 2.0f, 8.0f, 0.0f, -1.0f, 0.0f, 0.75f}));
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kBurstSound);
    EXPECT_EQ(sound->last_call().arg(1), game::SoundArgs::kAddress);
    EXPECT_EQ(release->call_count(), 1u);
}

TEST_P(TimedEmittersTest, ABurstWithoutTheEffectServiceStillSoundsAndEnds) {
    // The vacated marker is not zero, but must be passed over like an empty slot; calling it as a
    // routine would be wrong.
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, ObjList::kVacated);
    init(Data::kBurstKind);
    // With no lifetime the very first frame is the end.
    put(kObject, GameObject::kind_timer, 0);
    frame_run();
    EXPECT_EQ(effect->call_count(), 0u);
    EXPECT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(release->call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimedEmittersTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
