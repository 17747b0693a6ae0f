// The diving mesh creature at its link address and elsewhere: init and its
// allocation failures, the three texture-offset tracks, the whole dive of
// both kinds, the contact boxes and the draw routine.
#include <bit>
#include <tuple>

#include "game/records/diving_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::OffsetTrack;
using game::SpriteMesh;
using zadove::test::FakeFunction;
using Data = game::DivingCreatureOverlay;
using Work = game::DivingCreatureWork;

// The tests load the overlay at kLink and again at 0x80600000, so expected addresses inside it are
// built from base and not from this constant.
constexpr uint32_t kRom = 0xC410A0, kLink = 0x804F4290;
// Records sit at fixed addresses, so a pointer read back from the code can be compared with a
// constant.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kWork = 0x80300800, kVertices = 0x80301000, kOffsets = 0x80301800, kKind = 0x80301900;
constexpr uint32_t kChild = 0x80302000, kPlayer = 0x80303000, kOther = 0x80304000, kOtherProbes = 0x80304400;
constexpr uint32_t kOtherHeader = 0x80304500, kOtherScale = 0x80304600;
constexpr uint32_t kDrawState = 0x80305000, kService = 0x80305100, kSurface = 0x80306000, kSurfaceWork = 0x80307000;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100;
constexpr uint32_t kWaves = 0x807E0000, kWakes = 0x807E0100, kRemover = 0x807E0200;
// Both sound requests, 509 at the bottom of the dive and 520 for a thrown hit, are expected to
// pass this as their second argument.
constexpr uint32_t kSoundArgs = 0x800F95B0;

// Runs the creature's routines on hand-made records, with the work block, heap, player lookup and
// sound replaced by fakes. No motion routine runs here, so a velocity set by a state never moves
// the object. Tests write the position themselves and then run a frame to see how the state
// reacts. Y grows downwards: a dive has a positive speed and a rise a negative one.
class DivingCreatureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Fills the overlay's tables after loading it, then the records, then the fakes. The loading
    // must come first, because at() writes into the loaded overlay.
    DivingCreatureTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t routines[] = {
            game::address_of<diving_creature_state_home>(),   game::address_of<diving_creature_state_flinch>(),
            game::address_of<diving_creature_state_dive>(),   game::address_of<diving_creature_state_rise>(),
            game::address_of<diving_creature_state_hover>(),  game::address_of<diving_creature_state_sink>(),
            game::address_of<diving_creature_state_return>(), game::address_of<diving_creature_state_swim>()};
        // States count from 1 and routines from 0, hence s - 1. The array above must stay in the
        // order of the state numbers, or a state would run another state's routine.
        for (uint32_t s = 1; s <= 8; s++) at<uint32_t>(Data::kStateTable + Data::kStateRow + 4 * s, routines[s - 1]);
        // Marks the starting offsets as 0x900 plus the slot number, so a slot that no track has
        // written can be told apart: slot 5 still reads 0x905 after init.
        for (uint32_t i = 0; i < Data::kOffsetCount; i++) at<uint16_t>(Data::kTextureOffsets + 2 * i, 0x900 + i);
        // Offset tables of four values: a slot's table gives its own high digit
        // plus the value.
        for (uint32_t v = 0; v < 4; v++) {
            // Track a writes slot 3, track b slots 0 and 6, and track c slots 1 and 4. For
            // example, value 2 on track b gives 0x102 in slot 0 and 0x602 in slot 6.
            at<uint16_t>(Data::kTrackAOffsets + 2 * v, 0x300 + v);
            at<uint16_t>(Data::kTrackBOffsets0 + 2 * v, 0x100 + v);
            at<uint16_t>(Data::kTrackBOffsets6 + 2 * v, 0x600 + v);
            at<uint16_t>(Data::kTrackCOffsets1 + 2 * v, 0x110 + v);
            at<uint16_t>(Data::kTrackCOffsets4 + 2 * v, 0x400 + v);
        }
        // Track a's sequences differ in length or first value, so a test can tell from the slot
        // and the record which one was taken. Values stay within 0 to 3, the size of the offset
        // tables above.
        sequence(Data::kSeqANear, {2, 1});
        sequence(Data::kSeqAWatchEnd, {3, 2, 1, 0});
        sequence(Data::kSeqAEnd, {1, 2, 3, 0, 1, 2});
        sequence(Data::kSeqA, {3, 2, 1, 0, 3, 2});
        sequence(Data::kSeqBEnd, {3, 2, 1, 0});
        sequence(Data::kSeqB, {0, 1, 2, 3});
        sequence(Data::kSeqC, {3, 2, 1, 0, 1, 2});
        // The entry is picked by the pose: the first, to the left, for pose 0 and the second, to
        // the right, for pose 1.
        at<float>(Data::kSwimSpeeds, -1.5f);
        at<float>(Data::kSwimSpeeds + 4, 1.5f);
        // The factors and steps here are exact in binary, so results such as 29 * 0.5 + 0.125 =
        // 14.625 can be compared for equality.
        at<float>(Data::kHitFactorStart, 0.25f);
        at<float>(Data::kRiseChildStep, -2.0f);
        at<float>(Data::kRiseFactorStep, 0.5f);
        at<float>(Data::kRiseFactorBase, 0.125f);
        at<float>(Data::kSinkChildStep, 4.0f);
        at<float>(Data::kSinkFactorStep, 0.03125f);
        // Boxes: right of it, left of it, high above it.
        const float boxes[3][6] = {{10, 0, 0, 2, 2, 2}, {-10, 0, 0, 2, 2, 2}, {0, -30, 0, 5, 5, 5}};
        // A box is six floats: the centre's offset from the creature on three axes, then its half
        // size on the same axes.
        for (uint32_t b = 0; b < 3; b++)
            for (uint32_t i = 0; i < 6; i++) at<float>(Data::kHitBoxes + Data::kHitBoxSize * b + 4 * i, boxes[b][i]);

        // Hidden and pose start at 1 so that init is seen to clear them. The y scale of 2 differs
        // from the other axes, which shows up where a box is scaled: the third one, 30 above, ends
        // up 60 above.
        make<GameObject>(kObj)
            .set(GameObject::kind_code, Data::kRester)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_pos, {100.0f, 200.0f, 0.0f})
            .set(GameObject::world_pos, {100.0f, 200.0f, 0.0f})
            .set(GameObject::local_scale, {1.0f, 2.0f, 1.0f})
            .set(GameObject::hidden, 1)
            .set(GameObject::pose, 1)
            .set(GameObject::screen_x, 160)
            .set(GameObject::screen_y, 120);
        record<ObjGfx>(kGfx);
        // The first word of a probe set points at its header, and init puts the contact routine
        // into that header.
        mem().write<uint32_t>(kProbes, kHeader);
        make<GameObject>(kChild);
        // The player stands 50 to the right and 50 below the creature, close enough to start a
        // dive on the first resting frame.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kOtherProbes)
            .set(GameObject::world_pos, {150.0f, 250.0f, 0.0f});
        // This object shares the player's probe set, so both have the same contact size and differ
        // in kind and position.
        make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4020}).set(GameObject::probe_set, kOtherProbes);
        mem().write<uint32_t>(kOtherProbes, kOtherHeader);
        // Gives the other side of a contact a half size of 4 at scale 1. Against a box of half
        // size 2 the centres may then be up to about 6 apart: 1 apart hits and 7 apart misses.
        for (uint32_t i = 0; i < 3; i++) {
            game::ProbeHeader::box_half.set(rdram(), kOtherHeader, i, int16_t{4});
            mem().write<float>(kOtherScale + 4 * i, 1.0f);
        }
        put(kOtherHeader, game::ProbeHeader::scale, kOtherScale);
        // The stage's surface object with its two effects.
        put(GameGlobals::kAddress, GameGlobals::screen_draw_state, kDrawState);
        // The effects are reached through a chain: global draw state, service block, surface
        // object, its work, and there the routines. A test can break it at a link by writing 0.
        mem().write<uint32_t>(kDrawState, kService);
        mem().write<uint32_t>(kService, kSurface);
        make<GameObject>(kSurface).set(GameObject::work, kSurfaceWork);
        put(kSurfaceWork, game::ObjWork::splash_argument, 0x80308000u);
        put(kSurfaceWork, game::ObjWork::splash_routine, kWaves);
        put(kSurfaceWork, game::ObjWork::wake_routine, kWakes);
        waves = &fake(kWaves, "waves");
        wakes = &fake(kWakes, "wakes");
        // The remove service is not called by name but looked up in a slot of the registry, so the
        // registry needs a slot table with the fake's address in it.
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots).set(game::ObjList::capacity, 50);
        mem().write<uint32_t>(kSlots + 4 * Data::kRemoveSlot, kRemover);
        // The position arrives by pointer, so it is copied during the call; the memory behind it
        // may be reused once the caller returns.
        remover = &fake(kRemover, "remove service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t p = static_cast<uint32_t>(ctx->r4);
            removed_at = {rd<float>(rdram, p), rd<float>(rdram, p + 4), rd<float>(rdram, p + 8)};
        });

        // Besides returning the block, the fake stores it in the object, because the state and
        // contact routines are given just the object and must find the work through it.
        work_alloc = &replace<object_work_alloc>("work").returns(kWork).does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, static_cast<uint32_t>(ctx->r4), kWork);
        });
        // The two heap requests are told apart by size: kVertexBytes gets the vertex block and
        // another size the offset block. A test makes one fail by setting its address to 0.
        alloc = &replace<heap_alloc>("heap").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(ctx->r4 == Data::kVertexBytes ? vertex_block : offset_block);
        });
        heap_free = &replace<heap_release>("heap free");
        destroy = &replace<object_destroy>("destroy");
        replace<resource_set_kind_desc>("kind record").returns(kKind);
        light = &replace<overlay_child_create>("light child").returns(kChild);
        player = &replace<player_find>("player").returns(kPlayer);
        // Answers with the record's world position, which does not follow local_pos here. A test
        // that writes one must write the other as well if both matter.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = static_cast<uint32_t>(ctx->r4), o = static_cast<uint32_t>(ctx->r5);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, GameObject::world_pos.get(rdram, o, i));
        });
        // A constant result keeps anything drawn from it the same in every run.
        replace<random_next>("random").returns(0x0D);
        sound = &replace<sound_request_effect>("sound");
        // The third argument points at the offset handed to the player, so its three floats are
        // copied while the call runs.
        shared = &replace<shared_state_request_contact>("hit reaction of the player")
                      .does([this](uint8_t* rdram, zadove_context* ctx) {
                          const uint32_t d = static_cast<uint32_t>(ctx->r6);
                          player_d = {rd<float>(rdram, d), rd<float>(rdram, d + 4), rd<float>(rdram, d + 8)};
                      });
        release = &replace<object_tree_release>("release");
    }

    // Offsets count from the load base, so the same table writes serve both load addresses.
    template <class T, class V>
    void at(uint32_t offset, V v) {
        mem().write<T>(base + offset, static_cast<T>(v));
    }
    // Sequence entries are 32-bit words, unlike the 16-bit texture offsets they select.
    void sequence(uint32_t offset, std::initializer_list<uint32_t> values) {
        uint32_t i = 0;
        for (const uint32_t v : values) at<uint32_t>(offset + 4 * i++, v);
    }
    uint16_t slot(uint32_t i) { return rd<uint16_t>(rdram(), kOffsets + 2 * i); }
    // The track records lie inside the work block, so t is an offset into the work and not an
    // index.
    uint32_t track(uint32_t t) { return kWork + t; }

    // Fills the work with 0xAA bytes first, so a field that init fails to set is seen as garbage
    // and does not pass by chance as 0.
    void init() {
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xAAAAAAAAu);
        caller.call(diving_creature_init, kObj);
    }
    // Calls whatever routine the object holds at that moment, so a state change made in one frame
    // decides what the next one runs.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint8_t state() { return get(kObj, GameObject::sub_state); }
    float y() { return GameObject::local_pos.get(rdram(), kObj, 1); }
    void set_y(float v) { GameObject::local_pos.set(rdram(), kObj, 1, v); }
    float speed(int axis) { return GameObject::velocity.get(rdram(), kObj, axis); }
    // The mesh key holds the address of the animation frame being shown, which anim() computes for
    // frame n of an animation.
    uint32_t frame_record() { return get(kWork, SpriteMesh::key); }
    uint32_t anim(uint32_t offset, uint32_t n) { return base + offset + Data::kFrameSize * n; }

    // Read by the heap fake at the time of the call, so a change made before init() takes effect
    // in it.
    uint32_t base = 0, vertex_block = kVertices, offset_block = kOffsets;
    std::array<float, 3> removed_at{}, player_d{};
    FakeFunction *waves, *wakes, *remover, *work_alloc, *alloc, *heap_free, *destroy, *light, *player, *sound, *shared,
        *release;
};

TEST_P(DivingCreatureTest, InitSetsTheMarksTheMeshAndTheTracksAndRests) {
    // The routine at the very start of the overlay returns the address of init, and it must be the
    // address for the current load base.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), game::address_of<diving_creature_init>());
    init();
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::work_release), game::address_of<diving_creature_work_release>());
    EXPECT_EQ(std::tuple(get(kWork, SpriteMesh::vertices), get(kWork, SpriteMesh::triangles),
                         get(kWork, SpriteMesh::band_offsets)),
              std::tuple(kVertices, 24, kOffsets));
    EXPECT_EQ(
        std::tuple(get(kWork, Work::offset_count), get(kWork, SpriteMesh::band_w), get(kWork, SpriteMesh::band_h)),
        std::tuple(9u, 48, 42));
    EXPECT_EQ(get(kWork, Work::rest), 0);
    EXPECT_EQ(std::tuple(get(kWork, Work::home_y), get(kWork, Work::upper), get(kWork, Work::lowest),
                         get(kWork, Work::effect_line)),
              std::tuple(200.0f, 160.0f, 300.0f, 190.0f));
    // The swimming range reaches 128 to either side of the starting x: 100 - 128 = -28 and 100 +
    // 128 = 228.
    EXPECT_EQ(std::tuple(get(kWork, Work::left), get(kWork, Work::right)), std::tuple(-28.0f, 228.0f));
    EXPECT_EQ(get(kWork, Work::hit_factor), 0.25f);
    EXPECT_EQ(std::tuple(get(kWork, Work::counter), get(kWork, Work::first_frame), frame_record()),
              std::tuple(0, base + Data::kAnimRest, base + Data::kAnimRest));
    // The first offsets, then each track's first value in its slots.
    const uint16_t slots[9] = {0x100, 0x113, 0x902, 0x302, 0x403, 0x905, 0x600, 0x907, 0x908};
    // Track a starts with value 2 (0x302), track b with 0 (0x100 and 0x600) and track c with 3
    // (0x113 and 0x403). Slots 2, 5, 7 and 8 belong to no track and keep their 0x900 offsets.
    for (uint32_t i = 0; i < 9; i++) EXPECT_EQ(slot(i), slots[i]) << i;
    for (const uint32_t t : {Work::kTrackA, Work::kTrackB, Work::kTrackC}) {
        EXPECT_EQ(std::tuple(get(track(t), OffsetTrack::next), get(track(t), OffsetTrack::hold),
                             get(track(t), OffsetTrack::repeat)),
                  std::tuple(0, 0, 0));
    }
    EXPECT_EQ(
        std::tuple(get(track(Work::kTrackA), OffsetTrack::sequence), get(track(Work::kTrackA), OffsetTrack::length)),
        std::tuple(base + Data::kSeqANear, 2));
    EXPECT_EQ(get(kObj, GameObject::kind_desc), kKind);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kObj, GameObject::pose), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<diving_creature_draw>());
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<diving_creature_contact>());
    EXPECT_EQ(std::tuple(light->last_call().arg(0), light->last_call().arg(1)), std::tuple(kObj, 1u));
    EXPECT_EQ(get(kWork, Work::child), kChild);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), state()), std::tuple(uint8_t{1}, Data::kRest));
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<diving_creature_state_home>());

    // The release routine is given the work block, not the object, and frees both heap blocks it
    // names, the vertices first.
    caller.call_addr(get(kObj, GameObject::work_release), kWork);
    ASSERT_EQ(heap_free->call_count(), 2u);
    EXPECT_EQ(std::tuple(heap_free->calls()[0].arg(0), heap_free->calls()[1].arg(0)), std::tuple(kVertices, kOffsets));
}

TEST_P(DivingCreatureTest, WithoutItsWorkOrEitherBlockTheObjectGoes) {
    // In each row one allocation yields 0: the work, the vertices, then the offsets.
    const struct {
        uint32_t work, vertices, offsets;
    } cases[] = {{0, kVertices, kOffsets}, {kWork, 0, kOffsets}, {kWork, kVertices, 0}};
    size_t destroyed = 0;
    for (const auto& c : cases) {
        work_alloc->returns(c.work);
        // Without this the fake would still store kWork in the object while returning 0.
        if (c.work == 0) work_alloc->does(nullptr);
        vertex_block = c.vertices;
        offset_block = c.offsets;
        // Cleared before each round, so a routine set by init despite the failure would be
        // noticed.
        put(kObj, GameObject::state_routine, 0u);
        init();
        EXPECT_EQ(destroy->call_count(), ++destroyed);
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << "no state";
        if (c.work == 0) continue;
        EXPECT_EQ(get(kWork, SpriteMesh::vertices), c.vertices);
        // When the vertices fail, the offsets field must be 0 too, although the fake would have
        // had a block for it. Left alone it would still hold the 0xAA filling, which the release
        // routine would take for a block.
        EXPECT_EQ(get(kWork, SpriteMesh::band_offsets), c.vertices == 0 ? 0u : c.offsets) << "a block not had is 0";
    }
    EXPECT_EQ(light->call_count(), 0u);
}

TEST_P(DivingCreatureTest, TracksHoldTheirValuesThenEndOrStartOver) {
    init();
    // Track a: each value held three frames, then the end is reported once.
    std::vector<int> ends;
    std::vector<uint16_t> shown;
    // The first call loads value 2 and sets a hold of 3, and the next three count it down, so
    // 0x302 shows for four calls. Value 1 takes calls five to eight. The ninth finds no more
    // values, returns 0 and puts next back to 0 while the slot keeps 0x301.
    for (int i = 0; i < 9; i++) {
        ends.push_back(static_cast<int>(caller.call(diving_creature_track_a_step, kWork)));
        shown.push_back(slot(3));
    }
    EXPECT_EQ(ends, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x302, 0x302, 0x302, 0x302, 0x301, 0x301, 0x301, 0x301, 0x301}));
    EXPECT_EQ(get(track(Work::kTrackA), OffsetTrack::next), 0);
    // Track b: one frame of hold.
    ends.clear();
    // With a hold of 1 a value lasts two calls, so the four values of kSeqB fill eight calls and
    // the ninth returns 0. The last value, 3, stays in both slots.
    for (int i = 0; i < 9; i++) ends.push_back(static_cast<int>(caller.call(diving_creature_track_b_step, kWork)));
    EXPECT_EQ(ends, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(std::tuple(slot(6), slot(0)), std::tuple(uint16_t{0x603}, uint16_t{0x103}));
    // Track c plays its six values and starts over at the first.
    for (int i = 0; i < 12; i++) caller.call(diving_creature_track_c_step, kWork);
    // Twelve calls at two per value end on the sixth value, 2.
    EXPECT_EQ(std::tuple(slot(1), slot(4)), std::tuple(uint16_t{0x112}, uint16_t{0x402}));
    // The thirteenth call wraps: both slots show the first value again while next is still 0. Two
    // calls later next is 1 and that value still shows, so it lasts longer after a wrap than on
    // the first pass.
    caller.call(diving_creature_track_c_step, kWork);
    EXPECT_EQ(std::tuple(slot(1), slot(4), get(track(Work::kTrackC), OffsetTrack::next)),
              std::tuple(uint16_t{0x113}, uint16_t{0x403}, 0));
    caller.call(diving_creature_track_c_step, kWork);
    caller.call(diving_creature_track_c_step, kWork);
    EXPECT_EQ(std::tuple(slot(1), get(track(Work::kTrackC), OffsetTrack::next)), std::tuple(uint16_t{0x113}, 1));
}

TEST_P(DivingCreatureTest, AnEndedTrackTakesItsNextSequenceByItsRepeatCountAndTheState) {
    // (state, repeat before, track a's sequence and repeat after, track b's)
    const struct {
        uint8_t state;
        int32_t repeat;
        uint32_t seq_a;
        int32_t repeat_a;
        uint32_t seq_b;
        int32_t repeat_b;
    } cases[] = {
        {Data::kRise, 0, Data::kSeqA, 1, Data::kSeqBEnd, 5},
        {Data::kRise, 3, Data::kSeqA, 1, Data::kSeqB, 2},
        {Data::kHover, 1, Data::kSeqAEnd, 5, Data::kSeqBEnd, 5},
        {Data::kHover, 3, Data::kSeqA, 2, Data::kSeqBEnd, 5},
    };
    init();
    // While rising, track a takes kSeqA with a count of 1 for either count tried, and track b
    // counts down: 3 leaves 2 with kSeqB, and 0 gives the ending sequence with 5. While hovering,
    // it is track a that counts: 3 leaves 2 with kSeqA, and 1 gives kSeqAEnd with 5.
    for (const auto& c : cases) {
        put(kObj, GameObject::sub_state, c.state);
        for (const uint32_t t : {Work::kTrackA, Work::kTrackB}) {
            // With next at the length and no hold left, the track is at its end, so the call below
            // has to choose a new sequence.
            put(track(t), OffsetTrack::next, get(track(t), OffsetTrack::length));
            put(track(t), OffsetTrack::hold, 0);
            put(track(t), OffsetTrack::repeat, c.repeat);
        }
        caller.call(diving_creature_run_tracks, kObj);
        const uint32_t a = track(Work::kTrackA), b = track(Work::kTrackB);
        // The first value of the new sequence is loaded in the same call, so the hold is already
        // set to 3 for track a and 1 for track b.
        EXPECT_EQ(std::tuple(get(a, OffsetTrack::sequence), get(a, OffsetTrack::repeat), get(a, OffsetTrack::hold)),
                  std::tuple(base + c.seq_a, c.repeat_a, 3))
            << int{c.state} << " " << c.repeat;
        EXPECT_EQ(slot(3), 0x300 + rd<uint32_t>(rdram(), base + c.seq_a));
        EXPECT_EQ(std::tuple(get(b, OffsetTrack::sequence), get(b, OffsetTrack::repeat), get(b, OffsetTrack::hold)),
                  std::tuple(base + c.seq_b, c.repeat_b, 1));
        EXPECT_EQ(slot(6), 0x600 + rd<uint32_t>(rdram(), base + c.seq_b));
    }
}

TEST_P(DivingCreatureTest, WithThePlayerNearTheRestingTrackWindsDown) {
    init();
    const uint32_t a = track(Work::kTrackA);
    put(a, OffsetTrack::next, 1);
    put(a, OffsetTrack::hold, 2);
    // The distances are floats passed as raw bits. Near the player the value drops by one per
    // call, here from 2 to 1, without waiting for the hold, and next goes back to 0 so the
    // sequence starts afresh later.
    caller.call(diving_creature_rest_tracks, kObj, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(std::tuple(get(a, OffsetTrack::value), get(a, OffsetTrack::next), get(a, OffsetTrack::hold), slot(3)),
              std::tuple(1u, 0, 2, uint16_t{0x301}));
    caller.call(diving_creature_rest_tracks, kObj, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(10.0f));
    caller.call(diving_creature_rest_tracks, kObj, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(std::tuple(get(a, OffsetTrack::value), slot(3)), std::tuple(0u, uint16_t{0x300})) << "no lower than 0";
    // Away, an ended track takes the watching sequences.
    put(a, OffsetTrack::next, 2);
    put(a, OffsetTrack::hold, 0);
    put(a, OffsetTrack::repeat, 1);
    caller.call(diving_creature_rest_tracks, kObj, std::bit_cast<uint32_t>(248.0f), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(
        std::tuple(get(a, OffsetTrack::sequence), get(a, OffsetTrack::length), get(a, OffsetTrack::repeat), slot(3)),
        std::tuple(base + Data::kSeqAWatchEnd, 4, 5, uint16_t{0x303}));
}

TEST_P(DivingCreatureTest, TheRestingKindDivesRisesHoversSinksAndComesHome) {
    init();
    frame();  // the player is close and there is no wait
    EXPECT_EQ(state(), Data::kDive);
    EXPECT_EQ(speed(1), 3.0f);
    ASSERT_EQ(waves->call_count(), 1u);
    // The waves are asked for at the creature's x, 100, with the argument stored in the surface's
    // work.
    EXPECT_EQ(std::tuple(waves->last_call().arg(0), waves->last_call().arg(1), waves->last_call().arg(2),
                         waves->last_call().arg(3)),
              std::tuple(0x80308000u, std::bit_cast<uint32_t>(100.0f), std::bit_cast<uint32_t>(2.0f),
                         std::bit_cast<uint32_t>(20.0f)));
    frame();
    EXPECT_EQ(state(), Data::kDive);
    // One past the lowest mark of 300. The state puts the creature back exactly on the mark before
    // it rises, so an overshoot does not add up over several dives.
    set_y(301.0f);
    frame();
    EXPECT_EQ(std::tuple(state(), y(), speed(1)), std::tuple(Data::kRise, 300.0f, -2.0f));
    EXPECT_EQ(std::tuple(sound->last_call().arg(0), sound->last_call().arg(1)), std::tuple(509u, kSoundArgs));
    ASSERT_EQ(wakes->call_count(), 1u);
    EXPECT_EQ(std::tuple(wakes->last_call().arg(0), wakes->last_call().arg(1), wakes->last_call().arg(3)),
              std::tuple(kSurfaceWork + 0x1150, std::bit_cast<uint32_t>(100.0f), std::bit_cast<uint32_t>(1.0f)));
    EXPECT_EQ(frame_record(), anim(Data::kAnimRise, 0));

    // The rising animation has 30 frames, 0 to 29. The child's height and the hit factor follow
    // the counter: 29 * -2 = -58 for the child and 14.625 for the factor.
    frames(29);
    EXPECT_EQ(frame_record(), anim(Data::kAnimRise, 29));
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kChild, 1), -58.0f);
    EXPECT_EQ(get(kWork, Work::hit_factor), 29 * 0.5f + 0.125f);
    frames(5);  // the last frame waits for the upper mark
    EXPECT_EQ(std::tuple(state(), get(kWork, Work::counter)), std::tuple(Data::kRise, 29));
    // Above the upper mark of 160, so it is set back to 160 and stops. The rest field now counts
    // hover loops, 3 of them, whereas on the way home the same field holds frames to wait.
    set_y(150.0f);
    frame();
    EXPECT_EQ(std::tuple(state(), y(), speed(1), get(kWork, Work::rest)), std::tuple(Data::kHover, 160.0f, 0.0f, 3));
    EXPECT_EQ(frame_record(), anim(Data::kAnimHover, 0));

    // Three loops of 50 frames make 150. After 149 the last loop is still counted as 1, and one
    // more frame starts the sinking.
    frames(149);
    EXPECT_EQ(std::tuple(state(), get(kWork, Work::rest)), std::tuple(Data::kHover, 1));
    frame();  // the third loop done
    EXPECT_EQ(std::tuple(state(), speed(1)), std::tuple(Data::kSink, 1.0f));
    EXPECT_EQ(frame_record(), anim(Data::kAnimSink, 0));

    // Sinking past the effect line at 190 makes waves once more. At 190.25 the creature is close
    // enough to it; at 250, far below, the following frames add none.
    set_y(190.25f);  // on the line near home
    frame();
    EXPECT_EQ(waves->call_count(), 2u);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kChild, 1), -132.0f);
    set_y(250.0f);
    frames(35);
    EXPECT_EQ(std::tuple(state(), get(kWork, Work::counter)), std::tuple(Data::kSink, 29));
    EXPECT_EQ(waves->call_count(), 2u);
    // The player is on the right, so the pose is first set to the left to make the turn visible.
    put(kObj, GameObject::pose, 0);
    // Past the lowest mark again: it is set to 300 and starts home at a speed of -1. The wait of
    // 300 is set here, before the way up, and is not used up on it.
    set_y(305.0f);
    frame();
    EXPECT_EQ(std::tuple(state(), y(), speed(1), get(kWork, Work::rest)),
              std::tuple(Data::kReturn, 300.0f, -1.0f, 300));
    EXPECT_EQ(get(kObj, GameObject::pose), 1) << "turned to the player";
    EXPECT_EQ(frame_record(), base + Data::kAnimRest);

    frames(3);
    EXPECT_EQ(state(), Data::kReturn);
    // Just above home, so it is set back to 200 exactly and stops.
    set_y(199.0f);
    frame();
    EXPECT_EQ(std::tuple(state(), y(), speed(1), get(kWork, Work::rest)), std::tuple(Data::kRest, 200.0f, 0.0f, 300));
    // Home again it waits 300 frames before the next dive.
    frames(299);
    // The wait loses one per resting frame, so 1 is left after 299. The next frame uses it up and
    // dives at once, as the player is still near.
    EXPECT_EQ(state(), Data::kRest);
    frame();
    EXPECT_EQ(state(), Data::kDive);
}

TEST_P(DivingCreatureTest, WithoutTheStagesSurfaceItDivesWithoutItsEffects) {
    // (draw state, service block, surface object's effect routine)
    const struct {
        uint32_t state, service, routine;
    } cases[] = {{0, kService, kWaves}, {kDrawState, 0, kWaves}, {kDrawState, kService, 0}};
    // A break at any of these links must cost just the effects: the creature still dives, turns at
    // the bottom and rises.
    for (const auto& c : cases) {
        put(GameGlobals::kAddress, GameGlobals::screen_draw_state, c.state);
        mem().write<uint32_t>(kDrawState, c.service);
        put(kSurfaceWork, game::ObjWork::splash_routine, c.routine);
        put(kSurfaceWork, game::ObjWork::wake_routine, c.routine == 0 ? 0u : kWakes);
        // Init takes home from the current y, and the round before left it at 300. Without the
        // reset the lowest mark would become 400 and the 301 below would no longer end the dive.
        set_y(200.0f);
        init();
        frame();
        EXPECT_EQ(std::tuple(state(), speed(1)), std::tuple(Data::kDive, 3.0f));
        set_y(301.0f);
        frame();
        EXPECT_EQ(state(), Data::kRise);
    }
    EXPECT_EQ(waves->call_count(), 0u);
    EXPECT_EQ(wakes->call_count(), 0u);
}

TEST_P(DivingCreatureTest, WithoutAPlayerOrFarFromItItNeverDives) {
    init();
    // There is no wait after init, so the missing player alone keeps it resting here.
    player->returns(0);
    frames(10);
    EXPECT_EQ(state(), Data::kRest);
    player->returns(kPlayer);
    GameObject::world_pos.set(rdram(), kPlayer, 0, 330.0f);  // dx 230: watched, but not near enough
    frames(10);
    EXPECT_EQ(state(), Data::kRest);
    EXPECT_EQ(waves->call_count(), 0u);
}

TEST_P(DivingCreatureTest, TheSwimmingKindSwimsWithinItsRangeAndSinksOnceThePlayerIsBehind) {
    put(kObj, GameObject::kind_code, Data::kSwimmer);
    init();
    // Set after init, which clears the pose. Facing right selects the speed of 1.5.
    put(kObj, GameObject::pose, 1);
    // Called directly to skip the dive: this is the step that picks swimming or hovering by kind
    // once the creature is above home.
    caller.call(diving_creature_above_home, kObj);
    EXPECT_EQ(std::tuple(state(), speed(0)), std::tuple(Data::kSwim, 1.5f));
    frame();
    EXPECT_EQ(std::tuple(state(), speed(0)), std::tuple(Data::kSwim, 1.5f));
    // Beyond the right end of 228, so it is put back there and stops.
    GameObject::local_pos.set(rdram(), kObj, 0, 240.0f);
    frame();
    EXPECT_EQ(std::tuple(GameObject::local_pos.get(rdram(), kObj, 0), speed(0)), std::tuple(228.0f, 0.0f));
    // The creature faces right and the player is now on its left. The speed is set again so that
    // the sinking is seen to clear it.
    GameObject::world_pos.set(rdram(), kPlayer, 0, 50.0f);
    GameObject::velocity.set(rdram(), kObj, 0, 1.5f);
    frame();
    EXPECT_EQ(std::tuple(state(), speed(0), speed(1)), std::tuple(Data::kSink, 0.0f, 1.0f));
    // At the bottom it faces the player and rises straight up again.
    set_y(300.0f);
    // Already at the lowest mark, it has time in 30 frames to finish the sinking animation. This
    // kind then rises at once, without the slow way home and the wait.
    frames(30);
    EXPECT_EQ(std::tuple(state(), speed(1), get(kObj, GameObject::pose)), std::tuple(Data::kRise, -2.0f, 0));
    EXPECT_EQ(sound->last_call().arg(0), 509u);
    // A kind of neither code stays where it is.
    put(kObj, GameObject::kind_code, uint16_t{0x4000});
    caller.call(diving_creature_above_home, kObj);
    EXPECT_EQ(state(), Data::kRise);
}

TEST_P(DivingCreatureTest, TheFirstHitBoxDecidesAndThePlayerGetsItsOffset) {
    init();
    // Init leaves the factor at 0.25; 1 gives the boxes their full size.
    put(kWork, Work::hit_factor, 1.0f);
    // (facing, other's world position, hit, offset of the first box hit)
    const struct {
        int32_t facing;
        std::array<float, 3> at;
        bool hit;
        // The offset is the box centre minus the other object's centre. In the first case box 0 is
        // at 100 + 10 = 110 and the player at 111, giving -1. In the fourth, box 2 is at 200 - 30
        // * 2 = 140 and the player at 135, giving 5.
        std::array<float, 3> d;
    } cases[] = {
        {0, {111.0f, 200.0f, 0.0f}, true, {-1.0f, 0.0f, 0.0f}},   // box 0 only
        {0, {91.0f, 201.0f, 1.0f}, true, {-1.0f, -1.0f, -1.0f}},  // box 1
        {1, {109.0f, 200.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}},    // mirrored: box 0 on the left misses, box 1 hits
        {0, {100.0f, 135.0f, 0.0f}, true, {0.0f, 5.0f, 0.0f}},    // box 2, sized by the scale y
        {0, {100.0f, 100.0f, 0.0f}, false, {}},
        {0, {117.0f, 200.0f, 0.0f}, false, {}},
    };
    size_t calls = 0;
    for (const auto& c : cases) {
        put(kObj, GameObject::pose, c.facing);
        for (uint32_t i = 0; i < 3; i++) GameObject::world_pos.set(rdram(), kPlayer, i, c.at[i]);
        caller.call(diving_creature_contact, kObj, kPlayer);
        // The total grows by one per hit, so a miss that still reached the player, or a hit by two
        // boxes at once, would break the count.
        if (c.hit) calls++;
        ASSERT_EQ(shared->call_count(), calls) << c.at[0];
        if (!c.hit) continue;
        EXPECT_EQ(std::tuple(shared->last_call().arg(0), shared->last_call().arg(1), shared->last_call().arg(3)),
                  std::tuple(kPlayer, kObj, 0u));
        EXPECT_EQ(player_d, c.d) << c.at[0];
    }
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(DivingCreatureTest, AThrownObjectThatHitsIsRemovedAndMakesItFlinchOnlyWhileHovering) {
    init();
    put(kWork, Work::hit_factor, 1.0f);
    // Together with the y of 201 this puts the object inside box 0, whose centre is at (110, 200,
    // 0) while the creature faces left.
    GameObject::world_pos.set(rdram(), kOther, 0, 110.0f);
    GameObject::world_pos.set(rdram(), kOther, 1, 201.0f);
    put(kOther, GameObject::mode, uint8_t{1});
    caller.call(diving_creature_contact, kObj, kOther);
    EXPECT_EQ(remover->call_count(), 0u) << "an object not thrown is ignored";
    put(kOther, GameObject::mode, Data::kThrownMode);
    for (const uint8_t s : {Data::kRest, Data::kHover}) {
        // The state is set anew for each round because a hit may have changed it.
        caller.call(diving_creature_set_state, kObj, 1u, uint32_t{s});
        caller.call(diving_creature_contact, kObj, kOther);
        EXPECT_EQ(removed_at, (std::array<float, 3>{110.0f, 201.0f, 0.0f}));
        EXPECT_EQ(std::tuple(remover->last_call().arg(1), remover->last_call().arg(2)), std::tuple(0u, 0x400Eu));
        EXPECT_EQ(release->last_call().arg(0), kOther);
        EXPECT_EQ(std::tuple(sound->last_call().arg(0), sound->last_call().arg(1)), std::tuple(520u, kSoundArgs));
        EXPECT_EQ(std::tuple(get(game::Rumble::strength[0]), get(game::Rumble::hold[0]), get(game::Rumble::decay[0])),
                  std::tuple(uint8_t{80}, uint8_t{30}, uint8_t{9}));
        // Cleared so that the next hit has to set the strength again to pass.
        game::Rumble::strength.set(rdram(), 0, 0);
    }
    EXPECT_EQ(remover->call_count(), 2u);
    EXPECT_EQ(std::tuple(state(), frame_record()), std::tuple(Data::kHit, base + Data::kAnimHit));
    // The flinch plays its 41 frames and it sinks.
    frames(40);
    // The frames run from 0 to 40, so 40 calls show the last one and the next call leaves the
    // state.
    EXPECT_EQ(std::tuple(state(), frame_record()), std::tuple(Data::kHit, anim(Data::kAnimHit, 40)));
    frame();
    EXPECT_EQ(state(), Data::kSink);
}

TEST_P(DivingCreatureTest, DrawsItsMeshWithTheTextureFrameOfItsPose) {
    init();
    // Selector 0 answers 0x130, whose low byte is 48, the width expected below; another selector
    // gives the height, 42.
    replace<object_kind_value>("image size").does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r5 == 0 ? 0x130 : 42;
    });
    // The first argument points at a holder of the write cursor. Moving it by 0x40 imitates a
    // drawer that adds commands, so the test can check that the new cursor gets back to the
    // context.
    FakeFunction& draw = replace<sprite_mesh_draw_ci8>("mesh drawer").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t holder = static_cast<uint32_t>(ctx->r4);
        wr<uint32_t>(rdram, holder, rd<uint32_t>(rdram, holder) + 0x40);
    });
    put(kKind, game::ObjKindDesc::images, 0x80500000u);
    put(kKind, game::ObjKindDesc::image_data, 0x80510000u);
    put(kObj, GameObject::frame_id, uint16_t{0x0203});
    constexpr uint32_t kContext = 0x80309000;
    put(kContext, game::GfxBuffer::cursor, 0x80400000u);
    caller.call_addr(get(kGfx, ObjGfx::draw_b), kContext, kObj);
    ASSERT_EQ(draw.call_count(), 1u);
    // The low byte of frame id 0x0203 picks image 3. An image takes 48 * 42 = 2016 bytes, so it
    // starts 6048 bytes into the images.
    EXPECT_EQ(std::tuple(draw.last_call().arg(1), draw.last_call().arg(2), draw.last_call().arg(3)),
              std::tuple(0x80500000u + 3 * 48 * 42, 0x80510000u, kWork));
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), 0x80400040u);
}

// The second address shows that table, routine and animation addresses follow the load base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DivingCreatureTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
