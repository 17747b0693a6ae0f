// The controller's own children and its sound requests, at two load
// addresses.
#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "stage_sections_fixture.h"

namespace stage_test {
namespace {

class StageChildRequestsTest : public StageStepsTest {
protected:
    static constexpr uint32_t kCamera = 0x80300000, kHolder = 0x80310000, kHeld = 0x80312000, kHeldGfx = 0x80313000;

    StageChildRequestsTest() {
        // The direct-child lookup, as the object core's slots hold them.
        untranslated(game::function_address<stage_controller_find_child>, "child of kind")
            .does([](uint8_t* rdram, zadove_context* ctx) {
                // Only the low 16 bits of the wanted kind count, because kind_code is a halfword
                // and a full word with upper bits set would match nothing.
                const uint32_t o = game::arg_u32(rdram, ctx, 0), kind = game::arg_u32(rdram, ctx, 1) & 0xFFFF;
                uint32_t found = 0;
                // The scan ends at the first match, so the lowest slot wins. An empty slot is
                // passed over and does not end it, and 0 comes back when none of the 20 slots
                // matches.
                for (uint32_t i = 0; i < 20 && found == 0; i++) {
                    const uint32_t c = GameObject::children.get(rdram, o, i);
                    // The slot must be tested first, or an empty one would have its kind read
                    // through address 0.
                    if (c != 0 && GameObject::kind_code.get(rdram, c) == kind) found = c;
                }
                game::ret(ctx, found);
            });
        // These fakes record the call and change nothing else, so a released child still sits in
        // its parent's slot and is found again by the next call.
        released = &replace<object_tree_release>("release");
        hidden = &replace<text_window_display_drop>("hide");
    }
    // Gives the child its kind before attaching it, as the lookup recognises children by kind
    // alone.
    void attach(uint32_t parent, uint32_t child, uint16_t kind) {
        put(child, GameObject::kind_code, kind);
        caller.call(object_child_attach, parent, child);
    }

    zadove::test::FakeFunction* released = nullptr;
    zadove::test::FakeFunction* hidden = nullptr;
};

// Three passes through the spawner: no instance number, a holder whose content fails, and a holder
// with content.
TEST_P(StageChildRequestsTest, TheHolderAtTheCameraIsMadeAttachedAndPlacedEvenWhenItsContentIsNot) {
    put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
    put(kCamera, CameraRecord::top_left[0], 10.0f);
    put(kCamera, CameraRecord::top_left[1], 20.0f);
    put(kCamera, CameraRecord::top_left[2], 30.0f);
    // The float at 0x18 is the holder's depth offset and the one at 0x1C the content's. Added to
    // the camera's z of 30 they give 25 and 23, so a swap of the two would show.
    mem().write<float>(at(StageCtlOverlay::spawn_floats + 0x18), -5.0f);
    mem().write<float>(at(StageCtlOverlay::spawn_floats + 0x1C), -7.0f);
    auto& instance = replace<kind_free_instance_number>("instance");
    auto& create = replace<object_create>("create");
    auto& spawn = replace<text_window_create_following>("spawn");
    // 1023 is the reply for no free number. The spawner has to test it before creating, since it
    // would otherwise be packed into the creation word like any other number.
    instance.returns(1023);
    EXPECT_EQ(call_u32(stage_controller_spawn_text, kObject, 1u, 2u, 3u), 0u) << "no instance left";
    EXPECT_EQ(create.call_count(), 0u);

    instance.returns(600);
    create.returns(static_cast<int32_t>(kHolder));
    spawn.returns(0);
    EXPECT_EQ(call_u32(stage_controller_spawn_text, kObject, 1u, 2u, 3u), kHolder)
        << "the content failed, the holder stays";
    // The creation word has the kind in its upper half and the instance number in its low bits:
    // 0x40F42000 with 600 (0x258) gives 0x40F42258.
    EXPECT_EQ(create.last_call().arg(0), 0x40F42000u | 600u);
    EXPECT_EQ(get(kObject, GameObject::children[0]), kHolder);
    EXPECT_EQ(get(kHolder, GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_EQ(get(kHolder, GameObject::world_pos[2]), 25.0f);
    EXPECT_EQ(get(kHolder, GameObject::local_pos[0]), 10.0f);
    EXPECT_EQ(spawn.last_call().arg(0), 0x4023u);
    EXPECT_EQ(spawn.last_call().arg(1), 31u);
    // Arguments 4 and 5 both carry the spawner's third value, here 3.
    EXPECT_EQ(spawn.last_call().arg(4), 3u);
    EXPECT_EQ(spawn.last_call().arg(5), 3u);

    make<GameObject>(kHolder);
    // The second pass left the holder in slot 0, so the slot is emptied to let the third pass
    // attach it afresh.
    put(kObject, GameObject::children[0], 0u);
    mem().write<int16_t>(kObject + 0x184, 0);
    make<GameObject>(kHeld).set(GameObject::gfx, kHeldGfx);
    // Starts at full so that the cleared byte checked below can only come from the spawner.
    mem().write<uint8_t>(kHeldGfx + 0x10, 0xFF);
    spawn.returns(static_cast<int32_t>(kHeld));
    EXPECT_EQ(call_u32(stage_controller_spawn_text, kObject, 1u, 2u, 3u), kHolder);
    EXPECT_EQ(get(kHolder, GameObject::children[0]), kHeld);
    EXPECT_EQ(get(kHeld, GameObject::world_pos[2]), 23.0f);
    EXPECT_EQ(get(kHeld, GameObject::hidden), 1);
    EXPECT_EQ(mem().read<uint8_t>(kHeldGfx + 0x10), 0) << "its alpha cleared";
}

// Unlike the test above, only text_window_create is faked here, so the following-window routine
// runs and writes the pivot and scale itself.
TEST_P(StageChildRequestsTest, TheHeldTextTakesItsPivotFromTwoArgumentsAndBothScaleFactorsFromTheThird) {
    // Through the real camera-following window: the companion request's
    // values (-107, -75, -1.45) give the pivot (-107, -75) and scale both
    // axes by -1.45, as the window service multiplies them in.
    put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
    replace<kind_free_instance_number>("instance").returns(600);
    replace<object_create>("create").returns(static_cast<int32_t>(kHolder));
    make<GameObject>(kHolder);
    make<GameObject>(kHeld).set(GameObject::gfx, kHeldGfx);
    // A starting scale of 2 tells multiplying from overwriting: 2 * -1.45 is -2.9, while a plain
    // store would leave -1.45. The third axis has to stay at 2.
    for (uint32_t i = 0; i < 3; i++) put(kHeld, GameObject::local_scale[i], 2.0f);
    auto& window = replace<text_window_create>("window");
    window.returns(static_cast<int32_t>(kHeld));
    // The spawner's float values are handed over as raw 32-bit words.
    const auto bits = [](float v) { return zadove_float_to_bits(v); };
    EXPECT_EQ(call_u32(stage_controller_spawn_text, kObject, bits(-107.0f), bits(-75.0f), bits(-1.45f)), kHolder);
    EXPECT_EQ(window.last_call().arg(0), 0x4023u);
    EXPECT_EQ(window.last_call().arg(1), 31u);
    EXPECT_EQ(get(kHolder, GameObject::children[0]), kHeld);
    EXPECT_EQ(get(kHeld, GameObject::pivot[0]), -107.0f);
    EXPECT_EQ(get(kHeld, GameObject::pivot[1]), -75.0f);
    EXPECT_EQ(get(kHeld, GameObject::local_scale[0]), 2.0f * -1.45f);
    EXPECT_EQ(get(kHeld, GameObject::local_scale[1]), 2.0f * -1.45f);
    EXPECT_EQ(get(kHeld, GameObject::local_scale[2]), 2.0f);
}

TEST_P(StageChildRequestsTest, TheCueObjectGoesWithItsContentHiddenAndAloneWithout) {
    constexpr uint32_t kCue = 0x80320000, kContent = 0x80321000;
    caller.call(stage_controller_remove_cue, kObject);
    EXPECT_EQ(released->call_count(), 0u) << "no cue object";
    attach(kObject, kCue, 0x40F0);
    caller.call(stage_controller_remove_cue, kObject);
    EXPECT_EQ(hidden->call_count(), 0u);
    EXPECT_EQ(released->last_call().arg(0), kCue);
    // The cue is still attached after its first release, so adding content is enough to set up the
    // last case.
    attach(kCue, kContent, 0x4024);
    caller.call(stage_controller_remove_cue, kObject);
    EXPECT_EQ(hidden->last_call().arg(0), kContent);
    EXPECT_EQ(released->call_count(), 2u);
}

TEST_P(StageChildRequestsTest, SubStatesAndTheCompanionsWordReachOnlyChildrenThatExist) {
    constexpr uint32_t kStateChild = 0x80330000, kCompanion = 0x80331000, kCompanionWork = 0x80332000;
    // With no children yet, these two calls only have to return without writing through a null
    // child.
    caller.call(stage_controller_set_tally_sub_state, kObject, 0x105u);
    caller.call(stage_controller_clear_companion_word, kObject);
    attach(kObject, kStateChild, 0x40F8);
    caller.call(stage_controller_set_tally_sub_state, kObject, 0x105u);
    // Only the low byte of 0x105 is stored, giving 5.
    EXPECT_EQ(get(kStateChild, GameObject::sub_state), 5);
    attach(kObject, kCompanion, 0x4505);
    // The companion exists now but has no work record, so the routine must test that pointer as
    // well as the child.
    caller.call(stage_controller_clear_companion_word, kObject);
    put(kCompanion, GameObject::work, kCompanionWork);
    mem().write<uint32_t>(kCompanionWork + 0x5C, 9);
    caller.call(stage_controller_clear_companion_word, kObject);
    EXPECT_EQ(mem().read<uint32_t>(kCompanionWork + 0x5C), 0u);
    // The guide setter uses the other search routine, which is faked here, so the child it returns
    // need not be of the guide's kind.
    auto& search = untranslated(game::function_address<stage_controller_find_child_of_kind>, "descendant");
    search.returns(0);
    caller.call(stage_controller_set_guide_sub_state, kObject, 3u);
    search.returns(static_cast<int32_t>(kStateChild));
    caller.call(stage_controller_set_guide_sub_state, kObject, 3u);
    EXPECT_EQ(search.last_call().arg(1), 0x46E5u);
    EXPECT_EQ(get(kStateChild, GameObject::sub_state), 3);
}

TEST_P(StageChildRequestsTest, SoundRequestsAskForTheirEffectsEventsAndScenes) {
    constexpr uint32_t kBlock = 0x800F95B0;
    auto& effect = replace<sound_request_effect>("effect");
    auto& block = replace<sound_args_param_set>("argument block");
    // The address this returns must turn up as the second argument of the effect request, which
    // shows that the cue number goes by way of the block.
    block.returns(static_cast<int32_t>(kBlock));
    auto& event = replace<sound_request_event>("event");
    auto& scene = replace<sound_request_scene>("scene");
    caller.call(stage_controller_sound_numbered_cue, 7u);
    EXPECT_EQ(block.last_call().arg(0), 7u);
    EXPECT_EQ(effect.last_call().arg(0), 553u);
    EXPECT_EQ(effect.last_call().arg(1), kBlock);
    // Sounds 552 and 590 pass the caller's argument record on.
    struct Case {
        zadove_func_ptr fn;
        uint32_t sound;
    };
    // The same effect fake serves both requests, so its last call is checked inside the loop
    // before the next one replaces it.
    for (const Case& c : {Case{stage_controller_sound_top_cue, 552}, Case{stage_controller_sound_title_confirm, 590}}) {
        caller.call(c.fn, 0u, 0x80123000u);
        EXPECT_EQ(effect.last_call().arg(0), c.sound);
        EXPECT_EQ(effect.last_call().arg(1), 0x80123000u) << c.sound;
    }
    caller.call(stage_controller_sound_event_22);
    EXPECT_EQ(event.last_call().arg(0), 22u);
    caller.call(stage_controller_sound_event_4);
    EXPECT_EQ(event.last_call().arg(0), 4u);
    caller.call(stage_controller_sound_scene_50);
    EXPECT_EQ(scene.last_call().arg(0), 50u);
}

// One of the two addresses differs from the link address, so a routine or table address that
// failed to follow the loaded image would show there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageChildRequestsTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
