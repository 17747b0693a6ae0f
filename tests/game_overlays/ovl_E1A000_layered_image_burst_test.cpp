// The layered image burst at its link address and elsewhere: the entry's
// pools and service made once, the spawn and its refusals, the layers with
// their colours, depths and failures, the frame timer and the part records
// applied, the end after one pass, a layer's image block, and its draw.
#include <deque>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/layered_image.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::LayeredImageOverlay;
using W = game::LayeredImageWork;
using Part = game::LayeredImagePart;

constexpr uint32_t kRom = 0xE1A000, kLink = 0x80710F70;
// Each layer keeps its graphics record at 0x300 within its own 0x400 stride, so eight layers end
// at 0x80303000, short of the registry.
constexpr uint32_t kAnim = 0x80300000, kAnimGfx = 0x80300400, kLayers = 0x80301000, kLayerStride = 0x400;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kKindId = 0x8030B000;
constexpr uint32_t kDurations = 0x8030B100, kFrameIds = 0x8030B200, kPair = 0x8030B300, kScale = 0x8030B310;
constexpr uint32_t kContext = 0x8030C000, kList = 0x8030D000, kBlock = 0x80320000;
constexpr uint32_t kFrames = 3;

uint32_t layer_at(uint32_t k) { return kLayers + kLayerStride * k; }

// Runs the overlay's routines on hand-made records, with pools, creation, instance numbers, image
// blocks and removal replaced by fakes that a test can steer through the queues below.
class LayeredImageTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        put(kRegistry, game::ObjList::capacity, int16_t{50});
        // The animation: durations 2, 1, 3 over frame ids 1, 0, 2.
        const uint32_t anim = base + D::kAnimations;
        put(anim, game::LayeredImageAnimation::durations, kDurations);
        put(anim, game::LayeredImageAnimation::frame_count, uint8_t{kFrames});
        put(anim, game::LayeredImageAnimation::frame_ids, kFrameIds);
        // They add up to 6, the number of run calls that one whole pass takes.
        const uint8_t durations[kFrames] = {2, 1, 3};
        // Out of order on purpose: a routine that took the frame number for the part id would
        // place frame 0 at x = k instead of 10 + k.
        const int16_t ids[kFrames] = {1, 0, 2};
        for (uint32_t i = 0; i < kFrames; i++) {
            mem().write<uint8_t>(kDurations + i, durations[i]);
            mem().write<int16_t>(kFrameIds + 2 * i, ids[i]);
        }
        // Part (id, k): x = 10 id + k, y = -k, scales k + 1 and 2, angle
        // 30 k, image frame id + k (frame 8 only at id 2, k 6: never; id 1,
        // k 4 gives 5; see the hidden case below).
        for (uint32_t id = 0; id < kFrames; id++) {
            for (uint32_t k = 0; k < D::kLayers; k++) {
                const uint32_t p = part(id, k);
                put(p, Part::x, static_cast<int16_t>(10 * id + k));
                put(p, Part::y, static_cast<int16_t>(-static_cast<int32_t>(k)));
                put(p, Part::scale_x, static_cast<float>(k + 1));
                put(p, Part::scale_y, 2.0f);
                put(p, Part::angle, static_cast<int16_t>(30 * k));
                put(p, Part::image_frame, static_cast<int16_t>(id + k));
            }
        }
        // The loop's largest image frame is 2 + 4 = 6, so this is the one part that hides its
        // layer. It is reached on frame 2, whose id is 2.
        put(part(2, 3), Part::image_frame, int16_t{D::kHiddenFrame});
        // Invented addresses, so a test can tell that the init took its state from the table and
        // not from the routine's own address.
        mem().write<uint32_t>(base + D::kStateTable, 0x80123450u);
        mem().write<uint32_t>(base + D::kStateTable + 4, 0x80123460u);
        mem().write<float>(base + D::kSpawnDepth, 7.5f);
        mem().write<float>(base + D::kLayerDepth, -1.0f);
        // Layer k lies at -1 + 0.25k, from -1 for the first to 0 for the fifth.
        mem().write<float>(base + D::kLayerDepthStep, 0.25f);

        make<GameObject>(kAnim).set(GameObject::gfx, kAnimGfx);
        // Three more than an animation uses, so a test can hand out a layer that no earlier set-up
        // has touched.
        for (uint32_t k = 0; k < 8; k++) make<GameObject>(layer_at(k)).set(GameObject::gfx, layer_at(k) + 0x300);
        pools = &replace<pool_init>("pool init");
        // Hands out the queued records in order and 0 once the queue is empty, which is how a full
        // pool answers. The id is stored because the caller afterwards merges the instance number
        // into it.
        create = &replace<pool_object_create>("pool create").does([this](uint8_t* rdram, zadove_context* ctx) {
            uint32_t o = 0;
            if (!records.empty()) {
                o = records.front();
                records.pop_front();
                GameObject::id.set(rdram, o, game::arg_u32(rdram, ctx, 1));
            }
            game::ret(ctx, o);
        });
        // A queued number goes first, otherwise one is made from the call count. The body reads
        // the instance pointer when it is called, by which time the assignment has been made.
        instance = &replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t n = 0x200 + instance->call_count();
            if (!instances.empty()) {
                n = instances.front();
                instances.pop_front();
            }
            game::ret(ctx, n);
        });
        // A queued 0 stands for a block that could not be made; with an empty queue the creation
        // succeeds.
        block = &replace<quad_grid_block_create>("image block").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t b = kBlock + 0x100 * block->call_count();
            if (!blocks.empty()) {
                b = blocks.front();
                blocks.pop_front();
            }
            game::ret(ctx, b);
        });
        block_free = &replace<quad_grid_block_free>("block free");
        // Argument 0 is the parent and argument 1 the child. The parent's child list is not filled
        // in here, so tests count the calls to learn how many layers were attached.
        attach = &replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::parent.set(rdram, game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 0));
        });
        // These fakes record the call and leave the object as it is, so a test can still read a
        // destroyed or released record.
        destroy = &replace<object_destroy>("destroy");
        tree_release = &replace<object_tree_release>("tree release");
        pending_add = &replace<object_pending_add>("list");
    }
    // Five parts to an id: part (2, 3) is record 5 * 2 + 3 = 13.
    uint32_t part(uint32_t id, uint32_t k) const { return base + D::kParts + (5 * id + k) * D::kPartSize; }
    // Clears first, so a record left from an earlier set-up cannot be handed out. With n below
    // five the pool runs full after n layers.
    void give_layers(uint32_t n) {
        records.clear();
        for (uint32_t k = 0; k < n; k++) records.push_back(layer_at(k));
    }
    // The animation as its first frame leaves it, with five layers.
    uint32_t set_up_animation(int32_t variant = 0) {
        // A test that calls this more than once sets the work pointers to 0 beforehand, so that
        // each round starts as a first set-up.
        give_layers(D::kLayers);
        put(kAnim, GameObject::kind_word, variant);
        // Two different factors, so a swap of x and y shows in each placed layer.
        put(kAnim, GameObject::local_scale[0], 2.0f);
        put(kAnim, GameObject::local_scale[1], 0.5f);
        caller.call(layered_image_init, kAnim);
        return get(kAnim, GameObject::work);
    }
    uint32_t slot(uint32_t n) { return mem().read<uint32_t>(kSlots + 4 * n); }

    uint32_t base = 0;
    // Consumed from the front. Empty means no more objects for records, but a made-up success for
    // instances and blocks.
    std::deque<uint32_t> records, instances, blocks;
    FakeFunction *pools = nullptr, *create = nullptr, *instance = nullptr, *block = nullptr;
    FakeFunction *block_free = nullptr, *attach = nullptr, *destroy = nullptr, *tree_release = nullptr;
    FakeFunction* pending_add = nullptr;
};

// Runs the kinds twice over: the first round must make one pool for each of the two known kinds,
// the second none. An unknown kind gets the animation's init and makes no pool in either round.
TEST_P(LayeredImageTest, EntryMakesEachPoolOnceAndOffersTheSpawnOnce) {
    struct Case {
        uint16_t kind;
        uint32_t init;
        uint32_t pool, storage, elements;  // 0: no pool made
    };
    const Case cases[] = {
        {0x1234, game::address_of<layered_image_init>(), 0, 0, 0},
        {D::kLayerKind, game::address_of<image_layer_init>(), D::kLayerPool, D::kLayerStorage, D::kLayerElements},
        {D::kAnimationKind, game::address_of<layered_image_init>(), D::kAnimationPool, D::kAnimationStorage,
         D::kAnimationElements},
    };
    for (int round = 0; round < 2; round++) {
        for (const Case& c : cases) {
            // Counted afresh for each case, so the check sees the pool made by this entry call
            // alone.
            const size_t made = pools->call_count();
            mem().write<uint16_t>(kKindId, c.kind);
            EXPECT_EQ(call_u32(layered_image_entry, kKindId), c.init) << c.kind;
            if (c.pool == 0 || round == 1) {
                EXPECT_EQ(pools->call_count(), made) << c.kind << " round " << round;
                continue;
            }
            ASSERT_EQ(pools->call_count(), made + 1) << c.kind;
            EXPECT_EQ(pools->last_call().arg(0), base + c.pool);
            EXPECT_EQ(pools->last_call().arg(1), base + c.storage);
            EXPECT_EQ(pools->last_call().arg(2), c.elements);
        }
        if (round == 0) {
            EXPECT_EQ(slot(D::kServiceSlot), game::address_of<layered_image_spawn>());
        }
        // Another kind taking the slot meanwhile keeps it.
        mem().write<uint32_t>(kSlots + 4 * D::kServiceSlot, 0x80456780u);
    }
    EXPECT_EQ(slot(D::kServiceSlot), 0x80456780u);
}

// Spawns the same record twice, first with a scale pair and then with a null one.
TEST_P(LayeredImageTest, SpawnPlacesListsAndScalesOnlyWithAScalePair) {
    mem().write<float>(kPair, 40.0f);
    mem().write<float>(kPair + 4, 60.0f);
    mem().write<float>(kScale, 3.0f);
    mem().write<float>(kScale + 4, 4.0f);
    for (const uint32_t scale : {kScale, 0u}) {
        records = {kAnim};
        // Near the top of the ten-bit range, so the whole field is exercised: the id becomes
        // 0x462023FE.
        instances = {0x3FE};
        // Back to 1 each round, or the second would find the 3 and 4 of the first and could not
        // show that a null pair leaves the scale alone.
        put(kAnim, GameObject::local_scale[0], 1.0f);
        put(kAnim, GameObject::local_scale[1], 1.0f);
        ASSERT_EQ(call_u32(layered_image_spawn, kPair, scale, 2u), kAnim);
        const auto& c = create->last_call();
        EXPECT_EQ(c.arg(0), base + D::kAnimationPool);
        EXPECT_EQ(c.arg(1), 0x46202000u);
        // Coordinates reach the pool's create as float bit patterns in integer arguments, hence
        // the comparison by bits.
        EXPECT_EQ(c.arg(2), zadove_float_to_bits(40.0f));
        EXPECT_EQ(c.arg(3), zadove_float_to_bits(60.0f));
        EXPECT_EQ(c.arg(4), zadove_float_to_bits(7.5f));
        EXPECT_EQ(instance->last_call().arg(0), D::kAnimationKind);
        EXPECT_EQ(get(kAnim, GameObject::id), 0x46202000u | 0x3FE) << "class kept, instance in the low 10 bits";
        EXPECT_EQ(pending_add->last_call().arg(0), kAnim);
        // The spawn only parks the variant here; the animation's init reads it on its first frame.
        EXPECT_EQ(get(kAnim, GameObject::kind_word), 2);
        EXPECT_EQ(get(kAnim, GameObject::local_scale[0]), scale ? 3.0f : 1.0f);
        EXPECT_EQ(get(kAnim, GameObject::local_scale[1]), scale ? 4.0f : 1.0f);
    }
    // A full pool: nothing listed, r2 = 0.
    const size_t listed = pending_add->call_count();
    // An empty queue makes the create return 0, and the spawn must hand that 0 on.
    records.clear();
    EXPECT_EQ(call_u32(layered_image_spawn, kPair, 0u, 0u), 0u);
    EXPECT_EQ(pending_add->call_count(), listed);
}

// Variant 1 tints both colours alike and variant 2 sets white against dark grey. The others, with
// 7 as an out-of-range value, fall back to white for both.
TEST_P(LayeredImageTest, LayersTakeTheVariantsColoursAndStackInDepth) {
    struct Case {
        int32_t variant;
        uint8_t first[3], second[3];
    };
    const Case cases[] = {
        {1, {0xBF, 0xBF, 0xFF}, {0xBF, 0xBF, 0xFF}},
        {2, {0xFF, 0xFF, 0xFF}, {0x40, 0x40, 0x40}},
        {0, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}},
        {7, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        // Without this the second round's layer init would find the first round's work record and
        // free its block.
        put(kAnim, GameObject::work, 0u);
        for (uint32_t k = 0; k < D::kLayers; k++) put(layer_at(k), GameObject::work, 0u);
        // Fixed numbers make each id predictable: the third layer's is 0x46272000 | 0x302 =
        // 0x46272302.
        instances = {0x300, 0x301, 0x302, 0x303, 0x304};
        const uint32_t w = set_up_animation(c.variant);
        ASSERT_NE(w, 0u);
        EXPECT_EQ(get(w, W::variant), static_cast<uint16_t>(c.variant));
        for (uint32_t k = 0; k < D::kLayers; k++) {
            const uint32_t layer = layer_at(k), gfx = get(layer, GameObject::gfx);
            ASSERT_EQ(get(w, W::layers[k]), layer);
            EXPECT_EQ(get(layer, GameObject::parent), kAnim);
            EXPECT_EQ(get(layer, GameObject::id), 0x46272000u | (0x300 + k))
                << "class kept, instance in the low 10 bits";
            EXPECT_FLOAT_EQ(get(layer, GameObject::local_pos[2]), -1.0f + 0.25f * static_cast<float>(k));
            for (uint32_t i = 0; i < 3; i++) {
                EXPECT_EQ(get(gfx, ObjGfx::prim_colour[i]), c.first[i]) << c.variant;
                EXPECT_EQ(get(gfx, ObjGfx::env_colour[i]), c.second[i]) << c.variant;
            }
        }
        EXPECT_EQ(get(kAnim, GameObject::state_routine), 0x80123450u);
        EXPECT_EQ(get(w, W::frame), 0);
    }
}

TEST_P(LayeredImageTest, FailedLayersLeaveTheirSlotsEmpty) {
    // The second layer's image block fails: destroyed, its slot 0; the
    // instance numbers run out at the fourth: the making stops there.
    blocks = {kBlock, 0u, kBlock + 0x100};
    // The fourth request gets the no-instance value. Three layers have been tried by then, of
    // which the second has failed on its block.
    instances = {0x200, 0x201, 0x202, game::ObjId::kNoInstance};
    const uint32_t w = set_up_animation();
    EXPECT_EQ(get(w, W::layers[0]), layer_at(0));
    EXPECT_EQ(get(w, W::layers[1]), 0u);
    EXPECT_EQ(get(w, W::layers[2]), layer_at(2));
    EXPECT_EQ(get(w, W::layers[3]), 0u);
    EXPECT_EQ(get(w, W::layers[4]), 0u);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), layer_at(1));
    // The mark left by the layer's own init, the same one that a failed block leaves when that
    // init is called directly.
    EXPECT_EQ(get(layer_at(1), GameObject::kind_word), 1);
    // Layers 0 and 2. The failed one is destroyed without ever having been attached.
    EXPECT_EQ(attach->call_count(), 2u);
    // So the instance number is asked for before the record is taken from the pool.
    EXPECT_EQ(create->call_count(), 3u) << "nothing made without an instance number";
    // The apply of frame 0 skips the empty slots and places the others.
    EXPECT_FLOAT_EQ(get(layer_at(2), GameObject::local_pos[0]), 2.0f * 12.0f);

    // A full layer pool stops the making too, without touching address 0.
    put(kAnim, GameObject::work, 0u);
    // Instance numbers are plentiful again, so what stops the second layer here is the empty
    // record queue.
    instances.clear();
    records = {layer_at(5)};
    caller.call(layered_image_init, kAnim);
    const uint32_t w2 = get(kAnim, GameObject::work);
    EXPECT_EQ(get(w2, W::layers[0]), layer_at(5));
    EXPECT_EQ(get(w2, W::layers[1]), 0u);
    // Missing layers do not hold the animation back: it still enters its run state.
    EXPECT_EQ(get(kAnim, GameObject::state_routine), 0x80123450u);
}

// Without a work record the init gives up before it makes a layer. The routine planted beforehand
// must survive, which shows that no state was entered.
TEST_P(LayeredImageTest, AnimationWithoutWorkIsReleased) {
    FakeFunction& work = replace<object_work_alloc>("work").returns(0);
    put(kAnim, GameObject::state_routine, 0x1234u);
    caller.call(layered_image_init, kAnim);
    EXPECT_EQ(work.call_count(), 1u);
    ASSERT_EQ(tree_release->call_count(), 1u);
    EXPECT_EQ(tree_release->last_call().arg(0), kAnim);
    EXPECT_EQ(create->call_count(), 0u);
    EXPECT_EQ(get(kAnim, GameObject::state_routine), 0x1234u);
}

TEST_P(LayeredImageTest, FramesAdvanceByTheirDurationsAndMoveTheLayers) {
    const uint32_t w = set_up_animation();
    // Frame 0 shows id 1, scaled by the animation's 2.0 and 0.5.
    for (uint32_t k = 0; k < D::kLayers; k++) {
        // For layer 3: x = 2 * 13 = 26, y = -0.5 * 3 = -1.5, scales 2 * 4 = 8 and 0.5 * 2 = 1,
        // angle 90. The angle is taken as it stands, without the animation's scale.
        const uint32_t layer = layer_at(k);
        EXPECT_FLOAT_EQ(get(layer, GameObject::local_pos[0]), 2.0f * static_cast<float>(10 + k));
        EXPECT_FLOAT_EQ(get(layer, GameObject::local_pos[1]), -0.5f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(get(layer, GameObject::local_scale[0]), 2.0f * static_cast<float>(k + 1));
        EXPECT_FLOAT_EQ(get(layer, GameObject::local_scale[1]), 1.0f);
        EXPECT_FLOAT_EQ(get(layer, GameObject::local_rot[2]), 30.0f * static_cast<float>(k));
        EXPECT_EQ(get(layer, GameObject::frame_id), 1 + k);
    }
    // Durations 2, 1, 3: the timer's results frame by frame, and the frame.
    struct Step {
        // Result 0 means the frame stays, 1 that the next one began, 2 that the last one ended and
        // the count went back to frame 0.
        int32_t result, frame;
    };
    // Frame 0 lasts two calls, so the second moves on; frame 1 lasts one, so the third call moves
    // on at once; frame 2 ends on the sixth. The seventh is again the first tick of frame 0.
    const Step steps[] = {{0, 0}, {1, 1}, {1, 2}, {0, 2}, {0, 2}, {2, 0}, {0, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(call_s32(layered_image_frame_timer, kAnim), s.result);
        EXPECT_EQ(get(w, W::frame), s.frame);
    }
    // On frame 2 (id 2) layer 3 shows image frame 8 and is not drawn.
    put(w, W::frame, 2);
    caller.call(layered_image_apply_frame, kAnim);
    for (uint32_t k = 0; k < D::kLayers; k++) EXPECT_EQ(get(layer_at(k), GameObject::hidden), k == 3 ? 1 : 0) << k;
}

TEST_P(LayeredImageTest, OnePassThroughTheFramesReleasesTheAnimation) {
    set_up_animation();
    // Five calls are one short of 2 + 1 + 3, so the animation must still be there; the sixth ends
    // the last frame and releases it.
    for (int frame = 0; frame < 5; frame++) caller.call(layered_image_state_run, kAnim);
    EXPECT_EQ(tree_release->call_count(), 0u);
    caller.call(layered_image_state_run, kAnim);
    ASSERT_EQ(tree_release->call_count(), 1u);
    EXPECT_EQ(tree_release->last_call().arg(0), kAnim);
}

TEST_P(LayeredImageTest, LayerKeepsItsImageBlockAndFreesItWithItsWork) {
    const uint32_t layer = layer_at(0), gfx = get(layer, GameObject::gfx);
    // One block for each of the two inits that follow on the same layer.
    blocks = {kBlock, kBlock + 0x100};
    caller.call(image_layer_init, layer);
    const uint32_t w = get(layer, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, game::ImageLayerWork::block), kBlock);
    const auto& c = block->last_call();
    EXPECT_EQ(c.arg(0), D::kImageWidth);
    EXPECT_EQ(c.arg(3), D::kImageCell);
    // The block creation is given the address of the layer's colour field, not the colour itself.
    EXPECT_EQ(c.arg(4), ObjGfx::prim_colour.at(gfx));
    EXPECT_EQ(c.arg(5), base + D::kImage);
    EXPECT_EQ(get(gfx, ObjGfx::frame_flags), base + D::kLayerGraphics);
    EXPECT_EQ(get(gfx, ObjGfx::draw_b), game::address_of<image_layer_draw>());
    // The hook through which the block goes back: it is called with the work record, not with the
    // layer.
    EXPECT_EQ(get(layer, GameObject::work_release), game::address_of<image_layer_work_release>());
    EXPECT_EQ(get(layer, GameObject::state_routine), 0x80123460u);
    EXPECT_EQ(get(layer, GameObject::motion_routine), 0u);

    // Set up again: the old block freed, the work record kept.
    caller.call(image_layer_init, layer);
    EXPECT_EQ(get(layer, GameObject::work), w);
    ASSERT_EQ(block_free->call_count(), 1u);
    EXPECT_EQ(block_free->last_call().arg(0), kBlock);
    // The record now holds the block from the second init, so that is the one to be freed.
    caller.call(image_layer_work_release, w);
    EXPECT_EQ(block_free->last_call().arg(0), kBlock + 0x100);

    // A failed block: marked, no draw routine, nothing to free.
    const uint32_t other = layer_at(1), other_gfx = get(other, GameObject::gfx);
    blocks = {0u};
    caller.call(image_layer_init, other);
    EXPECT_EQ(get(other, GameObject::kind_word), 1);
    EXPECT_EQ(get(other_gfx, ObjGfx::draw_b), 0u);
    const size_t freed = block_free->call_count();
    // The failed init left 0 as the block, and the release must see that and make no call.
    caller.call(image_layer_work_release, get(other, GameObject::work));
    EXPECT_EQ(block_free->call_count(), freed);
}

// The variant belongs to the animation, so the layer's draw has to find it through its parent.
// That is why a whole animation is set up before one layer is drawn.
TEST_P(LayeredImageTest, DrawBlendsByTheAnimationsVariantAndAdvancesTheList) {
    // Replaced, so the list holds just what the draw itself appends ahead of the quads.
    FakeFunction& quads = replace<masked_screen_quads_draw>("quads");
    for (const auto& [variant, combine] : {std::pair{2, 0xFC32FFFFu}, std::pair{1, 0xFC11A7FFu}}) {
        put(kAnim, GameObject::work, 0u);
        for (uint32_t k = 0; k < D::kLayers; k++) put(layer_at(k), GameObject::work, 0u);
        set_up_animation(variant);
        // Set back to the start each round, so the second variant's search cannot find the first
        // one's commands.
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(image_layer_draw, kContext, layer_at(0));
        const uint32_t end = get(kContext, game::GfxBuffer::cursor);
        ASSERT_GT(end, kList) << "the blend block appended and the pointer stored back";
        bool found = false;
        // Searches the whole range by first word, so the test does not depend on where in the
        // blend block the command stands.
        for (const auto& [w0, w1] : display_list(kList, end)) found = found || w0 == combine;
        EXPECT_TRUE(found) << "variant " << variant;
        const auto& q = quads.last_call();
        EXPECT_EQ(q.arg(0), layer_at(0));
        EXPECT_EQ(q.arg(1), get(get(layer_at(0), GameObject::work), game::ImageLayerWork::block));
        // The address of the cursor field is passed, not its value, so the quad routine can append
        // after the blend block and move the same cursor on.
        EXPECT_EQ(q.arg(2), game::GfxBuffer::cursor.at(kContext));
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LayeredImageTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
