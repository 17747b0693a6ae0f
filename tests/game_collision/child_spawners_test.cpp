// Companion objects, parking and resuming, and the fade-level colours.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/screen_draw_state.h"
#include "game/records/spawner_work.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ParkingWork;
using zadove::test::FakeFunction;

constexpr uint32_t kParent = 0x80100000;
constexpr uint32_t kChild = 0x80110000;
constexpr uint32_t kWork = 0x80120000;
constexpr uint32_t kDrawState = 0x80121000;
constexpr uint32_t kStage = 0x80122000;
constexpr uint32_t kGfx = 0x80123000;

// The object system's neighbours stand in: the tests watch what the
// spawners hand them.
class ChildSpawnersTest : public zadove::test::GameTest {
protected:
    // Replaces the calls that the spawners make and keeps a handle to each, so that tests can read
    // arguments, count calls and change results. The defaults describe a spawn that succeeds;
    // tests set create or draw_flag to 0 for the refusals.
    ChildSpawnersTest() {
        // Wider than ten bits on purpose: only 0x605 & 0x3FF = 0x205 fits the instance field, so a
        // missing mask would disturb the class bits above it.
        instance = &replace<kind_free_instance_number>("free instance").returns(0x605);
        create = &replace<object_create>("create").returns(static_cast<int32_t>(kChild));
        attach = &replace<object_child_attach>("attach");
        put_on_list = &replace<object_pending_add>("put on list");
        world_pos = &replace<object_world_position>("world position");
        // The first argument is the address for the result, and x, y and z go there as three
        // consecutive floats. The fixed 1, 2, 3 let a test tell this position from one read out of
        // the object itself.
        world_pos->does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = static_cast<uint32_t>(ctx->r4);
            wr<float>(rdram, out, 1.0f);
            wr<float>(rdram, out + 4, 2.0f);
            wr<float>(rdram, out + 8, 3.0f);
        });
        draw_flag = &replace<screen_overlay_query>("draw flag").returns(1);
        register_ = &replace<object_category_lists_register>("register categories");
        leave = &replace<object_category_lists_unregister>("leave categories");
        join013 = &replace<object_join_contact_lists>("join 0 1 3");
        join2 = &replace<object_join_carriers>("join 2");
        leave013 = &replace<object_leave_contact_lists>("leave 0 1 3");
        // All ten instance bits start set, so combining the new number with the old one instead of
        // replacing it would show.
        put(kChild, GameObject::id_low, 0x1C00 | 0x3FF);
        // Neither 0 nor 1, the modes the tests expect, so a spawner that forgets to store one is
        // noticed. The marker in work does the same for the work word.
        put(kChild, GameObject::attach_mode, 7);
        put(kChild, GameObject::work, 0xDEAD0000u);
    }
    FakeFunction *instance, *create, *attach, *put_on_list, *world_pos, *draw_flag, *register_, *leave, *join013,
        *join2, *leave013;
};

TEST_F(ChildSpawnersTest, AttachedChildGetsInstanceNumberAndCategories) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call(child_marker_b_create, kParent)), kChild);
    EXPECT_EQ(instance->last_call().arg(0), 0x404Eu);
    // The kind goes into the upper half of the creation argument: 0x404E becomes 0x404E0000. The
    // instance lookup takes it unshifted.
    EXPECT_EQ(create->last_call().arg(0), 0x404E0000u);
    EXPECT_EQ(create->last_call().arg(1), 0u);
    EXPECT_EQ(get(kChild, GameObject::id_low), 0x1C00 | 0x205);  // class bits kept, instance 0x605 & 0x3FF
    EXPECT_EQ(attach->last_call().arg(0), kParent);
    EXPECT_EQ(attach->last_call().arg(1), kChild);
    EXPECT_EQ(get(kChild, GameObject::attach_mode), 0);
    EXPECT_EQ(register_->last_call().arg(0), kChild);

    // From here creation fails. The spawners must return 0 and stop there, so the attach and
    // register counts stay at the 1 left by the successful spawn above.
    create->returns(0);
    for (zadove_func_ptr f : {child_marker_a_create, child_marker_c_create}) {
        EXPECT_EQ(caller.call(f, kParent), 0);
    }
    EXPECT_EQ(caller.call(child_create_attached, kParent, 0x4444), 0);
    EXPECT_EQ(caller.call(mode_child_create, kParent, 9), 0);
    EXPECT_EQ(attach->call_count(), 1u);
    EXPECT_EQ(register_->call_count(), 1u);
    // Entry 0 belongs to the first spawn, so 1 and 2 are the a and c markers. The instance number
    // is looked up even when creation then fails.
    EXPECT_EQ(instance->calls()[1].arg(0), 0x404Cu);
    EXPECT_EQ(instance->calls()[2].arg(0), 0x405Eu);
}

TEST_F(ChildSpawnersTest, OverlayChildNeedsTheDrawFlagAndKeepsOddModes) {
    // With the flag at 0 the spawner must give up before it asks for an object, not create one and
    // drop it.
    draw_flag->returns(0);
    EXPECT_EQ(caller.call(overlay_child_create, kParent, 2), 0);
    EXPECT_EQ(create->call_count(), 0u);
    draw_flag->returns(1);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(overlay_child_create, kParent, 4)), kChild);
    EXPECT_EQ(create->last_call().arg(0), 0x405F0000u);
    // Mode 4 still gets its child, but the work word keeps its marker. Mode 2 below is stored.
    EXPECT_EQ(get(kChild, GameObject::work), 0xDEAD0000u);
    caller.call(overlay_child_create, kParent, 2);
    EXPECT_EQ(get(kChild, GameObject::work), 2u);
}

TEST_F(ChildSpawnersTest, ChildrenMadeAtTheParentsPosition) {
    put(game::ChildSpawnerData::above_offset, 0.5f);
    put(game::ChildSpawnerData::below_offset, 0.25f);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(above_child_create, kParent)), kChild);
    EXPECT_EQ(world_pos->last_call().arg(1), kParent);
    EXPECT_EQ(create->last_call().arg(0), 0x40070000u);
    EXPECT_EQ(create->last_call().arg(1), zadove_float_to_bits(1.0f));
    EXPECT_EQ(create->last_call().arg(2), zadove_float_to_bits(2.0f));
    EXPECT_EQ(create->last_call().arg(3), zadove_float_to_bits(3.5f));
    EXPECT_EQ(get(kChild, GameObject::attach_mode), 1);
    // The child above is attached to the parent. The object below is put on the pending list
    // instead, so the attach count must still be 1 after it is made.
    EXPECT_EQ(attach->call_count(), 1u);

    EXPECT_EQ(static_cast<uint32_t>(caller.call(below_object_create, kParent)), kChild);
    EXPECT_EQ(create->last_call().arg(0), 0x40580000u);
    EXPECT_EQ(create->last_call().arg(3), zadove_float_to_bits(2.75f));
    EXPECT_EQ(put_on_list->last_call().arg(0), kChild);
    EXPECT_EQ(attach->call_count(), 1u);

    // These words are read straight from the object's world_pos and must arrive unchanged. Had the
    // position routine been used, the arguments would be the bits of 1, 2 and 3.
    mem().write_words(GameObject::world_pos.at(kParent), {0x11, 0x22, 0x33});
    caller.call(object_create_at_source, kParent, 0x4100);
    EXPECT_EQ(create->last_call().arg(1), 0x11u);
    EXPECT_EQ(create->last_call().arg(3), 0x33u);
    EXPECT_EQ(put_on_list->call_count(), 2u);
}

TEST_F(ChildSpawnersTest, LinkChildRecordsItsObject) {
    put(kParent, GameObject::hidden, 1);
    caller.call(shape_morph_create, kParent, 0xFFF0);
    EXPECT_EQ(create->last_call().arg(0), 0x44E40000u);
    EXPECT_EQ(get(kChild, GameObject::work), kParent);
    // The argument is kept as a signed 16-bit value: 0xFFF0 reads back as -16.
    EXPECT_EQ(get(kChild, GameObject::kind_word), -16);
    // While a child exists to show the change, the parent's hidden flag is left alone.
    EXPECT_EQ(get(kParent, GameObject::hidden), 1);

    create->returns(0);
    caller.call(shape_morph_create, kParent, 0x0007);
    // Without a child the parent takes the new frame at once and is made visible, so the change of
    // shape still happens when no object can be had.
    EXPECT_EQ(get(kParent, GameObject::frame_id), 7);
    EXPECT_EQ(get(kParent, GameObject::hidden), 0);
    caller.call(linked_object_create, kParent, 0x4100);  // pool exhausted: nothing is written through 0
    EXPECT_EQ(put_on_list->call_count(), 0u);
}

TEST_F(ChildSpawnersTest, ParkingAndResumingRestoresTheParent) {
    put(kChild, GameObject::parent, kParent);
    // The child's own work record holds the parent's state routine between parking and resuming,
    // so both calls must be given the same child.
    put(kChild, GameObject::work, kWork);
    put(kParent, GameObject::state_routine, 0x80401234);
    put(kParent, GameObject::motion_routine, 0x80405678);
    caller.call(parent_park, kChild);
    EXPECT_EQ(get(kParent, GameObject::state_routine), game::function_address<parked_parent_idle>);
    EXPECT_EQ(get(kParent, GameObject::hidden), 1);
    // Clearing the motion routine stops the parent from moving, and leaving the category lists
    // takes it out of them while it is hidden.
    EXPECT_EQ(get(kParent, GameObject::motion_routine), 0u);
    EXPECT_EQ(leave->last_call().arg(0), kParent);
    caller.call(parent_resume, kChild);
    EXPECT_EQ(get(kParent, GameObject::state_routine), 0x80401234u);
    EXPECT_EQ(get(kParent, GameObject::hidden), 0);
    // Only the state routine comes back as it was. The motion routine becomes the default one, not
    // the 0x80405678 set above, so a parent with a motion of its own would have to set it again.
    EXPECT_EQ(get(kParent, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(join013->last_call().arg(0), kParent);
    EXPECT_EQ(join2->last_call().arg(0), kParent);
}

TEST_F(ChildSpawnersTest, ParkingTwoLinks) {
    constexpr uint32_t kA = 0x80130000, kB = 0x80131000;
    put(kParent, GameObject::work, kWork);
    // link_a and link_b are adjacent words, so a single write fills both.
    mem().write_words(ParkingWork::link_a.at(kWork), {kA, kB});
    put(kA, GameObject::state_routine, 0x80400010);
    put(kB, GameObject::state_routine, 0x80400020);
    // Only kB has a probe set, and only objects with one leave the contact lists. That is why
    // parking two links gives a single leave call.
    put(kB, GameObject::probe_set, 0x80300000);
    caller.call(links_park, kParent);
    EXPECT_EQ(get(kWork, ParkingWork::saved_state_a), 0x80400010u);
    EXPECT_EQ(get(kWork, ParkingWork::saved_state_b), 0x80400020u);
    EXPECT_EQ(get(kA, GameObject::state_routine), game::function_address<parked_links_idle>);
    EXPECT_EQ(get(kB, GameObject::state_routine), game::function_address<parked_links_idle>);
    EXPECT_EQ(get(kB, GameObject::hidden), 1);
    ASSERT_EQ(leave013->call_count(), 1u);
    EXPECT_EQ(leave013->last_call().arg(0), kB);

    // One object linked twice: parked once, its flag left as it was.
    mem().write_words(ParkingWork::link_a.at(kWork), {kB, kB});
    put(kB, GameObject::hidden, 0);
    caller.call(links_park, kParent);
    EXPECT_EQ(get(kB, GameObject::hidden), 0);
    // One call more than before, though both links name kB; treating them separately would give
    // two.
    EXPECT_EQ(leave013->call_count(), 2u);
}

TEST_F(ChildSpawnersTest, WorkWordAndFadeColours) {
    put(kParent, GameObject::work, kWork);
    caller.call(object_work_word_set, kParent, 0x1234);
    // The object's mode is still 0, and the word is written only once the mode is set to 1. The
    // last call passes object 0, which has to return without touching a record.
    EXPECT_EQ(get(kWork, ParkingWork::word), 0u);
    put(kParent, GameObject::mode, 1);
    caller.call(object_work_word_set, kParent, 0x1234);
    EXPECT_EQ(get(kWork, ParkingWork::word), 0x1234u);
    caller.call(object_work_word_set, 0, 0x1234);

    // The level is reached through the globals and the draw state, the gate through the globals
    // and the current stage. Both chains must be in place before the call.
    put(game::GameGlobals::kAddress, game::GameGlobals::screen_draw_state, kDrawState);
    put(kDrawState, game::ScreenDrawState::overlay_level, 0x70);
    put(game::GameGlobals::stage_descs.at(game::GameGlobals::kAddress), game::StageDescSet::current, kStage);
    put(kParent, GameObject::gfx, kGfx);
    mem().write_bytes(game::ObjGfx::base_colour.at(kGfx), {0xA1, 0xA2, 0xA3});
    // Eight different values, so that each byte's source can be told apart. Bytes 3 and 7 must
    // survive both calls.
    mem().write_bytes(game::ObjGfx::prim_colour.at(kGfx), {1, 2, 3, 4, 5, 6, 7, 8});
    caller.call(object_fade_colours_apply, kParent);  // stage bits clear: unchanged
    EXPECT_EQ(mem().read_bytes(game::ObjGfx::prim_colour.at(kGfx), 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // This stage bit turns the colouring on. The first three bytes then come from base_colour and
    // bytes 4 to 6 each take the overlay level 0x70.
    put(kStage, game::StageDesc::flags, 0x10000000u);
    caller.call(object_fade_colours_apply, kParent);
    EXPECT_EQ(mem().read_bytes(game::ObjGfx::prim_colour.at(kGfx), 8),
              (std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 4, 0x70, 0x70, 0x70, 8}));
}

}  // namespace
