// The wind overlay at its link address and elsewhere: the kinds it serves,
// the gust cycle and the wind sound that follows it.
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/wind_particles.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::WindOverlay;
using game::WindWork;
using zadove::test::FakeFunction;

// kRom picks the overlay image to load. kLink is only one of the two addresses it is loaded at, so
// expected code addresses are built from base() and not from kLink.
constexpr uint32_t kRom = 0xBC4830, kLink = 0x804645D0;

class WindTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80300000, kWork = 0x80310000, kArgs = 0x800F95B0;

    // The image is loaded first because the two factors are written at offsets inside it. The
    // object starts with no sound playing and a target speed of 2.0, which the expected speeds and
    // volumes below are worked out from.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject);
        put(kObject, GameObject::work, kWork);
        put(kObject, GameObject::sound_column, WindOverlay::kNoSound);
        put(kObject, GameObject::target_velocity[0], 2.0f);
        mem().write<float>(base() + WindOverlay::kRiseFactor, 0.25f);
        mem().write<float>(base() + WindOverlay::kFallFactor, 0.5f);
        // The address this fake returns is what the start and update calls must later receive,
        // which shows that the computed arguments are passed on.
        args = &replace<func_80067D5C>("sound args").returns(kArgs);
        start = &replace<func_80067F78>("start").returns(4);
        update = &replace<func_800678F0>("update");
        stop = &replace<func_80067878>("stop");
        // A roll of 2 keeps the wind's direction, so a test that needs the reversal has to set its
        // own roll.
        random = &replace<func_800653D8>("random").returns(2);
    }
    uint32_t base() const { return GetParam(); }

    FakeFunction *args = nullptr, *start = nullptr, *update = nullptr, *stop = nullptr, *random = nullptr;
};

// The kind is read as a halfword at the address passed in. A kind the overlay does not serve gets
// 0 in place of an init address.
TEST_P(WindTest, EntryAnswersTheInitOfEachKind) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0x4096, base() + WindOverlay::kWindInit}, {0x4097, base() + WindOverlay::kDriftInit}, {0x4098, 0}, {0x0000, 0}};
    for (auto [kind, init] : cases) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(func_804645D0, 0x80170000), init) << kind;
    }
}

TEST_P(WindTest, GustRisesDiesAwayAndFallsCalm) {
    // With a target of 2.0, rising gives 1.0 + (2.0 - 1.0) * 0.25 = 1.25 and dying away gives 1.0
    // * 0.5 = 0.5. The timers sit on both sides of each phase change, at 268/269 and 538/539, so a
    // limit that is off by one fails here.
    const struct { int32_t timer; float speed, after; } cases[] = {
        {0, 1.0f, 1.25f},    // rising: a quarter of the gap to 2.0
        {268, 1.0f, 1.25f},  // last rising frame
        {269, 1.0f, 0.5f},   // dying away: half the speed lost
        {538, 1.0f, 0.5f},
        {539, 1.0f, 0.0f},   // calm
        {808, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        put(kWork, WindWork::gust_timer, c.timer);
        put(kObject, GameObject::velocity[0], c.speed);
        caller.call(func_80464DAC, kObject);
        EXPECT_EQ(get(kWork, WindWork::gust_timer), c.timer + 1) << c.timer;
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), c.after) << c.timer;
    }
}

// Timer 809 is the first value past the calm, and the same call that finds it sets the timer back
// to 0. Roll 2 keeps the target at 2.0 and roll 3 negates it.
TEST_P(WindTest, AfterTheCalmTheCycleRestartsKeptOrReversedAtRandom) {
    for (auto [roll, target] : {std::pair{2u, 2.0f}, std::pair{3u, -2.0f}}) {
        // The target is set again on each pass because the routine may change its sign in place.
        put(kObject, GameObject::target_velocity[0], 2.0f);
        put(kObject, GameObject::velocity[0], 0.0f);
        put(kWork, WindWork::gust_timer, 809);
        random->returns(roll);
        caller.call(func_80464DAC, kObject);
        EXPECT_EQ(get(kWork, WindWork::gust_timer), 0) << roll;
        EXPECT_EQ(get(kObject, GameObject::target_velocity[0]), target) << roll;
    }
}

TEST_P(WindTest, SoundVolumeFollowsTheWindAndStartsOnce) {
    put(kObject, GameObject::screen_x, 100);
    put(kObject, GameObject::screen_y, 60);
    // The volume is the size of speed / target scaled to 127, with the fraction dropped: 2.0 / 2.0
    // gives 127, and -1.0 / 2.0 gives 63.5, so 63. The sign of the wind does not matter.
    const std::pair<float, uint32_t> cases[] = {{0.0f, 0}, {2.0f, 127}, {-1.0f, 63}};
    for (auto [speed, volume] : cases) {
        put(kObject, GameObject::velocity[0], speed);
        caller.call(func_80464650, kObject);
        EXPECT_EQ(args->last_call().arg(0), volume) << speed;
        EXPECT_EQ(args->last_call().arg(1), 100u);
        EXPECT_EQ(args->last_call().arg(2), 60u);
    }
    // The first pass finds no sound column, starts the sound and stores the 4 that start returns.
    // The two later passes find that column and only update it, hence one start and two updates.
    // The start happens even though the first volume is 0.
    ASSERT_EQ(start->call_count(), 1u);
    EXPECT_EQ(start->last_call().arg(0), WindOverlay::kWindSound);
    EXPECT_EQ(start->last_call().arg(1), kArgs);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 4);
    ASSERT_EQ(update->call_count(), 2u);
    EXPECT_EQ(update->last_call().arg(1), 4u);
    EXPECT_EQ(update->last_call().arg(2), kArgs);
}

// With a target of 0 there is no ratio to take, so the volume must come out as 0 although the wind
// still moves at 1.0.
TEST_P(WindTest, AZeroTargetKeepsTheSoundSilent) {
    put(kObject, GameObject::target_velocity[0], 0.0f);
    put(kObject, GameObject::velocity[0], 1.0f);
    caller.call(func_80464650, kObject);
    EXPECT_EQ(args->last_call().arg(0), 0u);
}

TEST_P(WindTest, RemovalStopsTheSoundBeforeTheRelease) {
    // These checks run at the moment of the release, which is what proves the order: by then the
    // sound must be stopped and the column already cleared.
    FakeFunction& release = replace<func_80045BD8>("release").does([this](uint8_t*, zadove_context*) {
        EXPECT_EQ(stop->call_count(), 1u);
        EXPECT_EQ(get(kObject, GameObject::sound_column), WindOverlay::kNoSound);
    });
    put(kObject, GameObject::sound_column, 3);
    caller.call(func_804652A8, kObject);
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(stop->last_call().arg(0), WindOverlay::kWindSound);
    EXPECT_EQ(stop->last_call().arg(1), 3u);
    // Without this count the checks inside the fake could be skipped unnoticed, since they run
    // only if the release is called.
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

TEST_P(WindTest, DriftObjectIsMadeAttachedOrNotAtAll) {
    constexpr uint32_t kChild = 0x80320000;
    FakeFunction& instance = replace<func_80047090>("instance");
    FakeFunction& create = replace<func_8004613C>("create");
    FakeFunction& attach = replace<func_80047F9C>("attach");
    make<GameObject>(kChild);
    instance.returns(0x1FF);
    create.returns(kChild);
    // The position travels as raw float bits in integer arguments, so it is compared as bits and
    // must arrive unchanged.
    const uint32_t x = zadove_float_to_bits(1.5f), y = zadove_float_to_bits(-2.0f), z = zadove_float_to_bits(3.0f);
    EXPECT_EQ(call_u32(func_80466010, kObject, x, y, z), kChild);
    EXPECT_EQ(instance.last_call().arg(0), 0x4097u);
    ASSERT_EQ(create.call_count(), 1u);
    // The id holds the kind 0x4097 in its upper half. The instance 0x1FF returned by the fake
    // fills the low bits of the lower half, 0x21FF.
    EXPECT_EQ(create.last_call().arg(0), 0x409721FFu);
    EXPECT_EQ(std::tuple(create.last_call().arg(1), create.last_call().arg(2), create.last_call().arg(3)), std::tuple(x, y, z));
    ASSERT_EQ(attach.call_count(), 1u);
    EXPECT_EQ(std::tuple(attach.last_call().arg(0), attach.last_call().arg(1)), std::tuple(kObject, kChild));
    EXPECT_EQ(get(kChild, GameObject::attach_mode), 1u);
    // No record: nothing attached. No instance: nothing created.
    create.returns(0);
    EXPECT_EQ(call_u32(func_80466010, kObject, x, y, z), 0u);
    EXPECT_EQ(attach.call_count(), 1u);
    instance.returns(game::ObjId::kNoInstance);
    EXPECT_EQ(call_u32(func_80466010, kObject, x, y, z), 0u);
    // The failed creation made the second call. The third attempt ended at the missing instance,
    // so the count stays at 2.
    EXPECT_EQ(create.call_count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WindTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
