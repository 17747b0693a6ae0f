// The lurking hazard in a scene on the real object core, work memory,
// category lists, shared states and sound requests, at its link address
// and elsewhere: the kind that springs down hides above its spot, launches
// as the player comes under it, falls back, comes out armed with its sound
// (a contact target that hurts the player, through the game's contact
// pass too, where its first launch does not), withdraws disarmed and rests;
// the shuttle keeps travelling without going home. Destroyed, it gives
// everything back.
#include <algorithm>
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/lurking_hazard.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::LurkingHazardWork;
using game::MotionDescriptor;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using Data = game::LurkingHazardOverlay;

constexpr uint32_t kRom = 0xD72420, kLink = 0x8064A0D0;

// A sub-state's speed target and step on each axis.
struct Drive {
    float target_x, step_x, target_y, step_y;
};

class LurkingHazardScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LurkingHazardScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        using game::address_of;
        // The kind that springs down: out at 7, pulled back at 0.25 a frame;
        // stopped; out at 4; stopped; back up at 3.
        kind(Data::kDown,
             {address_of<lurking_hazard_down_hidden>(), address_of<lurking_hazard_down_first_launch>(),
              address_of<lurking_hazard_down_pause_then_arm>(), address_of<lurking_hazard_down_out>(),
              address_of<lurking_hazard_down_pause_then_kick>(), address_of<lurking_hazard_down_withdraw>()},
             {{0, 0, 0, 0},
              {0, 0, -7.0f, -0.25f},
              {0, 0, 0, 0},
              {0, 0, 4.0f, 0.5f},
              {0, 0, 0, -4.0f},
              {0, 0, -3.0f, -0.1f}});
        add_overlay_kind(Data::kDownKind, kRom);
        // The shuttle: pulled back from its launch, stopped for its pauses,
        // rising at 3 and falling back, its trips eased toward the turn.
        const Drive stop{0, -10.0f, 0, -10.0f}, rise{0, 0, -3.0f, -0.25f}, fall{0, 0, 3.0f, 0.25f};
        const Drive out{-3.0f, -0.02f, 0, 0}, back{3.0f, 0.02f, 0, 0};
        kind(Data::kShuttle,
             {address_of<lurking_hazard_shuttle_hidden>(), address_of<lurking_hazard_shuttle_first_launch>(),
              address_of<lurking_hazard_shuttle_pause_then_arm>(), address_of<lurking_hazard_shuttle_rise>(),
              address_of<lurking_hazard_shuttle_top>(), address_of<lurking_hazard_shuttle_trip>(),
              address_of<lurking_hazard_shuttle_turning>(), address_of<lurking_hazard_shuttle_pause>(),
              address_of<lurking_hazard_shuttle_second_rise>(), address_of<lurking_hazard_shuttle_second_top>(),
              address_of<lurking_hazard_shuttle_trip_back>(), address_of<lurking_hazard_shuttle_turning_back>()},
             {stop, fall, stop, rise, fall, out, out, stop, rise, fall, back, back});
        mem().write<float>(base + Data::kShuttleOutSpeedX, 3.0f);
        mem().write<float>(base + Data::kShuttleBackSpeedX, -3.0f);
        add_overlay_kind(Data::kShuttleKind, kRom);
    }

    // The kind's state table row and one descriptor per sub-state.
    void kind(const Data::KindData& data, const std::vector<uint32_t>& routines, const std::vector<Drive>& drives) {
        for (uint32_t sub = 0; sub < routines.size(); sub++) {
            mem().write<uint32_t>(base + data.states + data.row + 4 * sub, routines[sub]);
            const uint32_t d = scene_memory(MotionDescriptor::kSize);
            const Drive& v = drives[sub];
            put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(v.target_x));
            put(d, MotionDescriptor::params[1], std::bit_cast<uint32_t>(v.target_y));
            put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(v.step_x));
            put(d, MotionDescriptor::params[4], std::bit_cast<uint32_t>(v.step_y));
            mem().write<uint32_t>(base + data.motions + 4 * sub, d);
        }
    }
    uint32_t header(uint32_t o) const { return get(get(o, GameObject::probe_set), ObjProbeSet::header); }
    bool targeted(uint32_t o) const { return get(header(o), ProbeHeader::in_list[1]) != 0; }
    int sub(uint32_t o) const { return get(o, GameObject::sub_state); }
    // Frames until the object is in sub-state `to`; -1 past `limit`.
    int run_to(uint32_t o, int to, int limit) {
        for (int n = 0; n <= limit; n++) {
            if (sub(o) == to) return n;
            step();
        }
        return -1;
    }
    uint32_t base = 0;
};

TEST_P(LurkingHazardScene, SpringsDownComesOutArmedHurtsThePlayerAndWithdraws) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(Data::kDownKind, 64.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, LurkingHazardWork::home[0]), 100.0f - 174.0f);
    EXPECT_FALSE(targeted(o));

    // The player stands under it: the first launch at once, out and back.
    ASSERT_GE(run_to(o, 1, 3), 0);
    float lowest = y(o);
    int frames = 0;
    while (sub(o) == 1 && frames < 200) {
        step();
        lowest = std::max(lowest, y(o));
        frames++;
    }
    ASSERT_EQ(sub(o), 2) << "fell back";
    EXPECT_GT(lowest, -74.0f + 90.0f) << "it came well out";
    EXPECT_LT(y(o) - -74.0f, 32.0f);
    EXPECT_TRUE(one_shots().empty());
    EXPECT_FALSE(targeted(o)) << "the first launch is harmless";

    ASSERT_NE(run_to(o, 3, 60), -1);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(Data::kOutSound)});
    EXPECT_TRUE(targeted(o)) << "armed";

    // A contact head-on hurts the player through the game's shared state.
    const uint32_t vectors = scene_memory(16);
    // P along y from the player to it, Q the half sums; across x centred.
    mem().write<float>(vectors, 0.0f);
    mem().write<float>(vectors + 4, 20.0f);
    mem().write<float>(vectors + 8, 60.0f);
    mem().write<float>(vectors + 12, 10.0f);
    const uint32_t pw = get(player, GameObject::work);
    ASSERT_EQ(get(pw, ObjWork::shared_state_priority), 0);
    caller.call_addr(get(header(o), ProbeHeader::contact_routine), o, player, vectors, vectors + 8);
    EXPECT_EQ(get(pw, ObjWork::shared_state_priority), 2) << "the player is hurt";

    ASSERT_NE(run_to(o, 4, 60), -1);
    EXPECT_GT(y(o) - -74.0f, 100.0f);
    EXPECT_EQ(run_to(o, 5, 100), 61) << "60 frames out there";
    ASSERT_NE(run_to(o, 0, 300), -1);
    EXPECT_EQ(y(o), -74.0f) << "back in hiding";
    EXPECT_FALSE(targeted(o)) << "disarmed";
    EXPECT_EQ(run_to(o, 1, 200), 101) << "100 frames of rest, then the player sets it off again";
    EXPECT_EQ(one_shots().size(), 1u);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(LurkingHazardScene, ShuttleTravelsBothWaysAndNeverGoesHome) {
    const uint32_t o = place(Data::kShuttleKind, 64.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(y(o), 100.0f + 182.0f) << "hidden below its spot";
    ASSERT_NE(run_to(o, 2, 200), -1);
    std::vector<int> seen;
    float right_most = x(o), left_most = x(o);
    for (int n = 0; n < 3000; n++) {
        step();
        if (seen.empty() || seen.back() != sub(o)) seen.push_back(sub(o));
        right_most = std::max(right_most, x(o));
        left_most = std::min(left_most, x(o));
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "never hidden again";
    EXPECT_GE(std::count(seen.begin(), seen.end(), 11), 2) << "round its cycle more than once";
    EXPECT_GT(right_most, 64.0f + 200.0f);
    EXPECT_LT(left_most, 64.0f);
    EXPECT_GE(one_shots().size(), 4u) << "a sound for each rise";
}

// The game's own contact pass: the player a contact seeker that hands its
// contacts on to the touched object, as the player's kind does. Its box
// meets the hazard's on the first launch too, but only the armed hazard is
// a target.
TEST_P(LurkingHazardScene, TheContactPassHurtsThePlayerOnlyWhileArmed) {
    set_box(Data::kDownKind, 32, 32);
    put(header(player), ProbeHeader::box_half[0], int16_t{32});
    put(header(player), ProbeHeader::box_half[1], int16_t{16});
    put(header(player), ProbeHeader::want_list0, int16_t{1});
    put(header(player), ProbeHeader::contact_routine_a, game::address_of<contact_hand_to_other>());
    caller.call(object_join_contact_lists, player);
    const uint32_t pw = get(player, GameObject::work);

    const uint32_t o = place(Data::kDownKind, 64.0f, 200.0f);  // hidden at 26, the player at 144
    step();
    ASSERT_NE(run_to(o, 1, 3), -1);
    float lowest = y(o);
    for (int n = 0; n < 300 && (sub(o) == 1 || sub(o) == 2); n++) {
        step();
        lowest = std::max(lowest, y(o));
        ASSERT_EQ(get(pw, ObjWork::shared_state_priority), 0) << "harmless in sub-state " << sub(o);
    }
    EXPECT_GT(lowest, 144.0f - 48.0f) << "the boxes met on the first launch";
    ASSERT_EQ(sub(o), 3);
    int frames = 0;
    while (get(pw, ObjWork::shared_state_priority) == 0 && frames < 60) {
        step();
        frames++;
    }
    EXPECT_EQ(get(pw, ObjWork::shared_state_priority), 2) << "hurt once it came out armed";
    EXPECT_GT(y(o), 144.0f - 48.0f + 17.0f) << "reaching past the hit test's first band";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LurkingHazardScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
