// The map-cell blocks and their rider at their link address and elsewhere:
// the init by kind and height, the cells made solid, the rider made once,
// the player's landing and the 64 frames he is held, the height factor's
// bounds, the count down to the stage's handler, the let-go of an unlisted
// block and the panel's display list.
#include <bit>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/map_cell_block.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjWork;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::MapCellBlockOverlay;
using Work = game::MapCellBlockWork;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xE89740, kLink = 0x8078A240;
constexpr uint32_t kBlock = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300480, kHeader = 0x80300500;
constexpr uint32_t kDesc = 0x80300600, kPlayer = 0x80301000, kPlayerWork = 0x80302000, kPlayerProbes = 0x80301400;
constexpr uint32_t kRider = 0x80304000, kRiderGfx = 0x80304400, kWork = 0x80305000, kTrigger = 0x80305400;
constexpr uint32_t kBuffer = 0x80310000, kImages = 0x80400000, kPalettes = 0x80401000;
constexpr uint32_t kRoutine = 0x807E0000;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class MapCellBlockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < 3; i++)
            wr<uint32_t>(rdram(), base + Data::kSubStateTable + 4 * i, kRoutine + 0x10 * i);
        for (uint32_t i = 0; i < 4; i++)
            wr<int16_t>(rdram(), base + Data::kLayoutFrames + 2 * i, static_cast<int16_t>(10 + i));
        const std::pair<uint32_t, float> floats[] = {
            {Data::kVariantShift, 4.0f},    {Data::kVariantShift + 4, -4.0f}, {Data::kRiderX, 12.0f},
            {Data::kRiderX + 4, -12.0f},    {Data::kHeldDepth, 1.5f},         {Data::kLeastScale, 0.25f},
            {Data::kReleaseScale, 0.5f},    {Data::kReleaseDepth, 2.0f},      {Data::kReleaseStartScale, 0.75f},
            {Data::kLetGoDepthLimit, 5.0f}, {Data::kLetGoNearDepth, 7.0f},    {Data::kLetGoFarDepth, 9.0f},
            {Data::kRiderDepth, 3.0f}};
        for (const auto& [offset, v] : floats) wr<float>(rdram(), base + offset, v);
        wr<int16_t>(rdram(), base + Data::kVariantBoxX, 6);
        wr<int16_t>(rdram(), base + Data::kVariantBoxX + 2, -6);
        make<GameObject>(kBlock)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::kind_code, 0x4395)
            .set(GameObject::id_low, uint16_t{0x2000 | 0x213})
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_pos, {100.0f, 96.0f, 1.0f})
            .set(GameObject::world_pos, {300.0f, 200.0f, 4.0f})
            .set(GameObject::base_scale, {1.0f, 2.0f, 1.0f});
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), kGfx + i, 0);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<game::ObjKindDesc>(kDesc)
            .set(game::ObjKindDesc::images, kImages)
            .set(game::ObjKindDesc::image_data, kPalettes)
            .set(game::ObjKindDesc::kind_params, kTrigger);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::mode, 1)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::world_pos, {300.0f, 180.0f, 0.0f})
            .set(GameObject::base_scale, {1.0f, 4.0f, 1.0f});
        make<game::ObjProbeSet>(kPlayerProbes).set(game::ObjProbeSet::contact, 0x10000000u);
        record<ObjWork>(kPlayerWork).set(ObjWork::facing_factor, 1.0f);
        make<GameObject>(kRider).set(GameObject::gfx, kRiderGfx).set(GameObject::kind_desc, kDesc);
        alloc = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        fill = &replace<memory_fill_halves>("fill");
        collect = &replace<stage_room_collect_for_arrival>("linked objects");
        read = &replace<tile_map_read_point>("read cell").returns(0xA8FF);
        write = &replace<tile_map_write_point>("write cell");
        find_player = &replace<player_find>("player").returns(kPlayer);
        takeover = &replace<shared_state_request_takeover>("takeover").returns(1);
        rise = &replace<shared_state_request_release_rise>("release rise").returns(1);
        unregister = &replace<object_category_lists_unregister>("unregister");
        sound = &replace<sound_request_effect>("sound");
        instance = &replace<kind_free_instance_number>("instance").returns(0x21);
        create = &replace<object_create>("create").returns(kRider);
        attach = &replace<object_child_attach>("attach");
        pop = &replace<pop_list_pop_if_allowed>("pop");
        handler = &replace<view_routine_dispatch>("stage handler");
    }
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), 0x80306000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80306000u));
    }
    void init() { caller.call_addr(entry(get(kBlock, GameObject::kind_code)), kBlock); }
    float player_scale() const { return get(kWork, Work::player_scale); }
    uint32_t base = 0;
    FakeFunction *alloc, *destroy, *fill, *collect, *read, *write, *find_player, *takeover, *rise, *unregister;
    FakeFunction *sound, *instance, *create, *attach, *pop, *handler;
};

TEST_P(MapCellBlockTest, TheEntryPicksTheRiderOrTheBlock) {
    EXPECT_EQ(entry(Data::kRiderKind), game::address_of<map_cell_rider_init>());
    for (uint16_t kind : {0x4395, 0x4500, 0x1234}) EXPECT_EQ(entry(kind), game::address_of<map_cell_block_init>());
}

TEST_P(MapCellBlockTest, InitTakesItsVariantByKindAndItsFrameByHeight) {
    struct Case {
        uint16_t kind;
        float y;
        uint32_t variant;
        int16_t frame;
    };
    for (const Case c : {Case{0x4394, 96.0f, 1, 13}, Case{0x4395, 96.0f, 0, 13}, Case{0x43AA, 31.0f, 0, 10},
                         Case{0x43AB, 64.5f, 1, 12}, Case{0x4395, 160.0f, 0, 11}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " " << c.y);
        put(kBlock, GameObject::kind_code, c.kind);
        record<GameObject>(kBlock).set(GameObject::local_pos, {100.0f, c.y});
        put(kBlock, GameObject::work, 0u);
        init();
        EXPECT_EQ(get(kBlock, GameObject::entry_variant), static_cast<int32_t>(c.variant));
        EXPECT_EQ(get(kBlock, GameObject::frame_id), static_cast<uint16_t>(c.frame));
        EXPECT_EQ(get(kBlock, GameObject::local_pos[0]), c.variant == 0 ? 104.0f : 96.0f);
        EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), c.y - 8.0f);
        EXPECT_EQ(get(kHeader, ProbeHeader::box_centre[0]), c.variant == 0 ? 6 : -6);
    }
    EXPECT_EQ(get(kBlock, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kBlockGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<map_cell_block_draw>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<map_cell_block_touch>());
    EXPECT_EQ(get(kBlock, GameObject::mode), 1);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 0);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), game::address_of<map_cell_block_state_start>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kWork, Work::trigger), kTrigger);
    EXPECT_EQ(get(kWork, Work::instance), 0x213);
    EXPECT_EQ(fill->last_call().arg(0), kWork);
    EXPECT_EQ(fill->last_call().arg(1), Work::kSize);
    EXPECT_EQ(collect->last_call().arg(1), kWork);
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(MapCellBlockTest, WithoutWorkMemoryTheBlockIsDestroyed) {
    alloc->returns(0);
    init();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kBlock);
    EXPECT_EQ(write->call_count(), 0u);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), 0u);
}

TEST_P(MapCellBlockTest, TwoRowsOfFourCellsUnderTheBlockAreMadeSolid) {
    caller.call(map_cell_block_fill_cells, kBlock);
    ASSERT_EQ(write->call_count(), 8u);
    for (uint32_t i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        const auto& w = write->calls()[i];
        EXPECT_EQ(w.f12, 76.0f + 16.0f * static_cast<float>(i % 4));
        EXPECT_EQ(w.f14, 80.0f + 16.0f * static_cast<float>(i / 4));
        EXPECT_EQ(w.arg(2), 0xAF01u) << "the top five bits kept";
        EXPECT_EQ(read->calls()[i].f12, w.f12);
    }
}

TEST_P(MapCellBlockTest, TheRiderIsMadeOnlyWhereTheBlockHasNoChild) {
    put(kBlock, GameObject::work, kWork);
    put(kBlock, GameObject::entry_variant, 1);
    put(kBlock, GameObject::frame_id, uint16_t{12});
    put(kBlock, GameObject::list_state, GameObject::kListCurrent);
    caller.call(map_cell_block_state_start, kBlock);
    ASSERT_EQ(create->call_count(), 1u);
    EXPECT_EQ(instance->last_call().arg(0), Data::kRiderKind);
    EXPECT_EQ(create->last_call().arg(0), 0x44102021u);
    EXPECT_EQ(attach->last_call().arg(1), kRider);
    EXPECT_EQ(get(kRider, GameObject::pose), 1);
    EXPECT_EQ(get(kRider, GameObject::kind_word), 12);
    EXPECT_EQ(get(kRider, GameObject::local_pos[0]), -12.0f);
    EXPECT_EQ(get(kRider, GameObject::local_pos[1]), 0.0f);
    EXPECT_EQ(get(kRider, GameObject::local_pos[2]), 2.0f);
    ASSERT_EQ(pop->call_count(), 1u);
    EXPECT_EQ(pop->last_call().arg(0), kWork);
    EXPECT_EQ(pop->last_call().arg(1), 1u);
    // A listed block is not let go: its state stays.
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 0);
    struct Case {
        int16_t children;
        uint32_t instance, made;
    };
    for (const Case c : {Case{1, 0x21, kRider}, Case{0, 1023, kRider}, Case{0, 0x21, 0}}) {
        put(kBlock, GameObject::child_count, c.children);
        instance->returns(c.instance);
        create->returns(c.made);
        const size_t attached = attach->call_count();
        EXPECT_EQ(call_u32(map_cell_block_make_rider, kBlock), 0u);
        EXPECT_EQ(attach->call_count(), attached);
    }
    EXPECT_EQ(create->call_count(), 2u) << "none for a block with a child or no instance number";
}

TEST_P(MapCellBlockTest, AnUnlistedBlockIsLetGoAndCountsDownToTheStageHandler) {
    FakeFunction& detached = replace<object_detached_add>("detached list").returns(1);
    FakeFunction& world = replace<object_world_position>("world position");
    put(kBlock, GameObject::work, kWork);
    put(kBlock, GameObject::list_state, GameObject::kListCurrent);
    caller.call(map_cell_block_let_go, kBlock);
    EXPECT_EQ(detached.call_count(), 0u) << "a listed block stays";
    put(kBlock, GameObject::list_state, GameObject::kListNone);
    put(kBlock, GameObject::hidden, 1);
    caller.call(map_cell_block_let_go, kBlock);
    ASSERT_EQ(detached.call_count(), 1u);
    EXPECT_EQ(get(kBlock, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(get(kBlock, GameObject::local_pos[0]), 300.0f);
    EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), 200.0f);
    EXPECT_EQ(get(kBlock, GameObject::local_pos[2]), 6.0f);
    EXPECT_EQ(get(kBlock, GameObject::hidden), 0);
    EXPECT_EQ(world.last_call().arg(0), GameObject::world_pos.at(kBlock));
    EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kLetGo);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), kRoutine + 0x20);
    EXPECT_EQ(get(kBlock, GameObject::kind_word), 64);
    EXPECT_EQ(player_scale(), 0.75f);

    wr<uint8_t>(rdram(), kTrigger + Data::kTriggerHandler, 3);
    put(kWork, Work::trigger, kTrigger);
    for (int i = 0; i < 64; i++) caller.call(map_cell_block_state_count_down, kBlock);
    EXPECT_EQ(player_scale(), 0.25f) << "no lower than the least";
    EXPECT_EQ(get(kPlayer, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(handler->call_count(), 0u);
    caller.call(map_cell_block_state_count_down, kBlock);
    EXPECT_EQ(get(kPlayerWork, ObjWork::exit_pending), 1);
    ASSERT_EQ(handler->call_count(), 1u);
    EXPECT_EQ(handler->last_call().arg(0), 3u);
    put(kWork, Work::trigger, 0u);
    caller.call(map_cell_block_state_count_down, kBlock);
    EXPECT_EQ(handler->call_count(), 1u) << "no handler without a trigger record";
    put(kWork, Work::trigger, kTrigger);
    put(kPlayerWork, ObjWork::exit_pending, 0);
    find_player->returns(0);
    caller.call(map_cell_block_state_count_down, kBlock);
    EXPECT_EQ(handler->call_count(), 1u) << "nothing without a player";
    EXPECT_EQ(get(kPlayerWork, ObjWork::exit_pending), 0);
}

TEST_P(MapCellBlockTest, ThePlayerLandingFromAboveIsTakenOverAndHeld) {
    struct Case {
        uint16_t kind;
        uint8_t mode;
        uint32_t contact;
        float player_y;
        uint8_t holding, alternate;
        float facing;
        uint32_t index;  // 0: not taken
    };
    const Case cases[] = {
        {0x4001, 1, 0x10000000, 180.0f, 0, 0, 1.0f, 8}, {0x4001, 1, 0xF0000000, 200.0f, 0, 0, -1.0f, 9},
        {0x4002, 1, 0x10000000, 180.0f, 0, 0, 1.0f, 0}, {0x4001, 2, 0x10000000, 180.0f, 0, 0, 1.0f, 0},
        {0x4001, 1, 0x0FFFFFFF, 180.0f, 0, 0, 1.0f, 0}, {0x4001, 1, 0x10000000, 200.5f, 0, 0, 1.0f, 0},
        {0x4001, 1, 0x10000000, 180.0f, 1, 0, 1.0f, 0}, {0x4001, 1, 0x10000000, 180.0f, 0, 1, 1.0f, 0},
    };
    put(kBlock, GameObject::work, kWork);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " " << int{c.mode} << " " << c.contact << " "
                                        << c.player_y);
        put(kPlayer, GameObject::kind_code, c.kind);
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayerProbes, game::ObjProbeSet::contact, c.contact);
        put(kPlayer, GameObject::world_pos[1], c.player_y);
        put(kPlayerWork, ObjWork::holding, c.holding);
        put(kPlayerWork, ObjWork::alternate_flag, c.alternate);
        put(kPlayerWork, ObjWork::facing_factor, c.facing);
        put(kBlock, GameObject::sub_state, 0);
        const size_t before = takeover->call_count();
        caller.call(map_cell_block_touch, kBlock, kPlayer);
        if (c.index == 0) {
            EXPECT_EQ(takeover->call_count(), before);
            EXPECT_EQ(get(kBlock, GameObject::sub_state), 0);
            continue;
        }
        ASSERT_EQ(takeover->call_count(), before + 1);
        EXPECT_EQ(takeover->last_call().arg(0), kPlayer);
        EXPECT_EQ(takeover->last_call().arg(1), kBlock);
        EXPECT_EQ(takeover->last_call().arg(2), bits(0.0f));
        EXPECT_EQ(takeover->last_call().arg(3), c.index);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kHolding);
        EXPECT_EQ(get(kBlock, GameObject::state_routine), kRoutine + 0x10);
        EXPECT_EQ(get(kBlock, GameObject::kind_word), 64);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), 5.5f);
        EXPECT_EQ(unregister->last_call().arg(0), kBlock);
        EXPECT_EQ(get(kHeader, ProbeHeader::honour_lists), 0);
        EXPECT_EQ(player_scale(), 1.0f);
        EXPECT_EQ(sound->last_call().arg(0), 555u);
    }
}

TEST_P(MapCellBlockTest, HeldSixtyFourFramesGrowingBackAtTheEnd) {
    put(kBlock, GameObject::work, kWork);
    put(kWork, Work::player_scale, 0.5f);
    put(kBlock, GameObject::kind_word, 64);
    for (int i = 0; i < 42; i++) caller.call(map_cell_block_state_hold, kBlock);
    EXPECT_EQ(player_scale(), 0.5f) << "no growth before the last 22 frames";
    for (int i = 0; i < 22; i++) caller.call(map_cell_block_state_hold, kBlock);
    EXPECT_NEAR(player_scale(), 0.94f, 1e-5f);
    EXPECT_NEAR(get(kPlayer, GameObject::local_scale[1]), 4.0f * 0.94f, 4e-5f);
    EXPECT_EQ(rise->call_count(), 0u);
    struct Case {
        float depth, player_depth;
    };
    for (const Case c : {Case{4.0f, 7.0f}, Case{5.0f, 9.0f}}) {
        put(kBlock, GameObject::world_pos[2], c.depth);
        put(kBlock, GameObject::sub_state, Data::kHolding);
        const size_t before = rise->call_count();
        caller.call(map_cell_block_state_hold, kBlock);
        ASSERT_EQ(rise->call_count(), before + 1);
        EXPECT_EQ(rise->last_call().arg(0), kPlayer);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kWaiting);
        EXPECT_EQ(get(kBlock, GameObject::state_routine), kRoutine);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), c.player_depth);
    }
    find_player->returns(0);
    put(kBlock, GameObject::sub_state, Data::kHolding);
    caller.call(map_cell_block_state_hold, kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kHolding) << "nothing without a player";
}

TEST_P(MapCellBlockTest, TheHeightFactorStaysBetweenTheLeastAndFull) {
    put(kBlock, GameObject::work, kWork);
    for (const auto& [before, step, after] :
         {std::tuple{0.5f, 0.25f, 0.75f}, {0.9f, 0.25f, 1.0f}, {0.3f, -0.25f, 0.25f}, {2.0f, 0.0f, 1.0f}}) {
        put(kWork, Work::player_scale, before);
        caller.call(map_cell_block_scale_step, kBlock, bits(step));
        EXPECT_EQ(player_scale(), after);
        EXPECT_EQ(get(kPlayer, GameObject::local_scale[1]), 4.0f * after);
    }
}

TEST_P(MapCellBlockTest, TheRiderShowsThePaletteOfItsFrame) {
    put(kRider, GameObject::kind_word, 3);
    FakeFunction& select = replace<object_palette_select>("palette");
    caller.call_addr(entry(Data::kRiderKind), kRider);
    EXPECT_EQ(get(kRiderGfx, ObjGfx::frame_flags), base + Data::kRiderGraphics);
    EXPECT_EQ(get(kRider, GameObject::fullness), 255);
    EXPECT_EQ(get(kRider, GameObject::mode), 1);
    EXPECT_EQ(get(kRider, GameObject::state_routine), game::address_of<removal_routine_empty>());
    EXPECT_EQ(select.last_call().arg(1), kPalettes + 3 * 512);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(MapCellBlockTest, ThePanelIsDrawnInThreeTexturedParts) {
    put(game::FrameBuild::cached_palette, kPalettes + 2 * 512);
    put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
    put(kBlock, GameObject::frame_id, uint16_t{2});
    put(kBlock, GameObject::entry_variant, 1);
    for (uint32_t i = 0; i < 6; i++) wr<uint32_t>(rdram(), base + Data::kPartVertices + 4 * i, 0x80500000 + 0x100 * i);
    caller.call(map_cell_block_draw, kBuffer, kBlock);
    const List list = display_list(kBuffer + 0x100, get(kBuffer, GfxBuffer::cursor));
    ASSERT_EQ(list.size(), 1u + 6 + 3 * (1 + 8 + 2));
    EXPECT_EQ(list[0], std::make_pair(0xE7000000u, 0u));
    EXPECT_EQ(list[1].first, 0xB6000000u);
    EXPECT_EQ(list[2], std::make_pair(0xFCFFFFFFu, 0xFFFCF279u));
    for (uint32_t part = 1; part <= 3; part++) {
        SCOPED_TRACE(part);
        const size_t at = 7 + 11 * (part - 1);
        EXPECT_EQ(list[at], std::make_pair(0xE7000000u, 0u));
        EXPECT_EQ(list[at + 2], std::make_pair(0xFD500000u, kImages + 640 * part));
        EXPECT_EQ(list[at + 9], std::make_pair(0x0400207Fu, 0x80500000u + 0x100 * (3 + part - 1)));
        EXPECT_EQ(list[at + 10], std::make_pair(0xB1000204u, 0x00060004u));
    }
}

TEST_P(MapCellBlockTest, TheSubStateSetterKeepsTheMode) {
    put(kBlock, GameObject::mode, 7);
    caller.call(map_cell_block_set_sub_state, kBlock, 0x102u);
    EXPECT_EQ(get(kBlock, GameObject::mode), 7);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 2);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), kRoutine + 0x20);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MapCellBlockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
