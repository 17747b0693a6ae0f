// The timed spawners at their link address and elsewhere: the request's
// code, place and scale, the periods of both kinds from the first frame,
// the long kind's warning effect and sound 61 frames before its later
// requests, empty service slots skipped, and no work memory.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/sound_args.h"
#include "game/records/timed_spawner.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::TimedSpawnerOverlay;
using Work = game::TimedSpawnerWork;

// The second address lies away from the overlay's link address, so code or data references that
// stay at their link-time values would miss the loaded copy.
constexpr uint32_t kRom = 0xD00C70, kLink = 0x805CA4E0;
constexpr uint32_t kObject = 0x80300000, kRegistry = 0x80301000, kSlots = 0x80301100;
constexpr uint32_t kSpawnService = 0x807E0000, kEffectService = 0x807E0100;

// Init and the state routine run directly on one hand-built object. The fakes log into vectors
// that live for the whole test, so counts and entries add up over repeated init calls.
class TimedSpawnerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // This must be in place before init, because frame_run calls whatever address init leaves
        // in state_routine.
        wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                     game::address_of<timed_spawner_state_wait>());
        wr<float>(rdram(), base + Data::kWarningDepth, 4.0f);
        wr<float>(rdram(), base + Data::kWarningLast, 0.5f);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        // Slots are four-byte addresses, so 50 of them take 200 bytes from kSlots.
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kSpawnSlot, kSpawnService);
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, kEffectService);
        make<GameObject>(kObject)
            .set(GameObject::local_pos, {30.0f, 50.0f, 6.0f})
            .set(GameObject::local_scale, {0.5f, 1.5f, 2.0f})
            .set(GameObject::hidden, 1);
        // The first two arguments point to three floats each. They are copied during the call,
        // since the caller may reuse that memory afterwards; the request code is the third
        // argument, read later through arg(2).
        spawns = &fake(kSpawnService, "spawn").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t p = static_cast<uint32_t>(ctx->r4), s = static_cast<uint32_t>(ctx->r5);
            places.push_back({rd<float>(rdram(), p), rd<float>(rdram(), p + 4), rd<float>(rdram(), p + 8),
                              rd<float>(rdram(), s), rd<float>(rdram(), s + 4), rd<float>(rdram(), s + 8)});
        });
        // The flags are cast to float so that the whole record fits in one vector; the order here
        // is the order the expected list must follow.
        effects = &fake(kEffectService, "effect").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t r = static_cast<uint32_t>(ctx->r4);
            warnings.push_back({static_cast<float>(get(r, EffectArgs::flags)), get(r, EffectArgs::x),
                                get(r, EffectArgs::y), get(r, EffectArgs::z), get(r, EffectArgs::scale_x),
                                get(r, EffectArgs::scale_y), get(r, EffectArgs::vel_x), get(r, EffectArgs::vel_y),
                                get(r, EffectArgs::param1), get(r, EffectArgs::param2)});
        });
        sound = &replace<sound_request_effect>("sound");
    }
    // Clearing the work pointer first makes a repeated init start without the previous run's work
    // memory.
    void init(uint16_t kind) {
        put(kObject, GameObject::kind_code, kind);
        put(kObject, GameObject::work, 0u);
        caller.call(timed_spawner_init, kObject);
    }
    void frame_run() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    uint32_t work_addr() const { return get(kObject, GameObject::work); }

    uint32_t base = 0;
    FakeFunction *spawns = nullptr, *effects = nullptr, *sound = nullptr;
    std::vector<std::vector<float>> places, warnings;
};

TEST_P(TimedSpawnerTest, EachKindAsksOnItsPeriodFromItsFirstFrame) {
    struct Case {
        uint16_t kind;
        uint16_t code;
        std::vector<int> requests, warnings;
    };
    // After a request the countdown holds the period, and the next request comes when it has run
    // out, one frame more than the period: 1, 122, 243 for the short kind. The long kind's warning
    // at 181 is 61 frames before 242, and the one at 422 precedes a request due at 483, past the
    // end of the loop. Kind 0x4600 is neither of the two: it keeps the long rhythm, but sends code
    // 0 and never warns.
    const Case cases[] = {{Data::kShortKind, Data::kShortCode, {1, 122, 243, 364}, {}},
                          {Data::kLongKind, Data::kLongCode, {1, 242}, {181, 422}},
                          {0x4600, 0, {1, 242}, {}}};
    for (const Case& c : cases) {
        init(c.kind);
        EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<timed_spawner_state_wait>());
        EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<object_motion_default>());
        std::vector<int> requests, warned;
        for (int frame = 1; frame <= 430; frame++) {
            const size_t r = spawns->call_count(), w = effects->call_count();
            frame_run();
            if (spawns->call_count() > r) requests.push_back(frame);
            if (effects->call_count() > w) warned.push_back(frame);
            // The short kind's next request would fall on frame 485, so stopping here loses
            // nothing.
            if (frame > 365 && c.kind == Data::kShortKind) break;
        }
        EXPECT_EQ(requests, c.requests) << c.kind;
        EXPECT_EQ(warned, c.warnings) << c.kind;
        EXPECT_EQ(spawns->last_call().arg(2), c.code) << c.kind;
    }
    // The last entry comes from the third case: x is 30 + 8, y is 50 - 8, and z and the scale are
    // the object's own.
    EXPECT_EQ(places.back(), (std::vector<float>{38.0f, 42.0f, 6.0f, 0.5f, 1.5f, 2.0f}));
    // Both calls come from the long kind's warnings, as the count runs over the three cases.
    EXPECT_EQ(sound->call_count(), 2u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kWarningSound);
    EXPECT_EQ(sound->last_call().arg(1), game::SoundArgs::kAddress);
}

TEST_P(TimedSpawnerTest, TheWarningCarriesItsKindPlaceAndScale) {
    init(Data::kLongKind);
    // A countdown of 61 on entry is what triggers the warning, so one frame is enough.
    put(work_addr(), Work::countdown, 61);
    frame_run();
    ASSERT_EQ(warnings.size(), 1u);
    // In order: flags 2; x 30 + 8, y 50 - 16, z 6 less the 4.0 set as depth; scales four times 0.5
    // and 1.5; velocity 0 and -1; then 0 and the 0.5 written at kWarningLast.
    EXPECT_EQ(warnings[0], (std::vector<float>{2.0f, 38.0f, 34.0f, 2.0f, 2.0f, 6.0f, 0.0f, -1.0f, 0.0f, 0.5f}));
}

TEST_P(TimedSpawnerTest, EmptySlotsAreSkippedAndTheCountdownGoesOn) {
    // The two ways a slot can be empty are covered, zero here and the vacated mark below.
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kSpawnSlot, 0u);
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, ObjList::kVacated);
    init(Data::kLongKind);
    frame_run();
    // The first frame would have made a request; the countdown is reloaded even though nobody
    // received it.
    EXPECT_EQ(get(work_addr(), Work::countdown), Data::kLongPeriod);
    put(work_addr(), Work::countdown, 61);
    frame_run();
    EXPECT_EQ(sound->call_count(), 1u) << "the warning sound without its effect";
    EXPECT_EQ(spawns->call_count() + effects->call_count(), 0u);
}

TEST_P(TimedSpawnerTest, WithoutWorkMemoryItIsDestroyed) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // A failed allocation must end init early: the object is destroyed and state_routine stays
    // zero.
    replace<object_work_alloc>("work").returns(0);
    init(Data::kShortKind);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0u) << "no state set";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimedSpawnerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
