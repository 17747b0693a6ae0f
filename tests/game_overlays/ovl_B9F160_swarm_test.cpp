// The swarm overlay at the link address and elsewhere: the entry, both
// kinds' inits and the swarm the holder carries, the holder's state setter,
// its fall and landing, its player window and its reaction to the partner's
// touch, and the swarm's setter and removal.
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/swarm.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using zadove::test::FakeFunction;
using Data = game::SwarmOverlay;

constexpr uint32_t kRom = 0xB9F160, kLink = 0x8043EF00;
constexpr uint32_t kHolder = 0x80300000, kOther = 0x80300400, kOtherWork = 0x80300800, kPlayer = 0x80300C00;
constexpr uint32_t kMotions = 0x80301000, kEntries = 0x80301400, kArgs = 0x80302000;
constexpr uint32_t kRoutine = 0x807E0000, kStart = 0x807E0100, kHandler = 0x807E0200, kStep = 0x807E0300;
constexpr uint32_t kSwarm = 0x80303000, kHolderGfx = 0x80303400, kSwarmGfx = 0x80303600, kCode = 0x80303800;
constexpr uint32_t kWork = 0x80304000, kHolderWork = 0x80307000;
constexpr uint32_t kProbeSet = 0x80307100, kProbeHeader = 0x80307200, kProbeEntries = 0x80307300;

class SwarmTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwarmTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kHolder).set(GameObject::sub_state, Data::kSubArmed);
        make<GameObject>(kOther)
            .set(GameObject::kind_code, game::ObjId::kPartnerKind)
            .set(GameObject::mode, Data::kToucherMode)
            .set(GameObject::work, kOtherWork)
            .set(GameObject::screen_x, 40)
            .set(GameObject::screen_y, 50);
        // This word of the partner's work is the number the hand-over routine is expected to
        // receive as its second argument.
        mem().write<uint32_t>(kOtherWork + 0x10, 6);
        make<GameObject>(kPlayer);
        replace<player_find>("player").returns(kPlayer);
        args = &replace<sound_args_pan_param>("sound args");
        args->returns(kArgs);
        sound = &replace<sound_request_effect>("sound");
        release = &replace<object_tree_release>("release subtree");
        handler = &fake(kHandler, "hand-over");
    }
    uint32_t base = 0;
    FakeFunction *args, *sound, *release, *handler;

    // Every sub-state of both kinds gets the one motion list and entry list;
    // the swarm object and the records the inits are given wait in place.
    void tables() {
        // Six sub-states are enough for the inits and holder states tested here. Tests that need a
        // higher one must extend the loop, or the setter would read the overlay's own entries. The
        // routine tables are left as loaded.
        for (uint32_t sub = 0; sub < 6; sub++) {
            for (uint32_t t : {Data::kHolderMotions, Data::kSwarmMotions})
                mem().write<uint32_t>(base + t + 4 * sub, kMotions);
            for (uint32_t t : {Data::kHolderEntries, Data::kSwarmEntries})
                mem().write<uint32_t>(base + t + 4 * sub, kEntries);
        }
        record<GameObject>(kHolder).set(GameObject::gfx, kHolderGfx).set(GameObject::probe_set, kProbeSet);
        make<GameObject>(kSwarm).set(GameObject::gfx, kSwarmGfx);
        // Cleared so that colours and frame flags found later in either graphics record were
        // written by the code under test.
        for (uint32_t i = 0; i < 0x40; i += 4) {
            mem().write<uint32_t>(kHolderGfx + i, 0);
            mem().write<uint32_t>(kSwarmGfx + i, 0);
        }
        // The holder reaches its probes through three records: the set points to a header and the
        // header to the entries. The contact routine is installed in the header, and the landing
        // test reads the entry.
        make<game::ObjProbeSet>(kProbeSet).set(game::ObjProbeSet::header, kProbeHeader);
        make<game::ProbeHeader>(kProbeHeader).set(game::ProbeHeader::entries, kProbeEntries);
        make<game::ProbeEntry>(kProbeEntries);
    }
    // Work memory: the holder's 12 bytes or the swarm's record, as asked,
    // stored as the object's work as the game's does.
    FakeFunction& work_memory() {
        return replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            // The size asked for, in r5, tells the two kinds of request apart: the holder's record
            // size gets kHolderWork, any other gets kWork. This relies on the two records
            // differing in size.
            ctx->r2 = ctx->r5 == game::SwarmHolderWork::kSize ? kHolderWork : kWork;
            // The address must also be stored in the object in r4, because the code under test
            // finds its work there later and not just through the returned value.
            GameObject::work.set(rdram, static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r2));
        });
    }
    float data(uint32_t offset) { return mem().read<float>(base + offset); }
    void set_data(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
};

TEST_P(SwarmTest, PartnerTouchActsOnlyOnTheArmedHolderInHisLayeredMode) {
    put(game::GameGlobals::kAddress, game::GameGlobals::arrival_hook, kHandler);
    // kind, mode, holder sub-state -> acts
    const std::tuple<uint16_t, uint8_t, uint8_t, bool> cases[] = {{0x4002, 104, 4, true},
                                                                  {0x4002, 103, 4, false},
                                                                  {0x4001, 104, 4, false},
                                                                  {0x4002, 104, 3, false},
                                                                  {0x4002, 104, 5, false}};
    size_t acted = 0;
    // The first case meets all three conditions and each of the others breaks exactly one, so the
    // release count must stay at 1 after the first pass. The refused cases also have to keep their
    // sub-state.
    for (const auto& [kind, mode, sub, acts] : cases) {
        put(kOther, GameObject::kind_code, kind);
        put(kOther, GameObject::mode, mode);
        put(kHolder, GameObject::sub_state, sub);
        caller.call(swarm_holder_contact, kHolder, kOther, 0, 0);
        if (acts) acted++;
        EXPECT_EQ(release->call_count(), acted) << kind << " " << int{mode} << " " << int{sub};
        EXPECT_EQ(get(kHolder, GameObject::sub_state), acts ? Data::kSubTouched : sub);
    }
    EXPECT_EQ(handler->last_call().arg(0), kOther);
    EXPECT_EQ(handler->last_call().arg(1), 6u);
    EXPECT_EQ(args->last_call().arg(0), 7u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kTouchSound);
    EXPECT_EQ(sound->last_call().arg(1), kArgs);
    // A second touch in the same frame finds it touched already.
    put(kHolder, GameObject::sub_state, Data::kSubArmed);
    put(kOther, GameObject::kind_code, uint16_t{0x4002});
    put(kOther, GameObject::mode, uint8_t{104});
    caller.call(swarm_holder_contact, kHolder, kOther, 0, 0);
    // The first contact leaves the touched sub-state, so the second one is refused. The total is
    // 2: one release from the table above and one from this pair.
    caller.call(swarm_holder_contact, kHolder, kOther, 0, 0);
    EXPECT_EQ(release->call_count(), 2u);
}

TEST_P(SwarmTest, TouchWithNoHandOverRoutineStillLetsThePartnerGo) {
    // A zero hook means there is no routine to hand over to. The contact must skip the call rather
    // than jump to address 0, and still release the subtree.
    put(game::GameGlobals::kAddress, game::GameGlobals::arrival_hook, 0u);
    caller.call(swarm_holder_contact, kHolder, kOther, 0, 0);
    EXPECT_EQ(handler->call_count(), 0u);
    EXPECT_EQ(release->call_count(), 1u);
}

TEST_P(SwarmTest, PlayerWindowLiesLeftOfTheHolder) {
    // player - holder (x, y) -> inside
    const std::tuple<float, float, int> cases[] = {{0.0f, 0.0f, 1}, {-119.0f, 119.0f, 1}, {-120.0f, 0.0f, 0},
                                                   {0.5f, 0.0f, 0}, {-10.0f, -120.0f, 1}, {-10.0f, 120.0f, 0}};
    // The two axes close at opposite ends. A horizontal offset of 0 is inside and -120 is outside,
    // while a vertical offset of -120 is inside and 120 is outside. A player even 0.5 to the right
    // of the holder is not seen.
    for (const auto& [dx, dy, inside] : cases) {
        record<GameObject>(kPlayer).set(GameObject::local_pos, {100.0f + dx, 50.0f + dy, 0.0f});
        record<GameObject>(kHolder).set(GameObject::local_pos, {100.0f, 50.0f, 0.0f});
        EXPECT_EQ(caller.call(swarm_holder_player_in_window, kHolder), inside) << dx << " " << dy;
    }
}

TEST_P(SwarmTest, HolderSetterTakesItsTablesAndArmsOnItsStepRoutine) {
    // The entry goes in the second row of the table, which is mode 1, the mode passed explicitly
    // in the later call to the setter.
    mem().write<uint32_t>(base + Data::kHolderRoutines + Data::kHolderRoutineRow + 4 * Data::kSubArmed, kRoutine);
    mem().write<uint32_t>(base + Data::kHolderMotions + 4 * Data::kSubArmed, kMotions);
    mem().write<uint32_t>(base + Data::kHolderEntries + 4 * Data::kSubArmed, kEntries);
    mem().write<int32_t>(kMotions + 44 * 2, 1);  // descriptor 2 chooses entry 1
    mem().write<uint32_t>(kEntries + 20 + game::ObjStateEntry::start_routine.offset, kStart);
    FakeFunction& start = fake(kStart, "entry start");
    replace<object_motion_params_load>("copy motion").does([](uint8_t* rdram, zadove_context* ctx) {
        GameObject::entry_variant.set(rdram, static_cast<uint32_t>(ctx->r4),
                                      zadove::test::ConsoleArena::get().read<int32_t>(static_cast<uint32_t>(ctx->r5)));
    });
    replace<vector_zero_sign_clear>("clean velocity");
    put(kHolder, GameObject::sub_state, uint8_t{0});
    FakeFunction& step = fake(kStep, "step routine");
    step.returns(1);
    caller.call(swarm_holder_state_step, kHolder);  // no step routine: stays
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 0);
    // The holder now has a step routine that answers 1, which is what moves it to the armed
    // sub-state. The earlier call, without a routine, had to leave it at 0.
    put(GameObject::step_block.at(kHolder), game::ObjStepBlock::routine, kStep);
    caller.call(swarm_holder_state_step, kHolder);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), Data::kSubArmed);
    EXPECT_EQ(get(kHolder, GameObject::state_routine), kRoutine);
    EXPECT_EQ(start.call_count(), 0u);  // step 0 chose entry 0, which has no start
    caller.call(swarm_holder_set_state, kHolder, 1, Data::kSubArmed, 2);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(kHolder, GameObject::motion_index), 2);
    // The chain points at the chosen entry itself, kEntries + 20, and not at the start of the
    // list.
    EXPECT_EQ(get(GameObject::step_block.at(kHolder), game::ObjStepBlock::chain), kEntries + 20);
}

TEST_P(SwarmTest, SwarmRemovalStopsItsSoundOnlyWhenItHasOne) {
    FakeFunction& stop = replace<sound_request_table_stop>("stop sound");
    FakeFunction& teardown = replace<object_release_hook_default>("teardown");
    // This value means that the swarm has no sound of its own to stop. Removal must then skip the
    // stop request but still run the common teardown, which is why the teardown count reaches 2
    // and the stop count 1.
    put(kHolder, GameObject::sound_column, Data::kNoColumn);
    caller.call(swarm_remove, kHolder);
    EXPECT_EQ(stop.call_count(), 0u);
    put(kHolder, GameObject::sound_column, int16_t{2});
    caller.call(swarm_remove, kHolder);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(0), Data::kSwarmSound);
    // The column stored in the swarm is passed on, so the request concerns this swarm's sound and
    // not just the sound number.
    EXPECT_EQ(stop.last_call().arg(1), 2u);
    EXPECT_EQ(teardown.call_count(), 2u);
}

TEST_P(SwarmTest, EntryAnswersTheInitOfItsTwoKindsOnly) {
    // kind code -> offset of its init in the image, 0 for none
    const std::tuple<uint16_t, uint32_t> cases[] = {{0x4091, 0x3008}, {0x40C2, 0x3874}, {0x4090, 0},
                                                    {0x40C3, 0},      {0x4092, 0},      {0, 0}};
    // The entry reads a 16-bit kind code from memory and returns an address inside the loaded
    // image: 0x4091 gives 0x80603008 when loaded at 0x80600000. The neighbouring codes on both
    // sides must give 0, which rules out a range check.
    for (const auto& [kind, offset] : cases) {
        mem().write<uint16_t>(kCode, kind);
        EXPECT_EQ(call_u32(swarm_entry, kCode), offset == 0 ? 0u : base + offset) << kind;
    }
}

TEST_P(SwarmTest, SwarmMadeByItselfFacesThePlayerOrGoesWithoutItsWork) {
    tables();
    FakeFunction& work = work_memory();
    FakeFunction& set_up = replace<swarm_work_init>("work set-up");
    FakeFunction& display = replace<swarm_display_set_up>("display set-up");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& player = replace<player_find>("player");
    record<GameObject>(kSwarm).set(GameObject::local_pos, {100.0f, 40.0f, 0.0f});
    // player (0 none) and its x -> step
    const std::tuple<uint32_t, float, int32_t> cases[] = {
        {kPlayer, 99.5f, 0}, {kPlayer, 100.0f, 1}, {kPlayer, 300.0f, 1}, {0, 0.0f, 1}};
    for (const auto& [who, x, step] : cases) {
        player.returns(who);
        put(kPlayer, GameObject::local_pos[0], x);
        // Work, motion routine and change flag are reset on each pass, so all four runs have to
        // set them afresh. The odd motion address must be cleared to 0 by the init.
        put(kSwarm, GameObject::work, 0u);
        put(kSwarm, GameObject::motion_routine, 0x80401234u);
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call(swarm_init, kSwarm);
        // A player level with the swarm at x 100 counts as being on the right, step 1, as does
        // having none. At 99.5 he is on the left and the step is 0.
        EXPECT_EQ(get(kSwarm, GameObject::motion_index), step) << who << " " << x;
        EXPECT_EQ(get(kSwarm, GameObject::sub_state), Data::kSwarmSubAlone);
        EXPECT_EQ(get(kSwarm, GameObject::mode), Data::kMode);
        EXPECT_EQ(get(kSwarm, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    EXPECT_EQ(work.last_call().arg(1), game::SwarmWork::kSize);
    EXPECT_EQ(get(kSwarm, GameObject::work), kWork);
    EXPECT_EQ(set_up.call_count(), 4u);
    EXPECT_EQ(set_up.last_call().arg(0), kSwarm);
    EXPECT_EQ(display.call_count(), 4u);
    EXPECT_EQ(display.last_call().arg(0), kSwarm);
    EXPECT_EQ(get(kSwarmGfx, game::ObjGfx::frame_flags), base + Data::kSwarmGfxRecord);
    EXPECT_EQ(get(kSwarm, GameObject::removal_routine), base + 0x154);
    EXPECT_EQ(get(kSwarm, GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(destroy.call_count(), 0u);

    work.returns(0);
    // Dropping the action lets the zero return take effect, and nothing is stored in the swarm any
    // more.
    work.does(nullptr);
    put(kSwarm, GameObject::work, 0x80401111u);
    put(kSwarm, GameObject::removal_routine, 0u);
    caller.call(swarm_init, kSwarm);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kSwarm);
    // The stale address put in beforehand must not survive a failed allocation. The init stores
    // the 0 and destroys the swarm, then stops: the set-up count stays at 4 and no removal routine
    // is installed.
    EXPECT_EQ(get(kSwarm, GameObject::work), 0u);
    EXPECT_EQ(set_up.call_count(), 4u);
    EXPECT_EQ(get(kSwarm, GameObject::removal_routine), 0u);
}

TEST_P(SwarmTest, HolderCarriesASwarmAboveItInItsColours) {
    tables();
    work_memory();
    replace<swarm_work_init>("work set-up");
    replace<swarm_display_set_up>("display set-up");
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    record<GameObject>(kHolder).set(GameObject::local_pos, {64.0f, 30.0f, 0.0f});
    for (int i = 0; i < 4; i++) put(kHolderGfx, game::ObjGfx::prim_colour[i], uint8_t(0x10 + i));
    // Written over the loaded image so that the third tuning value has a known source; the first
    // two, 1.0 and 0.5, do not depend on it.
    set_data(Data::kCarriedTuning, 0.75f);
    // All ten low bits are set so that they must be replaced, not merely added to. With instance 7
    // the value 0x27FF becomes 0x2407: the upper bits stay and the low ten take the new number.
    put(kSwarm, GameObject::id_low, uint16_t{0x2400 | 0x3FF});

    // The instance number is asked for first. Without one no object is created, and with one but
    // no object there is nothing to attach or destroy.
    instance.returns(game::ObjId::kNoInstance);
    EXPECT_EQ(call_u32(swarm_make_carried, kHolder), 0u);
    EXPECT_EQ(create.call_count(), 0u);
    instance.returns(7);
    EXPECT_EQ(call_u32(swarm_make_carried, kHolder), 0u);  // no free object
    EXPECT_EQ(attach.call_count(), 0u);
    EXPECT_EQ(destroy.call_count(), 0u);

    create.returns(kSwarm);
    EXPECT_EQ(call_u32(swarm_make_carried, kHolder), kSwarm);
    EXPECT_EQ(instance.last_call().arg(0), Data::kSwarmKind);
    // The id carries the kind, 0x4091, in its upper half and the instance number, 7, in its lower
    // half.
    EXPECT_EQ(create.last_call().arg(0), 0x40910007u);
    EXPECT_EQ(create.last_call().arg(1), zadove_float_to_bits(64.0f));
    // The swarm is created 20 above its holder: 30 becomes 50, at the same x.
    EXPECT_EQ(create.last_call().arg(2), zadove_float_to_bits(50.0f));
    EXPECT_EQ(create.last_call().arg(3), 0x43FA2666u);
    EXPECT_EQ(get(kSwarm, GameObject::id_low), 0x2407u);
    for (int i = 0; i < 4; i++) EXPECT_EQ(get(kSwarmGfx, game::ObjGfx::prim_colour[i]), 0x10 + i);
    EXPECT_EQ(get(kSwarmGfx, game::ObjGfx::frame_flags), base + Data::kSwarmGfxRecord);
    EXPECT_EQ(get(kSwarm, GameObject::fullness), 255);
    EXPECT_EQ(get(kWork, game::SwarmWork::draw_level), 15);
    EXPECT_FLOAT_EQ(get(kWork, game::SwarmWork::tuning[0]), 1.0f);
    EXPECT_FLOAT_EQ(get(kWork, game::SwarmWork::tuning[1]), 0.5f);
    EXPECT_FLOAT_EQ(get(kWork, game::SwarmWork::tuning[2]), 0.75f);
    EXPECT_EQ(get(kSwarm, GameObject::sub_state), Data::kSwarmSubCarried);
    EXPECT_EQ(get(kSwarm, GameObject::removal_routine), base + 0x154);
    EXPECT_EQ(get(kSwarm, GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(attach.last_call().arg(0), kHolder);
    EXPECT_EQ(attach.last_call().arg(1), kSwarm);
    EXPECT_EQ(get(kSwarm, GameObject::attach_mode), GameObject::kAttachFree);

    // Without its work record the new swarm goes again.
    replace<object_work_alloc>("no work");
    put(kSwarm, GameObject::work, 0u);
    EXPECT_EQ(call_u32(swarm_make_carried, kHolder), 0u);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kSwarm);
    EXPECT_EQ(attach.call_count(), 1u);
}

TEST_P(SwarmTest, HolderMadeThroughTheEntryCarriesItsSwarmAndTakesTheTouch) {
    tables();
    work_memory();
    replace<swarm_work_init>("work set-up");
    replace<swarm_display_set_up>("display set-up");
    replace<kind_free_instance_number>("instance").returns(3);
    FakeFunction& create = replace<object_create>("create");
    create.returns(kSwarm);
    replace<object_child_attach>("attach");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // Filled with a pattern so that the zeros read back later prove that the init cleared all of
    // its work record.
    for (uint32_t i = 0; i < game::SwarmHolderWork::kSize; i++) mem().write<uint8_t>(kHolderWork + i, 0xAA);
    put(game::ObjectRun::change_flag, uint8_t{0});
    mem().write<uint16_t>(kCode, Data::kHolderKind);
    const uint32_t init = call_u32(swarm_entry, kCode);
    // The init is run through the address the entry returned, so this covers the path from kind
    // code to finished holder, including the swarm it makes on the way.
    caller.call(get_function(static_cast<int32_t>(init)), kHolder);
    EXPECT_EQ(destroy.call_count(), 0u);
    EXPECT_EQ(get(kHolder, GameObject::fullness), 255);
    EXPECT_EQ(get(kHolderGfx, game::ObjGfx::frame_flags), base + Data::kHolderGfxRecord);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), Data::kSubStart);
    EXPECT_EQ(get(kHolder, GameObject::motion_routine), 0u);
    EXPECT_FLOAT_EQ(get(kHolder, GameObject::pivot[0]), -1.0f);
    EXPECT_FLOAT_EQ(get(kHolder, GameObject::pivot[1]), -10.0f);
    // The contact routine is an address in the loaded image and moves with it: 0x806033D0 when
    // loaded at 0x80600000. It is how a touch later reaches the holder.
    EXPECT_EQ(get(kProbeHeader, game::ProbeHeader::contact_routine), base + 0x33D0);
    EXPECT_EQ(get(kHolder, GameObject::work), kHolderWork);
    for (uint32_t i = 0; i < game::SwarmHolderWork::kSize; i++) EXPECT_EQ(mem().read<uint8_t>(kHolderWork + i), 0) << i;
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kSwarm, GameObject::sub_state), Data::kSwarmSubCarried);
}

TEST_P(SwarmTest, HolderGoesWithoutItsSwarmOrItsWork) {
    tables();
    FakeFunction& spawn = replace<swarm_make_carried>("spawn");
    FakeFunction& work = replace<object_work_alloc>("work");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(swarm_holder_init, kHolder);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(work.call_count(), 0u);
    EXPECT_EQ(get(kProbeHeader, game::ProbeHeader::contact_routine), 0u);

    spawn.returns(kSwarm);
    put(kHolder, GameObject::work, 0x80401111u);
    put(game::ObjectRun::change_flag, uint8_t{0});
    caller.call(swarm_holder_init, kHolder);
    EXPECT_EQ(destroy.call_count(), 2u);
    EXPECT_EQ(destroy.last_call().arg(0), kHolder);
    EXPECT_EQ(work.last_call().arg(1), game::SwarmHolderWork::kSize);
    // The swarm now exists but the work does not. The stale address is replaced by 0, one destroy
    // call is made for the holder itself, and the change flag stays 0 because the init did not
    // finish.
    EXPECT_EQ(get(kHolder, GameObject::work), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 0);
}

TEST_P(SwarmTest, HolderFallsOnceSeenAndLandsOnItsProbe) {
    tables();
    FakeFunction& probes = replace<probe_set_step>("probes");
    FakeFunction& push = replace<probe_solid_callback>("push-out");
    FakeFunction& contact = replace<probe_solid_callback_push>("contact");
    caller.call(swarm_holder_state_on_screen, kHolder);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 4);  // not seen yet: as it was
    put(kHolder, GameObject::seen_on_screen, uint8_t{1});
    caller.call(swarm_holder_state_on_screen, kHolder);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), Data::kSubFalling);
    EXPECT_EQ(get(kHolder, GameObject::motion_routine), game::address_of<object_motion_default>());

    // Landing takes both a push from the probe and a fall speed that has passed this value. A push
    // at 0.5 leaves the holder falling, and one at 1.25 lands it.
    set_data(Data::kHolderFallSpeed, 1.0f);
    // velocity, target, step, probe 0 pushed out -> velocity after, landed
    const std::tuple<float, float, float, uint8_t, float, bool> cases[] = {{0.0f, 4.0f, 0.5f, 1, 0.5f, false},
                                                                           {0.75f, 4.0f, 0.5f, 0, 1.25f, false},
                                                                           {0.75f, 4.0f, 0.5f, 1, 1.25f, true},
                                                                           {4.0f, 4.0f, 0.5f, 1, 4.0f, true},
                                                                           {5.0f, 4.0f, 0.5f, 0, 5.0f, false}};
    for (const auto& [v, target, step, pushed, after, landed] : cases) {
        // Set again for each case, because a landing in the one before has moved the holder out of
        // its falling sub-state.
        put(kHolder, GameObject::sub_state, Data::kSubFalling);
        put(kHolder, GameObject::velocity[1], v);
        put(kHolder, GameObject::target_velocity[1], target);
        put(kHolder, GameObject::velocity_step[1], step);
        put(kProbeEntries, game::ProbeEntry::valid, pushed);
        caller.call(swarm_holder_state_fall, kHolder);
        // The speed grows by one step while below its target: 0.75 becomes 1.25. At the target of
        // 4.0 it stays, and a speed already above, 5.0, is not pulled back.
        EXPECT_FLOAT_EQ(get(kHolder, GameObject::velocity[1]), after) << v << " " << int{pushed};
        EXPECT_EQ(get(kHolder, GameObject::sub_state), landed ? Data::kSubLanded : Data::kSubFalling) << v;
    }
    EXPECT_EQ(probes.last_call().arg(0), kHolder);
    EXPECT_EQ(probes.last_call().arg(1), kProbeSet);
    EXPECT_EQ(push.last_call().arg(1), 0u);
    EXPECT_EQ(push.last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    EXPECT_EQ(push.last_call().arg(3), 0x40000000u);
    EXPECT_EQ(contact.last_call().arg(1), 0u);
    EXPECT_EQ(contact.last_call().arg(2), game::address_of<removal_routine_empty>());
}

TEST_P(SwarmTest, TouchedHolderKeepsItsRestAndItsPivotComesBackToArmIt) {
    tables();
    put(kHolder, GameObject::work, kHolderWork);
    put(kHolder, GameObject::local_pos[1], 72.0f);
    // sub-state before -> after
    const std::tuple<uint8_t, uint8_t> cases[] = {{5, 5}, {3, 0}, {4, 0}};
    // Sub-state 5 is kept while 3 and 4 both go to 0, so a touch that came before the landing was
    // handled is not lost.
    for (const auto& [before, after] : cases) {
        put(kHolder, GameObject::sub_state, before);
        caller.call(swarm_holder_state_landed, kHolder);
        EXPECT_EQ(get(kHolder, GameObject::sub_state), after) << int{before};
    }
    EXPECT_FLOAT_EQ(get(kHolderWork, game::SwarmHolderWork::span), 8.0f);
    // The height at which the holder came to rest is stored in its work, along with a span of 8.0,
    // so its work must be in place before this state runs.
    EXPECT_FLOAT_EQ(get(kHolderWork, game::SwarmHolderWork::rest_y), 72.0f);

    set_data(Data::kHolderPivotStepX, 0.25f);
    set_data(Data::kHolderPivotStepY, 2.5f);
    put(kHolder, GameObject::sub_state, Data::kSubTouched);
    put(kHolder, GameObject::pivot[0], -1.0f);
    put(kHolder, GameObject::pivot[1], -10.0f);
    // Each frame moves the pivot by one step on both axes. After three frames -1.0 has become
    // -0.25 and -10.0 has become -2.5, so the holder is not yet armed. The fourth frame brings
    // both to 0 and arms it.
    for (int frame = 0; frame < 3; frame++) caller.call(swarm_holder_state_level_pivot, kHolder);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), Data::kSubTouched);
    EXPECT_FLOAT_EQ(get(kHolder, GameObject::pivot[0]), -0.25f);
    EXPECT_FLOAT_EQ(get(kHolder, GameObject::pivot[1]), -2.5f);
    caller.call(swarm_holder_state_level_pivot, kHolder);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), Data::kSubArmed);
    // The pivot ends at exactly 0. These steps divide the distances evenly and both axes arrive on
    // the same frame, so a step that overshoots is not covered here.
    EXPECT_FLOAT_EQ(get(kHolder, GameObject::pivot[1]), 0.0f);
}

// Running at a second address makes the expected values that are built from base, such as the init
// and removal routine addresses, differ from those at the link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwarmTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
