// The breakable item blocks at their link address and elsewhere: the entry
// by kind, the tiles written and cleared over the 3 x 3 area, what strikes a
// block, the partner's bounce, the pieces by the free records, the content
// by kind (services and hooks of empty slots skipped), the pieces' flight
// and the spawner's five objects and lifetime.
#include <bit>
#include <map>
#include <tuple>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_blocks.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ItemBlockWork;
using game::ItemRequest;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::ItemBlocksOverlay;

// Loads the item-block overlay at the test's address, writes its tables, and sets up one block,
// one other object and one record that stands for whatever gets created. Control passes through
// state routines stored in the block: init leads to standing, a hit noted in kind_word leads to
// breaking, then to giving the content, and then to removal. The tests step through that chain or
// call one state directly. Object creation, sound, random numbers and tile access are fakes, so
// the results show in their recorded calls and in the block's fields. Pieces and the spawner are
// tested on the same block record.
constexpr uint32_t kRom = 0xE08200, kLink = 0x806F5360;
// Successful creates return kMade, so checks on that record see what the last created object was
// given.
constexpr uint32_t kBlock = 0x80300000, kOther = 0x80300400, kMade = 0x80300800, kGfx = 0x80301000;
constexpr uint32_t kProbes = 0x80301100, kHeader = 0x80301200, kWork = 0x80301300, kRegistry = 0x80302000;
// kCounter + 16 is the same address as kKindCode. The spawner test puts a position there, so it
// must not rely on a kind code at the same time.
constexpr uint32_t kSlots = 0x80302100, kCounter = 0x80302400, kKindCode = 0x80302410;
constexpr uint32_t kBurst = 0x807E0000, kRequest = 0x807E0100, kHook = 0x807E0200, kMessage = 0x807E0300;

class ItemBlocksTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The offsets differ for each piece, so a wrong index shows in the create arguments: piece
        // 3 lies at 48 + 30 and 80 - 3.
        for (uint32_t k = 0; k < 5; k++) {
            wf(Data::kPieceOffsetsX + 4 * k, 10.0f * k);
            wf(Data::kPieceOffsetsY + 4 * k, -1.0f * k);
        }
        for (uint32_t k = 0; k < 4; k++) {
            wf(Data::kBurstOffsetsX + 4 * k, 8.0f * k);
            wf(Data::kBurstOffsetsY + 4 * k, 4.0f);
        }
        // This depth is used as it stands: the burst is expected at z = 2, not at the block's
        // world z of 3 plus 2.
        wf(Data::kBurstDepth, 2.0f);
        // These values are exact in binary (0.0078125 is 1/128), so the piece test can compare for
        // equality without a tolerance.
        wf(Data::kPieceShrink, 0.5f);
        wf(Data::kPieceFall, 0.25f);
        wf(Data::kPieceScaleFactor, 0.0078125f);
        wf(Data::kPieceScaleBase, 0.5f);
        // World and local position differ by 1 on each axis, which lets the content test tell
        // which of them a create call was given.
        make<GameObject>(kBlock)
            .set(GameObject::kind_code, Data::kEmptyKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::world_pos, {48.0f, 80.0f, 3.0f})
            .set(GameObject::local_pos, {47.0f, 79.0f, 2.0f})
            .set(GameObject::screen_x, 40)
            .set(GameObject::screen_y, 30);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kOther).set(GameObject::mode, Data::kStrikeMode);
        // The id starts as 0x2000 and the instance fake gives 0x207, so a created piece should end
        // up as 0x2207.
        make<GameObject>(kMade).set(GameObject::id_low, uint16_t{0x2000}).set(GameObject::gfx, kGfx + 0x80);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // A slot holding 0 counts as empty and is skipped. Tests that need a service fill its slot
        // themselves.
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);
        for (const auto hook :
             {GameGlobals::content_spawn_hook_a, GameGlobals::content_spawn_hook_b, GameGlobals::pooled_spawn_hook})
            put(GameGlobals::kAddress, hook, 0u);
        free_records(20);
        // Mesh-less display: the screen's mesh flag off.
        replace<screen_overlay_query>("screen").returns(0);
        work = &replace<object_work_alloc>("work").returns(kWork);
        create = &replace<object_create>("create").returns(kMade);
        instance = &replace<kind_free_instance_number>("instance").returns(0x207);
        pending = &replace<object_pending_add>("pending");
        pan = &replace<sound_args_pan>("pan").returns(0x80303000);
        pan_class = &replace<sound_args_pan_class>("pan class").returns(0x80303000);
        sound = &replace<sound_request_effect>("sound");
        random = &replace<random_next>("random").returns(0x180);  // low byte 128
        capacity = &replace<item_capacity_check>("capacity").returns(1);
    }
    void wf(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // The free main records as the list and its counter give them.
    void free_records(int16_t n) {
        const uint32_t list = ObjListSet::free_records.at(ObjListSet::kAddress);
        // The number of free records is the list's count less the value its counter points to. For
        // n = 9 the counter holds 91 and 100 - 91 gives 9.
        put(list, ObjList::count, static_cast<int16_t>(100));
        put(list, ObjList::counter, kCounter);
        wr<int16_t>(rdram(), kCounter, static_cast<int16_t>(100 - n));
    }
    // The entry gets a pointer to the kind code, not the code itself, so the kind is written to
    // memory first.
    uint32_t routine_for(uint16_t kind) {
        wr<uint16_t>(rdram(), kKindCode, kind);
        return static_cast<uint32_t>(caller.call_addr(base, kKindCode));
    }
    // Runs the content state alone, without standing or breaking first, so no tile access or
    // bursts come into it.
    void content(uint16_t kind) {
        put(kBlock, GameObject::kind_code, kind);
        caller.call(item_block_state_content, kBlock);
    }
    zadove::test::Record<GameObject> block() { return record<GameObject>(kBlock); }

    uint32_t base = 0;
    FakeFunction *work = nullptr, *create = nullptr, *instance = nullptr, *pending = nullptr, *pan = nullptr,
                 *pan_class = nullptr, *sound = nullptr, *random = nullptr, *capacity = nullptr;
};

TEST_P(ItemBlocksTest, TheEntryAnswersByKindAndOffersTheSpawnersSpawn) {
    // Kind 0x4123 has no case of its own and gets the plain block init. The spawner has to stay
    // last, because its entry call fills the hook that the loop expects to be empty before each
    // call.
    const std::pair<uint16_t, uint32_t> cases[] = {
        {Data::kPieceKind, game::address_of<item_piece_init>()},
        {Data::kWithClassKind, game::address_of<item_block_init_with_class>()},
        {Data::kUntouchableKind, game::address_of<item_block_init_untouchable>()},
        {Data::kEmptyKind, game::address_of<item_block_init>()},
        {0x4123, game::address_of<item_block_init>()},
        {Data::kSpawnerKind, game::address_of<item_spawner_init>()}};
    for (const auto& [kind, init] : cases) {
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::content_spawn_hook_a), 0u) << "only the spawner offers it";
        EXPECT_EQ(routine_for(kind), init) << std::hex << kind;
    }
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::content_spawn_hook_a), game::address_of<item_spawner_spawn>());
}

TEST_P(ItemBlocksTest, TheBlockWritesItsTilesAndBreakingClearsThem) {
    // Cells (2..4, 4..6) from world (48, 80) less 16.
    std::map<std::pair<uint32_t, uint32_t>, uint16_t> tiles;
    // Nine start values, row by row, for the 3 x 3 area. The first, 0xFFFF, means no tile, so that
    // cell is left alone and eight writes remain.
    const uint16_t kinds[9] = {0xFFFF, 0x0300, 0x0000, 0x2345, 0x5800, 0x5C12, 0xF801, 0x07FF, 0x0800};
    for (uint32_t j = 0; j < 3; j++)
        for (uint32_t i = 0; i < 3; i++) tiles[{2 + i, 4 + j}] = kinds[3 * j + i];
    std::vector<std::tuple<uint32_t, uint32_t, uint16_t>> written;
    replace<stage_tiles_read_rect>("rect");
    // at() throws for a cell that is not in the map, so a read outside the nine cells fails the
    // test.
    replace<stage_tile_read>("read").does([&](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, uint32_t{tiles.at({static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5)})});
    });
    // The written value is stored back as well as recorded, so breaking later reads the tiles the
    // block itself wrote.
    replace<stage_tile_write>("write").does([&](uint8_t*, zadove_context* ctx) {
        const auto at = std::pair{static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5)};
        written.emplace_back(at.first, at.second, static_cast<uint16_t>(ctx->r6));
        tiles[at] = static_cast<uint16_t>(ctx->r6);
    });
    caller.call(item_block_init, kBlock);
    // The first state call writes the tiles and moves on to standing; init alone does not bring
    // the block to that state.
    caller.call_addr(block().get(GameObject::state_routine), kBlock);
    EXPECT_EQ(block().get(GameObject::state_routine), game::address_of<item_block_state_stand>());
    ASSERT_EQ(written.size(), 8u) << "no tile, no write";
    EXPECT_EQ(written[0], std::make_tuple(3u, 4u, uint16_t{0x5F01})) << "an empty cell as the empty class";
    // The upper five bits, the class, are kept and the lower eleven become 0x701: 0x2345 gives
    // 0x2000 + 0x701 = 0x2701. A class of 0 is written as 0x5800, so 0x07FF gives 0x5F01.
    const uint16_t solid[8] = {0x5F01, 0x5F01, 0x2701, 0x5F01, 0x5F01, 0xFF01, 0x5F01, 0x0F01};
    for (uint32_t k = 0; k < 8; k++) EXPECT_EQ(std::get<2>(written[k]), solid[k]) << k;

    written.clear();
    caller.call(item_block_state_break, kBlock);
    // Clearing drops the lower eleven bits and keeps the class, so 0x2701 becomes 0x2000. Class
    // 0x5800 turns into 0, and that holds also for the two cells that had this class before the
    // block came.
    const uint16_t cleared[8] = {0, 0, 0x2000, 0, 0, 0xF800, 0, 0x0800};
    ASSERT_EQ(written.size(), 8u);
    for (uint32_t k = 0; k < 8; k++) EXPECT_EQ(std::get<2>(written[k]), cleared[k]) << k;
}

// A contact breaks nothing by itself. It sets kind_word to 1, and the standing state acts on that
// mark later.
TEST_P(ItemBlocksTest, OnlyAStrikeBreaksItThePartnerOnlyComingTowardIt) {
    struct Case {
        const char* what;
        uint16_t kind;
        uint8_t mode;
        float x, vx;
        bool hits;
    };
    // The x values are offsets from the block at 48. The partner at +20 with speed -1 is closing
    // in and counts, while with +1 it is leaving and does not. The player does not count even when
    // closing in.
    for (const Case& c : std::vector<Case>{{"a striking object", 0x4123, 104, 0.0f, 0.0f, true},
                                           {"not striking", 0x4123, 103, 0.0f, 0.0f, false},
                                           {"the player", 0x4001, 104, 20.0f, -1.0f, false},
                                           {"the partner coming at it", 0x4002, 104, 20.0f, -1.0f, true},
                                           {"the partner moving away", 0x4002, 104, 20.0f, 1.0f, false}}) {
        SCOPED_TRACE(c.what);
        // The mark from the case before would otherwise make a case without a hit look like one.
        block().set(GameObject::kind_word, 0);
        record<GameObject>(kOther)
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::mode, c.mode)
            .set(GameObject::world_pos, {48.0f + c.x, 80.0f, 0.0f})
            .set(GameObject::velocity, {c.vx, 0.0f, 0.0f});
        caller.call(item_block_contact, kBlock, kOther);
        EXPECT_EQ(block().get(GameObject::kind_word), c.hits ? 1 : 0);
    }
}

// The bounce sets the velocity on both axes and the sub-state, whether or not the other object has
// a message routine; without one, just the message is left out.
TEST_P(ItemBlocksTest, ThePartnerBouncesUpAndAwayAndIsTold) {
    auto& told = fake(kMessage, "message");
    for (const bool has_routine : {true, false}) {
        SCOPED_TRACE(has_routine);
        // The position and speed are written again in each pass, as the bounce has replaced the
        // velocity.
        record<GameObject>(kOther)
            .set(GameObject::kind_code, Data::kHunterKind)
            .set(GameObject::message_routine, has_routine ? kMessage : 0u)
            .set(GameObject::world_pos, {40.0f, 60.0f, 0.0f})
            .set(GameObject::velocity, {0.5f, 2.0f, 0.0f});  // |dy| > |dx|: coming down at it
        EXPECT_EQ(call_u32(item_block_bounce, kBlock, kOther), 1u);
        const auto other = record<GameObject>(kOther);
        EXPECT_EQ(other.get(GameObject::sub_state), 1);
        // The other stands at 40, left of the block at 48, so it is sent further left. Its
        // downward speed of 2 turns into -1, which is up.
        EXPECT_EQ(other.get(GameObject::velocity, 0), -1.0f) << "on the -x side of the block";
        EXPECT_EQ(other.get(GameObject::velocity, 1), -1.0f);
    }
    ASSERT_EQ(told.call_count(), 1u);
    EXPECT_EQ(told.last_call().arg(0), kOther);
    EXPECT_EQ(told.last_call().arg(1), 1u);
}

// Five records are held back: the number of pieces is the free records less 5, at most 5 and at
// least 0. So 9 free give 4 pieces, 6 give 1 and 5 give none.
TEST_P(ItemBlocksTest, ThePiecesFollowTheFreeRecords) {
    for (const auto& [free, pieces] :
         {std::pair{int16_t{30}, 5u}, std::pair{int16_t{10}, 5u}, std::pair{int16_t{9}, 4u}, std::pair{int16_t{6}, 1u},
          std::pair{int16_t{5}, 0u}}) {
        SCOPED_TRACE(free);
        free_records(free);
        // The fake's count runs on through the cases, so the calls of this case start at index
        // made.
        const size_t made = create->call_count();
        content(Data::kEmptyKind);
        ASSERT_EQ(create->call_count() - made, pieces);
        for (uint32_t k = 0; k < pieces; k++) {
            const auto& call = create->calls()[made + k];
            EXPECT_EQ(call.arg(0), Data::kPieceId);
            EXPECT_EQ(call.arg(1), std::bit_cast<uint32_t>(48.0f + 10.0f * k));
            EXPECT_EQ(call.arg(2), std::bit_cast<uint32_t>(80.0f - 1.0f * k));
            EXPECT_EQ(call.arg(3), Data::kPieceDepth);
        }
        // The block goes on to removal even when there was no record for a piece.
        EXPECT_EQ(block().get(GameObject::state_routine), game::address_of<item_block_state_remove>());
    }
    EXPECT_EQ(get(kMade, GameObject::id_low), 0x2207) << "the instance number written in";
    EXPECT_EQ(get(kMade, GameObject::state_routine), game::address_of<item_piece_state>()) << "set up at once";
    EXPECT_EQ(sound->call_count(), 0u) << "the empty block gives no content and no sound";
    EXPECT_EQ(get(game::Rumble::strength[0]), 50);
    EXPECT_EQ(get(game::Rumble::hold[0]), 10);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9);
}

TEST_P(ItemBlocksTest, TheContentByKindWithItsSoundAndEmptyServicesSkipped) {
    // With no free record there are no pieces, so a create call counted below belongs to the
    // content.
    free_records(0);
    auto& request = fake(kRequest, "slot 21");
    std::vector<uint32_t> words;
    // The request passes a record by address. Its words are copied during the call, because the
    // comparison comes after the loop, when that memory may have been used again.
    request.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t at = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 0; i < ItemRequest::kSize; i += 4) words.push_back(rd<uint32_t>(rdram, at + i));
    });
    auto& hook = fake(kHook, "hook");
    struct Case {
        uint16_t kind;
        bool capacity;
        int32_t word;  // -1: no sound
        uint32_t created_id;
        int hooked;  // 0 none, else the hook word's index (a, b, pooled)
    };
    // The class content appears twice: when the capacity check refuses it, there is no hook call
    // and no sound either. Kind 0x4123 gives nothing and makes no sound.
    const std::vector<Case> cases = {
        {Data::kRequestKind, true, 0, 0, 0},        {Data::kObjectKind, true, 15, Data::kObjectId, 0},
        {Data::kDropKind, true, 1, 0, 2},           {Data::kWithClassKind, true, 6, 0, 3},
        {Data::kWithClassKind, false, -1, 0, 0},    {Data::kSwitchKind, true, 7, Data::kSwitchId, 0},
        {Data::kSpawnerContentKind, true, 2, 0, 1}, {0x4123, true, -1, 0, 0}};
    const game::Field<uint32_t> hooks[3] = {GameGlobals::content_spawn_hook_a, GameGlobals::content_spawn_hook_b,
                                            GameGlobals::pooled_spawn_hook};
    // The first pass leaves the request slot and the hooks empty. Sounds and created objects are
    // expected just the same, and only the request and hook calls drop out.
    for (const bool filled : {false, true}) {
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kRequestSlot, filled ? kRequest : 0u);
        for (const auto h : hooks) put(GameGlobals::kAddress, h, filled ? kHook : 0u);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << filled << " " << std::hex << c.kind << " " << c.capacity);
            capacity->returns(c.capacity ? 1 : 0);
            const size_t sounds = sound->call_count(), made = create->call_count(), hooked = hook.call_count();
            content(c.kind);
            EXPECT_EQ(sound->call_count() - sounds, c.word < 0 ? 0u : 1u);
            if (c.word >= 0) {
                EXPECT_EQ(sound->last_call().arg(0), Data::kContentSound);
                // The number in the table does not go to the sound request itself; it is the first
                // argument of the pan helper that prepares the sound's arguments.
                EXPECT_EQ(pan_class->last_call().arg(0), static_cast<uint32_t>(c.word));
            }
            EXPECT_EQ(create->call_count() - made, c.created_id != 0 ? 1u : 0u);
            if (c.created_id != 0) {
                EXPECT_EQ(create->last_call().arg(0), c.created_id);
                EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(47.0f)) << "at its local place";
            }
            EXPECT_EQ(hook.call_count() - hooked, filled && c.hooked != 0 ? 1u : 0u);
            // The pooled hook takes the position by value: the first two floats arrive in f12 and
            // f14, and the third as bits in the third integer argument. The other two hooks take a
            // pointer to the block's world position.
            if (filled && c.hooked == 3) {
                EXPECT_EQ(hook.last_call().f12, 48.0f);
                EXPECT_EQ(hook.last_call().f14, 80.0f);
                EXPECT_EQ(hook.last_call().arg(2), std::bit_cast<uint32_t>(3.0f));
            } else if (filled && c.hooked != 0) {
                EXPECT_EQ(hook.last_call().arg(0), GameObject::world_pos.at(kBlock));
            }
        }
    }
    // One request over both passes shows that the empty slot was skipped in the first.
    ASSERT_EQ(request.call_count(), 1u);
    // In order: the block, the requested kind in the upper half of its word, the world position
    // 48, 80, 3, then 0, -3.0 and 1.
    EXPECT_EQ(words, (std::vector<uint32_t>{kBlock, uint32_t{Data::kRequestedKind} << 16,
                                            std::bit_cast<uint32_t>(48.0f), std::bit_cast<uint32_t>(80.0f),
                                            std::bit_cast<uint32_t>(3.0f), 0u, std::bit_cast<uint32_t>(-3.0f), 1u}));
}

TEST_P(ItemBlocksTest, AHitBlockBreaksWithBurstsAndItsSound) {
    auto& burst = fake(kBurst, "slot 10");
    std::vector<std::pair<float, float>> at;
    // The effect's fields are read inside the fake, while the record it was passed is still
    // current.
    burst.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t e = game::arg_u32(rdram, ctx, 0);
        at.emplace_back(rd<float>(rdram, EffectArgs::x.at(e)), rd<float>(rdram, EffectArgs::y.at(e)));
        EXPECT_EQ(rd<float>(rdram, EffectArgs::z.at(e)), 2.0f);
        EXPECT_EQ(rd<float>(rdram, EffectArgs::scale_x.at(e)), 6.0f);
        EXPECT_EQ(rd<float>(rdram, EffectArgs::param2.at(e)), 0.0f);
    });
    replace<stage_tiles_read_rect>("rect");
    // 0xFFFF reads as no tile, so breaking writes none and the tile-write function needs no fake
    // here.
    replace<stage_tile_read>("read").returns(0xFFFF);
    auto& unregister = replace<object_category_lists_unregister>("leave");
    caller.call(item_block_init, kBlock);
    // Puts the block straight into standing, past the state that writes the tiles.
    block().set(GameObject::state_routine, game::address_of<item_block_state_stand>());
    caller.call_addr(block().get(GameObject::state_routine), kBlock);
    EXPECT_EQ(block().get(GameObject::state_routine), game::address_of<item_block_state_stand>());
    // The same state call that changed nothing a moment ago now finds the mark. It takes the block
    // out of the category lists and moves to breaking.
    block().set(GameObject::kind_word, 1);
    caller.call_addr(block().get(GameObject::state_routine), kBlock);
    EXPECT_EQ(block().get(GameObject::state_routine), game::address_of<item_block_state_break>());
    EXPECT_EQ(unregister.call_count(), 1u);
    // The second pass empties the burst slot: hiding, the sound and the step to the content state
    // have to come without it.
    for (const bool filled : {true, false}) {
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kBurstSlot, filled ? kBurst : 0u);
        // The pass before hid the block, so it is shown again to prove that this pass hides it
        // too.
        block().set(GameObject::hidden, 0);
        caller.call(item_block_state_break, kBlock);
        EXPECT_EQ(block().get(GameObject::hidden), 1);
        EXPECT_EQ(block().get(GameObject::state_routine), game::address_of<item_block_state_content>());
        EXPECT_EQ(sound->last_call().arg(0), Data::kBreakSound);
    }
    // Four bursts, all from the pass with the slot filled, at the block's world position plus the
    // table offsets: 48 + 8k and 80 + 4.
    EXPECT_EQ(at,
              (std::vector<std::pair<float, float>>{{48.0f, 84.0f}, {56.0f, 84.0f}, {64.0f, 84.0f}, {72.0f, 84.0f}}));
}

TEST_P(ItemBlocksTest, APieceIsThrownAtRandomAndFallsSpinningAndShrinking) {
    // The low bytes are 0, 255, 64 and 128, used in this order for x speed, y speed, scale and
    // spin. The high bytes differ from 0 to show that they are ignored.
    std::vector<uint32_t> numbers = {0x1100, 0x22FF, 0x3340, 0x4480};
    random->does([&](uint8_t*, zadove_context* ctx) { game::ret(ctx, numbers[(random->call_count() - 1) % 4]); });
    caller.call(item_piece_init, kBlock);
    const auto p = block();
    EXPECT_EQ(p.get(GameObject::velocity, 0), -2.5f) << "low byte 0";
    // The expected values are linear in the byte: the y speed is -3 - 255 * 0.01953125, about
    // -7.98, the scale is 64 / 128 + 0.5 = 1.0 and the spin step is 10 - 10 = 0.
    EXPECT_EQ(p.get(GameObject::velocity, 1), 255 * -0.01953125f - 3.0f);
    EXPECT_EQ(p.get(GameObject::local_scale, 0), 64 * 0.0078125f + 0.5f);
    EXPECT_EQ(p.get(GameObject::velocity_step, 0), 128 * 0.078125f - 10.0f);
    EXPECT_EQ(p.get(GameObject::target_velocity, 1), 4.0f);
    EXPECT_EQ(p.get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    // Starts just under the limit: 3.875 + 0.25 would be 4.125, so the first frame has to stop at
    // 4 and the second has to stay there.
    block().set(GameObject::velocity, 1, 3.875f).set(GameObject::local_rot, 2, 5.0f);
    for (const float vy : {4.0f, 4.0f}) {
        caller.call_addr(p.get(GameObject::state_routine), kBlock);
        EXPECT_EQ(p.get(GameObject::velocity, 1), vy) << "to its limit";
    }
    // The spin drawn above is 0, so the rotation stays at 5. Two frames of halving take the scale
    // from 1.0 to 0.25.
    EXPECT_EQ(p.get(GameObject::local_rot, 2), 5.0f);
    EXPECT_EQ(p.get(GameObject::local_scale, 0), 0.25f);
    EXPECT_EQ(p.get(GameObject::local_scale, 1), 0.25f);
}

TEST_P(ItemBlocksTest, TheSpawnerKeepsFiveObjectsForSixHundredFrames) {
    auto& release = replace<object_release>("release");
    auto& tree_release = replace<object_tree_release>("tree release");
    std::vector<uint32_t> children;
    auto& attach = replace<object_child_attach>("attach").does(
        [&](uint8_t*, zadove_context* ctx) { children.push_back(static_cast<uint32_t>(ctx->r5)); });
    // Init has to cope with a failed allocation: it releases the object instead of setting up a
    // state.
    work->returns(0);
    caller.call(item_spawner_init, kBlock);
    EXPECT_EQ(tree_release.call_count(), 1u) << "without its work record it goes at once";
    work->returns(kWork);
    caller.call(item_spawner_init, kBlock);
    EXPECT_EQ(block().get(GameObject::hidden), 1);
    EXPECT_EQ(block().get(GameObject::work_release), game::address_of<item_spawner_work_release>());
    // The first state call makes all five objects and attaches them. The lifetime counted below
    // begins after it.
    caller.call_addr(block().get(GameObject::state_routine), kBlock);
    ASSERT_EQ(create->call_count(), 5u);
    EXPECT_EQ(create->last_call().arg(0), Data::kSpawnerChildId);
    EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(48.0f));
    EXPECT_EQ(attach.call_count(), 5u);
    // The five creates return the same record, so the index left in it is that of the fifth, 4.
    EXPECT_EQ(get(kMade, GameObject::kind_word), 4) << "the last one's index";
    EXPECT_EQ(get(kMade, GameObject::attach_mode), GameObject::kAttachFree);
    int frames = 0;
    // The limit of 700 ends the loop if no release comes; the check on the frame count then fails
    // instead of the test hanging.
    while (release.call_count() == 0 && frames < 700) {
        caller.call_addr(block().get(GameObject::state_routine), kBlock);
        frames++;
    }
    // Six hundred calls pass without a release and the next one makes it.
    EXPECT_EQ(frames, 601);
    // The spawn: listed and numbered.
    const float at[3] = {1.0f, 2.0f, 3.0f};
    // The spawn takes a pointer to three floats, here in unused memory behind the counter.
    for (uint32_t i = 0; i < 3; i++) wr<float>(rdram(), kCounter + 16 + 4 * i, at[i]);
    EXPECT_EQ(call_u32(item_spawner_spawn, kCounter + 16), kMade);
    EXPECT_EQ(create->last_call().arg(0), Data::kSpawnerId);
    EXPECT_EQ(pending->last_call().arg(0), kMade);
    // When no object can be made, the spawn returns 0 to its caller.
    create->returns(0);
    EXPECT_EQ(call_u32(item_spawner_spawn, kCounter + 16), 0u);
}

// Runs the suite at the link address and at another one, so that the routine and table addresses
// expected above are also checked after relocation.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ItemBlocksTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
