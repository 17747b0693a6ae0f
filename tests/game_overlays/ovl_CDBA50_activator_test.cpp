// The four-variant activator at its link address and elsewhere: its entry
// and creation service, the init by marked variant, activation and the
// hand-over of the player's place, contacts, landings, the wobble, the idle
// and shake frames, the release of an arrival, the lift and the hook.
#include <vector>

#include "game/records/activator.h"
#include "game/records/back_references.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using A = game::ActivatorOverlay;
using W = game::ActivatorWork;

// kRom picks the overlay to load. kLink is one of the two load addresses the suite is run with, so
// expected addresses are built from the test parameter and not from kLink.
constexpr uint32_t kRom = 0xCDBA50, kLink = 0x805A52C0;
// Fixed places for the hand-made records. object() clears 0x80 bytes at each of kGfx, kProbes and
// kHeader, so these blocks must stay at least that far apart; the probe set, its header and the
// offsets table are 0x100 apart.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80301000, kDesc = 0x80302000, kProbes = 0x80303000,
                   kHeader = 0x80303100, kYOffsets = 0x80303200, kWork = 0x80304000, kHolder = 0x80305000;
constexpr uint32_t kPlayer = 0x80340000, kPlayerWork = 0x80350000, kPlayerProbes = 0x80343000,
                   kPlayerHeader = 0x80343100;
constexpr uint32_t kImages = 0x80360000, kCamera = 0x80370000, kMesh = 0x80380000, kHeld = 0x80390000;
constexpr uint32_t kHook = 0x807E0000;

// Runs the overlay's routines one at a time on records laid out by hand, with neighbouring engine
// routines replaced by fakes whose calls are counted. The parameter is the load address, and each
// test gets a fresh fixture, so changes to tables, marks or fakes don't carry over to the next
// test. Within a test they do carry over, which is why the row loops reset what they check.
class ActivatorTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base() const { return GetParam(); }
    // Turns an offset inside the overlay into its address for this run. Routine pointers are
    // expected as at(offset), which holds only if the code was relocated to the load address.
    uint32_t at(uint32_t offset) const { return base() + offset; }
    void word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(at(offset), v); }
    void f32(uint32_t offset, float v) { mem().write<float>(at(offset), v); }

    // The overlay has to be loaded first: the tables written below lie inside its image and would
    // be overwritten by a later load. The object is built before the work is filled, as its work
    // pointer names that same memory.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        const uint32_t routines[8] = {
            game::address_of<activator_state_idle>(),     game::address_of<activator_state_wobble>(),
            game::address_of<activator_state_waiting>(),  game::address_of<activator_state_landed>(),
            game::address_of<activator_state_lifting>(),  game::address_of<activator_state_rising>(),
            game::address_of<activator_state_dropping>(), game::address_of<activator_state_released>()};
        // The routine table follows the sub-state numbers. Frame 40 + i lets a test read the
        // sub-state's index back from frame_id: the init test expects 40 for an idle start and 42
        // for a waiting one.
        for (uint32_t i = 0; i < 8; i++) {
            word(A::kStateRoutines + 4 * i, routines[i]);
            mem().write<uint16_t>(at(A::kSubStateFrames) + 2 * i, static_cast<uint16_t>(40 + i));
        }
        // Indexed by whether the variant is marked: entry 0 starts an unmarked one idle, entry 1
        // starts a marked one waiting.
        mem().write<uint8_t>(at(A::kStartSubStates), A::kIdle);
        mem().write<uint8_t>(at(A::kStartSubStates) + 1, A::kWaiting);
        // Kind 0x4509 is variant 2, counted from 0x4507, and the work below is given the same
        // number. Tests that call a state routine without running the init depend on the two
        // agreeing.
        object(0x4509);
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        put(kWork, W::variant, 2);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::mode, uint8_t{1});
        put(kPlayerProbes, ObjProbeSet::header, kPlayerHeader);
        // This 12 is subtracted when the player's place is handed over, as the activation test
        // works out.
        put(kPlayerHeader, ProbeHeader::edge_b, int16_t{12});
        put(kPlayerWork, game::ObjWork::activator_touched, 0u);
        // Word 0 counts activations and words 1 to 4 hold the marks of variants 0 to 3, hence five
        // words to clear.
        for (uint32_t i = 0; i < 5; i++) GameGlobals::stage_words.set(rdram(), GameGlobals::kAddress, i, 0);
        put(GameGlobals::kAddress, GameGlobals::pending_entry, 0u);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        // Without a hook the idle state makes no outside call; the test of the hook installs its
        // own.
        put(GameGlobals::kAddress, GameGlobals::position_hook, 0u);
        put(GameGlobals::kAddress, GameGlobals::freeze_level, uint8_t{0});
        replace<player_find>("player").returns(kPlayer);
        // A value that can be recognised in a sound request, so a request carrying 0 instead shows
        // that this result was not used.
        replace<sound_args_pan>("pan").returns(0x1234);
        sound = &replace<sound_request_effect>("sound");
        screen = &replace<screen_overlay_query>("screen mesh flag").returns(0);
    }
    // Builds the activator anew with cleared graphics, probe set and header, so loops can call it
    // once for each case. It leaves the work memory alone: stale work is still there afterwards,
    // which the init test uses to show that the init zeroes it.
    void object(uint16_t kind) {
        make<GameObject>(kObject)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::work, kWork)
            .set(GameObject::holder, kHolder)
            .set(GameObject::sound_column, A::kNoColumn);
        for (uint32_t i = 0; i < 0x80; i += 4) {
            mem().write<uint32_t>(kGfx + i, 0);
            mem().write<uint32_t>(kProbes + i, 0);
            mem().write<uint32_t>(kHeader + i, 0);
        }
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::y_offsets, kYOffsets);
        // The first offset in the table, 8, is added to the holder's height in the hand-over.
        mem().write<float>(kYOffsets, 8.0f);
        put(kDesc, game::ObjKindDesc::image_data, kImages);
    }
    // Writes the mark directly, without raising the count in word 0 as an activation does. The
    // shift by one steps over that count.
    void mark(uint32_t v, int32_t value = 1) {
        GameGlobals::stage_words.set(rdram(), GameGlobals::kAddress, 1 + v, value);
    }
    int32_t marked(uint32_t v) { return GameGlobals::stage_words.get(rdram(), GameGlobals::kAddress, 1 + v); }
    uint8_t sub() { return get(kObject, GameObject::sub_state); }
    // Runs whichever routine the object names at this moment. A state that changes the routine is
    // therefore followed by its successor on the next call, as in a real frame loop.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    // Lists the sound numbers of all requests since SetUp, in order, so a test comparing the whole
    // list also catches an extra request.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    // Replaces the whole contact word, so bits from an earlier call are gone, and contact(0) means
    // touching nothing.
    void contact(uint32_t bits) { put(kProbes, ObjProbeSet::contact, bits); }
    FakeFunction *sound = nullptr, *screen = nullptr;
};

// The entry does two things: it returns the address of the init and stores the creation service in
// the globals, where the stage finds it. Both must be addresses in the loaded copy.
TEST_P(ActivatorTest, EntryInstallsTheCreationServiceAndNamesTheInit) {
    mem().write<uint16_t>(0x80170000, 0x1234);
    EXPECT_EQ(call_u32(activator_entry, 0x80170000), at(0x1340));
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::activator_spawn_hook), at(0x0020));
}

// Kinds 0x4507 to 0x450A are made as asked. The rows just outside, 0x4506 and 0x450B, and the kind
// 0 fall back to 0x4507.
TEST_P(ActivatorTest, CreationServiceMakesTheAskedVariantOrTheFirst) {
    constexpr uint32_t kAt = 0x80310000;
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(kAt + 4 * i, 10.0f * static_cast<float>(i + 1));
    FakeFunction& create = replace<object_create>("create").returns(kObject);
    FakeFunction& list = replace<object_pending_add>("list");
    struct Row {
        uint32_t asked, made;
    };
    for (const Row& row : {Row{0x4507, 0x4507}, Row{0x4508, 0x4508}, Row{0x450A, 0x450A}, Row{0x4506, 0x4507},
                           Row{0x450B, 0x4507}, Row{0, 0x4507}}) {
        EXPECT_EQ(call_u32(activator_spawn, kAt, row.asked), kObject);
        // The kind goes in the upper half of the first argument over a fixed lower half: asking
        // for 0x4508 gives 0x45084400.
        EXPECT_EQ(create.last_call().arg(0), row.made << 16 | 0x4400u) << row.asked;
        EXPECT_EQ(create.last_call().arg(1), zadove_float_to_bits(10.0f));
        EXPECT_EQ(create.last_call().arg(3), zadove_float_to_bits(30.0f));
        EXPECT_EQ(list.last_call().arg(0), kObject);
    }
    // A failed creation must return 0 and leave the pending list alone, since there is no object
    // to add.
    const size_t listed = list.call_count();
    create.returns(0);
    EXPECT_EQ(call_u32(activator_spawn, kAt, 0x4507u), 0u);
    EXPECT_EQ(list.call_count(), listed) << "nothing listed when nothing was made";
}

// With no work memory the init destroys the object and stops before installing its state and
// removal routines, so nothing is left that would later run on a null work pointer.
TEST_P(ActivatorTest, InitWithoutWorkMemoryDestroysTheActivator) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(activator_init, kObject);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::removal_routine), 0u);
}

// Both starts share the same setup and differ in sub-state, frame and contact lists. An idle one
// leaves the contact lists and clears honour_lists, to join again once it is on the floor; a
// marked one keeps its place in them.
TEST_P(ActivatorTest, InitStartsByWhetherItsVariantIsMarked) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& leave = replace<object_leave_contact_lists>("leave");
    f32(A::kFallStep, 0.5f);
    for (const bool was_marked : {false, true}) {
        object(0x4508);
        // The fields the init must change are first given other values, so that the checks below
        // can't pass on memory that was clear already.
        put(kWork, W::mesh, 0x1234u);
        put(kHeader, ProbeHeader::honour_lists, uint8_t{1});
        mark(1, was_marked ? 1 : 0);
        const size_t left = leave.call_count();
        put(game::ObjectRun::change_flag, 0);
        caller.call(activator_init, kObject);
        EXPECT_EQ(get(kObject, GameObject::work_release), at(0x11BC));
        EXPECT_EQ(get(kWork, W::mesh), 0u) << "the work is zeroed";
        EXPECT_EQ(get(kWork, W::variant), 1);
        EXPECT_EQ(get(kObject, GameObject::sub_state), was_marked ? A::kWaiting : A::kIdle);
        EXPECT_EQ(get(kObject, GameObject::state_routine), was_marked ? at(0x0D34) : at(0x0BA8));
        EXPECT_EQ(get(kObject, GameObject::frame_id), was_marked ? 42 : 40);
        EXPECT_EQ(leave.call_count() - left, was_marked ? 0u : 1u);
        EXPECT_EQ(get(kHeader, ProbeHeader::honour_lists), was_marked ? 1u : 0u);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), at(0x0498));
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
        EXPECT_EQ(get(kObject, GameObject::fullness), 255);
        EXPECT_EQ(get(kObject, GameObject::removal_routine), at(0x1318));
        EXPECT_EQ(get(kObject, GameObject::sound_column), A::kNoColumn);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(A::kGfx));
        // The palette is taken 512 bytes into the kind's image data, so it depends on the
        // descriptor set up in object().
        EXPECT_EQ(get(kGfx, game::ObjGfx::palette), kImages + 512);
        EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.5f);
        EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 6.0f);
        EXPECT_EQ(get(kObject, GameObject::pivot[1]), 16.0f);
        EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<object_motion_default>());
        // Kind 0x4508 gives variant 1, which is written to the step block as well as to the work.
        EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::step), 1) << "the variant";
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    }
}

// The mesh is asked for when the screen query answers 1 and the stage carries the fade colour
// bits. If the allocation returns 0, the init still completes: it skips the setup and leaves the
// draw routine and the alpha at the zeros object() wrote.
TEST_P(ActivatorTest, InitTakesAGridMeshWhereScreenAndStageAskAndGoesOnWithoutOne) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<object_leave_contact_lists>("leave");
    screen->returns(1);
    constexpr uint32_t kStage = 0x80320000;
    put(game::GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
    put(kStage, game::StageDesc::flags, game::StageDesc::kFadeColourBits);
    FakeFunction& alloc = replace<grid_mesh_alloc>("mesh");
    FakeFunction& setup = replace<grid_mesh_setup>("setup");
    FakeFunction& type = replace<object_draw_type_change>("draw type");
    // The successful allocation comes first and the failed one second, so the single setup call
    // checked after the loop belongs to kMesh.
    for (const uint32_t mesh : {kMesh, 0u}) {
        object(0x4507);
        alloc.returns(mesh);
        const size_t set_up = setup.call_count();
        caller.call(activator_init, kObject);
        EXPECT_EQ(get(kWork, W::mesh), mesh);
        EXPECT_EQ(setup.call_count() - set_up, mesh != 0 ? 1u : 0u);
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), mesh != 0 ? game::address_of<grid_mesh_draw_alt_hook>() : 0u);
        EXPECT_EQ(get(kGfx, game::ObjGfx::prim_colour[3]), mesh != 0 ? 255u : 0u);
    }
    ASSERT_EQ(setup.call_count(), 1u);
    const auto& c = setup.last_call();
    EXPECT_EQ((std::vector<uint32_t>{c.arg(0), c.arg(1), c.arg(2), c.arg(3), c.arg(4), c.arg(5)}),
              (std::vector<uint32_t>{kMesh, 2, 2, 48, 41, 1}));
    EXPECT_EQ(type.last_call().arg(1), 2u);
    // The release frees it.
    FakeFunction& free = replace<grid_mesh_free_if_set>("free");
    // The mesh is owned by the work record, so the work's release routine must hand it to the free
    // routine. It receives the work's address, not the object's.
    put(kWork, W::mesh, kMesh);
    caller.call(activator_work_release, kWork);
    EXPECT_EQ(free.last_call().arg(0), kMesh);
}

// Activating marks the variant, raises the count, fires the stage's event and starts the wobble in
// every row. The entry and the player's place move only if no higher variant is marked.
TEST_P(ActivatorTest, ActivationMarksAndHandsThePlayersPlaceToTheHighestMarked) {
    FakeFunction& trigger = replace<stage_one_shot_trigger_121>("one shot");
    FakeFunction& note = replace<object_holder_note_with_words>("note");
    put(game::BackReferences::player_spawn_record, 0x80399000u);
    mem().write<uint32_t>(kHolder + 4, 0x43480000u);  // 200.0
    mem().write<float>(kHolder + 8, 100.0f);
    struct Row {
        uint32_t v;
        std::vector<uint32_t> before;
        bool handed;
    };
    // With 0 marked, activating 2 hands over, as 2 is higher. With 2 marked, activating 0 leaves
    // the entry at 0. The last row shows that a variant's own earlier mark doesn't block it, and
    // that the count still goes from 5 to 6.
    for (const Row& row : {Row{2, {0}, true}, Row{0, {2}, false}, Row{3, {}, true}, Row{1, {1}, true}}) {
        for (uint32_t k = 0; k < 4; k++) mark(k, 0);
        for (uint32_t k : row.before) mark(k);
        GameGlobals::stage_words.set(rdram(), GameGlobals::kAddress, 0, 5);
        put(GameGlobals::kAddress, GameGlobals::pending_entry, 0u);
        put(kWork, W::variant, static_cast<int32_t>(row.v));
        // Set beforehand to show that activation clears it along with the half-swing count.
        put(kWork, W::landed, 1);
        const size_t notes = note.call_count(), triggers = trigger.call_count();
        caller.call(activator_activate, kObject);
        EXPECT_EQ(marked(row.v), 1);
        EXPECT_EQ(GameGlobals::stage_words.get(rdram(), GameGlobals::kAddress, 0), 6) << "counted";
        EXPECT_EQ(trigger.call_count() - triggers, 1u);
        EXPECT_EQ(sub(), A::kWobble);
        EXPECT_EQ(get(kWork, W::wobble_step), 6.0f);
        EXPECT_EQ(get(kWork, W::half_swings), 0);
        EXPECT_EQ(get(kWork, W::landed), 0);
        // The entry points at the variant's own 24-byte record in the globals: variant 2 lies at
        // 0x5CC + 48. A row that isn't handed over must leave the zero written above.
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pending_entry),
                  row.handed ? GameGlobals::kAddress + 0x5CC + 24 * row.v : 0u)
            << row.v;
        EXPECT_EQ(note.call_count() - notes, row.handed ? 1u : 0u) << row.v;
    }
    const auto& c = note.last_call();
    EXPECT_EQ(c.arg(0), kPlayer);
    EXPECT_EQ(c.arg(1), 0x80399000u);
    EXPECT_EQ(c.arg(2), 0x43480000u);
    // The holder's height 100, plus the activator's first offset 8, less the player's edge 12,
    // gives 96. The x value, 200.0, is passed on as raw float bits.
    EXPECT_EQ(zadove_bits_to_float(c.arg(3)), 100.0f + 8.0f - 12.0f);
}

// Only the note about the player needs both a player and a holder; the entry is moved without
// them. The second pass starts with variant 2 marked by the first, and hands over again because an
// equal variant doesn't count as higher.
TEST_P(ActivatorTest, ActivationWithoutAPlayerOrAHolderKeepsTheEntryAndSkipsTheHandOver) {
    replace<stage_one_shot_trigger_121>("one shot");
    FakeFunction& note = replace<object_holder_note_with_words>("note");
    FakeFunction& player = replace<player_find>("no player");
    for (const bool has_player : {false, true}) {
        player.returns(has_player ? kPlayer : 0u);
        put(kObject, GameObject::holder, has_player ? 0u : kHolder);
        put(GameGlobals::kAddress, GameGlobals::pending_entry, 0u);
        caller.call(activator_activate, kObject);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pending_entry), GameGlobals::kAddress + 0x5CC + 48);
    }
    EXPECT_EQ(note.call_count(), 0u);
}

// The player marks an idle activator in modes 8 and 0x68, other objects in modes 0x67 and 0x68, so
// mode 8 counts for the player alone. Outside the idle state nothing is activated. A released
// activator instead notes the touch in the player's work.
TEST_P(ActivatorTest, ContactsMarkAnIdleOneByAttackOrThrow) {
    constexpr uint32_t kOther = 0x80330000;
    FakeFunction& activate = replace<activator_activate>("activate");
    FakeFunction& deflect = replace<speed_deflect_off>("deflect");
    FakeFunction& hit = replace<defeat_hit_away_sound>("hit away");
    struct Row {
        bool player;
        uint8_t mode, sub;
        bool activates;
        uint32_t touched;
    };
    for (const Row& row :
         {Row{true, 8, A::kIdle, true, 0}, Row{true, 0x68, A::kIdle, true, 0}, Row{true, 1, A::kIdle, false, 0},
          Row{true, 8, A::kWaiting, false, 0}, Row{true, 8, A::kReleased, false, 1},
          Row{false, 0x67, A::kIdle, true, 0}, Row{false, 0x68, A::kIdle, true, 0}, Row{false, 8, A::kIdle, false, 0},
          Row{false, 0x67, A::kWobble, false, 0}}) {
        const uint32_t other = row.player ? kPlayer : kOther;
        if (!row.player) make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4100});
        // The activation is faked and so never changes the sub-state; mode, sub-state and touched
        // flag are written for each row, which keeps the rows independent of their order.
        put(other, GameObject::mode, row.mode);
        put(kObject, GameObject::sub_state, row.sub);
        put(kPlayerWork, game::ObjWork::activator_touched, 0u);
        const size_t a = activate.call_count(), d = deflect.call_count(), h = hit.call_count(), s = sound->call_count();
        caller.call(activator_contact, kObject, other);
        EXPECT_EQ(activate.call_count() - a, row.activates ? 1u : 0u) << row.player << " " << int{row.mode};
        // The player is deflected off the activator, while another object gets the hit-away call
        // instead. Both cases ask for the same touch sound.
        EXPECT_EQ(deflect.call_count() - d, row.activates && row.player ? 1u : 0u);
        EXPECT_EQ(hit.call_count() - h, row.activates && !row.player ? 1u : 0u);
        EXPECT_EQ(sound->call_count() - s, row.activates ? 1u : 0u);
        if (row.activates) {
            EXPECT_EQ(sound->last_call().arg(0), A::kTouchSound);
        }
        EXPECT_EQ(get(kPlayerWork, game::ObjWork::activator_touched), row.touched);
    }
    EXPECT_EQ(deflect.last_call().arg(0), kPlayer);
    EXPECT_EQ(deflect.last_call().arg(1), kObject);
    EXPECT_EQ(hit.last_call().arg(1), 0u);
}

// The search begins at the variant after its own and wraps at four, trying its own last. From 3
// with 1 and 3 marked it looks at 0, then finds 1. A lone marked variant finds itself, and with no
// marks the result is -1.
TEST_P(ActivatorTest, NextMarkedGoesRoundTheFour) {
    struct Row {
        int32_t v;
        std::vector<uint32_t> marks;
        int32_t next;
    };
    for (const Row& row :
         {Row{0, {0, 2}, 2}, Row{2, {0, 2}, 0}, Row{3, {1, 3}, 1}, Row{1, {1}, 1}, Row{1, {}, -1}, Row{3, {0}, 0}}) {
        for (uint32_t k = 0; k < 4; k++) mark(k, 0);
        for (uint32_t k : row.marks) mark(k);
        put(kWork, W::variant, row.v);
        EXPECT_EQ(static_cast<int32_t>(call_u32(activator_next_marked, kObject)), row.next) << row.v;
    }
}

// A landing has two outcomes. Normally the player is bounced, with sound and rumble, and the
// result is 1. A waiting activator with another marked variant to go to holds the player instead
// and returns 0, which tells the caller to do no more this frame.
TEST_P(ActivatorTest, LandingsMarkBounceOrHoldThePlayerByState) {
    FakeFunction& place = replace<carrier_riders_place_on_surface>("place");
    FakeFunction& activate = replace<activator_activate>("activate");
    FakeFunction& push = replace<shared_state_request_knock_away>("push");
    FakeFunction& hold = replace<shared_state_request_hold>("hold").returns(1);
    struct Row {
        uint8_t sub;
        float dx;
        uint8_t player_mode;
        std::vector<uint32_t> marks;
        bool activates;
        int pushes;  // -1: held instead
        float push;
        uint32_t sound;
    };
    // An offset of 10 gives a sideways push of 0.5, while 30 and -60 give 1 and -1, so the push is
    // capped. In mode 3 the player isn't pushed, yet sound and rumble still come. With only 2
    // marked, the next marked variant is 2 itself and the player bounces; with 0 marked too, the
    // player is held.
    for (const Row& row : {Row{A::kIdle, 10.0f, 1, {}, true, 1, 0.5f, A::kLandSound},
                           Row{A::kIdle, 60.0f, 3, {}, true, 0, 0.0f, A::kLandSound},
                           Row{A::kWobble, -60.0f, 1, {2}, false, 1, -1.0f, A::kWobbleLandSound},
                           Row{A::kWaiting, 30.0f, 1, {2}, false, 1, 1.0f, A::kLandSound},
                           Row{A::kWaiting, 0.0f, 1, {0, 2}, false, -1, 0.0f, 0}}) {
        for (uint32_t k = 0; k < 4; k++) mark(k, 0);
        for (uint32_t k : row.marks) mark(k);
        put(kWork, W::landed, 0);
        // Not zero, so that the held case can show the phase being reset for the lift.
        put(kWork, W::lift_phase, 5.0f);
        put(kObject, GameObject::sub_state, row.sub);
        put(kObject, GameObject::world_pos[0], 100.0f);
        put(kPlayer, GameObject::world_pos[0], 100.0f + row.dx);
        put(kPlayer, GameObject::mode, row.player_mode);
        put(kObject, GameObject::child_count, int16_t{2});
        put(kObject, GameObject::children[0], 1u);  // a vacated slot counts without being a child
        // The player sits in slot 3 while the child count is 2. A search that looked only at the
        // first two slots would miss the player.
        put(kObject, GameObject::children[3], kPlayer);
        for (uint32_t i = 0; i < 4; i++) game::Rumble::strength.set(rdram(), i, uint8_t{0});
        const size_t a = activate.call_count(), p = push.call_count(), h = hold.call_count(), s = sound->call_count();
        const uint32_t result = call_u32(activator_landing_tests, kObject);
        EXPECT_EQ(zadove_bits_to_float(place.last_call().arg(1)), 2.0f);
        EXPECT_EQ(activate.call_count() - a, row.activates ? 1u : 0u);
        // A hold prepares the lift: it stores the target variant, sets the landed flag and changes
        // the sub-state, without the sound a bounce makes.
        if (row.pushes < 0) {
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(hold.call_count() - h, 1u);
            EXPECT_EQ(hold.last_call().arg(0), kPlayer);
            EXPECT_EQ(get(kWork, W::handed_value), 0u) << "the next marked variant after 2";
            EXPECT_EQ(get(kWork, W::landed), 1);
            EXPECT_EQ(sub(), A::kLanded);
            EXPECT_EQ(get(kWork, W::lift_phase), 0.0f);
            EXPECT_EQ(sound->call_count(), s);
            continue;
        }
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(hold.call_count(), h);
        ASSERT_EQ(push.call_count() - p, static_cast<size_t>(row.pushes));
        if (row.pushes == 1) {
            EXPECT_EQ(zadove_bits_to_float(push.last_call().arg(1)), row.push);
            EXPECT_EQ(zadove_bits_to_float(push.last_call().arg(2)), -7.0f);
        }
        ASSERT_EQ(sound->call_count() - s, 1u);
        EXPECT_EQ(sound->last_call().arg(0), row.sound);
        EXPECT_EQ(game::Rumble::strength.get(rdram(), 0), 0x32u);
        EXPECT_EQ(game::Rumble::hold.get(rdram(), 0), 10u);
        EXPECT_EQ(game::Rumble::decay.get(rdram(), 0), 9u);
    }
}

// Frame 13 stays for its three calls and then the animation returns to 10. From the cleared step
// block frame 10 lasts one call only; after the wrap it has its full duration of two.
TEST_P(ActivatorTest, IdleAnimationWrapsFromTheLastFrameAfterItsDuration) {
    const uint32_t durations[4] = {2, 1, 1, 3};
    for (uint32_t i = 0; i < 4; i++) {
        word(A::kIdleDurations + 4 * i, durations[i]);
        mem().write<uint16_t>(at(A::kIdleFrames) + 2 * i, static_cast<uint16_t>(10 + i));
    }
    std::vector<uint16_t> frames;
    for (int i = 0; i < 9; i++) {
        caller.call(activator_idle_animation, kObject);
        frames.push_back(get(kObject, GameObject::frame_id));
    }
    EXPECT_EQ(frames, (std::vector<uint16_t>{10, 11, 12, 13, 13, 13, 10, 10, 11}));
}

// The wobble starts from the step an activation sets, 6, and swings between targets of alternating
// sign. The end of the eighth half-swing must set the rotation to exactly 0, ask for the settle
// sound once and change sub-state and routine together.
TEST_P(ActivatorTest, WobbleEndsOnItsEighthHalfSwingUpright) {
    replace<activator_common_step>("common").returns(1);
    for (uint32_t n = 0; n < 8; n++) f32(A::kWobbleTargets + 4 * n, n % 2 == 0 ? 4.0f : -4.0f);
    f32(A::kWobbleChanges, 1.0f);
    f32(A::kWobbleChanges + 4, -1.0f);
    f32(A::kWobbleSides, 1.0f);
    f32(A::kWobbleSides + 4, -1.0f);
    put(kObject, GameObject::sub_state, A::kWobble);
    put(kObject, GameObject::state_routine, game::address_of<activator_state_wobble>());
    put(kWork, W::wobble_step, 6.0f);
    std::vector<int32_t> swings;
    int frames = 0;
    // The limit turns a wobble that never settles into a failed check. Each new half-swing number
    // is recorded once, so a skipped or repeated swing would show in the list.
    for (; frames < 500 && sub() == A::kWobble; frames++) {
        const int32_t n = get(kWork, W::half_swings);
        if (swings.empty() || swings.back() != n) swings.push_back(n);
        frame();
    }
    ASSERT_EQ(sub(), A::kWaiting);
    EXPECT_EQ(swings, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 0.0f);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{A::kSettleSound});
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<activator_state_waiting>());
}

// Under a rider the frames run 20, 21, 22 and then stay on the last one; five calls ask for only
// three sounds. The hop's speed is negative because y grows downwards here. Once the rider has
// gone, a single call puts back frame 0 and step 0.
TEST_P(ActivatorTest, ShakesUnderARiderThenHopsAndStillsWhenLeft) {
    word(A::kShakeDurations, 1);
    word(A::kShakeDurations + 4, 0);
    for (uint32_t i = 0; i < 3; i++) mem().write<uint16_t>(at(A::kShakeFrames) + 2 * i, static_cast<uint16_t>(20 + i));
    contact(0x100);
    std::vector<uint16_t> frames;
    for (int i = 0; i < 5; i++) {
        caller.call(activator_shake, kObject);
        frames.push_back(get(kObject, GameObject::frame_id));
    }
    EXPECT_EQ(frames, (std::vector<uint16_t>{20, 21, 22, 22, 22}));
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{625, 625, 625}));
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -2.0f);
    contact(0);
    caller.call(activator_shake, kObject);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0u);
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::step), 0);
}

// Each pass goes through the whole round: ask the list for an arrival, drop it, stop being a
// carrier, wait out the lock and become a carrier again. It runs twice, with the activator in
// front of and behind the depth threshold.
TEST_P(ActivatorTest, WaitingLetsTheArrivalDropFromTheTopOfTheView) {
    replace<activator_common_step>("common").returns(1);
    replace<activator_shake>("shake");
    FakeFunction& detach = replace<object_detached_add>("detached");
    FakeFunction& pop = replace<pop_list_pop_if_allowed>("pop");
    FakeFunction& leave = replace<object_leave_carriers>("leave carriers");
    FakeFunction& join = replace<object_join_carriers>("join carriers");
    replace<object_world_position>("world position");
    put(kCamera, game::CameraRecord::top_left[1], 50.0f);
    f32(A::kDepthThreshold, 5.0f);
    f32(A::kReleaseDepths, -1.0f);
    f32(A::kReleaseDepths + 4, -2.0f);
    for (const float z : {0.0f, 10.0f}) {
        make<GameObject>(kHeld).set(GameObject::height, int16_t{24}).set(GameObject::hidden, uint8_t{1});
        put(kObject, GameObject::world_pos[0], 120.0f);
        put(kObject, GameObject::world_pos[2], z);
        put(kObject, GameObject::sub_state, A::kWaiting);
        put(kObject, GameObject::state_routine, game::address_of<activator_state_waiting>());
        put(kHeader, ProbeHeader::want_list2, uint8_t{1});
        put(kWork, W::held, 0u);
        const size_t pops = pop.call_count();
        frame();
        EXPECT_EQ(pop.call_count() - pops, 1u) << "no arrival yet: the list is asked";
        EXPECT_EQ(pop.last_call().arg(0), kWork);
        // The faked list delivers nothing, so the test stores the arrival in the work itself. The
        // list was given the work's address on the frame before.
        put(kWork, W::held, kHeld);
        frame();
        EXPECT_EQ(detach.last_call().arg(0), kHeld);
        EXPECT_EQ(get(kHeld, GameObject::local_pos[0]), 120.0f);
        // The arrival starts half its height above the top of the view: 50 less half of 24 is 38.
        // It takes its x from the activator and is shown only now.
        EXPECT_EQ(get(kHeld, GameObject::local_pos[1]), 50.0f - 12.0f);
        // The activator's depth is compared with the threshold 5: at 0 the arrival gets the second
        // depth, -2, and at 10 the first, -1.
        EXPECT_EQ(get(kHeld, GameObject::local_pos[2]), z < 5.0f ? -2.0f : -1.0f);
        EXPECT_EQ(get(kHeld, GameObject::velocity[1]), 4.5f);
        EXPECT_EQ(get(kHeld, GameObject::hidden), 0u);
        EXPECT_EQ(get(kWork, W::held), 0u);
        EXPECT_EQ(sound->last_call().arg(0), A::kReleaseSound);
        // The release sound is sent with 0 here and not with the faked pan value 0x1234.
        EXPECT_EQ(sound->last_call().arg(1), 0u);
        EXPECT_EQ(sub(), A::kReleased);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list2), 0u);
        // While the stage is locked it stays released; then a carrier again.
        put(GameGlobals::kAddress, GameGlobals::freeze_level, uint8_t{1});
        frame();
        EXPECT_EQ(sub(), A::kReleased);
        put(GameGlobals::kAddress, GameGlobals::freeze_level, uint8_t{0});
        frame();
        EXPECT_EQ(sub(), A::kWaiting);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list2), 1u);
    }
    EXPECT_EQ(leave.call_count(), 2u);
    EXPECT_EQ(join.call_count(), 2u);
}

// Two separate reasons to stop: the common step returned 0, or the stage is locked although the
// step returned 1. In both cases the frame must neither shake nor take an arrival off the list.
TEST_P(ActivatorTest, WaitingDoesNothingMoreOnceTheLiftBeganOrWhileLocked) {
    FakeFunction& common = replace<activator_common_step>("common");
    FakeFunction& shake = replace<activator_shake>("shake");
    FakeFunction& pop = replace<pop_list_pop_if_allowed>("pop");
    put(kObject, GameObject::state_routine, game::address_of<activator_state_waiting>());
    for (const auto& [result, lock] : {std::pair{0, 0}, std::pair{1, 1}}) {
        common.returns(result);
        put(GameGlobals::kAddress, GameGlobals::freeze_level, static_cast<uint8_t>(lock));
        frame();
    }
    EXPECT_EQ(shake.call_count(), 0u);
    EXPECT_EQ(pop.call_count(), 0u);
}

// Follows one lift from the held player to the activator waiting again. Each stage starts from the
// phase and speed left by the one before, so the order of the frames matters.
TEST_P(ActivatorTest, TheLiftHandsThePlayerOnThenHopsAndSettles) {
    replace<activator_common_step>("common").returns(1);
    // A straight line in place of the sine, phase / 360, so the expected scales can be worked out
    // by hand.
    FakeFunction& sine =
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = ctx->f12.fl / 360.0f; });
    FakeFunction& takeover = replace<shared_state_request_takeover>("takeover");
    FakeFunction& unregister = replace<object_category_lists_unregister>("unregister");
    for (uint32_t k = 0; k < 2; k++) {
        f32(A::kLiftSpeeds + 4 * k, 25.0f);
        f32(A::kLiftScalesX + 4 * k, k == 0 ? 1.0f : 2.0f);
        f32(A::kLiftScalesY + 4 * k, k == 0 ? -1.0f : -2.0f);
    }
    // Stands for the variant chosen at the landing; it must arrive unchanged as the third argument
    // of the takeover.
    put(kWork, W::handed_value, 3u);
    put(kObject, GameObject::state_routine, game::address_of<activator_state_landed>());
    put(kObject, GameObject::sub_state, A::kLanded);
    frame();
    EXPECT_EQ(sub(), A::kLanded) << "not yet standing";
    contact(0x200);
    frame();
    ASSERT_EQ(sub(), A::kLifting);
    // Both flags are raised first, to show that the end of the lift clears them as it takes the
    // activator off its lists.
    put(kHeader, ProbeHeader::honour_lists, uint8_t{1});
    put(kHeader, ProbeHeader::want_list2, uint8_t{1});
    std::vector<float> phases;
    while (sub() == A::kLifting) {
        frame();
        phases.push_back(get(kWork, W::lift_phase));
    }
    EXPECT_EQ(phases, (std::vector<float>{25.0f, 50.0f, 75.0f}));
    // At phase 75 the faked sine is about 0.208. The first scale entries, 1 and -1, make the
    // activator about 1.208 wide and 0.792 high.
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 75.0f / 360.0f + 1.0f);
    EXPECT_EQ(get(kObject, GameObject::local_scale[1]), -75.0f / 360.0f + 1.0f);
    ASSERT_EQ(takeover.call_count(), 1u);
    const auto& c = takeover.last_call();
    EXPECT_EQ((std::vector<uint32_t>{c.arg(0), c.arg(1), c.arg(2), c.arg(3)}),
              (std::vector<uint32_t>{kPlayer, kObject, 3u, 12u}));
    EXPECT_EQ(unregister.call_count(), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::honour_lists), 0u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list2), 0u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{A::kLiftSound});
    ASSERT_EQ(sub(), A::kRising);
    frame();
    EXPECT_EQ(sub(), A::kRising) << "100 is not past 100";
    // The phase goes from 75 to 100 and then to 125. Only the second step is past 100 and starts
    // the hop, with an upward speed of -3.
    frame();
    ASSERT_EQ(sub(), A::kDropping);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -3.0f);
    EXPECT_GT(sine.call_count(), 0u);

    // The hop's squash from the speed, until it stands again.
    contact(0);
    struct Row {
        float vy, phase;
    };
    // The phase follows the vertical speed: 190 at -3, 230 at -1.5 and 270 at the top of the hop,
    // then 15 more for each unit of falling speed, as 3 gives 315. A speed of 9 would reach 405
    // and is held at 359.
    for (const Row& row :
         {Row{-3.0f, 190.0f}, Row{-1.5f, 230.0f}, Row{0.0f, 270.0f}, Row{3.0f, 315.0f}, Row{9.0f, 359.0f}}) {
        put(kObject, GameObject::velocity[1], row.vy);
        frame();
        EXPECT_EQ(get(kWork, W::lift_phase), row.phase) << row.vy;
        EXPECT_EQ(sub(), A::kDropping);
    }
    contact(0x100);
    // Landing ends the hop and sets both scales to exactly 1, so no squash is left over from the
    // last phase.
    put(kObject, GameObject::velocity[1], 1.0f);
    frame();
    EXPECT_EQ(sub(), A::kWaiting);
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(kObject, GameObject::local_scale[1]), 1.0f);
}

// The idle state reports a place near the activator to the hook, at intervals and only while a
// hook is set. The same routine also waits for the floor before it joins the contact lists.
TEST_P(ActivatorTest, IdleCallsTheStageHookEvery32FramesWhileItIsSet) {
    replace<activator_common_step>("common").returns(1);
    replace<activator_idle_animation>("idle frames");
    FakeFunction& join = replace<object_join_contact_lists>("join");
    std::vector<float> where;
    fake(kHook, "hook").does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 3; i++) where.push_back(rd<float>(rdram, static_cast<uint32_t>(ctx->r4) + 4 * i));
    });
    f32(A::kHookDepth, -5.0f);
    put(kObject, GameObject::world_pos[0], 100.0f);
    put(kObject, GameObject::world_pos[1], 50.0f);
    put(kObject, GameObject::world_pos[2], 20.0f);
    put(kObject, GameObject::state_routine, game::address_of<activator_state_idle>());
    for (int i = 0; i < 5; i++) frame();
    EXPECT_TRUE(where.empty()) << "no hook, no call";
    put(GameGlobals::kAddress, GameGlobals::position_hook, kHook);
    // Starting from zero makes the first of the counted frames a calling one, whatever the five
    // frames without a hook left behind.
    put(kObject, GameObject::kind_word, 0);
    // Called, then 32 frames of waiting: every 33rd frame.
    for (int i = 0; i < 67; i++) frame();
    // In 67 frames the hook is called on frames 1, 34 and 67, and each call records three floats.
    ASSERT_EQ(where.size(), 9u);
    // The place is 10 to the right of the activator and 16 above it, with the depth moved by the
    // table's -5: 100, 50, 20 becomes 110, 34, 15.
    EXPECT_EQ((std::vector<float>(where.begin(), where.begin() + 3)), (std::vector<float>{110.0f, 34.0f, 15.0f}));
    // On the floor it joins the contact lists once.
    contact(0x400);
    frame();
    frame();
    // Two frames on the floor join only once; a join on each frame would enter the object
    // repeatedly. object() left honour_lists at 0, so the 1 below comes from this join.
    EXPECT_EQ(join.call_count(), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::honour_lists), 1u);
}

// The common step owns the hum through sound_column: it starts one when there is none, updates it
// while busy, and stops it as soon as the sub-state is no longer idle.
TEST_P(ActivatorTest, TheHumRunsWhileIdleAndStopsInEveryOtherState) {
    replace<activator_landing_tests>("landings").returns(1);
    // A result of 10 means that no column is free. The object must keep kNoColumn, so that the
    // next step tries again and no column it doesn't own is stopped later.
    FakeFunction& start_free = replace<sound_request_table_start_free>("start free").returns(10);
    FakeFunction& start = replace<sound_request_table_start>("start");
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(1);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    put(kObject, GameObject::target_velocity[1], 6.0f);
    put(kObject, GameObject::velocity_step[1], 4.0f);
    caller.call(activator_common_step, kObject);
    EXPECT_EQ(get(kObject, GameObject::sound_column), A::kNoColumn) << "no free column: tried again";
    start_free.returns(3);
    caller.call(activator_common_step, kObject);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 3);
    EXPECT_EQ(start.last_call().arg(0), 56u);
    EXPECT_EQ(start.last_call().arg(1), 3u);
    caller.call(activator_common_step, kObject);
    EXPECT_EQ(update.call_count(), 1u);
    EXPECT_EQ(busy.last_call().arg(1), 3u);
    // The fall gains 4 a step towards a target of 6: the first step gives 4, the second would give
    // 8 and is held at 6.
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), 6.0f) << "the fall is capped";
    put(kObject, GameObject::sub_state, A::kWobble);
    caller.call(activator_common_step, kObject);
    EXPECT_EQ(stop.last_call().arg(1), 3u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), A::kNoColumn);
    // The removal silences it before the usual removal.
    FakeFunction& release = replace<object_release_hook_default>("release");
    // A removal can come while the hum still runs. Its column must be stopped then, as no further
    // step of this object will do it.
    put(kObject, GameObject::sound_column, int16_t{4});
    caller.call(activator_removal, kObject);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

// Runs each test at the link address and at a second one, where an address left unrelocated in
// code or tables would no longer match.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ActivatorTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
