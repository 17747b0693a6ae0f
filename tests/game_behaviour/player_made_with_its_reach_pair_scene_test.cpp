// The player made as a stage makes it, in a scene on the real object core:
// its kind's initialiser gives it its work record, the extension and its
// end hung below it with their meshes from the game's heap, and its own
// motion and frame routines; when it goes, everything it took goes back.
// Its extension, shot out, grows and shrinks by its speed back to its
// length at rest with the game's two sounds, and is put to rest. Sent out
// into solid tiles, its end's first frame makes it the tip, whose frame
// probes the tile map and is blocked there with a rumble; on open ground or
// on a slope's tiles it goes on out.
#include <algorithm>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/object_work.h"
#include "game/records/rumble.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::ObjWork;
using game::ReachData;
using game::ReachWork;

constexpr uint16_t kPlayer = game::ObjId::kPlayerKind;
constexpr uint16_t kExtension = 0x4150, kEnd = 0x4151;

// The player kind's probe points of the shared player scenes; the player
// itself is the one this scene makes.
class PlayerMadeScene : public player_state_scene::PlayerStateScene {
protected:
    PlayerMadeScene() {
        zadove::test::SceneSetup setup;
        setup.player = false;
        set_probe_points(kPlayer, player_probes());
        start_scene(setup);
        add_main_kind(kPlayer, game::function_address<player_kind_entry>);
        // The kinds of the pair, as the game's data names them; the end
        // needs a probe set.
        mem().write<uint32_t>(ReachData::kKinds + 0, static_cast<uint32_t>(kExtension) << 16);
        mem().write<uint32_t>(ReachData::kKinds + 4, static_cast<uint32_t>(kEnd) << 16);
        add_kind_with_init(kExtension, routine("extension kind").addr());
        add_kind_with_init(kEnd, routine("end kind").addr());
        set_probe_points(kEnd, {{0, 0, 0}});
        place_sub_state_data();
        replace<pose_page_load>("pose pages");
        // The player's form data: its scale, a probe block for every
        // column and its probe offsets for every form and column.
        place_player_forms();
    }
};

TEST_F(PlayerMadeScene, ThePlayerComesWithItsPairAndLeavesNothingBehind) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t p = place(kPlayer, 64.0f, 100.0f);
    ASSERT_NE(p, 0u);
    step();
    ASSERT_TRUE(live(p));
    const uint32_t w = get(p, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, ObjWork::depth_setting), 1);
    EXPECT_EQ(get(w, ObjWork::loop_bank), 2);
    EXPECT_EQ(get(p, GameObject::motion_routine), game::function_address<motion_standard>);
    EXPECT_EQ(get(p, GameObject::state_routine), game::function_address<restored_mode_frame>);

    const uint32_t x = get(w, ObjWork::extension_object), e = get(w, ObjWork::extension_end);
    ASSERT_NE(x, 0u);
    ASSERT_NE(e, 0u);
    const std::vector<uint32_t> below_player = children(p), below_extension = children(x);
    EXPECT_NE(std::find(below_player.begin(), below_player.end(), x), below_player.end());
    EXPECT_EQ(below_extension, std::vector<uint32_t>{e});
    for (uint32_t o : {x, e}) {
        EXPECT_EQ(get(o, GameObject::hidden), 1) << "not drawn at rest";
        EXPECT_NE(get(get(o, GameObject::work), ReachWork::mesh), 0u) << "a mesh from the heap";
        EXPECT_EQ(get(get(o, GameObject::work), ReachWork::at_rest), 1);
    }
    // Of the kinds the game's data names.
    EXPECT_EQ(get(x, GameObject::id) >> 16, kExtension);
    EXPECT_EQ(get(e, GameObject::id) >> 16, kEnd);

    caller.call(object_release, p);
    step(3);
    EXPECT_FALSE(live(p));
    EXPECT_FALSE(live(x));
    EXPECT_FALSE(live(e));
    EXPECT_TRUE(objects_of_kind(kExtension).empty());
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "work records, meshes and display records all returned";
}

TEST_F(PlayerMadeScene, TheShotExtensionGoesOutComesBackToItsLengthAndRests) {
    put(ReachData::shoot_speed, 8.0f);
    put(ReachData::shoot_step[0], 1.0f);
    put(ReachData::shot_depth, -2.0f);
    put(ReachData::thickness, 0.0f);
    const uint32_t p = place(kPlayer, 64.0f, 100.0f);
    step();
    ASSERT_TRUE(live(p));
    // Its own frame is not what this scene is about.
    put(p, GameObject::state_routine, game::function_address<removal_routine_empty>);
    const uint32_t w = get(p, GameObject::work), x = get(w, ObjWork::extension_object);
    ASSERT_NE(x, 0u);
    // Its length at rest, as its kind's data would give it.
    constexpr float kBase = 2.0f;
    put(x, GameObject::base_scale[0], kBase);
    put(x, GameObject::local_scale[0], kBase);

    put(w, ObjWork::extension_state, static_cast<uint8_t>(2));  // going out, as the state entry sets it
    caller.call(reach_segment_shoot, x);
    EXPECT_EQ(get(x, GameObject::hidden), 0) << "shown";
    std::vector<float> lengths;
    for (int frame = 0; frame < 40 && get(w, ObjWork::extension_state) != 0; frame++) {
        step();
        lengths.push_back(get(x, GameObject::local_scale[0]));
    }
    EXPECT_EQ(get(w, ObjWork::extension_state), 0) << "back";
    // Each frame half its speed longer, the speed stepping from 8 to -8:
    // out, back, and held at its length at rest once shorter.
    EXPECT_EQ(lengths, (std::vector<float>{5.5f, 8.5f, 11.0f, 13.0f, 14.5f, 15.5f, 16.0f, 16.0f, 15.5f, 14.5f, 13.0f,
                                           11.0f, 8.5f, 5.5f, 2.0f, 2.0f}));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{19, 20}));

    caller.call(reach_rest, p, w);
    for (uint32_t o : {x, get(w, ObjWork::extension_end)}) {
        EXPECT_EQ(get(o, GameObject::hidden), 1);
        EXPECT_EQ(get(get(o, GameObject::work), ReachWork::at_rest), 1);
        EXPECT_EQ(get(o, GameObject::state_routine), game::function_address<reach_state_rest>);
    }
}

TEST_F(PlayerMadeScene, TheTipSentOutIntoSolidTilesIsBlockedThereWithARumble) {
    put(ReachData::shoot_speed, 8.0f);
    put(ReachData::shoot_step[0], 1.0f);
    put(ReachData::shot_depth, -2.0f);
    put(ReachData::thickness, 0.0f);
    // The tip's squash by the extension's speed.
    put(ReachData::squash_from, 4.0f);
    put(ReachData::squash_scale, 16.0f);
    const uint32_t p = place(kPlayer, 64.0f, 100.0f);
    step();
    ASSERT_TRUE(live(p));
    put(p, GameObject::state_routine, game::function_address<removal_routine_empty>);
    const uint32_t w = get(p, GameObject::work), tip = get(w, ObjWork::extension_end);
    ASSERT_NE(tip, 0u);
    const struct {
        const char* what;
        uint16_t tile;
        uint8_t state;  // the reach's state two frames after the send-out
    } cases[] = {
        {"open ground", 0x0000, 2},
        {"solid tiles", kFloor, 3},
        {"a slope's tiles, solid as they are", 0x3801, 2},
    };
    for (const auto& c : cases) {
        // Everything around the player and above the floor of that tile.
        for (int col = 0; col < grid().columns(); col++)
            for (int row = 0; row < 10; row++) grid().set(col, row, c.tile);
        caller.call(reach_rest, p, w);
        put(w, ObjWork::extension_state, uint8_t{0});
        put(game::Rumble::strength[0], uint8_t{0});
        caller.call(reach_send_out, p, w);
        EXPECT_EQ(get(w, ObjWork::extension_state), 2) << c.what;
        EXPECT_EQ(get(tip, GameObject::state_routine), game::function_address<reach_tip_first_frame>) << c.what;
        step();
        EXPECT_EQ(get(tip, GameObject::state_routine), game::function_address<reach_tip_frame>) << c.what;
        step();
        EXPECT_EQ(get(w, ObjWork::extension_state), c.state) << c.what;
        if (c.state == 3) {
            EXPECT_EQ(get(w, ObjWork::extension_hooked_frames), 8) << c.what;
            EXPECT_EQ(get(game::Rumble::strength[0]), 50);
            EXPECT_EQ(get(game::Rumble::hold[0]), 10);
            EXPECT_EQ(get(game::Rumble::decay[0]), 9);
        } else {
            EXPECT_EQ(get(game::Rumble::strength[0]), 0) << c.what;
        }
    }
}

}  // namespace
