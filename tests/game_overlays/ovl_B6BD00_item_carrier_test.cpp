// The floating item carriers at their link address and elsewhere: which
// kinds appear, what each holds, the colour wheel, the sprite's buffers and
// spin, hits from the player and pushers, the two drifts, and the burst.
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_carrier.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ItemCarrierOverlay;
using game::ItemCarrierWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::Rumble;
using game::Vtx;
using zadove::test::FakeFunction;
using D = ItemCarrierOverlay;
using W = ItemCarrierWork;

constexpr uint32_t kRom = 0xB6BD00;
// The suite runs once with the overlay at this address and once at 0x80600000, so the tests form
// addresses of overlay data as base plus an offset and never from this constant.
constexpr uint32_t kLink = 0x80400040;
constexpr uint32_t kCarrier = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kWork = 0x80301000, kChild = 0x80302000, kPlayer = 0x80303000;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100, kCamera = 0x80311000, kProfile = 0x80312000;
// Only kService gets a fake routine behind it. The other three are marker values for the state
// table: the tests compare state_routine with them but never run them, and call the real state
// functions directly.
constexpr uint32_t kService = 0x807E0000, kDrift = 0x807E0100, kBoxed = 0x807E0200, kBurst = 0x807E0300;
constexpr uint32_t kList = 0x80320000, kDrawContext = 0x80321000;

// The test parameter is the load address of the overlay. The FakeFunction pointers are filled in
// by SetUp, and a test may change what a fake returns partway through. Call counts keep growing
// within one test, so tests that call init several times compare differences or running totals.
class ItemCarrierTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* destroy = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* attach = nullptr;
    FakeFunction* hand_on = nullptr;
    FakeFunction* service = nullptr;
    FakeFunction* player = nullptr;
    FakeFunction* random = nullptr;
    FakeFunction* sound = nullptr;
    // Kinds asked of the content service, in call order. The service fake appends to it, and a
    // test that loops over kinds has to clear it before each init.
    std::vector<int16_t> requested;

    void SetUp() override {
        base = GetParam();
        // Loading comes before the writes below because they go into the loaded overlay's own
        // data; base must hold the image first.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // State table: (1,1) line drift, (1,2) burst, (1,3) box drift.
        wr<uint32_t>(rdram(), base + D::kStateTable + 16 + 4, kDrift);
        // An entry lies at 16 * mode + 4 * sub-state, so (1, 2) is at 16 + 8 = 24. The init tests
        // rely on this to tell which state was chosen.
        wr<uint32_t>(rdram(), base + D::kStateTable + 16 + 8, kBurst);
        wr<uint32_t>(rdram(), base + D::kStateTable + 16 + 12, kBoxed);
        // These constants are all exact in binary floating point, which is why many of the checks
        // can use EXPECT_EQ on floats instead of a tolerance.
        wr<float>(rdram(), base + D::kVelocityStep, 0.25f);
        wr<float>(rdram(), base + D::kRequestScale, 1.5f);
        wr<float>(rdram(), base + D::kResumeUpper, 0.5f);
        wr<float>(rdram(), base + D::kResumeLower, -0.5f);
        wr<float>(rdram(), base + D::kBurstGrowth, 0.25f);
        wr<float>(rdram(), base + D::kBobAmplitude, 2.0f);
        // Two entries, picked by the player's pose when a hit has no sideways part; pose 1 takes
        // the second, -3.
        wr<float>(rdram(), base + D::kPlayerPush, 3.0f);
        wr<float>(rdram(), base + D::kPlayerPush + 4, -3.0f);
        // Sixteen different values, four components for each of four channels, so that a copy from
        // the wrong place or with the wrong stride gives a wrong number.
        for (uint32_t i = 0; i < 16; i++)
            wr<uint16_t>(rdram(), base + D::kInitialColours + 2 * i, static_cast<uint16_t>(10 * i));
        for (uint32_t i = 0; i < 4; i++)
            wr<uint16_t>(rdram(), base + D::kInitialPhases + 2 * i, static_cast<uint16_t>(i));
        // Indexed by the drop_kind global: with drop_kind 2 the request is for 0x4402.
        for (uint32_t i = 0; i < 3; i++)
            wr<uint16_t>(rdram(), base + D::kRequestKinds + 2 * i, static_cast<uint16_t>(0x4400 + i));
        // Phases alternate up and down, each on component phase % 4.
        for (uint32_t p = 0; p < 6; p++) {
            // The two tables are read together. Phase 5, for example, runs the fade-down routine
            // on component 5 % 4 = 1, and phase 4 runs fade-up on component 0.
            wr<uint32_t>(
                rdram(), base + D::kFadeRoutines + 4 * p,
                p % 2 == 0 ? game::address_of<item_carrier_fade_up>() : game::address_of<item_carrier_fade_down>());
            wr<uint32_t>(rdram(), base + D::kFadeComponents + 4 * p, p % 4);
        }
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        GameGlobals::camera.set(rdram(), GameGlobals::kAddress, kCamera);
        make<CameraRecord>(kCamera);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The init finds the content service through the registry's slot array, so a zero in this
        // slot stands for a stage that has no such service.
        wr<uint32_t>(rdram(), kSlots + 4 * D::kContentSlot, kService);
        // The carrier starts hidden and with a different scale on each axis, so the init test can
        // see that hidden is cleared and that the child takes over each scale component in its own
        // place.
        make<GameObject>(kCarrier)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_code, 0x41D7)
            .set(GameObject::local_pos, {100.0f, 50.0f, 2.0f})
            .set(GameObject::local_scale, {1.0f, 2.0f, 3.0f})
            .set(GameObject::hidden, 1);
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), kGfx + i, 0u);
        // The header's primary, secondary and kind_bits start nonzero so that a collected carrier
        // can be seen to clear them.
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader)
            .set(ProbeHeader::entries, kEntries)
            .set(ProbeHeader::primary, 7u)
            .set(ProbeHeader::secondary, 8u)
            .set(ProbeHeader::kind_bits, 9);
        for (uint32_t i = 0; i < 4 * ProbeEntry::kSize; i++) wr<uint8_t>(rdram(), kEntries + i, 0);
        make<GameObject>(kChild);
        make<GameObject>(kPlayer).set(GameObject::kind_code, 0x4001);
        replace<resource_set_kind_desc>("profile").returns(kProfile);
        // Unlike the profile fake, which only returns an address, this one also stores the block
        // in the object's work field, as code that runs later reads it from there.
        replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            ctx->r2 = kWork;
        });
        // The 32 for index 0 and the 16 for any other index come back in the sprite's texture
        // coordinates as 32 << 5 and 16 << 5.
        replace<object_kind_value>("kind value").does([](uint8_t* rdram, zadove_context* ctx) {
            ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? 32 : 16;
        });
        destroy = &replace<object_destroy>("destroy");
        replace<kind_free_instance_number>("instance").returns(0x207);
        create = &replace<object_create>("create").returns(kChild);
        attach = &replace<object_child_attach>("attach");
        hand_on = &replace<object_holder_set_value>("hand on back-reference");
        // The argument points to a request record: the asking carrier at +0, the wanted kind at
        // +4, the scale from kRequestScale at +0x10 and a 3 at +0x1C. The expectations sit inside
        // the fake, so each request made through it is checked in whichever test it happens.
        service = &fake(kService, "content service").returns(kChild).does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            EXPECT_EQ(rd<uint32_t>(rdram, r), kCarrier);
            EXPECT_EQ(rd<float>(rdram, r + 0x10), 1.5f);
            EXPECT_EQ(rd<uint32_t>(rdram, r + 0x1C), 3u);
            requested.push_back(rd<int16_t>(rdram, r + 4));
            ctx->r2 = kChild;
        });
        player = &replace<player_find>("player").returns(kPlayer);
        random = &replace<random_next>("random").returns(1);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x55);
        replace<object_on_screen_by_size>("on screen").returns(1);
        // The angle arrives in degrees and is turned into radians here, so a bob phase of 90 gives
        // a sine of 1.
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(game::arg_f(ctx, 0) * 3.14159265f / 180.0f); });
    }

    zadove::test::Record<GameObject> carrier() { return record<GameObject>(kCarrier); }
    // The routine at the start of the overlay returns the address of the init routine, which is
    // then called on the carrier; this works at either load address. Only kind_code is set first,
    // so whatever an earlier init or test step left in the carrier is still there.
    void init(uint16_t kind) {
        carrier().set(GameObject::kind_code, kind);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kCarrier);
    }
    // Work offsets used by the tests: three vertex buffers from 0, the buffer index at 0xF0,
    // sixteen colour halfwords at 0xF4, four phases at 0x114, the home position at 0x11C, the bob
    // phase at 0x128, the pushed flag at 0x130, the spin at 0x134 and the drift at 0x138 and
    // 0x13C. The integers among them need rd<int32_t> or rd<int16_t>.
    float wf(uint32_t off) { return rd<float>(rdram(), kWork + off); }
};

TEST_P(ItemCarrierTest, SkipTestByKindAndGameWords) {
    FakeFunction& fits = replace<item_capacity_check>("another fits").returns(1);
    struct Case {
        uint16_t kind;
        uint32_t trigger, slots, fits, skip;
    };
    // 0x4692 is absent when bit 0x0040 is set and 0x4693 when 0x0800 is; neither reacts to the
    // other bit tried on it, and a nonzero record_mode makes both absent. 0x46AA is absent when
    // the capacity check says no. 0x46AD stays present with all three inputs set against it.
    const Case cases[] = {
        {0x4692, 0, 0x0040, 1, 1}, {0x4693, 0, 0x0040, 1, 0}, {0x4693, 0, 0x0800, 1, 1},
        {0x4692, 1, 0, 1, 1},      {0x4693, 1, 0, 1, 1},      {0x4692, 0, 0x2000, 1, 0},
        {0x46AA, 0, 0, 0, 1},      {0x46AE, 0, 0, 1, 0},      {0x46AD, 1, 0xFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        carrier().set(GameObject::kind_code, c.kind);
        GameGlobals::record_mode.set(rdram(), GameGlobals::kAddress, c.trigger);
        GameGlobals::stage_flags.set(rdram(), GameGlobals::kAddress, c.slots);
        fits.returns(c.fits);
        EXPECT_EQ(call_u32(item_carrier_is_absent, kCarrier), c.skip) << std::hex << c.kind << " " << c.slots;
    }
}

TEST_P(ItemCarrierTest, InitSetsUpTheCarrierAndItsFirstSprite) {
    init(0x41D7);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(carrier().get(GameObject::kind_desc), kProfile);
    EXPECT_EQ(carrier().get(GameObject::state_routine), kDrift);
    // Mode 1 and sub-state 1 index the table entry that holds kDrift, so these two values and
    // state_routine have to agree.
    EXPECT_EQ(carrier().get(GameObject::mode), 1);
    EXPECT_EQ(carrier().get(GameObject::sub_state), 1);
    EXPECT_EQ(carrier().get(GameObject::velocity_step, 0), 0.25f);
    EXPECT_EQ(carrier().get(GameObject::velocity_step, 1), 0.25f);
    EXPECT_EQ(carrier().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(carrier().get(GameObject::hidden), 0);
    // This is the wear count: contacts with the player bring it down from 15 to 0 before the
    // carrier can be collected.
    EXPECT_EQ(carrier().get(GameObject::variant), 15);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + D::kModel);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::draw_b), game::address_of<item_carrier_draw>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<item_carrier_contact>());
    EXPECT_EQ(rd<int32_t>(rdram(), kWork + 0xF0), 0);  // the first buffer was built
    EXPECT_EQ(std::tuple(wf(0x11C), wf(0x120), wf(0x124)), std::tuple(100.0f, 50.0f, 2.0f));
    EXPECT_EQ(rd<uint16_t>(rdram(), kWork + 0xF4 + 2), 10);
    EXPECT_EQ(rd<uint16_t>(rdram(), kWork + 0x114 + 6), 3);
    ASSERT_EQ(create->call_count(), 1u);
    // The first argument packs the kind in the upper half and the instance number with 0x2000 in
    // the lower: 0x41CE << 16, plus 0x2000 | 0x207 = 0x2207.
    EXPECT_EQ(create->last_call().arg(0), 0x41CE2207u);
    // The float is compared by its bit pattern because arg() yields the raw word of the argument.
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(0.001f));
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(kCarrier, kChild));
    EXPECT_EQ(record<GameObject>(kChild).get_all(GameObject::local_scale), (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_P(ItemCarrierTest, ContentByKind) {
    struct Case {
        uint16_t kind;
        int sub;         // child sub-kind, -1 none
        // Content comes by one of two ways: a child created directly with a sub-kind, or a kind
        // requested from the service. A kind with neither is not a carrier the init accepts, and
        // it is destroyed.
        int request;     // requested kind, -1 none
        bool handed_on;  // with a back-reference
        float drift_x, drift_y;
        uint8_t sub_state;
        bool destroyed;
    };
    // Within a run the content follows the kind number: 0x41D1 to 0x41D6 give 0x4030 to 0x4035,
    // and 0x452A to 0x452F give sub-kinds 1 to 6. 0x4530 and 0x4693 break their runs with 21 and
    // 20, so the ends of the ranges matter. 0x46AE is the row that starts in sub-state 3, the box
    // drift, with speed on both axes.
    const Case cases[] = {
        {0x41D1, -1, 0x4030, false, 0, 0, 1, false},    {0x41D5, -1, 0x4034, false, 0, 0, 1, false},
        {0x41D6, -1, 0x4035, true, -0.5f, 0, 1, false}, {0x452A, 1, -1, false, 0, 0, 1, false},
        {0x452F, 6, -1, false, 0, 0, 1, false},         {0x4530, 21, -1, false, 0, 0, 1, false},
        {0x468E, 8, -1, true, 0, 0, 1, false},          {0x4690, 10, -1, false, 0, 0, 1, false},
        {0x4691, 11, -1, true, 0, 0, 1, false},         {0x4693, 20, -1, false, -0.5f, 0, 1, false},
        {0x46A8, -1, 0x4402, true, 0, 0, 1, false},     {0x46AB, 5, -1, false, -0.5f, 0, 1, false},
        {0x46AE, 17, -1, false, -1.0f, 1.0f, 3, false}, {0x4724, 14, -1, false, 0, 0, 1, false},
        {0x4695, -1, -1, false, 0, 0, 1, true},         {0x46A7, -1, -1, false, 0, 0, 1, true},
        {0x4000, -1, -1, false, 0, 0, 1, true},
    };
    replace<item_capacity_check>("another fits").returns(1);
    GameGlobals::drop_kind.set(rdram(), GameGlobals::kAddress, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The fakes count over the whole loop, so each case looks at the difference from these
        // snapshots.
        const size_t creates = create->call_count(), hands = hand_on->call_count(), destroys = destroy->call_count();
        requested.clear();
        // The same carrier record serves every case. Without the reset of target_velocity, a drift
        // of -0.5 from one kind would still be there when a kind without drift is checked.
        carrier()
            .set(GameObject::holder, 0x80330000u)
            .set(GameObject::holder_value, 44u)
            .set(GameObject::target_velocity, {0, 0, 0});
        init(c.kind);
        EXPECT_EQ(destroy->call_count() - destroys, c.destroyed ? 1u : 0u);
        if (c.destroyed) continue;
        if (c.sub >= 0) {
            ASSERT_EQ(create->call_count(), creates + 1);
            EXPECT_EQ(create->last_call().arg(2), static_cast<uint32_t>(c.sub));
            EXPECT_EQ(record<GameObject>(kChild).get(GameObject::sub_state), c.sub);
        } else {
            // Comparing the whole vector also shows that the service was asked exactly once.
            EXPECT_EQ(requested, std::vector<int16_t>{static_cast<int16_t>(c.request)});
        }
        EXPECT_EQ(hand_on->call_count() - hands, c.handed_on ? 1u : 0u);
        if (c.handed_on) {
            EXPECT_EQ(std::tuple(hand_on->last_call().arg(0), hand_on->last_call().arg(1), hand_on->last_call().arg(2)),
                      std::tuple(kChild, 0x80330000u, 44u));
        }
        // The drift is kept twice: in the work block, from where it can be restored after a push,
        // and in target_velocity, which steers the carrier now.
        EXPECT_EQ(std::tuple(wf(0x138), wf(0x13C)), std::tuple(c.drift_x, c.drift_y));
        EXPECT_EQ(
            std::tuple(carrier().get(GameObject::target_velocity, 0), carrier().get(GameObject::target_velocity, 1)),
            std::tuple(c.drift_x, c.drift_y));
        EXPECT_EQ(carrier().get(GameObject::sub_state), c.sub_state);
    }
}

TEST_P(ItemCarrierTest, FailedSetUpsDestroyTheCarrier) {
    replace<item_capacity_check>("another fits").returns(1);
    GameGlobals::stage_flags.set(rdram(), GameGlobals::kAddress, 0x40u);
    init(0x4692);  // skipped
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(create->call_count(), 0u);
    create->returns(0);
    init(0x41D7);  // no free object
    EXPECT_EQ(destroy->call_count(), 2u);
    // 1023 stands for no number left. The create count stays at 1 after this init, so the number
    // is looked up before an object is created.
    replace<kind_free_instance_number>("instance").returns(1023);
    init(0x41D7);  // no instance number
    EXPECT_EQ(destroy->call_count(), 3u);
    EXPECT_EQ(create->call_count(), 1u);
    replace<object_work_alloc>("work memory").returns(0);
    init(0x41D7);
    EXPECT_EQ(destroy->call_count(), 4u);
    // A spawned child keeps its own sub-kind when asked to.
    create->returns(kChild);
    replace<kind_free_instance_number>("instance").returns(5);
    record<GameObject>(kChild).set(GameObject::sub_state, 77);
    // A sub-kind of 255 means that the child's own sub_state is left alone; other values are
    // written into the child, as ContentByKind shows.
    EXPECT_EQ(call_u32(item_carrier_attach_child, kCarrier, 0x41CE, 255), kChild);
    EXPECT_EQ(record<GameObject>(kChild).get(GameObject::sub_state), 77);
}

TEST_P(ItemCarrierTest, ARequestWithoutAnAnswerHandsNothingOn) {
    carrier().set(GameObject::holder, 0x80330000u).set(GameObject::holder_value, 44u);
    // Both kinds used here hand on the holder when the service answers, so the zero count comes
    // from the missing child. A missing answer is no failure: the carrier stays and enters its
    // drift.
    service->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 0; });
    init(0x46A8);
    EXPECT_EQ(hand_on->call_count(), 0u);
    EXPECT_EQ(destroy->call_count(), 0u);
    wr<uint32_t>(rdram(), kSlots + 4 * D::kContentSlot, 0u);  // a stage without the service
    init(0x41D6);
    EXPECT_EQ(hand_on->call_count(), 0u);
    EXPECT_EQ(carrier().get(GameObject::state_routine), kDrift);
}

TEST_P(ItemCarrierTest, FadesClampAndWrapThePhase) {
    constexpr uint32_t kValue = 0x80340000, kPhase = 0x80340010;
    struct Case {
        bool up;
        int16_t value;
        uint16_t phase;
        int16_t value_after;
        uint16_t phase_after;
    };
    // A fade moves the value by 2, and the phase goes on only when the end is reached or passed.
    // 253 + 2 = 255 moves on, 254 + 2 = 256 is cut to 255, and 1 - 2 = -1 is cut to 0. After phase
    // 5 comes phase 0.
    const Case cases[] = {{true, 252, 2, 254, 2}, {true, 253, 2, 255, 3}, {true, 254, 5, 255, 0},
                          {false, 3, 1, 1, 1},    {false, 2, 1, 0, 2},    {false, 1, 5, 0, 0}};
    for (const Case& c : cases) {
        wr<int16_t>(rdram(), kValue, c.value);
        wr<uint16_t>(rdram(), kPhase, c.phase);
        caller.call(c.up ? item_carrier_fade_up : item_carrier_fade_down, kValue, kPhase);
        EXPECT_EQ(std::tuple(rd<int16_t>(rdram(), kValue), rd<uint16_t>(rdram(), kPhase)),
                  std::tuple(c.value_after, c.phase_after))
            << c.up << " " << c.value;
    }
}

TEST_P(ItemCarrierTest, ColourCycleMovesEachChannelsComponentOfItsPhase) {
    // 100 is far from both ends, so a single step changes no phase and only the colours need
    // checking.
    for (uint32_t i = 0; i < 16; i++) wr<int16_t>(rdram(), kWork + 0xF4 + 2 * i, 100);
    const uint16_t phases[4] = {0, 1, 3, 5};
    for (uint32_t ch = 0; ch < 4; ch++) wr<uint16_t>(rdram(), kWork + 0x114 + 2 * ch, phases[ch]);
    caller.call(item_carrier_cycle_colours, kWork);
    for (uint32_t ch = 0; ch < 4; ch++)
        for (uint32_t c = 0; c < 4; c++) {
            // One component in each channel moves. Channel 3 with phase 5 changes component 1, and
            // as 5 is odd it falls to 98; channel 0 with phase 0 raises component 0 to 102.
            const int16_t expected = c != phases[ch] % 4 ? 100 : phases[ch] % 2 == 0 ? 102 : 98;
            EXPECT_EQ(rd<int16_t>(rdram(), kWork + 0xF4 + 8 * ch + 2 * c), expected) << ch << " " << c;
        }
}

TEST_P(ItemCarrierTest, VertexBuffersCycleAndTakeTheColours) {
    carrier().set(GameObject::work, kWork);
    for (uint32_t i = 0; i < 16; i++) wr<int16_t>(rdram(), kWork + 0xF4 + 2 * i, static_cast<int16_t>(i * 16));
    // The index is advanced before building: 1 becomes 2, so buffer 2 is written. A buffer is five
    // vertices of 16 bytes, 80 in all, which puts buffer 2 at 160. The next build wraps the index
    // to 0.
    wr<int32_t>(rdram(), kWork + 0xF0, 1);
    caller.call(item_carrier_build_sprite, kCarrier);
    EXPECT_EQ(rd<int32_t>(rdram(), kWork + 0xF0), 2);
    const uint32_t b = kWork + 160;
    EXPECT_EQ(std::tuple(rd<int16_t>(rdram(), b), rd<int16_t>(rdram(), b + 2)), std::tuple(int16_t{-16}, int16_t{16}));
    EXPECT_EQ(std::tuple(rd<int16_t>(rdram(), b + 16 * 2), rd<int16_t>(rdram(), b + 16 * 2 + 2)),
              std::tuple(int16_t{16}, int16_t{-16}));
    EXPECT_EQ(std::tuple(rd<int16_t>(rdram(), b + 16 * 2 + 8), rd<int16_t>(rdram(), b + 16 * 2 + 10)),
              std::tuple(int16_t{32 << 5}, int16_t{16 << 5}));
    EXPECT_EQ(rd<uint32_t>(rdram(), b + 16 + 12), 0x40506070u);  // channel 1
    // Vertex 4 is the centre. Its first component is the mean of 0x00, 0x40, 0x80 and 0xC0, which
    // is 0x60, and each further component is 0x10 higher.
    EXPECT_EQ(rd<uint32_t>(rdram(), b + 64 + 12), 0x60708090u);  // the corners' mean
    caller.call(item_carrier_build_sprite, kCarrier);
    EXPECT_EQ(rd<int32_t>(rdram(), kWork + 0xF0), 0);
}

TEST_P(ItemCarrierTest, DrawUsesTheSpinMatrixAndTheBufferBuiltLast) {
    carrier().set(GameObject::work, kWork).set(GameObject::kind_desc, kProfile);
    make<game::ObjKindDesc>(kProfile);
    wr<int32_t>(rdram(), kWork + 0xF0, 2);
    // Starting at 358 lets two draws cover both the ordinary step to 359 and the wrap to 0.
    wr<int32_t>(rdram(), kWork + 0x134, 358);
    wr<uint32_t>(rdram(), kDrawContext + 8, kList);
    for (int frame = 0; frame < 2; frame++) {
        // The draw moves the list pointer in the context forward, so the second frame's commands
        // begin where the first frame's ended, and each pass reads only its own.
        const uint32_t start = rd<uint32_t>(rdram(), kDrawContext + 8);
        caller.call(item_carrier_draw, kDrawContext, kCarrier);
        const uint32_t end = rd<uint32_t>(rdram(), kDrawContext + 8);
        const auto list = display_list(start, end);
        ASSERT_GE(list.size(), 5u);
        EXPECT_EQ(list.front().first, 0xE7000000u);
        const size_t n = list.size();
        // The matrices lie 64 bytes apart, one for each degree, and the current spin is used
        // before it is advanced: frame 0 takes matrix 358 and frame 1 takes 359.
        EXPECT_EQ(list[n - 4], std::pair(0x01040040u, base + 0x1BB8 + 64u * (358 + frame)));
        // The draw reads the buffer index without changing it, so it shows buffer 2, at 2 * 80 =
        // 160, in both frames.
        EXPECT_EQ(list[n - 3], std::pair(0x0400144Fu, kWork + 160));
        EXPECT_EQ(list[n - 2], std::pair(0x06000000u, base + 0x1B90));
        EXPECT_EQ(list[n - 1], std::pair(0xBD000000u, 0u));
        EXPECT_NE(std::find(list.begin(), list.end(), std::pair(0xFC30FE61u, 0x44FE7339u)), list.end());
    }
    EXPECT_EQ(rd<int32_t>(rdram(), kWork + 0x134), 0);  // 359 -> 0
}

TEST_P(ItemCarrierTest, PlayerHitsWearItDownAndThe58thCollects) {
    init(0x41D7);
    // The attach fake does not count children, so the count is set by hand; the detach call is
    // later expected to receive it.
    carrier().set(GameObject::child_count, 1);
    FakeFunction& knock = replace<shared_state_request_knock_away>("knock");
    FakeFunction& detach = replace<object_array_detach_all>("detach children");
    FakeFunction& unlist = replace<object_category_lists_unregister>("leave lists");
    constexpr uint32_t kVector = 0x80340000;
    wr<float>(rdram(), kVector, 32.0f);
    wr<float>(rdram(), kVector + 4, -16.0f);
    std::vector<int> drops;
    // The wear count falls on contact 1 and on every fourth after it, so the 15th fall is at 1 +
    // 14 * 4 = 57. That leaves it at 0, and the next contact collects.
    for (int contact = 1; contact <= 57; contact++) {
        const int32_t before = carrier().get(GameObject::variant);
        caller.call(item_carrier_contact, kCarrier, kPlayer, kVector);
        if (carrier().get(GameObject::variant) != before) drops.push_back(contact);
    }
    EXPECT_EQ(drops.size(), 15u);
    EXPECT_EQ(std::vector<int>(drops.begin(), drops.begin() + 3), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(detach.call_count(), 0u);
    EXPECT_EQ(knock.call_count(), 57u);
    // The contact vector is divided by 16: 32 gives the carrier a speed of 2 and -16 gives -1,
    // while the player is knocked the opposite way with -2 and 1. The speed is still 2 after 57
    // contacts, so it is set and not added up.
    EXPECT_EQ(std::tuple(knock.last_call().arg(0), knock.last_call().arg(1), knock.last_call().arg(2)),
              std::tuple(kPlayer, std::bit_cast<uint32_t>(-2.0f), std::bit_cast<uint32_t>(1.0f)));
    EXPECT_EQ(carrier().get(GameObject::velocity, 0), 2.0f);
    EXPECT_EQ(carrier().get(GameObject::velocity, 1), -1.0f);
    EXPECT_EQ(rd<int32_t>(rdram(), kWork + 0x130), 1);
    EXPECT_EQ(get(Rumble::strength[0]), 30);
    EXPECT_EQ(sound->last_call().arg(0), 41u);
    // With the wear count at 0 this contact skips the knock and runs the collection: children
    // detached, category lists left, the probe header cleared so nothing more touches it, and the
    // burst state entered.
    caller.call(item_carrier_contact, kCarrier, kPlayer, kVector);  // 58th
    EXPECT_EQ(knock.call_count(), 57u);
    ASSERT_EQ(detach.call_count(), 1u);
    EXPECT_EQ(std::tuple(detach.last_call().arg(0), detach.last_call().arg(1)), std::tuple(kCarrier + 0x188, 1u));
    EXPECT_EQ(unlist.call_count(), 1u);
    EXPECT_EQ(std::tuple(get(kHeader, ProbeHeader::primary), get(kHeader, ProbeHeader::secondary)), std::tuple(0u, 0u));
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), 0);
    EXPECT_EQ(sound->last_call().arg(0), 42u);
    EXPECT_EQ(carrier().get(GameObject::state_routine), kBurst);
}

TEST_P(ItemCarrierTest, HitWithoutSidewaysPushUsesTheFacingValueAndOthersPushOrNot) {
    init(0x41D7);
    FakeFunction& knock = replace<shared_state_request_knock_away>("knock");
    constexpr uint32_t kVector = 0x80340000;
    wr<float>(rdram(), kVector, 0.0f);
    wr<float>(rdram(), kVector + 4, 16.0f);
    // With a sideways part of 0 there is no direction to take from the vector, so the pose picks
    // entry 1 of the push table. The vertical part is still 16 / 16 = 1, turned round for the
    // player.
    record<GameObject>(kPlayer).set(GameObject::pose, 1);
    caller.call(item_carrier_contact, kCarrier, kPlayer, kVector);
    EXPECT_EQ(knock.last_call().arg(1), std::bit_cast<uint32_t>(-3.0f));
    EXPECT_EQ(knock.last_call().arg(2), std::bit_cast<uint32_t>(-1.0f));
    // A pusher only pushes; any other object does nothing.
    const size_t sounds = sound->call_count();
    record<GameObject>(kChild).set(GameObject::kind_code, 0x400C);
    carrier().set(GameObject::velocity, {0, 0, 0});
    caller.call(item_carrier_contact, kCarrier, kChild, kVector);
    EXPECT_EQ(carrier().get(GameObject::velocity, 1), 1.0f);
    EXPECT_EQ(knock.call_count(), 1u);
    record<GameObject>(kChild).set(GameObject::kind_code, 0x4100);
    carrier().set(GameObject::velocity, {0, 0, 0});
    caller.call(item_carrier_contact, kCarrier, kChild, kVector);
    EXPECT_EQ(carrier().get(GameObject::velocity, 1), 0.0f);
    // One sound for the two contacts since the snapshot.
    EXPECT_EQ(sound->call_count(), sounds + 1);
    // The box-drifting kinds are not pushed.
    carrier().set(GameObject::kind_code, 0x46AD);
    record<GameObject>(kChild).set(GameObject::kind_code, 0x400C);
    caller.call(item_carrier_contact, kCarrier, kChild, kVector);
    EXPECT_EQ(carrier().get(GameObject::velocity, 1), 0.0f);
    // A collecting object takes it at once.
    replace<object_array_detach_all>("detach children");
    replace<object_category_lists_unregister>("leave lists");
    // Mode 104 marks the other object as collecting. The wear count is still above 0 here, so this
    // way of collecting does not wait for it.
    record<GameObject>(kChild).set(GameObject::mode, 104);
    caller.call(item_carrier_contact, kCarrier, kChild, kVector);
    EXPECT_EQ(carrier().get(GameObject::state_routine), kBurst);
}

TEST_P(ItemCarrierTest, LineDriftBouncesOffWallsBobsAndResumesAfterAPush) {
    init(0x4692);
    carrier().set(GameObject::velocity, {-0.5f, 0.0f, 0.0f});
    // The flag byte belongs to probe entry 2. The bounce turns the target speed and the current
    // speed together; turning just the target would let the carrier go on into the wall while it
    // slows.
    wr<uint8_t>(rdram(), kEntries + 2 * ProbeEntry::kSize + 0x14, 1);  // left wall
    caller.call(item_carrier_state_line_drift, kCarrier);
    EXPECT_EQ(carrier().get(GameObject::target_velocity, 0), 0.5f);
    EXPECT_EQ(carrier().get(GameObject::velocity, 0), 0.5f);
    EXPECT_FLOAT_EQ(carrier().get(GameObject::local_pos, 1), 50.0f);  // sine 0
    EXPECT_EQ(wf(0x128), 1.0f);
    // The bob is measured from the stored home height and not added to the present one, so a phase
    // set by hand gives a known height: 4 above 50.
    wr<float>(rdram(), kWork + 0x128, 90.0f);
    caller.call(item_carrier_state_line_drift, kCarrier);
    EXPECT_FLOAT_EQ(carrier().get(GameObject::local_pos, 1), 54.0f);
    // Pushed: no bob until both speeds are inside the bounds.
    wr<int32_t>(rdram(), kWork + 0x130, 1);
    carrier()
        .set(GameObject::velocity, {2.0f, 0.0f, 0.0f})
        .set(GameObject::target_velocity, {0, 0, 0})
        .set(GameObject::local_pos, {120.0f, 60.0f, 2.0f});
    caller.call(item_carrier_state_line_drift, kCarrier);
    EXPECT_EQ(rd<int32_t>(rdram(), kWork + 0x130), 1);
    EXPECT_FLOAT_EQ(carrier().get(GameObject::local_pos, 1), 60.0f);
    carrier().set(GameObject::velocity, {0.25f, 0.0f, 0.0f});
    caller.call(item_carrier_state_line_drift, kCarrier);
    EXPECT_EQ(rd<int32_t>(rdram(), kWork + 0x130), 0);
    // The drift comes back from the work block as -0.5, not as the 0.5 left by the bounce. The
    // home is taken anew from where the push ended, and the phase restarts at 0, so the bob goes
    // on without a jump.
    EXPECT_EQ(carrier().get(GameObject::target_velocity, 0), -0.5f);
    EXPECT_EQ(std::tuple(wf(0x11C), wf(0x120), wf(0x128)), std::tuple(120.0f, 60.0f, 0.0f));
}

TEST_P(ItemCarrierTest, DriftsCollectOnlyWithPlayerBoostShakeAndOnScreen) {
    init(0x41D7);
    FakeFunction& unlist = replace<object_category_lists_unregister>("leave lists");
    replace<object_array_detach_all>("detach children");
    // The boost timer, the shake and the on-screen answer all stay in favour of collecting, so the
    // player's absence alone holds back the first two calls.
    GameGlobals::boost_timer.set(rdram(), GameGlobals::kAddress, 5);
    record<CameraRecord>(kCamera).set(CameraRecord::shake_left, 3);
    player->returns(0);
    caller.call(item_carrier_state_line_drift, kCarrier);
    caller.call(item_carrier_state_box_drift, kCarrier);
    EXPECT_EQ(unlist.call_count(), 0u);
    player->returns(kPlayer);
    caller.call(item_carrier_state_box_drift, kCarrier);
    EXPECT_EQ(unlist.call_count(), 1u);
    caller.call(item_carrier_state_line_drift, kCarrier);
    EXPECT_EQ(unlist.call_count(), 2u);
}

TEST_P(ItemCarrierTest, BoxDriftTurnsOnlyOutwardTargetsAndWrapsThePhase) {
    init(0x46AC);  // home (100, 50): box x 36..164, y 10..90
    struct Case {
        float x, y, vx, vy, tx, ty;
        uint32_t contact, random;
        float tx_after, ty_after;
    };
    // A target is turned when the carrier is outside the box on that side and is either moving
    // outward or has the contact bit for it, 0x0010 on the left and 0x0100 at the top. The new
    // target points inward whatever its sign was. A random draw of 4 turns the other axis as well,
    // while a draw of 1 does not. Inside the box even contact bits of 0xFFFF change nothing.
    const Case cases[] = {
        {30, 50, -0.5f, 0, -1, 1, 0, 1, 1, 1},               // left, moving out
        {30, 50, -0.5f, 0, 1, 1, 0, 1, 1, 1},                // left, already heading in
        {30, 50, 0.5f, 0, -1, 1, 0x0010, 4, 1, -1},          // left by contact; the draw turns y too
        {30, 50, 0.5f, 0, -1, 1, 0, 1, -1, 1},               // left, moving in, no contact
        {170, 50, 0.5f, 0, 1, 1, 0, 1, -1, 1},               // right
        {100, 5, 0, -0.5f, 1, -1, 0, 1, 1, 1},               // bottom
        {100, 95, 0, -1, 1, 1, 0x0100, 1, 1, -1},            // top by contact
        {100, 50, -0.5f, -0.5f, -1, -1, 0xFFFF, 0, -1, -1},  // inside
    };
    for (const Case& c : cases) {
        carrier()
            .set(GameObject::local_pos, {c.x, c.y, 0.0f})
            .set(GameObject::velocity, {c.vx, c.vy, 0.0f})
            .set(GameObject::target_velocity, {c.tx, c.ty, 0.0f});
        wr<float>(rdram(), kWork + 0x128, 0.0f);  // no bob
        put(kProbes, ObjProbeSet::contact, c.contact);
        random->returns(c.random);
        caller.call(item_carrier_state_box_drift, kCarrier);
        EXPECT_EQ(
            std::tuple(carrier().get(GameObject::target_velocity, 0), carrier().get(GameObject::target_velocity, 1)),
            std::tuple(c.tx_after, c.ty_after))
            << c.x << " " << c.y << " " << c.contact;
    }
    // The step of 1 gives 360.5, and 360 is taken off to leave 0.5; the fraction is kept, not
    // reset to 0.
    wr<float>(rdram(), kWork + 0x128, 359.5f);
    caller.call(item_carrier_state_box_drift, kCarrier);
    EXPECT_EQ(wf(0x128), 0.5f);
}

TEST_P(ItemCarrierTest, BurstGrowsThreeTimesThenGoes) {
    init(0x41D7);
    FakeFunction& release = replace<object_tree_release>("release");
    carrier().set(GameObject::frame_id, 0).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
    int frames = 0;
    // The limit of 50 ends the loop if the release never comes, and the frame check below then
    // fails.
    while (release.call_count() == 0 && frames < 50) {
        caller.call(item_carrier_state_burst, kCarrier);
        frames++;
    }
    EXPECT_EQ(frames, 10);  // three growth steps of three frames, then the release
    EXPECT_EQ(carrier().get(GameObject::frame_id), 3);
    // Three growths of 0.25 take the scale from 1 to 1.75, while the depth scale stays at 1.
    EXPECT_EQ(carrier().get(GameObject::local_scale, 0), 1.75f);
    EXPECT_EQ(carrier().get(GameObject::local_scale, 2), 1.0f);
}

// The second address makes the tests fail if an overlay address depends on the link address
// instead of on where the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ItemCarrierTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
