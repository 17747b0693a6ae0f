// Kind records and resource sets over main-segment kinds: the kind table,
// header records and blocks read from a synthetic ROM, type records from
// their initialisers, a set built from a scene, searched and purged.
#include "game/records/game_globals.h"
#include "game/records/object_kind_desc.h"
#include "game/records/record_blocks.h"
#include "game/records/resource_set.h"
#include "game/records/stage.h"
#include "game/records/stage_rooms.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

// Builds, searches, purges and resets the set of object kinds a scene needs. The fixture resets
// the set, places type data in a synthetic ROM, and points the loader, initialiser and finaliser
// tables at routines for one type. Tests enter kinds in the kind table, list them through
// placements, fixed ids or a room's objects, and then call build. A build loads a descriptor for
// each listed kind not yet in the set and leaves the slots sorted by id. A kind must be in the
// kind table before anything lists it, since a failed lookup stops the game.
constexpr uint32_t G = GameGlobals::kAddress;
constexpr int16_t kType = 1;
// Game data the test places: the kinds' descriptor data (profile: code in
// the main segment, entered at the main-segment kind entry).
constexpr uint32_t kDescriptorData = 0x80200000;
// The scene: a stage descriptor whose head starts at +4, its placement
// list, its fixed ids, and the room set.
constexpr uint32_t kScene = 0x80200100, kPlacementHolder = 0x80200400, kPlacements = 0x80200410,
                   kPlacementEntries = 0x80200420, kFixedIds = 0x80200500, kRoomSet = 0x80200600;

class ResourceSetTest : public LoadingTest {
protected:
    ResourceSetTest() {
        // The reset takes the address of the globals' word, not the set, and makes a set current.
        // The word is therefore read only after the call.
        caller.call(resource_set_reset, GameGlobals::resource_set.at(G));
        set = get(G, GameGlobals::resource_set);
        // The type number is the high half of the first word, so type 1 is stored as 0x00010000.
        type_ref = place(0x0, be_words({static_cast<uint32_t>(kType) << 16}));
        put(kDescriptorData + 4, ObjKindProfile::code_in_overlay, 0);
        mem().write<uint32_t>(kDescriptorData + 4 + 4, function_address<main_kind_entry>);
        // The three type tables hold one word per type, so the entry for a type is at 4 times its
        // number.
        mem().write<uint32_t>(KindTables::kLoaders + 4 * kType, function_address<kind_loader_method_1>);
        init = &fake(0x80280000, "type init");
        // Stands in for a type's initialiser: it leaves the address of the descriptor data at +4
        // of the type record and returns 1 in r2. A result of 0 would stop the load.
        init->does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, game::arg_u32(rdram, ctx, 0) + 4, kDescriptorData);
            ctx->r2 = 1;
        });
        finish = &fake(0x80280100, "type finish");
        mem().write<uint32_t>(KindTables::kInitialisers + 4 * kType, init->addr());
        mem().write<uint32_t>(KindTables::kFinalisers + 4 * kType, finish->addr());
        // An empty scene to start from.
        mem().write<uint32_t>(kScene + 4 + StageDescHead::lists.offset, kPlacementHolder);
        // Two steps lead to the list: the scene head names a holder, and the holder's word names
        // the placement list.
        mem().write<uint32_t>(kPlacementHolder, kPlacements);
        put(kPlacements, StagePlacementList::count, 0);
        put(kPlacements, StagePlacementList::placements, kPlacementEntries);
        mem().write<uint32_t>(kScene + 4 + StageDescHead::kind_ids.offset, kFixedIds);
        // 0xFFFF ends the fixed ids, so a list holding only this mark is empty.
        mem().write<uint16_t>(kFixedIds, 0xFFFF);
        put(kRoomSet, StageRoomSet::current_room, 0u);
    }

    // Kind table entry i: the id, the shared type data and a header.
    void kind(uint32_t i, uint16_t id, uint32_t header = 0) {
        // The table need not be in id order: the first build test enters 0x4010 ahead of 0x4002
        // and both are found.
        const uint32_t e = RecordIdEntry::kTable + RecordIdEntry::kSize * i;
        put(e, RecordIdEntry::id, id);
        put(e, RecordIdEntry::source, type_ref);
        put(e, RecordIdEntry::header, header);
    }
    // Entries are 16 bytes apart and only the count ends the list. From 0x80200420 there is room
    // for 14 before the fixed ids begin at 0x80200500.
    void placements(std::vector<uint16_t> ids) {
        put(kPlacements, StagePlacementList::count, static_cast<int16_t>(ids.size()));
        for (uint32_t i = 0; i < ids.size(); i++) put(kPlacementEntries + 16 * i, StagePlacement::kind, ids[i]);
    }
    void fixed_ids(std::vector<uint16_t> ids) {
        // The end mark is written with each list, so a shorter list hides what is left of a longer
        // one.
        ids.push_back(0xFFFF);
        for (uint32_t i = 0; i < ids.size(); i++) mem().write<uint16_t>(kFixedIds + 2 * i, ids[i]);
    }
    uint32_t build() { return call_u32(resource_set_build, GameGlobals::resource_set.at(G), kScene, kRoomSet); }
    uint8_t count() { return get(set, ResourceSet::count); }
    // A slot holds the address of a descriptor, or 0 when it is empty.
    uint32_t desc(uint32_t i) { return mem().read<uint32_t>(ResourceSet::slots.at(set, i)); }
    // Reads the first count slots and follows each one, so it relies on the slots being packed
    // from 0. That holds after a build, but not between a purge and the next build.
    std::vector<uint16_t> ids() {
        std::vector<uint16_t> out;
        for (uint32_t i = 0; i < count(); i++) out.push_back(get(desc(i), ObjKindDesc::kind_id));
        return out;
    }

    uint32_t set = 0, type_ref = 0;
    zadove::test::FakeFunction* init = nullptr;
    zadove::test::FakeFunction* finish = nullptr;
};

TEST_F(ResourceSetTest, ABuildListsEachKindOnceSortsTheSetAndEntersEveryKind) {
    kind(0, 0x4010), kind(1, 0x4002), kind(2, 0x4005), kind(3, 0x4007);
    // 0x4010 is placed twice and 0x4002 is also a fixed id, yet each gets one slot. The 0xFFFF
    // placement adds no kind, and 0x4007 is in the table but unlisted, so it is not loaded.
    placements({0x4010, 0xFFFF, 0x4002, 0x4010});
    fixed_ids({0x4005, 0x4002});
    EXPECT_EQ(build(), 1u);
    EXPECT_EQ(ids(), (std::vector<uint16_t>{0x4002, 0x4005, 0x4010}));
    EXPECT_EQ(desc(3), 0u);
    for (uint32_t i = 0; i < 3; i++) {
        // The descriptor's entry is text_window_state_start, not the address of main_kind_entry
        // that the profile names.
        EXPECT_EQ(get(desc(i), ObjKindDesc::entry), function_address<text_window_state_start>);
        EXPECT_EQ(get(desc(i), ObjKindDesc::overlay_base), 0u);
        EXPECT_EQ(get(desc(i), ObjKindDesc::kind_class), ObjKindDesc::kNoHeader);
        EXPECT_EQ(get(desc(i), ObjKindDesc::type), kType);
    }
    // One initialiser call per descriptor: three kinds, three calls.
    EXPECT_EQ(init->call_count(), 3u);
    EXPECT_EQ(registry_count(), 0) << "main-segment code loads nothing";
    for (uint16_t id : {0x4002, 0x4005, 0x4010})
        EXPECT_EQ(get(call_u32(resource_set_kind_desc, id), ObjKindDesc::kind_id), id);

    // A second build keeps what is there and adds only the new kind.
    fixed_ids({0x4007, 0x4005});
    build();
    EXPECT_EQ(ids(), (std::vector<uint16_t>{0x4002, 0x4005, 0x4007, 0x4010}));
    // Only 0x4007 is new, so the count goes from 3 to 4; the kinds already in the set are not
    // initialised again.
    EXPECT_EQ(init->call_count(), 4u);
}

TEST_F(ResourceSetTest, LookupsStopOnNoKindAndOnAKindOutsideTheSet) {
    kind(0, 0x4002);
    fixed_ids({0x4002});
    build();
    // One id below and one above the only kind in the set, so the search runs out on either side
    // and returns 0.
    EXPECT_EQ(call_u32(resource_set_find_slot, 0x4001u), 0u);
    EXPECT_EQ(call_u32(resource_set_find_slot, 0x4003u), 0u);
    // Unlike the slot search, this lookup stops when it has nothing to return. The two causes, the
    // no-kind id and an absent kind, are told apart by the values reported.
    EXPECT_HUNG_UP(caller.call(resource_set_kind_desc, 0xFFFFu), 0x800B0A30u, 149);
    EXPECT_HUNG_UP(caller.call(resource_set_kind_desc, 0x4003u), 0x800B0A40u, 161);
}

TEST_F(ResourceSetTest, TheObjectsOfTheStartRoomAndTheirChildrenAreListed) {
    constexpr uint32_t kRoom = 0x80200700, kRoomSlots = 0x80200740;
    constexpr uint32_t kObject = 0x80201000, kChild = 0x80201400;
    // Replaces the tree walk with one that calls the given routine on the object itself and, for
    // kObject, on one child. The routine is a game address, so it is run through call_addr.
    replace<object_tree_walk_pre>("tree walk").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t o = game::arg_u32(rdram, ctx, 0), routine = game::arg_u32(rdram, ctx, 1);
        game::call_addr(rdram, ctx, routine, o);
        if (o == kObject) game::call_addr(rdram, ctx, routine, kChild);
    });
    // The kind is the halfword at +0xC of an object. Neither id is in the placements or fixed ids,
    // so both can only enter the set through the room.
    mem().write<uint16_t>(kObject + 0xC, 0x4020);
    mem().write<uint16_t>(kChild + 0xC, 0x4021);
    put(StageRoom::list.at(kRoom), ObjList::count, 1);
    put(StageRoom::list.at(kRoom), ObjList::slots, kRoomSlots);
    mem().write<uint32_t>(kRoomSlots, kObject);
    put(kRoomSet, StageRoomSet::current_room, kRoom);
    kind(0, 0x4020), kind(1, 0x4021);
    build();
    EXPECT_EQ(ids(), (std::vector<uint16_t>{0x4020, 0x4021}));
}

TEST_F(ResourceSetTest, A164KindBuildIsTakenAnd165Stop) {
    std::vector<uint16_t> list;
    // Ids 0x5000 to 0x50A4 make 165 kinds, one more than the set takes.
    for (uint16_t i = 0; i < 165; i++) {
        kind(i, static_cast<uint16_t>(0x5000 + i));
        list.push_back(static_cast<uint16_t>(0x5000 + i));
    }
    fixed_ids(list);
    EXPECT_HUNG_UP(build(), 0x800B0A9Cu, 655);
    // The stopped build leaves the set partly filled, so it is reset before the second try.
    caller.call(resource_set_reset, GameGlobals::resource_set.at(G));
    list.pop_back();
    fixed_ids(list);
    EXPECT_EQ(build(), 1u);
    EXPECT_EQ(count(), 164);
    // 0x5000 + 163 = 0x50A3 is the last of the 164 kinds and sits in the last slot.
    EXPECT_EQ(get(call_u32(resource_set_kind_desc, 0x50A3u), ObjKindDesc::kind_id), 0x50A3);
}

TEST_F(ResourceSetTest, APurgeDiscardsTheKindsNoObjectKeeps) {
    kind(0, 0x4002), kind(1, 0x4005), kind(2, 0x4010);
    fixed_ids({0x4002, 0x4005, 0x4010});
    build();
    // Slots are sorted, so slot 1 is 0x4005. Its kept mark is what brings it through the purge.
    put(desc(1), ObjKindDesc::kept, 1);
    const uint32_t kept = desc(1);
    // The purge takes the set itself, where build and reset take the address of the word that
    // names it.
    caller.call(resource_set_purge, set);
    EXPECT_EQ(count(), 1);
    // One finaliser call for each of the two kinds discarded.
    EXPECT_EQ(finish->call_count(), 2u);
    EXPECT_EQ(call_u32(resource_set_contains, 0x4002u), 0u);
    EXPECT_EQ(call_u32(resource_set_contains, 0x4005u), 1u);
    EXPECT_EQ(call_u32(resource_set_find_slot, 0x4002u), 0u) << "holes until the next build";
    // The next build packs the set again and reloads what is needed.
    fixed_ids({0x4010});
    build();
    EXPECT_EQ(ids(), (std::vector<uint16_t>{0x4005, 0x4010}));
    EXPECT_EQ(call_u32(resource_set_kind_desc, 0x4005u), kept);
    EXPECT_NE(call_u32(resource_set_kind_desc, 0x4010u), 0u);
}

TEST_F(ResourceSetTest, HeaderBlocksAreLoadedAndFreedWithTheRecordAndAFinaliserRunsOnce) {
    // The header names one sized block; its class skips the draw set-up.
    const uint32_t block_ref = place(0x100, be_words({8, 0, 0xA1A2A3A4, 0xB1B2B3B4}));
    std::vector<uint8_t> header(60, 0);
    header[0] = 2;
    auto ref_bytes = be_words({block_ref});
    // The word at +0x30 of the header refers to the draw set-up block. The other references stay
    // 0, and so kind_params is 0 in the descriptor.
    std::copy(ref_bytes.begin(), ref_bytes.end(), header.begin() + 0x30);
    kind(0, 0x4002, place(0x200, header));
    fixed_ids({0x4002});
    build();
    const uint32_t d = desc(0);
    const uint32_t block = get(d, ObjKindDesc::draw_setup_block);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(mem().read<uint32_t>(block + 4), 0xB1B2B3B4u);
    EXPECT_EQ(get(d, ObjKindDesc::kind_params), 0u);
    EXPECT_EQ(get(d, ObjKindDesc::kind_class), 2);

    caller.call(kind_type_record_finalise, ObjKindDesc::type_record.at(d));
    // The first call marks the type as empty, and the second finds that mark and leaves the
    // finaliser alone.
    caller.call(kind_type_record_finalise, ObjKindDesc::type_record.at(d));
    EXPECT_EQ(finish->call_count(), 1u) << "the second finalise sees the empty type";
    EXPECT_EQ(get(d, ObjKindDesc::type), ObjKindDesc::kTypeEmpty);
}

TEST_F(ResourceSetTest, DrawSetUpOfDisplayClassesGetsTheTypeRecordsWords) {
    auto& handler = fake(0x80280200, "draw set-up").returns(0);
    // The table is indexed by draw type, so the handler goes in entry 3 to match byte 0x20 of the
    // header.
    mem().write<uint32_t>(KindTables::kDrawSetUps + 4 * 3, handler.addr());
    // Takes the place of the fixture's initialiser and fills the type record's words with distinct
    // values, so that each handler argument can be traced to its offset.
    init->does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        wr<int16_t>(rdram, r + 0x2C, 11);
        wr<int16_t>(rdram, r + 0x2E, 22);
        wr<int16_t>(rdram, r + 0x34, -3);
        wr<uint32_t>(rdram, r + 0x38, 0x80230000u);
        wr<uint32_t>(rdram, r + 0x3C, 0x80240000u);
        wr<uint32_t>(rdram, r + 0x40, 0x80250000u);
        ctx->r2 = 1;
    });
    std::vector<uint8_t> header(60, 0);
    header[0] = 1;     // a display class
    header[0x20] = 3;  // its draw type
    kind(0, 0x4002, place(0x200, header));
    const uint32_t d = call_u32(kind_desc_alloc);
    EXPECT_EQ(call_u32(kind_desc_load, d, 0x4002u), 0u) << "the handler refused";
    ASSERT_EQ(handler.call_count(), 1u);
    const auto& c = handler.last_call();
    // The arguments do not follow the record's order: +0x3C comes first, then the halfwords at
    // +0x2C, +0x2E and +0x34, then +0x38 and +0x40.
    EXPECT_EQ(c.arg(0), 0x80240000u);
    EXPECT_EQ(c.arg(1), 11u);
    EXPECT_EQ(c.arg(2), 22u);
    // The halfword at +0x34 is signed and has to arrive sign-extended, as -3 and not 0xFFFD.
    EXPECT_EQ(static_cast<int32_t>(c.arg(3)), -3);
    EXPECT_EQ(c.arg(4), 0x80230000u);
    EXPECT_EQ(c.arg(5), 0x80250000u);
    EXPECT_EQ(c.arg(6), 0u);
}

TEST_F(ResourceSetTest, KindTableAndTypeFailuresStop) {
    kind(0, 0x4002);
    EXPECT_HUNG_UP(caller.call(kind_table_entry_find, 0x4003u), 0x800B0A00u, 590);
    // A type that reports failure stops the load. This comes before the next step clears the
    // source reference, because the initialiser is reached only with type data to read.
    init->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 0; });
    const uint32_t d = call_u32(kind_desc_alloc);
    EXPECT_HUNG_UP(caller.call(kind_desc_load, d, 0x4002u), 0x800B0C60u, 511);
    put(RecordIdEntry::kTable, RecordIdEntry::source, 0u);
    EXPECT_HUNG_UP(caller.call(kind_type_record_init, ObjKindDesc::type_record.at(d), 0x4002u), 0x800B0C50u, 495);
    // The argument is the address of a word holding a new descriptor, not the descriptor itself.
    mem().write<uint32_t>(0x80200F00, call_u32(kind_desc_alloc));
    EXPECT_HUNG_UP(caller.call(kind_desc_type_record_build, 0x80200F00u), 0x800B0A50u, 315);
}

TEST_F(ResourceSetTest, AFreshStartZeroFillsTheBytesFromItsHolderAndMakesThePlaySetCurrent) {
    kind(0, 0x4002);
    fixed_ids({0x4002});
    build();
    // A holder elsewhere than the globals' own word: 668 bytes from it are
    // cleared, the word behind them kept.
    constexpr uint32_t kHolder = 0x80200F00;
    // Fills one word more than the reset clears. The set is 664 bytes, so with the holder's 4 the
    // cleared range ends at 668, where the last word written here has to survive.
    for (uint32_t i = 0; i <= 4 + ResourceSet::kSize; i += 4) mem().write<uint32_t>(kHolder + i, 0xFFFFFFFF);
    caller.call(resource_set_reset, kHolder);
    EXPECT_EQ(mem().read<uint32_t>(kHolder), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kHolder + 4), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kHolder + ResourceSet::kSize), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kHolder + 4 + ResourceSet::kSize), 0xFFFFFFFFu);
    // The set made current comes from the play index, not from the holder passed in.
    EXPECT_EQ(get(G, GameGlobals::resource_set), GameGlobals::resource_sets.at(G, 0));

    // At play index 1 the globals' holder still clears set 0 behind it,
    // not the set of the index, which becomes current as it stands.
    build();
    const uint32_t set1 = GameGlobals::resource_sets.at(G, 1);
    mem().write<uint32_t>(set1, 0x12345678);
    put(G, GameGlobals::play_index, 1);
    caller.call(resource_set_reset, GameGlobals::resource_set.at(G));
    // The fixture's set member still names set 0, so count and desc look at the cleared set, not
    // at set 1 which is now current.
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(desc(0), 0u);
    EXPECT_EQ(mem().read<uint32_t>(set1), 0x12345678u);
    EXPECT_EQ(get(G, GameGlobals::resource_set), set1);
}

TEST_F(ResourceSetTest, ThePlayResetsOfSceneSetUp) {
    // Values other than 0 are written first, so that a zero afterwards shows the reset has written
    // the field.
    put(G, GameGlobals::creation_hook, 7u);
    put(G, GameGlobals::content_flags[1], 7u);
    caller.call(scene_globals_reset);
    EXPECT_EQ(get(G, GameGlobals::creation_hook), 0u);
    EXPECT_EQ(get(G, GameGlobals::content_flags[1]), 0u);
    put(G, GameGlobals::boost_timer, 9);
    caller.call(play_state_reset, G + GameGlobals::kPlayState);
    EXPECT_EQ(get(G, GameGlobals::boost_timer), 0);
    EXPECT_EQ(get(G, GameGlobals::last_pickup_category), 5);
    EXPECT_EQ(get(G, GameGlobals::play_scale), 1.0f);
    EXPECT_EQ(call_u32(zero_result_callback, 3u), 0u);
}

}  // namespace
}  // namespace loading_test
