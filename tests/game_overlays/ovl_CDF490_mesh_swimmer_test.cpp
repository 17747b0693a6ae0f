// The mesh swimmers at their link address and elsewhere: the type by kind,
// the work and its blocks failing one by one, the carriers' item (service
// faked, empty or failing), the animation, holding and letting go, the
// bobber's strokes, the lunger's heading and chase box, the draw.
#include <deque>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/mesh_swimmer.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::SpriteMesh;
using zadove::test::FakeFunction;
using D = game::MeshSwimmerOverlay;
using W = game::MeshSwimmerWork;

// Calls the swimmer's routines one at a time on records laid out by hand, with the engine calls
// around them replaced by fakes that record their arguments. A test either goes through init,
// which fills the work record from the tables written in SetUp, or uses in_state to put the object
// straight into a state and then runs it with frame. The fakes read the fixture's fields when they
// are called, so a test can make a later allocation or item request fail by changing a field
// first.
constexpr uint32_t kRom = 0xCDF490, kLink = 0x805A8D00;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80301000, kDesc = 0x80302000, kWork = 0x80304000,
                   kHolder = 0x80305000, kItem = 0x80310000, kPlayer = 0x80340000;
constexpr uint32_t kBlocks = 0x80380000;  // the heap blocks handed out, 0x1000 apart
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kService = 0x807E0000;

class MeshSwimmerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base() const { return GetParam(); }
    // Turns an offset in the overlay into an address at the current load base, so the same
    // expectations hold at both addresses.
    uint32_t at(uint32_t offset) const { return base() + offset; }

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        const uint32_t routines[3] = {game::address_of<mesh_swimmer_state_bobber>(),
                                      game::address_of<mesh_swimmer_state_lunger>(),
                                      game::address_of<mesh_swimmer_state_idle>()};
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(at(D::kStateTable + D::kStateRow + 4 * i), routines[i]);
        // Indexed by type: type 1, for example, starts as a lunger and type 2 idle.
        const uint8_t starts[4] = {D::kBobber, D::kLunger, D::kIdle, D::kLunger};
        for (uint32_t t = 0; t < 4; t++) {
            mem().write<uint8_t>(at(D::kStartSubStates) + t, starts[t]);
            // Each type gets a factor of its own, so the factor found in the work record tells
            // which type was used: 11 means type 1.
            mem().write<float>(at(D::kTypeFactors) + 4 * t, 10.0f + static_cast<float>(t));
            mem().write<float>(at(D::kFrameDurations) + 4 * t, 2.0f);
        }
        mem().write<uint16_t>(at(D::kMeshWord), 0xBEEF);
        mem().write<float>(at(D::kRequestZ), 3.5f);
        // This step and the two lunge values are exact in binary, as are most values worked out
        // from them, so the tests can compare floats for equality.
        mem().write<float>(at(D::kSinkStep), 0.125f);
        mem().write<float>(at(D::kLungeRecovery), 0.25f);
        mem().write<float>(at(D::kLungeDecay), 0.5f);
        make<GameObject>(kObject)
            .set(GameObject::kind_code, D::kBobberKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::holder, kHolder)
            .set(GameObject::holder_value, 0x1234u)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::local_scale, {2.0f, 3.0f, 4.0f});
        // Clears the graphics and work records, so a field that neither the test nor the code has
        // written reads as 0.
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        make<GameObject>(kItem).set(GameObject::parent, kObject);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Marks the 50 slots empty before the item service is put in its own, so a lookup of
        // another service finds nothing to call.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * D::kItemService, kService);
        service = &fake(kService, "pick-up service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            request.clear();
            // Copies the eight request words during the call, so a test can still look at them
            // after the caller has returned.
            for (uint32_t i = 0; i < 8; i++) request.push_back(rd<uint32_t>(rdram, r + 4 * i));
            ctx->r2 = static_cast<int32_t>(service_result);
        });
        work_alloc = &replace<object_work_alloc>("work").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t w = work_fails ? 0u : kWork;
            // The allocator stores the record in the object as well as returning it, and a failure
            // stores 0 there. It writes to kObject whatever its argument is.
            wr<uint32_t>(rdram, GameObject::work.at(kObject), w);
            ctx->r2 = static_cast<int32_t>(w);
        });
        alloc = &replace<heap_alloc>("heap").does([this](uint8_t*, zadove_context* ctx) {
            // The call count already includes the call being served, hence the - 1. The first
            // block of an init is n = 0 at kBlocks, and the third is n = 2 at kBlocks + 0x2000.
            const uint32_t n = static_cast<uint32_t>(alloc->call_count()) - 1 - first_block;
            ctx->r2 = static_cast<int32_t>(n == fail_block ? 0u : kBlocks + 0x1000 * n);
        });
        player_fake = &replace<player_find>("player").returns(kPlayer);
        replace<sound_args_pan>("pan").returns(0x1234);
        sound = &replace<sound_request_effect>("sound");
    }
    // The blocks of each init are handed out from kBlocks.
    void init() {
        first_block = static_cast<uint32_t>(alloc->call_count());
        caller.call(mesh_swimmer_init, kObject);
    }
    // Heap calls made before the current init. If an earlier init asked for three blocks, this is
    // 3, and the fourth call gives n = 4 - 1 - 3 = 0, so it gets kBlocks again. Calling
    // mesh_swimmer_init without going through init() would leave it stale.
    uint32_t first_block = 0;
    // Enters a state without running init. The work record is then still all zeros from SetUp, so
    // a test has to set the home, box or counters that its state reads.
    void in_state(uint8_t sub) {
        put(kObject, GameObject::work, kWork);
        put(kObject, GameObject::sub_state, sub);
        put(kObject, GameObject::state_routine, mem().read<uint32_t>(at(D::kStateTable + D::kStateRow + 4 * sub)));
    }
    // Reads the routine from the object each time, so a state change made in one frame takes
    // effect in the next.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    std::vector<uint32_t> request;
    uint32_t service_result = kItem;
    bool work_fails = false;
    // The index of the block to refuse within one init. 99 lies beyond the three blocks asked for,
    // so nothing is refused.
    uint32_t fail_block = 99;
    FakeFunction *service = nullptr, *work_alloc = nullptr, *alloc = nullptr, *player_fake = nullptr, *sound = nullptr;
};

TEST_P(MeshSwimmerTest, EntryNamesTheDispatcherWhichGivesTheTypeByKind) {
    mem().write<uint16_t>(0x80170000, 0x41C9);
    EXPECT_EQ(call_u32(mesh_swimmer_entry, 0x80170000), at(0x10));
    FakeFunction& typed = replace<mesh_swimmer_init_type>("init");
    struct Row {
        uint16_t kind;
        int32_t type;
    };
    // The kinds 0x418E to 0x4193 form one range sharing type 2, so both of its ends and the kinds
    // just outside them are tried. A type of -1 means that the typed init must not be called.
    for (const Row& row : {Row{0x41C9, 0}, Row{0x44E7, 1}, Row{0x418E, 2}, Row{0x4193, 2}, Row{0x45D9, 3},
                           Row{0x418D, -1}, Row{0x4194, -1}, Row{0x41CA, -1}}) {
        put(kObject, GameObject::kind_code, row.kind);
        // The fake keeps counting through all the rows, so each row looks at the difference.
        const size_t n = typed.call_count();
        init();
        ASSERT_EQ(typed.call_count() - n, row.type >= 0 ? 1u : 0u) << std::hex << row.kind;
        if (row.type >= 0) {
            EXPECT_EQ(typed.last_call().arg(1), static_cast<uint32_t>(row.type));
        }
    }
}

TEST_P(MeshSwimmerTest, AWorkRecordOrBlockNotHadDestroysTheSwimmer) {
    // With the destroy faked, the object's record survives a failed init and can be looked at and
    // used for the next row.
    FakeFunction& destroy = replace<object_destroy>("destroy");
    struct Row {
        bool work;
        uint32_t fail;  // the block that is not had (99: none)
        std::vector<uint32_t> had;
    };
    // The work record is not cleared between rows, so the rows go from no block to all three;
    // words left by a fuller row could otherwise be taken for blocks of a later one.
    for (const Row& row :
         {Row{false, 99, {}}, Row{true, 0, {}}, Row{true, 1, {kBlocks}}, Row{true, 2, {kBlocks, kBlocks + 0x1000}},
          Row{true, 99, {kBlocks, kBlocks + 0x1000, kBlocks + 0x2000}}}) {
        work_fails = !row.work;
        fail_block = row.fail;
        const size_t d = destroy.call_count();
        init();
        EXPECT_EQ(destroy.call_count() - d, row.work && row.fail == 99 ? 0u : 1u) << row.fail;
        if (!row.work) {
            EXPECT_EQ(get(kObject, GameObject::work), 0u);
            continue;
        }
        // The release routine must be set even when a block fails, since the blocks already had
        // hang on the work record. With block 1 refused, vertices holds kBlocks and the other two
        // words are 0.
        EXPECT_EQ(get(kObject, GameObject::work_release), at(0x254));
        const std::vector<uint32_t> words = {get(kWork, SpriteMesh::vertices), get(kWork, SpriteMesh::work),
                                             get(kWork, SpriteMesh::band_offsets)};
        for (uint32_t i = 0; i < 3; i++)
            EXPECT_EQ(words[i], i < row.had.size() ? row.had[i] : 0u) << row.fail << " block " << i;
    }
    // The release frees what was had; the heap ignores the words left 0.
    FakeFunction& release = replace<heap_release>("free");
    // Relies on the last row above, which left all three blocks in the work record. They are freed
    // in the order they were had.
    caller.call(mesh_swimmer_work_release, kWork);
    std::vector<uint32_t> freed;
    for (const auto& c : release.calls()) freed.push_back(c.arg(0));
    EXPECT_EQ(freed, (std::vector<uint32_t>{kBlocks, kBlocks + 0x1000, kBlocks + 0x2000}));
}

TEST_P(MeshSwimmerTest, InitSetsTheTypeValuesHomeAndBox) {
    put(kObject, GameObject::kind_code, D::kSecondKind);
    init();
    EXPECT_EQ(get(kWork, SpriteMesh::triangles), 16);
    EXPECT_EQ(get(kWork, SpriteMesh::band_w), 64);
    EXPECT_EQ(get(kWork, SpriteMesh::band_h), 63);
    EXPECT_EQ(get(kWork, SpriteMesh::work_ready), 1);
    EXPECT_EQ(get(kWork, SpriteMesh::segments), 5);
    EXPECT_EQ(get(kWork, SpriteMesh::key), at(D::kFrames));
    EXPECT_EQ(get(kWork, SpriteMesh::keys), at(D::kFrames));
    EXPECT_EQ(get(kWork, SpriteMesh::factor_a), 11.0f);
    EXPECT_EQ(get(kWork, W::type_factor), 11.0f);
    EXPECT_EQ(get(kWork, W::frame_duration), 2.0f);
    // The third block, the band offsets, starts with the halfword written at kMeshWord.
    EXPECT_EQ(mem().read<uint16_t>(kBlocks + 0x2000), 0xBEEFu);
    EXPECT_EQ(get(kWork, W::home_x), 100.0f);
    EXPECT_EQ(get(kWork, W::home_y), 50.0f);
    // The box reaches 256 to each side of home: 100 - 256 = -156 and 100 + 256 = 356 across, 50 -
    // 256 = -206 and 50 + 256 = 306 down.
    EXPECT_EQ(get(kWork, W::box_x0), -156.0f);
    EXPECT_EQ(get(kWork, W::box_x1), 356.0f);
    EXPECT_EQ(get(kWork, W::box_y0), -206.0f);
    EXPECT_EQ(get(kWork, W::box_y1), 306.0f);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 0.5f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.125f);
    EXPECT_EQ(get(kObject, GameObject::sub_state), D::kLunger);
    EXPECT_EQ(get(kObject, GameObject::mode), D::kMode);
    EXPECT_EQ(get(kObject, GameObject::state_routine), at(0x7E8));
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), at(0x468));
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(D::kGfx));
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(service->call_count(), 0u) << "only the carriers have an item";
}

TEST_P(MeshSwimmerTest, CarriersAskTheirItemAndGoWithoutOne) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // A kind from inside the carrier range, so it takes type 2 and starts idle.
    put(kObject, GameObject::kind_code, uint16_t{0x4191});
    init();
    ASSERT_EQ(request.size(), 8u);
    EXPECT_EQ(request[0], kObject);
    // The item's kind is the upper halfword of the second word.
    EXPECT_EQ(request[1] >> 16, 0x4033u);
    EXPECT_EQ(request[2], 0u);
    EXPECT_EQ(request[3], 0u);
    EXPECT_EQ(zadove_bits_to_float(request[4]), 3.5f);
    EXPECT_EQ(request[7], 2u);
    EXPECT_EQ(get(kWork, W::item), kItem);
    EXPECT_EQ(get(kItem, GameObject::attach_mode), 2u);
    // The item takes over the carrier's scale, whose third part is 4.
    EXPECT_EQ(get(kItem, GameObject::local_scale[2]), 4.0f);
    EXPECT_EQ(get(kObject, GameObject::sub_state), D::kIdle);
    EXPECT_EQ(destroy.call_count(), 0u);
    // A service that answers 0 leaves the carrier without an item, and it is destroyed instead of
    // swimming on empty.
    service_result = 0;
    init();
    EXPECT_EQ(destroy.call_count(), 1u);
    // The pick-up overlay not loaded: its empty slot is not called.
    mem().write<uint32_t>(kSlots + 4 * D::kItemService, ObjList::kEmpty);
    const size_t asked = service->call_count();
    init();
    EXPECT_EQ(service->call_count(), asked);
    EXPECT_EQ(destroy.call_count(), 2u);
}

TEST_P(MeshSwimmerTest, TheAnimationLastsItsDurationAndSoundsAtTheCycle) {
    init();
    std::vector<int32_t> results;
    for (int i = 0; i < 16; i++)
        results.push_back(static_cast<int32_t>(call_u32(mesh_swimmer_animation_step, kObject)));
    // The result is the number of the new pose on the call that changes it, and -1 on the others.
    // A duration of 2 makes a pose last three calls, so the five poses take 15 calls; the change
    // back to 0 on the fifteenth makes the single sound.
    EXPECT_EQ(results, (std::vector<int32_t>{-1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 0, -1}));
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 573u);
    EXPECT_EQ(get(kWork, SpriteMesh::key), at(D::kFrames));
    // By the pattern above, the next call would give -1. With factor_b already past the duration
    // of 2, the pose changes at once, and by one 12-byte frame only, although 5 is more than twice
    // the duration.
    put(kWork, SpriteMesh::factor_b, 5.0f);
    caller.call(mesh_swimmer_animation_step, kObject);
    EXPECT_EQ(get(kWork, SpriteMesh::key), at(D::kFrames) + 12);
}

TEST_P(MeshSwimmerTest, TheItemHangsAtTheOriginUntilTakenThenGetsTheBackReferenceOnce) {
    FakeFunction& note = replace<object_holder_set_value>("note");
    put(kWork, W::item, kItem);
    record<GameObject>(kItem).set(GameObject::local_pos, {5.0f, 6.0f, 0.0f});
    caller.call(mesh_swimmer_hold_item, kObject, kWork);
    EXPECT_EQ(get(kItem, GameObject::local_pos[0]), 0.0f);
    EXPECT_EQ(get(kItem, GameObject::local_pos[1]), 0.0f);
    EXPECT_EQ(note.call_count(), 0u);
    // A cleared parent is how the carrier sees that its item was taken.
    put(kItem, GameObject::parent, 0u);
    // The first call hands the holder and its value to the item and clears the carrier's item
    // word; the second finds no item, so the holder is noted once.
    for (int i = 0; i < 2; i++) caller.call(mesh_swimmer_hold_item, kObject, kWork);
    ASSERT_EQ(note.call_count(), 1u);
    const auto& c = note.last_call();
    EXPECT_EQ((std::vector<uint32_t>{c.arg(0), c.arg(1), c.arg(2)}), (std::vector<uint32_t>{kItem, kHolder, 0x1234u}));
    EXPECT_EQ(get(kObject, GameObject::holder), 0u);
    EXPECT_EQ(get(kObject, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    EXPECT_EQ(get(kWork, W::item), 0u);
}

TEST_P(MeshSwimmerTest, TheBobberStrokesThreeTimesThenSinksBackHome) {
    // The pose results to hand out, one per call. When it runs out the fake gives -1, meaning no
    // pose change, and what is left over shows whether the animation was stepped at all.
    std::deque<int32_t> script;
    replace<mesh_swimmer_animation_step>("frames").does([&](uint8_t*, zadove_context* ctx) {
        int32_t k = -1;
        if (!script.empty()) {
            k = script.front();
            script.pop_front();
        }
        ctx->r2 = k;
    });
    // The easing does nothing here, so the velocity stays as the stroke or the test set it.
    replace<velocity_component_approach>("ease");
    in_state(D::kBobber);
    put(kWork, W::home_y, 50.0f);
    // Ten units above the home height of 50, so the return home cannot set in during the strokes.
    put(kObject, GameObject::local_pos[1], 40.0f);
    for (int series = 0; series < 3; series++) {
        // Pose 3 gives the upward push of -1, and pose 0 then ends the stroke: it is counted and a
        // coast of 40 begins.
        script = {3, 0};
        frame();
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), -1.0f) << "the stroke";
        frame();
        EXPECT_EQ(get(kWork, W::coasting), 40);
        EXPECT_EQ(get(kWork, W::strokes), series + 1);
        if (series == 2) break;  // the third: no more strokes, so no coast to end
        frame();
        EXPECT_EQ(get(kWork, W::coasting), 40) << "coasting while it rises fast";
        // Slowing from -1 to -0.5 is enough to end the coast, which frees the bobber for its next
        // stroke.
        put(kObject, GameObject::velocity[1], -0.5f);
        frame();
        EXPECT_EQ(get(kWork, W::coasting), 0);
    }
    script = {3, 0, 3, 0};
    frame();
    frame();
    EXPECT_EQ(get(kWork, W::strokes), 3) << "no fourth stroke";
    // All four results are still waiting: after three strokes the animation is not stepped while
    // the bobber sinks.
    EXPECT_EQ(script.size(), 4u);
    // Exactly at home is not enough. At 50.5, which is lower on the screen, the bobber is put back
    // at 50 and its strokes start again from 0.
    put(kObject, GameObject::local_pos[1], 50.0f);
    frame();
    EXPECT_EQ(get(kWork, W::strokes), 3) << "not yet below home";
    put(kObject, GameObject::local_pos[1], 50.5f);
    frame();
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 50.0f);
    EXPECT_EQ(get(kWork, W::strokes), 0);
}

TEST_P(MeshSwimmerTest, TheLungerHeadsForThePlayerOnlyStrictlyInsideItsBox) {
    // Pose 3 on each call makes every frame a stroke, so one frame per row is enough.
    replace<mesh_swimmer_animation_step>("frames").returns(3);
    replace<angle_step_toward>("turn");
    // A sine of 0 and a cosine of 1 turn the lunge speed of 1 into a velocity of -1 straight up,
    // whatever the heading.
    replace<angle_sine>("sin").returns_f(0.0f);
    replace<angle_cosine>("cos").returns_f(1.0f);
    float dx = 0.0f, dy = 0.0f, angle = 0.0f;
    // Keeps the offset to the chosen target, which shows whether the lunger aims at the player or
    // at home, and answers with the row's angle.
    replace<vector_angle_degrees>("direction").does([&](uint8_t*, zadove_context* ctx) {
        dx = ctx->f12.fl;
        dy = ctx->f14.fl;
        ctx->f0.fl = angle;
    });
    in_state(D::kLunger);
    put(kWork, W::home_x, 100.0f);
    put(kWork, W::home_y, 50.0f);
    put(kWork, W::box_x0, -156.0f);
    put(kWork, W::box_x1, 356.0f);
    put(kWork, W::box_y0, -206.0f);
    put(kWork, W::box_y1, 306.0f);
    record<GameObject>(kObject).set(GameObject::world_pos, {90.0f, 40.0f, 0.0f});
    struct Row {
        bool player;
        float px, py, a;
        float dx, dy, heading;
    };
    // From (90, 40), a player at (200, 100) gives (110, 60). At x = -156 he is on the edge, which
    // counts as outside, so the lunger aims home at (100, 50), giving (10, 10); so it does with no
    // player. At (355, 305) he is just inside. The headings are -(a + 90) brought into 0 to 360:
    // an angle of 45 gives -135, so 225.
    for (const Row& row : {Row{true, 200.0f, 100.0f, -100.0f, 110.0f, 60.0f, 10.0f},
                           Row{true, -156.0f, 100.0f, 0.0f, 10.0f, 10.0f, 270.0f},
                           Row{true, 355.0f, 305.0f, 45.0f, 265.0f, 265.0f, 225.0f},
                           Row{false, 0.0f, 0.0f, -90.0f, 10.0f, 10.0f, 0.0f}}) {
        // Clears what the previous row's stroke may have left, so that each row begins a new
        // stroke.
        put(kWork, W::strokes, 0);
        put(kWork, W::coasting, 0);
        player_fake->returns(row.player ? kPlayer : 0u);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {row.px, row.py, 0.0f});
        angle = row.a;
        const size_t sounds = sound->call_count();
        frame();
        EXPECT_EQ(dx, row.dx) << row.px;
        EXPECT_EQ(dy, row.dy) << row.px;
        EXPECT_EQ(get(kWork, W::heading), row.heading) << row.px;
        EXPECT_EQ(get(kWork, W::lunge_speed), 1.0f);
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), -1.0f);
        EXPECT_EQ(sound->call_count() - sounds, 1u);
        EXPECT_EQ(sound->last_call().arg(0), 635u);
    }
}

TEST_P(MeshSwimmerTest, TheLungeEasesToAStopAndOnlyThenANewSeriesBegins) {
    replace<mesh_swimmer_animation_step>("frames").returns(-1);
    replace<angle_step_toward>("turn");
    struct Row {
        float speed, after;
    };
    // A forward speed loses 0.5 a call and a backward one gains 0.25, and both stop at 0 instead
    // of crossing it: 0.25 - 0.5 and -0.1 + 0.25 both end at 0.
    for (const Row& row : {Row{1.0f, 0.5f}, Row{0.25f, 0.0f}, Row{-1.0f, -0.75f}, Row{-0.1f, 0.0f}, Row{0.0f, 0.0f}}) {
        put(kWork, W::lunge_speed, row.speed);
        caller.call(mesh_swimmer_lunge_decay, kWork);
        EXPECT_EQ(get(kWork, W::lunge_speed), row.after) << row.speed;
    }
    in_state(D::kLunger);
    put(kWork, W::strokes, 3);
    // Takes two frames to run out: 0.75 goes to 0.25, which keeps the three strokes, then to 0,
    // which clears them.
    put(kWork, W::lunge_speed, 0.75f);
    frame();
    EXPECT_EQ(get(kWork, W::strokes), 3) << "still moving";
    frame();
    EXPECT_EQ(get(kWork, W::lunge_speed), 0.0f);
    EXPECT_EQ(get(kWork, W::strokes), 0);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
}

TEST_P(MeshSwimmerTest, DrawHandsTheMeshThePosesFrameOfTheImage) {
    constexpr uint32_t kContext = 0x80390000, kImages = 0x80200000;
    FakeFunction& value = replace<object_kind_value>("size").does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r5 == 0 ? 0x120 : 16;  // width 0x120: its low byte counts
    });
    FakeFunction& mesh = replace<sprite_mesh_draw_i8_tinted>("mesh");
    put(kDesc, game::ObjKindDesc::images, kImages);
    put(kObject, GameObject::work, kWork);
    // The low byte, 3, picks the image. With the width cut to 0x20 and a height of 16, one image
    // is 512 bytes, so the third argument's neighbour, the image address, is kImages + 1536.
    put(kObject, GameObject::frame_id, uint16_t{0x0103});
    caller.call(mesh_swimmer_draw, kContext, kObject);
    EXPECT_EQ(value.call_count(), 2u);
    const auto& c = mesh.last_call();
    EXPECT_EQ(
        (std::vector<uint32_t>{c.arg(0), c.arg(1), c.arg(2), c.arg(3)}),
        (std::vector<uint32_t>{game::GfxBuffer::cursor.at(kContext), kImages + 3 * 0x20 * 16, kGfx + 0x0D, kWork}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MeshSwimmerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
