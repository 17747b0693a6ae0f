// The track-riding platforms in a scene on the real object core, probes,
// tile map, motion, shared states and sounds, at their link address and
// elsewhere: a platform falls onto a marker tile, runs along its track
// with its moving sound, leaves the track keeping its way across and falls;
// released, its sound stops and the heap and records are as they were. The
// bumper hands the player its push through the shared state with its
// sound; the wheel carries the child its spawn service gave it and falls
// away once the child is gone.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/track_platform.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::TrackPlatformOverlay;
using Work = game::TrackWork;

constexpr uint32_t kRom = 0xD9FA60, kLink = 0x80679CB0;
constexpr uint16_t kPlatformKind = 0x40D9;  // type 2
constexpr uint16_t kBumperKind = 0x46A0, kWheelKind = 0x46D4;
constexpr int32_t kCells = 16;

class TrackPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TrackPlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        zadove::test::place_trig_constants(mem());
        for (uint32_t t = 0; t < Data::kTypes; t++) {
            s32(Data::kRows + 4 * t, 0);
            f32(Data::kSpeeds + 4 * t, 1.0f);
            s32(Data::kDirectionRows + 4 * t, 0);
        }
        for (uint32_t v = 0; v < 4; v++) s32(Data::kGroupTypes + 4 * v, 2);
        // Marker 5 heads along +x; codes 5 and 6 are runs across.
        f32(Data::kMarkerDirections, 0.0f);
        word(Data::kCodeRoutines + 4 * 5, game::address_of<track_code_horizontal_run>());
        word(Data::kCodeRoutines + 4 * 6, game::address_of<track_code_horizontal_run>());
        s32(Data::kSoundParams, 64);
        f32(Data::kRidingSpeeds, 2.0f);
        f32(Data::kBounceSpeeds, -4.0f);
        f32(Data::kBounceSpeeds + 4, 3.0f);
        f32(Data::kPi, 3.14159274f);
        f32(Data::kSoundAbove, 0.5f);
        f32(Data::kSoundBelow, -0.5f);
        f32(Data::kBumperScale, 1.0f);
        f32(Data::kGravity, 0.5f);
        f32(Data::kFallGravity, 0.25f);
        for (const uint16_t kind : {kPlatformKind, kBumperKind, kWheelKind}) {
            add_overlay_kind(kind, kRom);
            set_probe_points(kind, {{0, 0, 0}});
        }
    }
    void word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    void s32(uint32_t offset, int32_t v) { mem().write<int32_t>(base + offset, v); }
    void f32(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    bool sounding(int32_t row) const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(), [row](const auto& p) { return p.first == row; });
    }
    uint32_t base = 0;
};

TEST_P(TrackPlatformScene, FallsOntoItsTrackRunsAlongItAndFallsOffItsEnd) {
    // The marker at cell (6, 4), the run on to cell 9, nothing beyond.
    grid().set(6, 4, 0x3805);
    for (int c = 7; c <= 9; c++) grid().set(c, 4, 0x3806);
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kPlatformKind, 104.0f, 40.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    // Falling until the marker arms it; then held on the run's centre line.
    for (int i = 0; i < 40 && get(w, Work::armed) == 0; i++) step();
    ASSERT_EQ(get(w, Work::armed), 1);
    EXPECT_EQ(y(o), 4.0f * kCells + 8.0f);
    EXPECT_EQ(get(w, Work::direction), 0.0f);
    step();
    const float x0 = x(o);
    step(10);
    EXPECT_NEAR(x(o), x0 + 10.0f, 1e-3) << "a unit a frame along the run";
    EXPECT_EQ(y(o), 4.0f * kCells + 8.0f);
    EXPECT_TRUE(sounding(Data::kTrackSoundRow));
    // Past cell 9: the way across kept, falling again.
    for (int i = 0; i < 80 && x(o) < 10.0f * kCells + 4.0f; i++) step();
    EXPECT_EQ(get(w, Work::armed), 0);
    EXPECT_EQ(get(w, Work::latch), Work::kLatchNone);
    const float y_off = y(o);
    step(4);
    EXPECT_GT(y(o), y_off);
    EXPECT_NEAR(get(o, GameObject::velocity[0]), 1.0f, 1e-3);

    caller.call(object_tree_release, o);
    step(4);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(sounding(Data::kTrackSoundRow)) << "its removal stopped the moving sound";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

// The player riding a platform sets its riding speed, kept after.
TEST_P(TrackPlatformScene, ThePlayerRidingSpeedsThePlatformUp) {
    const uint32_t o = place(kPlatformKind, 300.0f, 40.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    EXPECT_EQ(get(w, Work::speed), 1.0f);
    put(get(player, GameObject::probe_set), ObjProbeSet::carrier, o);
    step();
    EXPECT_EQ(get(w, Work::speed), 2.0f);
    put(get(player, GameObject::probe_set), ObjProbeSet::carrier, 0u);
    step();
    EXPECT_EQ(get(w, Work::speed), 2.0f);
}

// The bumper's contact hands the player its push through the shared state
// and sounds; the bounce path starts.
TEST_P(TrackPlatformScene, TheBumperPushesThePlayerBack) {
    const uint32_t paths = scene_memory(64);
    for (uint32_t i = 0; i < 4; i++) {
        mem().write<float>(paths + 8 * i, 1.0f);
        mem().write<float>(paths + 8 * i + 4, 1.0f);
    }
    word(Data::kBumperPaths, paths);
    word(Data::kBumperPaths + 4, paths);
    s32(Data::kBumperPathSteps, 4);
    s32(Data::kBumperPathSteps + 4, 4);
    const uint32_t o = place(kBumperKind, 300.0f, 40.0f);
    step(2);
    ASSERT_TRUE(live(o));
    EXPECT_TRUE(sounding(Data::kBumperSoundRow));
    const uint32_t header = get(get(o, GameObject::probe_set), ObjProbeSet::header);
    ASSERT_EQ(get(header, ProbeHeader::contact_routine_a), game::address_of<track_bumper_contact>());
    const uint32_t block = scene_memory(16);
    mem().write<float>(block, 1.0f);
    mem().write<float>(block + 4, 1.0f);
    mem().write<float>(block + 12, 2.0f);
    put(player, GameObject::velocity[0], 2.0f);
    put(player, GameObject::velocity[1], 1.0f);
    const size_t shots = one_shots().size();
    caller.call_addr(get(header, ProbeHeader::contact_routine_a), o, player, block, block + 12);
    const std::vector<int32_t> after = one_shots();
    ASSERT_EQ(after.size(), shots + 1);
    EXPECT_EQ(after.back(), static_cast<int32_t>(Data::kBumpSound));
    EXPECT_EQ(get(get(o, GameObject::work), Work::path), 1);
    const uint32_t pw = get(player, GameObject::work);
    EXPECT_EQ(get(pw, game::ObjWork::shared_state_args[0]), zadove_float_to_bits(-2.25f));
    EXPECT_EQ(get(pw, game::ObjWork::shared_state_args[1]), zadove_float_to_bits(3.0f));
}

// The wheel's child comes from the spawn service (a stand-in here: its
// overlay is not in the scene), made and attached as the service does;
// the child gone, the wheel falls away.
TEST_P(TrackPlatformScene, TheWheelCarriesItsChildThenFallsAway) {
    for (uint32_t s = 0; s < Data::kWheelSteps; s++) {
        s32(Data::kWheelRecords + 4 * s, 1);
        mem().write<uint8_t>(base + Data::kWheelHolds + s, 2);
    }
    f32(Data::kChildPlaces + 8, -3.0f);
    f32(Data::kChildPlaces + 12, -20.0f);
    zadove::test::FakeFunction& child_init = routine("child init");
    add_kind_with_init(Data::kChildKind, child_init.addr());
    zadove::test::FakeFunction& service = routine("spawn service");
    service.does([this](uint8_t*, zadove_context* ctx) {
        const auto request = static_cast<uint32_t>(ctx->r4);
        const uint32_t parent = mem().read<uint32_t>(request);
        const uint32_t child = create(new_id(Data::kChildKind), 0.0f, 0.0f);
        if (child != 0) caller.call(object_child_attach, parent, child);
        ctx->r2 = static_cast<int32_t>(child);
    });
    const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
    mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * Data::kChildSlot, service.addr());

    const uint32_t o = place(kWheelKind, 300.0f, 40.0f);
    step(3);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(service.call_count(), 1u);
    const uint32_t child = get(get(o, GameObject::work), Work::child);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(children(o), std::vector<uint32_t>{child});
    EXPECT_EQ(x(child), -3.0f);
    EXPECT_EQ(y(child), -20.0f);

    caller.call(object_tree_release, child);
    step(3);
    EXPECT_EQ(get(o, GameObject::mode), Data::kFallingMode);
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<track_wheel_fall>());
    // Thrown up at 2, then down under its own gravity.
    const float y0 = y(o);
    step(4);
    EXPECT_LT(y(o), y0);
    step(26);
    EXPECT_GT(y(o), y0);
    EXPECT_GT(get(o, GameObject::local_rot[2]), 0.0f);
    EXPECT_EQ(service.call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrackPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
