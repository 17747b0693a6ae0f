// The large diving creature in a scene on the real object core, work
// memory, tile map, speed steps, shared states and sound requests, at its
// link address and elsewhere: the shooting kind patrols at its working
// height, dives through the water, fires its burst at the bottom and climbs
// back to patrol; a catch pulls the player to its mouth, hangs the pop-up
// on, gulps and lets the player go before it leaves. Destroyed, it gives
// everything back.
#include <algorithm>
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/large_diver.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::LargeDiverWork;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::LargeDiverOverlay;
using Work = LargeDiverWork;

constexpr uint32_t kRom = 0xCFCC80, kLink = 0x805C64F0;
constexpr uint16_t kWater = 0x1000;
constexpr int kWaterTop = 13, kWaterBottom = 30;  // rows of 16 units: y 208 to 495
constexpr float kHome = 200.0f;

class LargeDiverScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The steps build on one another: the scene must exist before its grid can be filled, and the
    // overlay must be loaded before anything is written relative to base. The kinds and slots come
    // last, once the tables they lead to are in place.
    LargeDiverScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 700.0f;
        setup.floor_row = -1;
        start_scene(setup);
        place_math_constants();
        shape(0, [](int, int) { return false; });
        // Water fills rows 13 to 30 of each column, so moving sideways cannot end the dive early.
        // The second bound keeps the writes inside a shorter grid.
        for (int c = 0; c < grid().columns(); c++)
            for (int r = kWaterTop; r <= kWaterBottom && r < grid().rows(); r++) grid().set(c, r, kWater);
        base = load_overlay(kRom, GetParam());
        using game::address_of;
        // The order is the sub-state number: 1 patrols, 4 dives, 5 stays at the bottom, 13 holds a
        // catch and 18 follows the gulp. The tests below rely on these numbers, so moving an entry
        // changes what they wait for.
        const uint32_t routines[19] = {
            address_of<large_diver_leave>(),      address_of<large_diver_patrol>(),
            address_of<large_diver_rest>(),       address_of<large_diver_dive_turn>(),
            address_of<large_diver_dive>(),       address_of<large_diver_bottom>(),
            address_of<large_diver_climb_turn>(), address_of<large_diver_climb>(),
            address_of<large_diver_chase>(),      address_of<large_diver_wait>(),
            address_of<large_diver_approach>(),   address_of<large_diver_approach_hold>(),
            address_of<large_diver_return>(),     address_of<large_diver_hold_catch>(),
            address_of<large_diver_swallow>(),    address_of<large_diver_surface>(),
            address_of<large_diver_carry>(),      address_of<large_diver_swallow_and_surface>(),
            address_of<large_diver_after_gulp>()};
        // The table has two rows, picked by mode. Row 0 holds the leaving routine in all nineteen
        // places, so mode 0 leaves whatever the sub-state; row 1 holds the list above.
        for (uint32_t i = 0; i < 19; i++) {
            mem().write<uint32_t>(base + Data::kStateTable + 4 * i, address_of<large_diver_leave>());
            mem().write<uint32_t>(base + Data::kStateTable + 4 * (Data::kStateRow + i), routines[i]);
        }
        mem().write<float>(base + Data::kSpeedStep, 0.25f);
        mem().write<float>(base + Data::kDiveSpeedX, -1.0f);
        mem().write<float>(base + Data::kDiveSpeedX + 4, 1.0f);
        // The dive's end copies these two words into the bottom's timer and call delay: a stay of
        // about 40 frames, with the rising effect asked for after 10.
        mem().write<int32_t>(base + Data::kDiveEndWord30, 40);
        mem().write<int32_t>(base + Data::kDiveEndWord64, 10);
        mem().write<float>(base + Data::kSquashLimit, 0.9f);
        mem().write<float>(base + Data::kSquashStep, 0.01f);
        mem().write<float>(base + Data::kStretchStep, 0.01f);
        mem().write<float>(base + Data::kShrinkGrowth, 0.01f);
        // The entries are pairs of x and y scale. Entry 0 is 1.0 and 1.0, entry 2 is 1.1 and 0.9,
        // so the body widens as it flattens.
        for (uint32_t i = 0; i < Data::kGulpSteps; i++) {
            mem().write<float>(base + Data::kGulpScales + 8 * i, 1.0f + 0.05f * static_cast<float>(i));
            mem().write<float>(base + Data::kGulpScales + 8 * i + 4, 1.0f - 0.05f * static_cast<float>(i));
        }
        add_overlay_kind(Data::kShooterKind, kRom);
        // The shot's set-up is a recording fake, so shots exist and can be counted by kind without
        // any behaviour of their own.
        add_kind_with_init(Data::kShotKind, routine("the shot's set-up").addr());
        pop_up = &routine("pop-up");
        bubbles = &routine("rising effect");
        // The overlay reaches the pop-up and the rising effect through registry slots and skips an
        // empty one, so without these entries the call counts below would stay at zero.
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        caller.call(pointer_list_put, registry, Data::kPopUpSlot, pop_up->addr());
        caller.call(pointer_list_put, registry, Data::kRisingEffectSlot, bubbles->addr());
    }

    int sub(uint32_t o) const { return get(o, GameObject::sub_state); }
    long sounds_of(uint32_t id) const {
        const std::vector<int32_t> all = one_shots();
        return std::count(all.begin(), all.end(), static_cast<int32_t>(id));
    }
    // Frames until the object is in sub-state `to`; -1 past `limit`.
    int run_to(uint32_t o, int to, int limit) {
        for (int n = 0; n <= limit; n++) {
            if (sub(o) == to) return n;
            step();
        }
        return -1;
    }
    uint32_t base = 0;
    FakeFunction *pop_up = nullptr, *bubbles = nullptr;
};

TEST_P(LargeDiverScene, DivesThroughTheWaterShootsAtTheBottomAndClimbsBack) {
    // With fewer rows the water would be cut short by the grid's edge, and the depths checked
    // below would not describe this scene.
    ASSERT_GT(grid().rows(), kWaterBottom);
    // Both baselines are taken before the creature is placed, so the comparison at the end covers
    // its record, its work memory and its shots.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(Data::kShooterKind, kHome, 300.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, Work::shooter), 1);

    ASSERT_NE(run_to(o, 4, 60), -1) << "turned head down";
    ASSERT_NE(run_to(o, 5, 200), -1) << "dived to the water's end";
    // The water test reads the tile 23 units below the centre, so the dive ends once y falls under
    // 208 + 23 = 231. The extra 8 allows for the frame's movement around that edge.
    EXPECT_LT(y(o), 16.0f * kWaterTop + 23.0f + 8.0f);
    EXPECT_GT(y(o), 16.0f * kWaterTop);
    ASSERT_NE(run_to(o, 6, 200), -1) << "the stay at the bottom ends";
    EXPECT_EQ(bubbles->call_count(), 1u);
    EXPECT_EQ(bubbles->last_call().arg(2), 2u);
    EXPECT_EQ(sounds_of(Data::kBottomSound), 1);
    const auto shots = objects_of_kind(Data::kShotKind);
    // The pause of 30 puts the first shot on frame 31 and the next on frame 42. The stay set up
    // here ends in between, hence a single shot.
    EXPECT_EQ(shots.size(), 1u) << "one shot in the first 41 frames there";
    EXPECT_EQ(sounds_of(Data::kShotSound), 1);
    ASSERT_NE(run_to(o, 1, 400), -1) << "climbed back to patrol";
    // 362 is the height the set-up gives the creature, and 640 is the leash's reach to either side
    // of home.
    EXPECT_GT(y(o), 362.0f);
    EXPECT_LT(std::fabs(x(o) - kHome), 640.0f);

    caller.call(object_destroy, o);
    // The shots are objects with records of their own and do not go with the creature, so they are
    // destroyed too before the counts are compared.
    for (const uint32_t s : objects_of_kind(Data::kShotKind)) caller.call(object_destroy, s);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(LargeDiverScene, ACatchPullsThePlayerInGulpsAndLetsGoBeforeLeaving) {
    const uint32_t o = place(Data::kShooterKind, kHome, 300.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    const uint32_t pw = get(player, GameObject::work);
    put(player, GameObject::local_pos[0], kHome + 60.0f);
    put(player, GameObject::local_pos[1], 380.0f);
    // The catch works out its pull from the player's world position, while the lines above write
    // the local one, so a frame runs in between.
    step();
    const uint32_t header = get(get(o, GameObject::probe_set), ObjProbeSet::header);
    ASSERT_EQ(get(header, ProbeHeader::contact_routine), game::address_of<large_diver_contact>());
    // The handler is called through the pointer the set-up installed, which makes the catch happen
    // on a known frame without waiting for the probes to meet.
    caller.call_addr(get(header, ProbeHeader::contact_routine), o, player);
    EXPECT_EQ(sub(o), 13);
    EXPECT_EQ(get(pw, ObjWork::shared_state_priority), 3) << "the player is held still";
    const float before = std::fabs(world_x(player) - x(o));
    step(4);
    EXPECT_LT(std::fabs(world_x(player) - x(o)), before) << "pulled toward the mouth";

    ASSERT_NE(run_to(o, 18, 120), -1);
    EXPECT_EQ(pop_up->call_count(), 1u);
    EXPECT_EQ(pop_up->last_call().arg(0), o);
    EXPECT_EQ(sounds_of(Data::kGulpSound), 1);
    // Sub-state 18 still belongs to the running catch, so the handler must refuse the player here;
    // otherwise the sequence would start again at 13.
    caller.call_addr(get(header, ProbeHeader::contact_routine), o, player);
    EXPECT_EQ(sub(o), 18) << "no second catch while the first runs";
    ASSERT_NE(run_to(o, 1, 120), -1);
    EXPECT_EQ(get(w, Work::catch_lock), 120);
    EXPECT_EQ(get(w, Work::countdown), 10000);
    // The departure comes 117 to 119 frames later, which follows the catch lock of 120 and not the
    // countdown of 10000.
    const int frames = run_to(o, 0, 200);
    EXPECT_GE(frames, 117);
    EXPECT_LE(frames, 119);
    step(30);
    EXPECT_EQ(sub(o), 0) << "it stays leaving";
}

// Drawn on the real kind values, render state and palette load through the
// hook its set-up installed: each part's picture of the kind's images (the
// kind's 32 by 32 size apart) on its own quad of the work record.
TEST_P(LargeDiverScene, ItsDrawHookTexturesEachPartFromTheKindsImages) {
    const uint32_t o = place(Data::kShooterKind, kHome, 300.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    const uint32_t hook = get(get(o, GameObject::gfx), game::ObjGfx::draw_b);
    ASSERT_EQ(hook, game::address_of<large_diver_draw>());
    // The draw appends commands at the cursor and moves it on, so the cursor must point at the
    // list before the hook runs. Afterwards it marks the list's end.
    const uint32_t buffer = scene_memory(game::GfxBuffer::end.offset + 4), list = scene_memory(0x1000);
    put(buffer, game::GfxBuffer::cursor, list);
    caller.call_addr(hook, buffer, o);
    const uint32_t images = get(get(o, GameObject::kind_desc), game::ObjKindDesc::images);
    std::vector<uint32_t> textures, quads;
    // In the graphics command set 0xFD names a texture image and 0x04 loads vertices, both with
    // the address in the second word. Other commands are passed over.
    for (const auto& [w0, w1] : display_list(list, get(buffer, game::GfxBuffer::cursor))) {
        if (w0 >> 24 == 0xFD) textures.push_back(w1);
        if (w0 >> 24 == 0x04) quads.push_back(w1);
    }
    std::vector<uint32_t> want_textures, want_quads;
    for (uint32_t p = 0; p < 4; p++) {
        // A picture takes 32 * 32 = 1024 bytes, one byte per texel, so picture 3 starts 3072 bytes
        // into the images. A quad is four vertices of 16 bytes, hence the step of 64.
        want_textures.push_back(images + 32 * 32 * get(w, Work::parts[p]));
        want_quads.push_back(w + Work::kDrawBlock + 64 * p);
    }
    EXPECT_EQ(textures, want_textures);
    EXPECT_EQ(quads, want_quads);
    caller.call(object_destroy, o);
    step(3);
}

// The second address differs from the link address, so a pointer left unrelocated, or an address
// fixed in the code, shows up as a failure.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LargeDiverScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
