// The carrying platforms at their link address and elsewhere: the entry by
// kind, both inits (the target height by kind, the view holder's own
// routine, the sub-state's entry run once), the riding test over the first
// 20 rider slots, the view held once on boarding and let go once on
// leaving, and the undamped spring.
#include <algorithm>
#include <bit>
#include <vector>

#include "game/records/carrying_platform.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using zadove::test::FakeFunction;
using Data = game::CarryingPlatformOverlay;
using Work = game::CarryingPlatformWork;

// Runs the platform's overlay code on object records written by hand into emulated memory, with
// the overlay loaded at two addresses in turn. SetUp builds one platform and the overlay data the
// code reads. The tests pick a kind through init(), which follows the entry to the init it
// answers, or set up the child slots directly, then call a state routine or the riding test and
// read the records back. seat() ties a rider record, its probe set and a child slot together by
// one index. Placing the riders is left to a fake, so its calls can be counted.
constexpr uint32_t kRom = 0xC777D0, kLink = 0x80530920;
constexpr uint32_t kPlatform = 0x80300000, kGfx = 0x80300400, kEntries = 0x80301000;
// Twenty riders 0x400 bytes apart end at 0x80315000, below the first probe set, so filling every
// slot overwrites no probe set.
constexpr uint32_t kRiders = 0x80310000, kProbes = 0x80318000;
constexpr uint32_t kTableRoutine = 0x807E0000, kEntryStart = 0x807E0100;

class CarryingPlatformTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *start = nullptr, *place = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Overlay data is addressed from base, so it follows the overlay when it is loaded
        // elsewhere. The fake in this slot lets a test tell a state routine taken from the table
        // from one that an init chooses itself.
        mem().write<uint32_t>(base + Data::kStateTable + 4 * (Data::kState + Data::kSubState), kTableRoutine);
        mem().write<uint32_t>(base + Data::kEntries, kEntries);
        mem().write<float>(base + Data::kSpringGain, 0.05f);
        // Entry 1 of the list has a start routine.
        put(kEntries + game::ObjStateEntry::kSize, game::ObjStateEntry::start_routine, kEntryStart);
        fake(kTableRoutine, "table routine");
        start = &fake(kEntryStart, "entry start");
        place = &replace<carrier_riders_place_on_surface>("place riders");
        // Fields that an init has to clear start out nonzero (hidden 1, fullness 255, routines
        // 0x1234), so a field it failed to touch would show.
        make<GameObject>(kPlatform)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::entry_variant, 1)
            .set(GameObject::local_pos, {40.0f, 300.0f, 0.0f})
            .set(GameObject::velocity, {1.0f, 2.0f, 3.0f})
            .set(GameObject::base_scale, {1.0f, 3.0f, 1.0f})
            .set(GameObject::hidden, 1)
            .set(GameObject::fullness, 255)
            .set(GameObject::motion_routine, 0x1234u)
            .set(GameObject::offscreen_routine, 0x1234u);
        put(kGfx, game::ObjGfx::frame_flags, 0u);
    }
    uint32_t rider(uint32_t i) const { return kRiders + 0x400 * i; }
    // A rider in slot i standing on `on`.
    void seat(uint32_t i, uint16_t kind, uint32_t on, bool probes = true) {
        // The probe set is filled in even when probes is false. The rider's pointer to it is then
        // 0, so that case tests a missing pointer rather than a wrong carrier.
        const uint32_t ps = kProbes + ObjProbeSet::kSize * i;
        make<GameObject>(rider(i)).set(GameObject::kind_code, kind).set(GameObject::probe_set, probes ? ps : 0u);
        make<ObjProbeSet>(ps).set(ObjProbeSet::carrier, on);
        put(kPlatform, GameObject::children[i], rider(i));
    }
    void init(uint16_t kind) {
        put(kPlatform, GameObject::kind_code, kind);
        // The entry takes the address of a kind code, not of the object, and answers the address
        // of an init. That init is then called on the platform.
        mem().write<uint16_t>(0x80340000, kind);
        caller.call_addr(call_u32(carrying_platform_entry, 0x80340000u), kPlatform);
    }
    bool rides() { return call_u32(carrying_platform_player_rides, kPlatform) != 0; }
    uint32_t work() const { return get(kPlatform, GameObject::work); }
};

TEST_P(CarryingPlatformTest, EachKindGetsItsInitAndItsTargetHeight) {
    struct Row {
        uint16_t kind;
        bool holder;
        float target;
    };
    for (const Row& row :
         {Row{0x41E2, true, 0.0f}, Row{0x41E3, false, 140.0f}, Row{0x41E4, false, 400.0f}, Row{0x4001, false, 0.0f}}) {
        SCOPED_TRACE(row.kind);
        // A work pointer left by the row before could satisfy the check on work() below, so it is
        // cleared first. The fake's call count runs on across rows, which is why the check
        // compares it with the count taken here.
        put(kPlatform, GameObject::work, 0u);
        const size_t starts = start->call_count();
        init(row.kind);
        EXPECT_EQ(start->call_count(), starts + 1) << "the entry's start once";
        EXPECT_EQ(get(GameObject::step_block.at(kPlatform), game::ObjStepBlock::chain),
                  kEntries + game::ObjStateEntry::kSize);
        EXPECT_EQ(get(kPlatform, GameObject::mode), Data::kState);
        EXPECT_EQ(get(kPlatform, GameObject::sub_state), Data::kSubState);
        EXPECT_EQ(get(kPlatform, GameObject::state_routine),
                  row.holder ? game::address_of<carrying_platform_state_view_hold>() : kTableRoutine);
        EXPECT_EQ(get(kPlatform, GameObject::fullness), 0);
        EXPECT_EQ(get(kPlatform, GameObject::hidden), 0);
        EXPECT_EQ(get(kPlatform, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGfxRecord);
        EXPECT_EQ(work(), GameObject::inline_work.at(kPlatform));
        EXPECT_EQ(get(work(), Work::flags), 0);
        EXPECT_EQ(get(work(), Work::target_y), row.target);
        EXPECT_EQ(get(work(), Work::home_x), row.holder ? 0.0f : 40.0f);
        EXPECT_EQ(get(kPlatform, GameObject::velocity[1]), row.holder ? 2.0f : 0.0f);
        EXPECT_EQ(get(kPlatform, GameObject::offscreen_routine), row.holder ? 0x1234u : 0u);
        // The inits of the other kinds clear these two fields. They are put back so that a zero
        // seen in the next row comes from that row's init.
        put(kPlatform, GameObject::velocity[1], 2.0f);
        put(kPlatform, GameObject::offscreen_routine, 0x1234u);
    }
}

TEST_P(CarryingPlatformTest, OnlyThePlayerStandingOnItInTheFirstTwentySlotsRides) {
    struct Row {
        const char* what;
        int16_t count;
        uint32_t slot;
        uint16_t kind;
        uint32_t on;
        bool probes, rides;
    };
    // Slots count from 0, so a player in slot 3 needs a count of at least 4; with a count of 3 the
    // scan ends at slot 2.
    const Row rows[] = {
        {"the player in slot 3", 4, 3, 0x4001, kPlatform, true, true},
        {"the player in slot 19", 20, 19, 0x4001, kPlatform, true, true},
        {"the player beyond the count", 3, 3, 0x4001, kPlatform, true, false},
        {"another kind", 4, 3, 0x4002, kPlatform, true, false},
        {"standing on something else", 4, 3, 0x4001, kRiders, true, false},
        {"no probe set", 4, 3, 0x4001, kPlatform, false, false},
        {"a count of 0", 0, 0, 0x4001, kPlatform, true, false},
        {"a negative count", -1, 0, 0x4001, kPlatform, true, false},
    };
    for (const Row& row : rows) {
        // Without this, the player seated in slot 3 by the first row would still be found when a
        // later row expects no rider.
        for (uint32_t i = 0; i < 20; i++) put(kPlatform, GameObject::children[i], 0u);
        put(kPlatform, GameObject::child_count, row.count);
        seat(row.slot, row.kind, row.on, row.probes);
        EXPECT_EQ(rides(), row.rides) << row.what;
    }
    // A player in the word just past slot 19 is not seen, even with a count
    // that says so.
    for (uint32_t i = 0; i < 20; i++) seat(i, 0x4002, kPlatform);
    // Rider 0 becomes the player, its address goes into the word after slot 19, and slot 0 is
    // pointed at rider 1, of another kind. The player can then be reached only by reading past the
    // 20 slots, which a scan bounded by the count of 25 alone would do.
    put(kPlatform, GameObject::child_count, int16_t{25});
    seat(0, 0x4001, kPlatform);
    mem().write<uint32_t>(GameObject::children.at(kPlatform, 19) + 4, rider(0));
    put(kPlatform, GameObject::children[0], rider(1));
    EXPECT_FALSE(rides());
}

TEST_P(CarryingPlatformTest, TheViewIsHeldOnceOnBoardingAndLetGoOnceOnLeaving) {
    FakeFunction& lock = replace<view_lock_set>("lock");
    FakeFunction& zoom = replace<view_zoom_start>("zoom");
    FakeFunction& speed = replace<view_zoom_speed_set>("zoom speed");
    init(Data::kViewHolder);
    put(kPlatform, GameObject::child_count, int16_t{1});
    // The lock changes on the edges of this sequence: 1 at the second frame, 0 at the fifth and 1
    // at the seventh. The two boardings also account for two zoom and two zoom speed calls.
    const bool on[] = {false, true, true, true, false, false, true};
    std::vector<uint32_t> locks;
    for (bool riding : on) {
        seat(0, 0x4001, riding ? kPlatform : kRiders);
        const size_t before = lock.call_count();
        caller.call_addr(get(kPlatform, GameObject::state_routine), kPlatform);
        if (lock.call_count() > before) locks.push_back(lock.last_call().arg(0));
        EXPECT_EQ(get(work(), Work::flags), riding ? Work::kViewHeld : 0);
    }
    EXPECT_EQ(locks, (std::vector<uint32_t>{1, 0, 1}));
    ASSERT_EQ(zoom.call_count(), 2u);
    EXPECT_EQ(zoom.last_call().f12, 171.0f);
    EXPECT_EQ(zoom.last_call().arg(1), 1u);
    ASSERT_EQ(speed.call_count(), 2u);
    EXPECT_EQ(speed.last_call().f12, -1.0f);
    EXPECT_EQ(speed.last_call().arg(1), 1u);
    EXPECT_EQ(place->call_count(), std::size(on)) << "riders carried every frame";
    EXPECT_EQ(place->last_call().arg(1), std::bit_cast<uint32_t>(6.0f)) << "twice the offset half";
}

TEST_P(CarryingPlatformTest, TheSpringSwingsAboutItsTargetWithoutDamping) {
    init(Data::kSinking);  // from 300 toward 140
    auto frame = [&] { caller.call(carrying_platform_state_spring, kPlatform); };
    // The gain of 0.05 times the distance to the target is added to the speed, then the speed to
    // the height. From rest at 300 that is (140 - 300) * 0.05 = -8, giving 292; next -8 - 7.6 =
    // -15.6, giving 276.4.
    frame();
    EXPECT_FLOAT_EQ(get(kPlatform, GameObject::velocity[1]), -8.0f);
    EXPECT_FLOAT_EQ(get(kPlatform, GameObject::local_pos[1]), 292.0f);
    frame();
    EXPECT_FLOAT_EQ(get(kPlatform, GameObject::velocity[1]), -15.6f);
    EXPECT_FLOAT_EQ(get(kPlatform, GameObject::local_pos[1]), 276.4f);
    float high = 0.0f, low = 1000.0f;
    for (int i = 0; i < 2000; i++) {
        frame();
        // Sampling starts late so that even slight damping would have had 1800 frames to narrow
        // the swing. One swing takes about 28 frames, so the last 200 hold several full ones.
        // Starting 160 above the target, the platform should reach about 160 below it, near -20.
        if (i >= 1800) {
            high = std::max(high, get(kPlatform, GameObject::local_pos[1]));
            low = std::min(low, get(kPlatform, GameObject::local_pos[1]));
        }
    }
    EXPECT_GT(high, 290.0f) << "still swinging as far as it started";
    EXPECT_LT(low, -10.0f) << "and as far past it";
    EXPECT_EQ(place->call_count(), 2002u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CarryingPlatformTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
