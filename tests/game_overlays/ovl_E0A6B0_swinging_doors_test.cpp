// The doors at their link address and elsewhere: the entry, the opened-door
// list, who may enter (and the key a locked door takes), the work records
// and the frame child.
#include <array>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/meshes.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "game/records/swinging_doors.h"
#include "zadove_test/game_fixture.h"

namespace {

// The vertex indices of a two-triangle command.
std::array<uint32_t, 6> triangles(std::pair<uint32_t, uint32_t> c) {
    // The command stores each vertex index doubled, one per byte. The word 0xB1000204 has the
    // bytes 0, 2 and 4 below its opcode, which gives the indices 0, 1 and 2.
    const auto at = [](uint32_t w, int shift) { return (w >> shift & 0xFF) / 2; };
    EXPECT_EQ(c.first >> 24, 0xB1u);
    return {at(c.first, 16), at(c.first, 8), at(c.first, 0), at(c.second, 16), at(c.second, 8), at(c.second, 0)};
}

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using zadove::test::FakeFunction;
using Data = game::SwingingDoorsOverlay;
using Work = game::SwingingDoorWork;

constexpr uint32_t kRom = 0xE0A6B0, kLink = 0x806F7810, G = GameGlobals::kAddress;
// Records sit at fixed addresses in emulated memory, spaced so that they do not overlap. A new
// record needs a gap as large as its neighbour's size.
constexpr uint32_t kDoor = 0x80300000, kDesc = 0x80300400, kPlayer = 0x80300800, kProbes = 0x80300C00;
constexpr uint32_t kPlayerWork = 0x80310000, kWork = 0x80320000, kChild = 0x80330000, kWords = 0x80301000;
constexpr uint32_t kHandOver = 0x80340000, kKey = 0x80341000, kOther = 0x80342000;
// The high half, 0x42A0, is the kind code and the low ten bits, 0x205, are the instance number.
// Both parts are checked separately by later tests.
constexpr uint32_t kDoorId = 0x42A02205;

// Set-up builds a door and a player who meets every condition for entry, so a test has to spoil
// just the one thing it is about. The game functions that a routine calls are swapped for fakes
// test by test, which record their arguments and return what the test chooses.
class SwingingDoorsTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kDoor).set(GameObject::id, kDoorId).set(GameObject::kind_desc, kDesc).set(GameObject::mode, 1);
        // The kind's parameter word is where the work set-up finds the hand-over record, which it
        // stores in the door's work.
        put(kDesc, game::ObjKindDesc::kind_params, kHandOver);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::work, kPlayerWork);
        put(kProbes, game::ObjProbeSet::contact, 0x100u);
        // 36 is the smallest stick value that lets the player in; 35 is refused in the test of the
        // conditions.
        put(GameGlobals::stick.at(G), game::StickInput::y, int16_t{36});
        put(kPlayerWork, ObjWork::carried_piece, 1u);
        put(kPlayerWork, ObjWork::action_flag, 1);
        put(kPlayerWork, ObjWork::holding, 1);
        put(kPlayerWork, ObjWork::alternate_flag, 1);
        make<GameObject>(kKey).set(GameObject::kind_code, Data::kKeyKind);
        // kOther stands for whatever is neither a key nor the player: it fills follower slots and
        // also touches the door as a stranger.
        make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4000});
    }

    // The door with its display record, its probe set and its work.
    void give_door_parts() {
        record<GameObject>(kDoor).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kDoorProbes);
        put(kDoorProbes, game::ObjProbeSet::header, kHeader);
    }
    static constexpr uint32_t kGfx = 0x80352000, kDoorProbes = 0x80350000, kHeader = 0x80350100;

    // The result is cut to its low 32 bits before it is compared.
    uint32_t may_enter() { return static_cast<uint32_t>(caller.call(door_may_enter, kDoor, kPlayer)); }
    void carry(uint32_t slot, uint32_t object) {
        put(ObjWork::followers.at(kPlayerWork, slot), game::FollowerSlot::object, object);
    }
};

// The kinds checked sit on both sides of each range end. 0x4299 to 0x42FF give the swinging door,
// 0x4300 alone gives the frame, 0x43EB to 0x440A give the sliding door, and the neighbours outside
// give 0. Moving a range by one kind fails a row here.
TEST_P(SwingingDoorsTest, EntryGivesTheInitialiserOfEachRange) {
    const uint32_t door = game::address_of<swinging_door_init>(), frame = game::address_of<door_frame_init>();
    const uint32_t slide = game::address_of<sliding_door_init>();
    const struct {
        uint16_t kind;
        uint32_t init;
    } rows[] = {{0x4298, 0}, {0x4299, door},  {0x42FF, door},  {0x4300, frame}, {0x4301, 0},
                {0x43EA, 0}, {0x43EB, slide}, {0x440A, slide}, {0x440B, 0}};
    for (const auto& row : rows) {
        // The entry takes a pointer to the kind halfword and not the kind itself, so the kind has
        // to be in memory first.
        wr<uint16_t>(rdram(), kWords, row.kind);
        // The entry is the first code of the overlay, so it is called at the load address itself.
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kWords)), row.init) << row.kind;
    }
}

TEST_P(SwingingDoorsTest, OpenedListFindsAddsAndStopsWhenFull) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call(door_is_opened, kDoor)), 0u);
    caller.call(door_mark_opened, kDoor);
    EXPECT_EQ(get(G, GameGlobals::opened_door_count), 1);
    // The whole id is stored, kind and instance together, so two doors with the same instance
    // number but different kinds stay apart.
    EXPECT_EQ(static_cast<uint32_t>(get(G, GameGlobals::stage_marks[0])), kDoorId);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(door_is_opened, kDoor)), 1u);
    // An id past the count is not listed.
    put(G, GameGlobals::opened_door_count, 0);
    // The id is still in the first entry here, since just the count was reset. The search has to
    // stop at the count and must not look for a matching word beyond it.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(door_is_opened, kDoor)), 0u);
    // A full list takes no more and leaves the word after it alone.
    put(G, GameGlobals::opened_door_count, 10);
    // The marker sits where an eleventh id would be stored, so adding without a check for ten
    // entries would overwrite it.
    wr<uint32_t>(rdram(), G + 0xCA4, 0x5A5A5A5Au);
    caller.call(door_mark_opened, kDoor);
    EXPECT_EQ(get(G, GameGlobals::opened_door_count), 10);
    EXPECT_EQ(rd<uint32_t>(rdram(), G + 0xCA4), 0x5A5A5A5Au);
}

TEST_P(SwingingDoorsTest, EntryNeedsEveryConditionOfThePlayer) {
    // The untouched fixture must be let in first; otherwise the refusals below would prove
    // nothing.
    EXPECT_EQ(may_enter(), 1u);
    // Each row gives the address, width in bytes and bad value of one condition. The value is
    // chosen to fail by itself, such as stick 35 where 36 passes.
    const struct {
        const char* what;
        uint32_t address, width, value;
    } rows[] = {
        {"mode", GameObject::mode.at(kDoor), 1, 2},
        {"stick", game::StickInput::y.at(GameGlobals::stick.at(G)), 2, 35},
        {"probe bits", kProbes + 8, 4, 0x10FFu},
        {"carried", ObjWork::carried_piece.at(kPlayerWork), 4, 0},
        {"action", ObjWork::action_flag.at(kPlayerWork), 1, 0},
        {"holding", ObjWork::holding.at(kPlayerWork), 1, 0},
        {"alternate", ObjWork::alternate_flag.at(kPlayerWork), 1, 0},
    };
    for (const auto& row : rows) {
        // The aligned word around the field is saved whatever the field's width, so one 32-bit
        // write restores it. A byte at offset 5, for example, is saved with the word at offset 4.
        const uint32_t kept = rd<uint32_t>(rdram(), row.address & ~3u);
        if (row.width == 1) wr<uint8_t>(rdram(), row.address, static_cast<uint8_t>(row.value));
        if (row.width == 2) wr<uint16_t>(rdram(), row.address, static_cast<uint16_t>(row.value));
        if (row.width == 4) wr<uint32_t>(rdram(), row.address, row.value);
        EXPECT_EQ(may_enter(), 0u) << row.what;
        wr<uint32_t>(rdram(), row.address & ~3u, kept);
        // Asking again after the restore shows that the refusal came from this row alone and that
        // the next row starts from a player who may enter.
        EXPECT_EQ(may_enter(), 1u) << row.what;
    }
}

TEST_P(SwingingDoorsTest, LockedDoorTakesTheNewestKeyOrRefuses) {
    FakeFunction& puff = replace<follower_remove_with_puff>("puff");
    FakeFunction& sound = replace<sound_request_effect>("sound");
    // The frame number marks the door as locked, and this is what makes the entry check look for a
    // key among the followers.
    record<GameObject>(kDoor).set(GameObject::frame_id, Data::kLockedFrame);
    // The followers form a ring of eight slots. Starting at 6 with a count of 3, the slots in use
    // are 6, 7 and then 0, so the search has to wrap.
    put(kPlayerWork, ObjWork::first_follower, uint16_t{6});
    put(kPlayerWork, ObjWork::follower_count, uint8_t{3});  // slots 6, 7, 0
    // Slot 1 also holds a key but lies just past the three in use, so taking it would mean that
    // the count was ignored.
    carry(6, kKey), carry(7, kOther), carry(0, kKey), carry(1, kKey);
    EXPECT_EQ(may_enter(), 1u);
    ASSERT_EQ(puff.call_count(), 1u);
    EXPECT_EQ(puff.last_call().arg(0), kPlayerWork);
    // The search runs from the newest follower back to the oldest. Slot 0 is the last of the
    // three, so its key goes before the older one in slot 6.
    EXPECT_EQ(puff.last_call().arg(1), 0u);
    EXPECT_EQ(puff.last_call().arg(2), 2u);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), Data::kKeySound);
    // Only what the count covers is searched.
    carry(0, kOther);
    // With slot 0 no longer a key, the search passes slots 0 and 7 and ends at 6. The key in slot
    // 1 is still there and still not taken.
    EXPECT_EQ(may_enter(), 1u);
    EXPECT_EQ(puff.last_call().arg(1), 6u);
    carry(6, kOther);
    EXPECT_EQ(may_enter(), 0u);
    // Refusing must cost nothing: the count stays at the two keys already spent.
    EXPECT_EQ(puff.call_count(), 2u);
}

TEST_P(SwingingDoorsTest, WorkRecordsAreFilledOrTheDoorIsDestroyed) {
    // 24 vertices of 16 bytes make the 384 bytes of the panel, three rows of eight. Every word
    // differs, so the copies can be checked for order as well as content.
    for (uint32_t i = 0; i < 24 * 16; i += 4) wr<uint32_t>(rdram(), base + Data::kPanelTemplate + i, 0x01000000u + i);
    FakeFunction& collect = replace<stage_room_collect_for_arrival>("collect");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(kWork);
    // The record starts filled with ones, because freshly allocated memory need not be zero. A
    // field that set-up forgets keeps that pattern; the angle, for instance, would read as a NaN
    // and not equal 0.
    for (uint32_t i = 0; i < Data::kSwingWorkSize; i += 4) wr<uint32_t>(rdram(), kWork + i, 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(swinging_door_work_setup, kDoor)), 1u);
    EXPECT_EQ(alloc.last_call().arg(1), Data::kSwingWorkSize);
    EXPECT_EQ(collect.last_call().arg(0), kDoor);
    EXPECT_EQ(collect.last_call().arg(1), kWork);
    EXPECT_EQ(get(kWork, Work::hand_over), kHandOver);
    // 0x42A02205 masked to ten bits gives 0x205.
    EXPECT_EQ(get(kWork, Work::instance), int16_t{0x205});
    EXPECT_EQ(get(kWork, Work::angle), 0.0f);
    // Both buffers need the template, since drawing alternates between them and rebuilding changes
    // just the positions. An unfilled second buffer would show wrong texture coordinates every
    // other frame.
    for (uint32_t b = 0; b < 2; b++)
        for (uint32_t i = 0; i < 24 * 16; i += 4)
            ASSERT_EQ(rd<uint32_t>(rdram(), kWork + Work::kBuffers + Work::kBufferBytes * b + i), 0x01000000u + i);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(sliding_door_work_setup, kDoor)), 1u);
    EXPECT_EQ(alloc.last_call().arg(1), Data::kSlideWorkSize);
    EXPECT_EQ(destroy.call_count(), 0u);

    // When no record can be had, the set-up routine destroys the door itself and returns 0. Its
    // caller must therefore stop at 0 without destroying the door again.
    alloc.returns(0);
    for (const auto routine : {swinging_door_work_setup, sliding_door_work_setup}) {
        EXPECT_EQ(static_cast<uint32_t>(caller.call(routine, kDoor)), 0u);
        EXPECT_EQ(destroy.last_call().arg(0), kDoor);
    }
    EXPECT_EQ(destroy.call_count(), 2u);
}

// The three parts go from success to failure at a later and then an earlier point: all calls
// succeed, the object cannot be created, and no instance number is free. Both failures return 0 to
// the caller.
TEST_P(SwingingDoorsTest, FrameChildIsMadeAttachedAndPlacedOrNotAtAll) {
    wr<float>(rdram(), base + Data::kChildZ, 30.0f);
    record<GameObject>(kDoor).set(GameObject::world_pos, {1.0f, 2.0f, 12.0f});
    make<GameObject>(kChild);
    replace<kind_free_instance_number>("instance").returns(0x207);
    FakeFunction& create = replace<object_create>("create").returns(kChild);
    FakeFunction& attach = replace<object_child_attach>("attach");
    EXPECT_EQ(static_cast<uint32_t>(caller.call(door_frame_create, kDoor)), kChild);
    // The id joins the frame kind 0x4300, the fixed bits 0x2000 and the free instance number 0x207
    // into 0x43002207.
    EXPECT_EQ(create.last_call().arg(0), 0x43002207u);
    EXPECT_EQ(attach.last_call().arg(0), kDoor);
    EXPECT_EQ(attach.last_call().arg(1), kChild);
    EXPECT_EQ(record<GameObject>(kChild).get(GameObject::local_pos, 1), 5.0f);
    // The overlay's 30 less the door's world z of 12 leaves 18.
    EXPECT_EQ(record<GameObject>(kChild).get(GameObject::local_pos, 2), 18.0f);

    create.returns(0);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(door_frame_create, kDoor)), 0u);
    replace<kind_free_instance_number>("instance").returns(game::ObjId::kNoInstance);
    create.returns(kChild);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(door_frame_create, kDoor)), 0u);
    // The count is still two, from the success and the failed creation, so running out of instance
    // numbers is noticed before an object is asked for. The single attach below likewise belongs
    // to the success alone.
    EXPECT_EQ(create.call_count(), 2u);
    EXPECT_EQ(attach.call_count(), 1u);
}

TEST_P(SwingingDoorsTest, PlacedObjectIsScaledIntoTheDoorwayAndTheDoorWithdraws) {
    // The scale is half of the object's base x scale, 3 * 0.5 = 1.5, and it is used on all three
    // axes. The base y and z of 7 and 9 differ on purpose, so using them would fail.
    wr<float>(rdram(), base + Data::kPlacedScale, 0.5f);
    record<GameObject>(kDoor).set(GameObject::world_pos, {40.0f, 2.0f, 3.0f}).set(GameObject::probe_set, kDoorProbes);
    put(kDoorProbes, game::ObjProbeSet::header, kHeader);
    // The flag starts set, as do the key's hidden flag and, in reverse, the cleared change flag,
    // so that each change made by the routine can be seen.
    put(kHeader, game::ProbeHeader::honour_lists, uint8_t{1});
    record<GameObject>(kKey).set(GameObject::base_scale, {3.0f, 7.0f, 9.0f}).set(GameObject::hidden, 1);
    put(game::ObjectRun::change_flag, 0);
    FakeFunction& detach = replace<object_detached_add>("detach").returns(1);
    FakeFunction& world = replace<object_world_position>("world");
    FakeFunction& leave = replace<object_category_lists_unregister>("leave");
    // The two floats, y and z, are passed as raw bits in integer arguments. The x position is not
    // passed; it is taken from the door's own world x of 40.
    caller.call(door_place_in_doorway, kDoor, kKey, zadove_float_to_bits(12.0f), zadove_float_to_bits(-4.0f));
    EXPECT_EQ(detach.last_call().arg(0), kKey);
    auto key = record<GameObject>(kKey);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(key.get(GameObject::local_scale, i), 1.5f) << i;
    EXPECT_EQ(key.get(GameObject::local_pos, 0), 40.0f);
    EXPECT_EQ(key.get(GameObject::local_pos, 1), 12.0f);
    EXPECT_EQ(key.get(GameObject::local_pos, 2), -4.0f);
    // The world position is worked out straight into the object's own field, after its local
    // position has been set.
    EXPECT_EQ(world.last_call().arg(0), GameObject::world_pos.at(kKey));
    EXPECT_EQ(world.last_call().arg(1), kKey);
    EXPECT_EQ(key.get(GameObject::hidden), 0);
    // Leaving the category lists and clearing honour_lists go together. The closing or settling
    // state undoes both when the door is ready to be used again.
    EXPECT_EQ(leave.last_call().arg(0), kDoor);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::honour_lists), 0);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// A level from 0 to 1 is stepped and held at its ends, then 255 times the level, cut to a whole
// number, is taken from each colour byte. From 0 a rise of 0.25 gives 63, so 200 becomes 137. From
// 0.9 the level stops at 1.0 and 200 - 255 is held at 0. Falling from 0.75 by 0.5 leaves 0.25, and
// 70 becomes 7.
TEST_P(SwingingDoorsTest, LightLevelStepsAreClampedAndDarkenTheColours) {
    constexpr uint32_t kLevel = 0x80360000, kColours = game::ScreenDrawState::kColours;
    wr<float>(rdram(), base + Data::kLightRise, 0.25f);
    wr<float>(rdram(), base + Data::kLightFall, 0.5f);
    FakeFunction& find = replace<player_find>("player").returns(kPlayer);
    FakeFunction& query = replace<screen_overlay_query>("overlay").returns(1);
    const struct {
        zadove_func_ptr routine;
        float from, to;
        uint8_t colour, shown;
    } rows[] = {
        {door_light_rise, 0.0f, 0.25f, 200, 137},
        {door_light_rise, 0.9f, 1.0f, 200, 0},
        {door_light_fall, 0.75f, 0.25f, 70, 7},
        {door_light_fall, 0.25f, 0.0f, 70, 70},
    };
    for (const auto& row : rows) {
        for (uint32_t i = 0; i < 72; i++) wr<uint8_t>(rdram(), kColours + i, row.colour);
        // Byte 72 lies just past the 72 that are darkened and must keep its value, which catches a
        // loop that runs one too far.
        wr<uint8_t>(rdram(), kColours + 72, 99);
        wr<float>(rdram(), kLevel, row.from);
        caller.call(row.routine, kLevel);
        EXPECT_FLOAT_EQ(rd<float>(rdram(), kLevel), row.to) << row.from;
        EXPECT_EQ(rd<uint8_t>(rdram(), kColours), row.shown) << row.from;
        EXPECT_EQ(rd<uint8_t>(rdram(), kColours + 71), row.shown) << row.from;
        EXPECT_EQ(rd<uint8_t>(rdram(), kColours + 72), 99) << "the spare colour";
    }
    // Without a player or with the overlay off the colours stay.
    for (const bool player : {false, true}) {
        find.returns(player ? kPlayer : 0);
        query.returns(player ? 0 : 1);
        wr<uint8_t>(rdram(), kColours, 200);
        wr<float>(rdram(), kLevel, 0.5f);
        caller.call(door_light_rise, kLevel);
        EXPECT_EQ(rd<uint8_t>(rdram(), kColours), 200);
    }
}

TEST_P(SwingingDoorsTest, ContactOpensOnlyForAPlayerWhoMayEnter) {
    // The contact test covers both door types with one table, as they share the entry check, the
    // takeover and the withdrawal from the lists. They differ in the state that follows and in the
    // sound.
    record<GameObject>(kDoor).set(GameObject::probe_set, kDoorProbes).set(GameObject::work, kWork);
    put(kDoorProbes, game::ObjProbeSet::header, kHeader);
    caller.call(swinging_door_contact_install, kDoor);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine_a), game::address_of<swinging_door_contact>());
    FakeFunction& takeover = replace<shared_state_request_takeover>("takeover");
    FakeFunction& leave = replace<object_category_lists_unregister>("leave");
    FakeFunction& sound = replace<sound_request_effect>("sound");
    put(kWork, Work::placed_flag, 1);
    // Two contacts must do nothing: one by an object that is not the player, and one by a player
    // who fails a single condition. The condition is put back so that the next routine starts from
    // the same player.
    for (const auto routine : {swinging_door_contact, sliding_door_contact}) {
        caller.call(routine, kDoor, kOther);
        put(kPlayerWork, ObjWork::holding, 0);
        caller.call(routine, kDoor, kPlayer);
        put(kPlayerWork, ObjWork::holding, 1);
    }
    EXPECT_EQ(takeover.call_count(), 0u);
    EXPECT_EQ(record<GameObject>(kDoor).get(GameObject::sub_state), 0);

    const struct {
        zadove_func_ptr routine;
        uint32_t state, sounds;
    } rows[] = {{swinging_door_contact, game::address_of<swinging_door_state_opening>(), 1},
                {sliding_door_contact, game::address_of<sliding_door_state_taking>(), 0}};
    for (const auto& row : rows) {
        // The previous row's contact cleared this flag, so it is set again to let each routine
        // show that it clears it.
        put(kHeader, game::ProbeHeader::honour_lists, uint8_t{1});
        // The fake counts calls over the whole test, so the row compares the difference and not
        // the total.
        const uint32_t sounds = sound.call_count();
        caller.call(row.routine, kDoor, kPlayer);
        EXPECT_EQ(takeover.last_call().arg(0), kPlayer);
        EXPECT_EQ(takeover.last_call().arg(1), kDoor);
        EXPECT_EQ(takeover.last_call().arg(3), 2u);
        EXPECT_EQ(record<GameObject>(kDoor).get(GameObject::sub_state), 1);
        EXPECT_EQ(record<GameObject>(kDoor).get(GameObject::state_routine), row.state);
        EXPECT_EQ(leave.last_call().arg(0), kDoor);
        EXPECT_EQ(get(kHeader, game::ProbeHeader::honour_lists), 0);
        EXPECT_EQ(get(kWork, Work::placed_flag), 0);
        // The swinging door sounds at once on contact, while the sliding door makes no sound here.
        // The last sound checked below is therefore still the swinging door's.
        EXPECT_EQ(sound.call_count() - sounds, row.sounds);
    }
    EXPECT_EQ(sound.last_call().arg(0), Data::kOpenSound);
    EXPECT_EQ(get(G, GameGlobals::opened_door_count), 0) << "an unlocked door is not listed";
}

// One door is followed through its whole passage, with each state routine leaving the work record,
// step and routine that the next one needs. The order of the blocks matters, because nothing is
// reset between them.
TEST_P(SwingingDoorsTest, SwingingDoorOpensClosesBehindThePlayerAndHandsOver) {
    wr<float>(rdram(), base + Data::kLightRise, 0.1f);
    // The player's local z starts at 5 and is moved on by this distance when the door is fully
    // open, which gives 35.
    wr<float>(rdram(), base + Data::kStepThrough, 30.0f);
    record<GameObject>(kDoor).set(GameObject::work, kWork).set(GameObject::world_pos, {100.0f, 0.0f, 0.0f});
    record<GameObject>(kPlayer).set(GameObject::world_pos, {104.0f, 0.0f, 0.0f}).set(GameObject::local_pos, {0, 0, 5});
    put(kWork, Work::hand_over, kHandOver);
    // The hand-over record holds the number of the handler to run, and that number is passed on at
    // the end.
    wr<uint8_t>(rdram(), kHandOver + Work::kHandlerByte, 3);
    replace<player_find>("player").returns(kPlayer);
    replace<screen_overlay_query>("overlay").returns(0);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    FakeFunction& handler = replace<view_routine_dispatch>("handler");
    auto door = record<GameObject>(kDoor);
    // Runs the door until its step changes; r = frames taken.
    auto run_until_step_changes = [&](zadove_func_ptr routine) {
        // The loop runs one state routine until the door moves on. The limit of 1000 makes a door
        // that never moves on fail the frame count instead of hanging the test.
        const uint8_t step = door.get(GameObject::sub_state);
        int frames = 0;
        while (door.get(GameObject::sub_state) == step && frames < 1000) caller.call(routine, kDoor), frames++;
        return frames;
    };
    door.set(GameObject::sub_state, 1);
    // The count fits a turn of four degrees a frame. After 45 frames the angle is exactly 180,
    // which does not yet end the step; the 46th would pass it, is held at 180 and moves the door
    // on.
    EXPECT_EQ(run_until_step_changes(swinging_door_state_opening), 46);
    EXPECT_EQ(get(kWork, Work::angle), 180.0f);
    EXPECT_FLOAT_EQ(get(kWork, Work::light), 1.0f);
    EXPECT_EQ(door.get(GameObject::sub_state), 2);
    EXPECT_EQ(door.get(GameObject::state_routine), game::address_of<swinging_door_state_closing_behind>());
    EXPECT_EQ(record<GameObject>(kPlayer).get(GameObject::local_pos, 2), 35.0f);

    // The door first waits 64 frames and then turns shut in 16. At twelve degrees a frame, 15
    // frames bring 180 to 0, and one more would go below, is held at 0 and ends the step.
    EXPECT_EQ(run_until_step_changes(swinging_door_state_closing_behind), 64 + 16);
    // One sound over all 80 frames shows that it belongs to the moment the door starts to shut and
    // is not repeated while it turns.
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), Data::kCloseSound);
    EXPECT_EQ(get(kWork, Work::angle), 0.0f);
    EXPECT_EQ(door.get(GameObject::state_routine), game::address_of<door_state_hand_over>());
    // The player is hidden once the door has shut, before the hand-over runs.
    EXPECT_EQ(record<GameObject>(kPlayer).get(GameObject::hidden), 1);

    // The hand-over counts down three calls in kind_word. The first two do nothing visible, and
    // the third runs the handler and marks the player's exit as pending.
    for (int i = 0; i < 2; i++) caller.call(door_state_hand_over, kDoor);
    EXPECT_EQ(handler.call_count(), 0u);
    caller.call(door_state_hand_over, kDoor);
    ASSERT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(handler.last_call().arg(0), 3u);
    EXPECT_EQ(get(kPlayerWork, ObjWork::exit_pending), 1);

    // A kind without a hand-over record runs no handler.
    put(kPlayerWork, ObjWork::exit_pending, uint8_t{0});
    put(kWork, Work::hand_over, 0u);
    // Setting the countdown to 1 makes a single call reach its end, so the lack of a handler call
    // comes from the empty record and not from waiting.
    door.set(GameObject::kind_word, 1);
    caller.call(door_state_hand_over, kDoor);
    EXPECT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(get(kPlayerWork, ObjWork::exit_pending), 0);
}

// Reaching 180 is not enough to move on: a player must also be near the door in x. With the door
// at 100, x 105 is near enough, while 94.9 and 106 are too far on either side. In every row the
// leaves still stop at 180, so an open door simply stays open.
TEST_P(SwingingDoorsTest, OpenDoorWaitsForAPlayerInReachAndShutsWithoutOne) {
    record<GameObject>(kDoor).set(GameObject::work, kWork).set(GameObject::world_pos, {100.0f, 0.0f, 0.0f});
    FakeFunction& find = replace<player_find>("player").returns(kPlayer);
    replace<screen_overlay_query>("overlay").returns(0);
    replace<sound_request_effect>("sound");
    auto door = record<GameObject>(kDoor);
    const struct {
        uint32_t player;
        float x;
        uint8_t step;
    } rows[] = {{kPlayer, 105.0f, 2}, {kPlayer, 94.9f, 1}, {kPlayer, 106.0f, 1}, {0, 100.0f, 1}};
    for (const auto& row : rows) {
        find.returns(row.player);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {row.x, 0.0f, 0.0f});
        door.set(GameObject::sub_state, 1);
        // Two degrees short of open, so one call reaches the end of the turn and the check for a
        // player.
        put(kWork, Work::angle, 178.0f);
        caller.call(swinging_door_state_opening, kDoor);
        EXPECT_EQ(door.get(GameObject::sub_state), row.step) << row.x;
        EXPECT_EQ(get(kWork, Work::angle), 180.0f);
    }
    // Shut without a player: it stays at 0 and waits.
    find.returns(0);
    // A countdown of 0 skips the wait, so the one call turns the leaves at once. Twelve degrees
    // from 5 would go below 0, so the angle is held there.
    door.set(GameObject::sub_state, 2).set(GameObject::kind_word, 0);
    put(kWork, Work::angle, 5.0f);
    caller.call(swinging_door_state_closing_behind, kDoor);
    EXPECT_EQ(get(kWork, Work::angle), 0.0f);
    EXPECT_EQ(door.get(GameObject::sub_state), 2);
}

// The left leaf turns about x -25 and z -7, and the right leaf mirrors it at x 25. With d the
// distance from the hinge, the left x is -25 + d * cos - (z + 7) * sin, and the new depth is d *
// sin + (z + 7) * cos - 7. The depth is not stored; it scales the y of the vertices at x -15 and
// 15 by 1 + shading * depth.
TEST_P(SwingingDoorsTest, PanelLeavesTurnAboutTheirHingesIntoTheCurrentBuffer) {
    using game::Vtx;
    // Row 1 of the template; the other rows stay zero.
    const int16_t at[8][3] = {{-15, 10, -7}, {-5, 10, -5}, {-5, 20, -7}, {-15, 20, -3},
                              {15, 10, -7},  {5, 10, -5},  {5, 20, -7},  {15, 20, -3}};
    // Using the second row and not the first means that a builder that mixes up its row offset
    // writes to the wrong place and fails.
    const uint32_t row = base + Data::kPanelTemplate + Data::kRowBytes;
    for (uint32_t i = 0; i < 8; i++)
        make<Vtx>(row + Vtx::kSize * i)
            .set(Vtx::x, at[i][0])
            .set(Vtx::y, at[i][1])
            .set(Vtx::z, at[i][2])
            .set(Vtx::s, int16_t{77});
    wr<float>(rdram(), base + Data::kShading, 0.5f);
    record<GameObject>(kDoor).set(GameObject::work, kWork);
    // The copy must come first. The builder writes positions alone, so the texture coordinates it
    // leaves in the buffer are those put there by this call.
    caller.call(swinging_door_panel_copy, kDoor);
    FakeFunction& sine = replace<angle_sine>("sine");
    FakeFunction& cosine = replace<angle_cosine>("cosine");
    // The angle is passed to the sine in degrees, unchanged. The fakes then decide the result,
    // which keeps the expected coordinates exact.
    put(kWork, Work::angle, 90.0f);
    put(kWork, Work::buffer, 1u);
    // Shut, the first vertex keeps depth -7, so y is 10 * (1 - 3.5) = -25. Square on, it has d 10
    // and depth 3, so x is -25 and y is 10 * (1 + 1.5) = 25. The second vertex keeps y 10 in both
    // cases, and square on its x is -25 - (-5 + 7) = -27.
    const struct {
        float s, c;
        int16_t x[8], y[8];
    } rows[] = {
        // Shut: the leaves as drawn, the ends stretched by their depth.
        {0.0f, 1.0f, {-15, -5, -5, -15, 15, 5, 5, 15}, {-25, 10, 20, -10, -25, 10, 20, -10}},
        // Square on: each leaf turned a quarter about its hinge.
        {1.0f, 0.0f, {-25, -27, -25, -29, 25, 27, 25, 29}, {25, 10, 20, 50, 25, 10, 20, 50}},
    };
    for (const auto& r : rows) {
        sine.returns_f(r.s);
        cosine.returns_f(r.c);
        // The second pass still gives results from the original coordinates, although the first
        // has written over this buffer. The builder must therefore never take its own output as
        // input, or the leaves would drift from frame to frame.
        caller.call(swinging_door_build_vertices, kDoor);
        EXPECT_EQ(sine.last_call().f12, 90.0f);
        const uint32_t out = kWork + Work::kBuffers + Work::kBufferBytes + Data::kRowBytes;
        for (uint32_t i = 0; i < 8; i++) {
            const uint32_t v = out + Vtx::kSize * i;
            EXPECT_EQ(get(v, Vtx::x), r.x[i]) << r.s << " vertex " << i;
            EXPECT_EQ(get(v, Vtx::y), r.y[i]) << r.s << " vertex " << i;
            EXPECT_EQ(get(v, Vtx::z), 0) << i;
            EXPECT_EQ(get(v, Vtx::s), 77) << "kept from the template";
        }
        // The other buffer still has the template's depth, so building touches the chosen buffer
        // alone.
        EXPECT_EQ(get(kWork + Work::kBuffers + Data::kRowBytes, Vtx::z), -7) << "the other buffer";
    }
}

TEST_P(SwingingDoorsTest, RowsAndQuadsAreTwoTrianglesALeafOverTheirVertices) {
    constexpr uint32_t kCursor = 0x80370000, kList = 0x80371000, kImages = 0x80400000;
    record<GameObject>(kDoor).set(GameObject::work, kWork).set(GameObject::frame_id, uint16_t{1});
    put(kDesc, game::ObjKindDesc::images, kImages);
    put(kWork, Work::buffer, 1u);
    const uint8_t textures[6] = {0, 1, 2, 3, 4, 5};
    for (uint32_t i = 0; i < 6; i++) wr<uint8_t>(rdram(), base + Data::kRowTextures + i, textures[i]);

    // The cursor is a word in memory that points at the next free command. Each routine writes
    // there and moves it on, so the three calls below make one unbroken list.
    wr<uint32_t>(rdram(), kCursor, kList);
    caller.call(swinging_door_append_row, kCursor, kDoor, 2u);
    caller.call(door_append_quad, kCursor, 0x80380000u);
    caller.call(swinging_door_append_row_texture, kCursor, kDoor, 2u);
    const auto list = display_list(kList, rd<uint32_t>(rdram(), kCursor));
    // Three commands for the row (vertices and one pair of triangles for each leaf), two for the
    // single quad and seven for loading a texture.
    ASSERT_EQ(list.size(), 3u + 2u + 7u);
    // The low half holds the count and the length: 8 << 10 is 0x2000, and eight vertices of 16
    // bytes less one make 0x7F. For the four vertices of a quad the same sum gives 0x103F.
    EXPECT_EQ(list[0], std::pair(0x0400207Fu, kWork + Work::kBuffers + Work::kBufferBytes + 2 * Data::kRowBytes));
    EXPECT_EQ((list[0].first >> 10 & 0x3F), 8u) << "eight vertices";
    // The two triangles share the edge between vertices 0 and 2 and so cover the quad. The second
    // leaf uses the same pattern with 4 added.
    EXPECT_EQ(triangles(list[1]), (std::array<uint32_t, 6>{0, 1, 2, 3, 0, 2}));
    EXPECT_EQ(triangles(list[2]), (std::array<uint32_t, 6>{4, 5, 6, 7, 4, 6}));
    EXPECT_EQ(list[3], std::pair(0x0400103Fu, 0x80380000u));
    EXPECT_EQ((list[3].first >> 10 & 0x3F), 4u) << "four vertices";
    EXPECT_EQ(triangles(list[4]), (std::array<uint32_t, 6>{0, 1, 2, 3, 0, 2}));
    // Frame 1, row 2: the sixth texture.
    EXPECT_EQ(list[5], std::pair(0xFD500000u, kImages + 2048u * 5));
    EXPECT_EQ(list[6], std::pair(0xF5500000u, 0x07000000u));
    EXPECT_EQ(list[7].first >> 24, 0xE6u);
    // The block load names 0x3FF as its last texel, which is 1024 texels of two bytes. That is the
    // same 2048 bytes that separate one image from the next.
    EXPECT_EQ(list[8], std::pair(0xF3000000u, 0x073FF200u));
    EXPECT_EQ(list[9].first >> 24, 0xE7u);
    EXPECT_EQ(list[10], std::pair(0xF5480800u, 0u));
    // Tile sizes are in quarter texels: 0x7C is 31 and 0xFC is 63, so the tile is 32 by 64. At one
    // byte a texel that again makes 2048 bytes.
    EXPECT_EQ(list[11], std::pair(0xF2000000u, 0x0007C0FCu));
}

// The commands of a list with the given opcode, in order.
std::vector<std::pair<uint32_t, uint32_t>> with_opcode(const std::vector<std::pair<uint32_t, uint32_t>>& list,
                                                       uint32_t opcode) {
    // The order is kept, so a comparison with an expected list also checks that the rows are drawn
    // in turn.
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : list)
        if (c.first >> 24 == opcode) out.push_back(c);
    return out;
}

TEST_P(SwingingDoorsTest, SwingingDoorDrawsIntoTheOtherBufferWithTheTopTextureKeptForTheMiddleRow) {
    constexpr uint32_t kRecord = 0x80370000, kList = 0x80371000, kImages = 0x80400000, kPalette = 0x80410000;
    record<GameObject>(kDoor).set(GameObject::work, kWork).set(GameObject::frame_id, uint16_t{1});
    put(kDesc, game::ObjKindDesc::images, kImages);
    put(kDesc, game::ObjKindDesc::image_data, kPalette);
    // The table values start at 10, so a texture number cannot be mistaken for its place in the
    // table.
    for (uint32_t i = 0; i < 6; i++) wr<uint8_t>(rdram(), base + Data::kRowTextures + i, static_cast<uint8_t>(10 + i));
    replace<angle_sine>("sine").returns_f(0.0f);
    replace<angle_cosine>("cosine").returns_f(1.0f);
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    // The draw routine gets the record, not the cursor. The cursor is a field inside it, and the
    // same address is handed on to the palette loader so that both write to one list.
    const uint32_t holder = game::GfxBuffer::cursor.at(kRecord);
    wr<uint32_t>(rdram(), holder, kList);
    caller.call(swinging_door_draw, kRecord, kDoor);
    // The buffer number is switched before the vertices are built, so a frame does not write over
    // the vertices that the previous frame's list points to.
    EXPECT_EQ(get(kWork, Work::buffer), 1u);
    const auto list = display_list(kList, rd<uint32_t>(rdram(), holder));
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].first >> 24, 0xE7u);
    EXPECT_EQ(list[1], std::pair(0xB6000000u, 0x001F3205u));
    EXPECT_EQ(list[2], std::pair(0xFCFFFFFFu, 0xFFFCF279u));
    ASSERT_EQ(palette.call_count(), 1u);
    EXPECT_EQ(palette.last_call().arg(0), holder);
    EXPECT_EQ(palette.last_call().arg(1), 2u);
    EXPECT_NE(palette.last_call().arg(2), 0u) << "256 colours";
    EXPECT_EQ(palette.last_call().arg(3), kPalette);
    // Rows 0 and 2 load frame 1's textures; row 1 draws with row 0's.
    EXPECT_EQ(with_opcode(list, 0xFD), (std::vector<std::pair<uint32_t, uint32_t>>{
                                           {0xFD500000u, kImages + 2048u * 13}, {0xFD500000u, kImages + 2048u * 15}}));
    const uint32_t buffer = kWork + Work::kBuffers + Work::kBufferBytes;
    // The rows are 128 bytes apart, eight vertices of 16 bytes, and all lie in the buffer that was
    // just built.
    EXPECT_EQ(with_opcode(list, 0x04),
              (std::vector<std::pair<uint32_t, uint32_t>>{
                  {0x0400207Fu, buffer}, {0x0400207Fu, buffer + 128}, {0x0400207Fu, buffer + 256}}));
    EXPECT_EQ(with_opcode(list, 0xB1).size(), 6u);
    // The next frame builds into the first buffer.
    wr<uint32_t>(rdram(), holder, kList);
    caller.call(swinging_door_draw, kRecord, kDoor);
    EXPECT_EQ(get(kWork, Work::buffer), 0u);
    // One buffer is three rows of 128 bytes, so the first begins 384 bytes before the second.
    EXPECT_EQ(with_opcode(display_list(kList, rd<uint32_t>(rdram(), holder)), 0x04)[0].second, buffer - 384);
}

// The frame and the sliding door have no moving vertices, so their quads are drawn straight from
// the overlay's data. Their addresses must follow the load address, which is why base is part of
// the expected command.
TEST_P(SwingingDoorsTest, StillQuadsDrawTheKindsFirstImageOverTheirFourVertices) {
    constexpr uint32_t kRecord = 0x80370000, kList = 0x80371000, kImages = 0x80400000;
    put(kDesc, game::ObjKindDesc::images, kImages);
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    const struct {
        zadove_func_ptr draw;
        uint32_t quad;
    } rows[] = {{door_frame_draw, Data::kFrameQuad}, {sliding_door_draw, Data::kSlideQuad}};
    for (const auto& row : rows) {
        const uint32_t holder = game::GfxBuffer::cursor.at(kRecord);
        wr<uint32_t>(rdram(), holder, kList);
        caller.call(row.draw, kRecord, kDoor);
        const auto list = display_list(kList, rd<uint32_t>(rdram(), holder));
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(list[0].first >> 24, 0xE7u);
        EXPECT_EQ(list[1], std::pair(0xB6000000u, 0x001F3205u));
        EXPECT_EQ(list[2], std::pair(0xFCFFFFFFu, 0xFFFCF279u));
        // A single load of the first image is expected, whatever the door's frame number.
        EXPECT_EQ(with_opcode(list, 0xFD), (std::vector<std::pair<uint32_t, uint32_t>>{{0xFD500000u, kImages}}));
        ASSERT_GE(list.size(), 2u);
        EXPECT_EQ(list[list.size() - 2], std::pair(0x0400103Fu, base + row.quad));
        // The quad closes the list. Halving the bytes gives the vertices 0, 1, 2 and 3, 0, 2, the
        // same pattern as a swinging door's leaf.
        EXPECT_EQ(list.back(), std::pair(0xB1000204u, 0x00060004u));
        EXPECT_EQ(palette.last_call().arg(0), holder);
    }
    EXPECT_EQ(palette.call_count(), 2u);
}

// In its waiting state a door asks for a handed-in object each frame and, once its work record
// holds one, places it, lights up and leaves the waiting step. The swinging door goes on to open
// and keeps the flag for a placed object set; the sliding door goes straight to settling with the
// flag clear.
TEST_P(SwingingDoorsTest, HandedInObjectIsPlacedInTheDoorwayAndTheDoorOpensForIt) {
    constexpr uint32_t kPlacedProbes = 0x80353000, kPlacedHeader = 0x80353100;
    give_door_parts();
    record<GameObject>(kDoor).set(GameObject::work, kWork).set(GameObject::world_pos, {10.0f, 20.0f, 30.0f});
    record<GameObject>(kDoor).set(GameObject::height, int16_t{16});
    wr<float>(rdram(), kHeader + 4, 6.0f);
    record<GameObject>(kKey).set(GameObject::probe_set, kPlacedProbes);
    put(kPlacedProbes, game::ObjProbeSet::header, kPlacedHeader);
    wr<float>(rdram(), kPlacedHeader + 0x10, 3.0f);
    wr<float>(rdram(), base + Data::kSwingPlacedZ, 4.0f);
    wr<float>(rdram(), base + Data::kSlidePlacedNear, -5.0f);
    wr<float>(rdram(), base + Data::kSlidePlacedFar, 7.0f);
    wr<float>(rdram(), base + Data::kLightFall, 0.25f);
    FakeFunction& place = replace<door_place_in_doorway>("place");
    FakeFunction& pop = replace<pop_list_pop_if_allowed>("pop");
    FakeFunction& sound = replace<sound_request_effect>("sound");
    replace<player_find>("player").returns(0);
    // The swinging door adds its own offset to its z: 30 + 4 = 34. The sliding door picks by its
    // side of an edge: with the edge at 40 its z of 30 lies below, so 30 - 5 = 25, and with the
    // edge at 20 it lies above, so 30 + 7 = 37.
    const struct {
        zadove_func_ptr state;
        float edge, y, z;
        uint8_t step;
        int32_t flag;
        uint32_t sounds;
    } rows[] = {
        {swinging_door_state_waiting, 0.0f, 25.0f, 34.0f, Data::kPlacedOpening, 1, 1},
        {sliding_door_state_waiting, 40.0f, 35.0f, 25.0f, Data::kSlideSettling, 0, 0},
        {sliding_door_state_waiting, 20.0f, 35.0f, 37.0f, Data::kSlideSettling, 0, 0},
    };
    for (const auto& row : rows) {
        wr<float>(rdram(), base + Data::kSlidePlacedEdge, row.edge);
        record<GameObject>(kDoor).set(GameObject::sub_state, 0);
        put(kWork, Work::placed, 0u);
        put(kWork, Work::placed_flag, 0);
        // The first call finds nothing handed in. It must ask for an object but leave the door in
        // its waiting step.
        caller.call(row.state, kDoor);
        EXPECT_EQ(pop.last_call().arg(0), kWork);
        EXPECT_EQ(pop.last_call().arg(1), 1u);
        EXPECT_EQ(record<GameObject>(kDoor).get(GameObject::sub_state), 0);

        const uint32_t places = place.call_count(), sounds = sound.call_count();
        // The fake pop puts nothing in the record, so the object is written by hand where the next
        // call will look for it.
        put(kWork, Work::placed, kKey);
        caller.call(row.state, kDoor);
        ASSERT_EQ(place.call_count(), places + 1) << row.edge;
        EXPECT_EQ(place.last_call().arg(0), kDoor);
        EXPECT_EQ(place.last_call().arg(1), kKey);
        EXPECT_EQ(zadove_bits_to_float(place.last_call().arg(2)), row.y) << row.edge;
        EXPECT_EQ(zadove_bits_to_float(place.last_call().arg(3)), row.z) << row.edge;
        EXPECT_EQ(record<GameObject>(kDoor).get(GameObject::sub_state), row.step);
        // The slot is emptied once the object is placed, or the next waiting call would place it
        // again.
        EXPECT_EQ(get(kWork, Work::placed), 0u);
        EXPECT_EQ(get(kWork, Work::placed_flag), row.flag);
        // The level is set to 1 and lowered in the same call, 1 - 0.25 = 0.75, so the fall already
        // begins in the frame of the placing.
        EXPECT_EQ(get(kWork, Work::light), 0.75f) << "lit, then a step darker";
        EXPECT_EQ(sound.call_count() - sounds, row.sounds);
    }
    EXPECT_EQ(sound.last_call().arg(0), Data::kOpenSound);
}

// This is the way back to waiting for a door opened for an object: it turns open, moves aside in
// z, waits, turns shut and joins the lists again. A contact is welcome again from that last moment
// and not before.
TEST_P(SwingingDoorsTest, DoorOpenForAPlacedObjectMovesAsideThenShutsAndTakesContactsAgain) {
    give_door_parts();
    record<GameObject>(kDoor).set(GameObject::work, kWork).set(GameObject::world_pos, {0.0f, 0.0f, 30.0f});
    wr<float>(rdram(), base + Data::kSwingPlacedNear, 11.0f);
    wr<float>(rdram(), base + Data::kSwingPlacedFar, 22.0f);
    FakeFunction& find = replace<player_find>("player").returns(kPlayer);
    replace<screen_overlay_query>("overlay").returns(0);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    FakeFunction& join = replace<object_category_lists_register>("join");
    auto door = record<GameObject>(kDoor);
    // The door's world z is 30. An edge of 31 puts it below and gives the near value, while an
    // edge of exactly 30 already counts as the far side. Without a player the door stays open in
    // the same step and is not moved.
    const struct {
        uint32_t player;
        float edge, z;
        uint8_t step;
    } rows[] = {{kPlayer, 31.0f, 11.0f, Data::kPlacedClosing},
                {kPlayer, 30.0f, 22.0f, Data::kPlacedClosing},
                {0, 31.0f, 0.0f, Data::kPlacedOpening}};
    for (const auto& row : rows) {
        find.returns(row.player);
        wr<float>(rdram(), base + Data::kSwingPlacedEdge, row.edge);
        door.set(GameObject::sub_state, Data::kPlacedOpening).set(GameObject::local_pos, {0.0f, 0.0f, 0.0f});
        // The turn is four degrees a call: 175 goes to 179 and the step stays, then 183 is held at
        // 180 and the step can end.
        put(kWork, Work::angle, 175.0f);
        caller.call(swinging_door_state_placed_opening, kDoor);
        EXPECT_EQ(get(kWork, Work::angle), 179.0f);
        EXPECT_EQ(door.get(GameObject::sub_state), Data::kPlacedOpening);
        caller.call(swinging_door_state_placed_opening, kDoor);
        EXPECT_EQ(get(kWork, Work::angle), 180.0f);
        EXPECT_EQ(door.get(GameObject::sub_state), row.step) << row.edge;
        EXPECT_EQ(door.get(GameObject::local_pos, 2), row.z) << row.edge;
    }

    find.returns(kPlayer);
    // The angle is still 180 from the last row, so with a player found again this one call ends
    // the step and starts the countdown for closing.
    door.set(GameObject::sub_state, Data::kPlacedOpening);
    caller.call(swinging_door_state_placed_opening, kDoor);
    EXPECT_EQ(door.get(GameObject::kind_word), Data::kPlacedFrames);
    EXPECT_EQ(door.get(GameObject::state_routine), game::address_of<swinging_door_state_placed_closing>());
    // The wait is cut to its last frame. That call plays the sound and leaves the angle alone;
    // turning starts with the next one, 20 - 12 = 8.
    door.set(GameObject::kind_word, 1);
    put(kWork, Work::angle, 20.0f);
    caller.call(swinging_door_state_placed_closing, kDoor);
    EXPECT_EQ(sound.last_call().arg(0), Data::kCloseSound);
    EXPECT_EQ(get(kWork, Work::angle), 20.0f);
    caller.call(swinging_door_state_placed_closing, kDoor);
    EXPECT_EQ(get(kWork, Work::angle), 8.0f);
    EXPECT_EQ(join.call_count(), 0u);
    // 8 - 12 would go below 0, so the angle is held there. Being shut is what brings the door back
    // to waiting, sets honour_lists and registers it in the category lists, the reverse of its
    // withdrawal.
    caller.call(swinging_door_state_placed_closing, kDoor);
    EXPECT_EQ(get(kWork, Work::angle), 0.0f);
    EXPECT_EQ(door.get(GameObject::sub_state), Data::kWaiting);
    EXPECT_EQ(door.get(GameObject::state_routine), game::address_of<swinging_door_state_waiting>());
    EXPECT_EQ(get(kHeader, game::ProbeHeader::honour_lists), 1);
    EXPECT_EQ(join.last_call().arg(0), kDoor);
}

// Both halves hang on the light level after the step, not before it. Taking moves on when the
// level reaches 1 and a player is found; settling returns to waiting when the falling level lies
// in a band.
TEST_P(SwingingDoorsTest, SlidingDoorHandsOverOnlyFullyLitAndWaitsAgainInTheReadyBand) {
    give_door_parts();
    record<GameObject>(kDoor).set(GameObject::work, kWork);
    wr<float>(rdram(), base + Data::kLightRise, 0.5f);
    wr<float>(rdram(), base + Data::kLightFall, 0.125f);
    wr<float>(rdram(), base + Data::kSlideReadyHigh, 0.5f);
    wr<float>(rdram(), base + Data::kSlideReadyLow, 0.25f);
    FakeFunction& find = replace<player_find>("player").returns(kPlayer);
    replace<screen_overlay_query>("overlay").returns(0);
    FakeFunction& join = replace<object_category_lists_register>("join");
    auto door = record<GameObject>(kDoor);
    const struct {
        uint32_t player;
        float from;
        uint8_t step;
    } taking[] = {{kPlayer, 0.25f, 1}, {kPlayer, 0.5f, 2}, {kPlayer, 0.75f, 2}, {0, 0.75f, 1}};
    for (const auto& row : taking) {
        find.returns(row.player);
        door.set(GameObject::sub_state, 1).set(GameObject::kind_word, 0);
        record<GameObject>(kPlayer).set(GameObject::hidden, 0);
        put(kWork, Work::light, row.from);
        caller.call(sliding_door_state_taking, kDoor);
        EXPECT_EQ(door.get(GameObject::sub_state), row.step) << row.from;
        EXPECT_EQ(record<GameObject>(kPlayer).get(GameObject::hidden), row.step == 2 ? 1 : 0) << row.from;
        // Three is the countdown that the hand-over state then works through.
        EXPECT_EQ(door.get(GameObject::kind_word), row.step == 2 ? 3 : 0) << row.from;
    }
    EXPECT_EQ(door.get(GameObject::state_routine), game::address_of<door_state_hand_over>());

    // The band from 0.25 to 0.5 includes both ends: 0.625 falls to 0.5 and 0.375 falls to 0.25,
    // and both are ready. 0.75 falls to 0.625, still too bright, while 0.25 falls to 0.125,
    // already below. A step wider than the band could jump over it, so the two values must be
    // changed together.
    const struct {
        float from;
        uint8_t step;
    } settling[] = {{0.75f, 3}, {0.625f, 0}, {0.375f, 0}, {0.25f, 3}, {0.0f, 3}};
    for (const auto& row : settling) {
        door.set(GameObject::sub_state, 3);
        put(kHeader, game::ProbeHeader::honour_lists, uint8_t{0});
        const uint32_t joins = join.call_count();
        put(kWork, Work::light, row.from);
        caller.call(sliding_door_state_settling, kDoor);
        EXPECT_EQ(door.get(GameObject::sub_state), row.step) << row.from;
        EXPECT_EQ(get(kHeader, game::ProbeHeader::honour_lists), row.step == 0 ? 1 : 0) << row.from;
        EXPECT_EQ(join.call_count() - joins, row.step == 0 ? 1u : 0u) << row.from;
    }
    EXPECT_EQ(door.get(GameObject::state_routine), game::address_of<sliding_door_state_waiting>());
}

// The start frame is read at a place given by the kind plus one if the door is listed as opened.
// 0x42EA uses places 0 and 1 and 0x42EB uses 1 and 2, so the pairs overlap in the middle value.
TEST_P(SwingingDoorsTest, InitialisersSetUpEachKindAndTheDoorsStartFrameComesFromItsPair) {
    give_door_parts();
    for (int16_t i = 0; i < 3; i++)
        wr<int16_t>(rdram(), base + Data::kStartFrames + 2 * i, static_cast<int16_t>(40 + i));
    replace<kind_free_instance_number>("instance").returns(3);
    replace<object_create>("create").returns(kChild);
    replace<object_child_attach>("attach");
    // The child has its own display record, so setting its draw routine cannot hide what was set
    // for the door.
    make<GameObject>(kChild).set(GameObject::gfx, kGfx + 0x100);
    replace<object_work_alloc>("work").returns(kWork);
    replace<stage_room_collect_for_arrival>("collect");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    auto door = record<GameObject>(kDoor);
    const struct {
        uint16_t kind;
        bool listed;
        uint16_t frame;
    } rows[] = {{0x42EA, false, 40}, {0x42EA, true, 41}, {0x42EB, false, 41}, {0x42EB, true, 42}};
    for (const auto& row : rows) {
        // The kind code is the id's high half.
        door.set(GameObject::kind_code, row.kind).set(GameObject::mode, 0).set(GameObject::hidden, 1);
        put(G, GameGlobals::opened_door_count, row.listed ? 1 : 0);
        // The id is read after the kind has been changed, because the kind is part of it. The
        // entry is written for unlisted rows as well; the count alone decides whether it is seen.
        put(G, GameGlobals::stage_marks[0], static_cast<int32_t>(door.get(GameObject::id)));
        put(game::ObjectRun::change_flag, 0);
        caller.call(swinging_door_init, kDoor);
        EXPECT_EQ(door.get(GameObject::frame_id), row.frame) << row.kind << " " << row.listed;
    }
    EXPECT_EQ(door.get(GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<swinging_door_draw>());
    EXPECT_EQ(door.get(GameObject::hidden), 0);
    EXPECT_EQ(door.get(GameObject::mode), 1);
    EXPECT_EQ(door.get(GameObject::sub_state), 0);
    EXPECT_EQ(door.get(GameObject::state_routine), game::address_of<swinging_door_state_waiting>());
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine_a), game::address_of<swinging_door_contact>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);

    // The same door object is set up again as a sliding one. The draw, state and contact routines
    // must all be replaced, so anything left from the swinging set-up fails here.
    caller.call(sliding_door_init, kDoor);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<sliding_door_draw>());
    EXPECT_EQ(door.get(GameObject::state_routine), game::address_of<sliding_door_state_waiting>());
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine_a), game::address_of<sliding_door_contact>());
    EXPECT_EQ(door.get(GameObject::local_pos, 0), -8.0f);
    EXPECT_EQ(door.get(GameObject::local_pos, 1), -8.0f);

    caller.call(door_frame_init, kChild);
    EXPECT_EQ(record<GameObject>(kChild).get(GameObject::sub_state), Data::kFrameStep);
    // The frame gets an empty state routine: it has nothing to do from frame to frame and is there
    // to be drawn with its parent.
    EXPECT_EQ(record<GameObject>(kChild).get(GameObject::state_routine), game::address_of<removal_routine_empty>());
    EXPECT_EQ(record<GameObject>(kChild).get(GameObject::mode), 1);
    EXPECT_EQ(get(kGfx + 0x100, game::ObjGfx::draw_b), game::address_of<door_frame_draw>());
    EXPECT_EQ(destroy.call_count(), 0u);
}

// The rows fail at different points: no child, a child but no work, and a sliding door without
// work. In the work cases the set-up routine has already destroyed the door, so the initialiser
// must just return; a second call would show in the count.
TEST_P(SwingingDoorsTest, DoorWithoutItsFrameChildOrWorkDestroysItselfOnce) {
    give_door_parts();
    FakeFunction& create = replace<object_create>("create").returns(0);
    replace<kind_free_instance_number>("instance").returns(3);
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    const struct {
        zadove_func_ptr init;
        uint32_t child;
    } rows[] = {{swinging_door_init, 0}, {swinging_door_init, kChild}, {sliding_door_init, 0}};
    replace<object_child_attach>("attach");
    make<GameObject>(kChild);
    for (const auto& row : rows) {
        create.returns(row.child);
        const uint32_t destroys = destroy.call_count();
        record<GameObject>(kDoor).set(GameObject::mode, 0);
        caller.call(row.init, kDoor);
        EXPECT_EQ(destroy.call_count(), destroys + 1) << row.child;
        EXPECT_EQ(destroy.last_call().arg(0), kDoor);
        // The mode stays 0, so a door that failed to start is never marked as running.
        EXPECT_EQ(record<GameObject>(kDoor).get(GameObject::mode), 0) << row.child;
    }
    // The two requests come from the second and third rows. The child is made first, and failing
    // there ends the initialiser before it reaches the work.
    EXPECT_EQ(alloc.call_count(), 2u) << "no work is asked for without the child";
}

// Each test runs at the link address and again at another one. A routine or table address that was
// not relocated can pass the first run, but not the second.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingDoorsTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
