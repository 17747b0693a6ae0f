// The ribbon creature at its link address and elsewhere: the kind
// dispatch, ribbons with their tips, the ribbon's shape, vertices and
// display list, the contacts, the anchors' spawning, swaying, attacks,
// riders and hurts, and their ends.
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/ribbon_creature.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::AnchorWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ProbeHeader;
using game::RibbonSlot;
using game::RibbonWork;
using Data = game::RibbonCreatureOverlay;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC1B3F0, kLink = 0x804BB930;
constexpr uint32_t kAnchor = 0x80300000;
constexpr uint32_t kFirstRibbon = 0x80301000, kFirstTip = 0x80305000;  // four of each, 0x1000 apart
constexpr uint32_t kPlayer = 0x80309000, kThrown = 0x8030A000;
constexpr uint32_t kKindDesc = 0x80310000, kRegistry = 0x80310200, kSlots = 0x80310300;
constexpr uint32_t kTables = 0x80311000;  // motion descriptors and state entries
constexpr uint32_t kDlBuffer = 0x80312000, kContext = 0x80313000;
constexpr uint32_t kCatchService = 0x807E0000, kEffectService = 0x807E0100, kShotService = 0x807E0200;
constexpr uint32_t kPieceHook = 0x807E0300, kEntryStart = 0x807E0400;
constexpr uint32_t kPan = 0x80314000, kShot = 0x8030B000;
constexpr uint32_t kInstance = 600;

// Work record, display record and probes of a test object lie beside it.
constexpr uint32_t work_of(uint32_t o) { return o + 0x800; }
constexpr uint32_t gfx_of(uint32_t o) { return o + 0x300; }
constexpr uint32_t header_of(uint32_t o) { return o + 0x400; }

class RibbonCreatureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        place_data();
        for (uint32_t o : {kAnchor, kPlayer, kThrown, kShot}) clear_object(o);
        for (uint32_t i = 0; i < 4; i++) {
            clear_object(kFirstRibbon + 0x1000 * i);
            clear_object(kFirstTip + 0x1000 * i);
        }
        put(kAnchor, GameObject::kind_code, Data::kAnchorKind);
        record<GameObject>(kAnchor)
            .set(GameObject::local_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::base_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::local_pos, {100.0f, 50.0f, 20.0f})
            .set(GameObject::screen_x, 11)
            .set(GameObject::screen_y, 12);
        put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kThrown, GameObject::kind_code, uint16_t{0x4100});
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        for (uint32_t i = 0; i < 8; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);
        // The services' arguments are the caller's locals: kept as they were.
        auto three = [](uint8_t* rdram, uint32_t at) {
            return std::array<float, 3>{rd<float>(rdram, at), rd<float>(rdram, at + 4), rd<float>(rdram, at + 8)};
        };
        catch_service = &fake(kCatchService, "catch effect").does([this, three](uint8_t* rdram, zadove_context* ctx) {
            catch_at.push_back(three(rdram, static_cast<uint32_t>(ctx->r4)));
        });
        effect_service = &fake(kEffectService, "effect").does([this, three](uint8_t* rdram, zadove_context* ctx) {
            effect_pos.push_back(three(rdram, static_cast<uint32_t>(ctx->r4)));
            effect_second.push_back(three(rdram, static_cast<uint32_t>(ctx->r5)));
        });
        shot_service = &fake(kShotService, "projectile").does([this, three](uint8_t* rdram, zadove_context* ctx) {
            shot_pos = three(rdram, static_cast<uint32_t>(ctx->r4));
            shot_velocity = three(rdram, static_cast<uint32_t>(ctx->r6));
            ctx->r2 = shot;
        });
        wr<uint32_t>(rdram(), kSlots + 4 * 6, kCatchService);
        wr<uint32_t>(rdram(), kSlots + 4 * 1, kEffectService);
        wr<uint32_t>(rdram(), kSlots + 4 * 0, kShotService);
        pieces = &fake(kPieceHook, "pieces").does([this, three](uint8_t* rdram, zadove_context* ctx) {
            piece_pos.push_back(three(rdram, static_cast<uint32_t>(ctx->r4)));
        });
        GameGlobals::burst_spawn_hook.set(rdram(), GameGlobals::kAddress, kPieceHook);

        replace<resource_set_kind_desc>("kind resource").returns(kKindDesc);
        alloc = &replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = memory_left ? work_of(static_cast<uint32_t>(ctx->r4)) : 0u;
        });
        instance = &replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = instances_left ? kInstance : game::ObjId::kNoInstance;
        });
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto id = static_cast<uint32_t>(ctx->r4);
            const uint16_t kind = static_cast<uint16_t>(id >> 16);
            const bool tip = kind == Data::kTipKind;
            if (!(tip ? tips_left : ribbons_left) || (tip ? next_tip : next_ribbon) >= 4) {
                ctx->r2 = 0;
                return;
            }
            const uint32_t o = (tip ? kFirstTip : kFirstRibbon) + 0x1000 * (tip ? next_tip++ : next_ribbon++);
            GameObject::id.set(rdram, o, id & 0xFFFF0000u);
            GameObject::id_low.set(rdram, o, static_cast<uint16_t>(id & 0xFC00u));
            for (uint32_t i = 0; i < 3; i++) {
                GameObject::local_pos.set(rdram, o, i,
                                          std::bit_cast<float>(static_cast<uint32_t>(zadove_reg(ctx, 5 + i))));
                GameObject::local_scale.set(rdram, o, i, 1.0f);
            }
            ctx->r2 = o;
        });
        replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::parent.set(rdram, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r4));
        });
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_tree_release>("release");
        lists_in = &replace<object_join_contact_lists>("lists in");
        all_lists_in = &replace<object_category_lists_register>("all lists in");
        lists_out = &replace<object_category_lists_unregister>("lists out");
        player_fn = &replace<player_find>("player").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = player_there ? kPlayer : 0u; });
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const auto out = static_cast<uint32_t>(ctx->r4), o = static_cast<uint32_t>(ctx->r5);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, GameObject::world_pos.get(rdram, o, i));
        });
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            if (randoms.empty()) {
                ctx->r2 = 0;
                return;
            }
            ctx->r2 = randoms.front();
            randoms.pop_front();
        });
        pan = &replace<sound_args_pan>("pan").returns(kPan);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_level_set>("sound level").returns(kPan + 0x40);
        mirror = &replace<object_mirror_flag>("mirror").returns(0);
        hit = &replace<shared_state_request_contact>("hit");
        push = &replace<shared_state_request_knock_away>("push");
        fling = &replace<shared_state_request_knock_vertical>("fling");
        riders = &replace<carrier_riders_place_note_angle>("carry riders");
        drop_riders = &replace<carrier_riders_detach_keep_angle>("drop riders");
        replace<object_kind_value>("texture size").returns(32);
        // The angle tables are game data: host maths in their place.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
        replace<vector_angle_degrees>("direction").does([](uint8_t*, zadove_context* ctx) {
            const double a = std::atan2(ctx->f14.fl, ctx->f12.fl) * 180.0 / M_PI;
            ctx->f0.fl = static_cast<float>(a >= 180.0 ? a - 360.0 : a);
        });
        render_state = &replace<render_state_entry_second_half>("render state");
        palette_load = &replace<palette_load_for_ci>("palette");
    }

    void clear_object(uint32_t o) {
        for (uint32_t a = 0; a < 0x1000; a += 4) wr<uint32_t>(rdram(), o + a, 0u);
        record<GameObject>(o)
            .set(GameObject::gfx, gfx_of(o))
            .set(GameObject::probe_set, o + 0x380)
            .set(GameObject::kind_desc, kKindDesc)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        put(o + 0x380, game::ObjProbeSet::header, header_of(o));
        put(header_of(o), ProbeHeader::scale, o + 0x480);
        wr<float>(rdram(), o + 0x480, 1.0f);
        wr<float>(rdram(), o + 0x484, 1.0f);
    }

    void data(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    void data_word(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }

    void place_data() {
        // State tables, mode 1.
        data_word(Data::kRibbonStates + 8 + 4, game::address_of<ribbon_creature_ribbon_update>());
        data_word(Data::kTipStates + 8 + 4, game::address_of<ribbon_creature_tip_update>());
        data_word(Data::kAnchorStates + 12 + 4, game::address_of<ribbon_creature_triple_anchor_update>());
        data_word(Data::kAnchorStates + 12 + 8, game::address_of<ribbon_creature_triple_anchor_dying>());
        data_word(Data::kSingleStates + 12 + 4, game::address_of<ribbon_creature_single_anchor_update>());
        // One zero motion descriptor and an entry without a routine for every
        // sub-kind used.
        for (uint32_t a = 0; a < 0x100; a += 4) wr<uint32_t>(rdram(), kTables + a, 0u);
        for (uint32_t t : {Data::kRibbonMotions, Data::kTipMotions}) data_word(t + 4, kTables);
        for (uint32_t t : {Data::kRibbonEntries, Data::kTipEntries}) data_word(t + 4, kTables + 0x40);
        data_word(Data::kAnchorEntries + 4, kTables + 0x40);
        data_word(Data::kAnchorEntries + 8, kTables + 0x40);
        for (uint32_t b = 0; b < 16; b += 4) data_word(Data::kTemplateVertex + b, 0x11223344u + b);
        const std::array<std::pair<uint32_t, float>, 46> floats{
            {{Data::kFoldLimit, 0.0f},         {Data::kArcHeight, 0.0f},
             {Data::kFirstArcX, 1.0f},         {Data::kSecondArcX1, 1.0f},
             {Data::kSecondArcX2, 1.0f},       {Data::kEaseRate, 0.5f},
             {Data::kEaseHigh, 0.1f},          {Data::kEaseAngleLow, -0.1f},
             {Data::kEaseLengthLow, -0.1f},    {Data::kTipZ, 5.0f},
             {Data::kRibbonCatchZ, 7.0f},      {Data::kTipHeight, 2.0f},
             {Data::kTipCatchZ, 9.0f},         {Data::kTaper, 1.0f},
             {Data::kWaitLow, -0.5f},          {Data::kWaitHigh, 0.5f},
             {Data::kFourLow, -0.5f},          {Data::kFourHigh, 0.5f},
             {Data::kSixLow, -0.5f},           {Data::kSixHigh, 0.5f},
             {Data::kAttackLow, -0.5f},        {Data::kAttackHigh, 0.5f},
             {Data::kLaunchLow, -0.5f},        {Data::kLaunchHigh, 0.5f},
             {Data::kPauseLow, -0.5f},         {Data::kPauseHigh, 0.5f},
             {Data::kCloseLow, -0.5f},         {Data::kCloseHigh, 0.5f},
             {Data::kRideLow, -0.5f},          {Data::kRideHigh, 0.5f},
             {Data::kSettleLow, -1.0f},        {Data::kSettleHigh, 1.0f},
             {Data::kEndLow, -0.5f},           {Data::kEndHigh, 0.5f},
             {Data::kSmallestScale, 0.5f},     {Data::kShrinkStep, 0.25f},
             {Data::kRibbonEffectZ, 1.0f},     {Data::kTipEffectZ, 2.0f},
             {Data::kDyingEffectZ, 3.0f},      {Data::kSmallestBody, 0.5f},
             {Data::kBodyShrink, 0.25f},       {Data::kRibbonScaleX, 0.5f},
             {Data::kRibbonScaleY, 0.75f},     {Data::kAnchorRibbonScale, 2.0f},
             {Data::kSingleRibbonScale, 3.0f}, {Data::kSingleZ, 4.0f}}};
        for (const auto& [offset, v] : floats) data(offset, v);
        data(Data::kSingleScale, 0.25f);
        data(Data::kLaunchZ, 10.0f);
        data(Data::kShotZ, 4.0f);
        for (uint32_t i = 0; i < 5; i++) data(Data::kBulge + 4 * i, static_cast<float>(i + 1));
        for (uint32_t k = 0; k < 3; k++) {
            data(Data::kRibbonX + 4 * k, static_cast<float>(k + 1));
            data(Data::kRibbonY + 4 * k, static_cast<float>(k + 4));
            data(Data::kRibbonZ + 4 * k, 0.5f * static_cast<float>(k + 1));
            const uint32_t m = Data::kMotions + game::RibbonMotion::kSize * k;
            const std::array<float, 8> motion{1.0f, 40.0f + k, 50.0f, 30.0f, 2.0f, 10.0f + k, 20.0f, -20.0f};
            for (uint32_t i = 0; i < 8; i++) data(m + 4 * i, motion[i]);
        }
        const std::array<int16_t, 3> rider_hurts{1, 0, 2};
        for (uint32_t k = 0; k < 3; k++) wr<int16_t>(rdram(), base + Data::kRiderHurts + 2 * k, rider_hurts[k]);
        data_word(Data::kPalettes, 3);
        data_word(Data::kPalettes + 4, 7);
        auto frames = [&](uint32_t table, int16_t first, uint32_t n) {
            for (uint32_t i = 0; i < n; i++)
                wr<int16_t>(rdram(), base + table + 2 * i, static_cast<int16_t>(first + i));
        };
        frames(Data::kFourFrames, 10, 4);
        frames(Data::kSixFrames, 20, 6);
        frames(Data::kAttackFrames, 30, 5);
        frames(Data::kLaunchFrames, 40, 8);
        frames(Data::kCloseFrames, 50, 5);
        for (uint32_t i = 0; i < 8; i++)
            data_word(Data::kPicks + 4 * i, game::address_of<ribbon_creature_set_four_once>());
        wr<uint32_t>(rdram(), kKindDesc + game::ObjKindDesc::images.offset, 0x80200000u);
        wr<uint32_t>(rdram(), kKindDesc + game::ObjKindDesc::image_data.offset, 0x80280000u);
    }

    uint32_t ribbon(uint32_t k) const { return kFirstRibbon + 0x1000 * k; }
    uint32_t tip(uint32_t k) const { return kFirstTip + 0x1000 * k; }
    uint32_t slot(uint32_t k) const { return AnchorWork::slot(work_of(kAnchor), k); }
    uint32_t dispatch(uint32_t o) {
        const auto init = static_cast<uint32_t>(caller.call_addr(base, 0x80000000u));
        return static_cast<uint32_t>(caller.call_addr(init, o));
    }
    void make_anchor(uint16_t kind) {
        put(kAnchor, GameObject::kind_code, kind);
        dispatch(kAnchor);
    }
    void frame(uint32_t o) { caller.call_addr(get(o, GameObject::state_routine), o); }
    void frames(uint32_t o, int n) {
        for (int i = 0; i < n; i++) frame(o);
    }
    float rotation(uint32_t o) const { return get(o, GameObject::local_rot[2]); }
    uint16_t shown(uint32_t o) const { return get(o, GameObject::frame_id); }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    // The player rides tip k.
    void ride(uint32_t k) { put(kPlayer, GameObject::parent, tip(k)); }

    uint32_t base = 0;
    bool memory_left = true, instances_left = true, ribbons_left = true, tips_left = true, player_there = true;
    uint32_t next_ribbon = 0, next_tip = 0, shot = kShot;
    std::deque<uint32_t> randoms;
    std::vector<std::array<float, 3>> catch_at, effect_pos, effect_second, piece_pos;
    std::array<float, 3> shot_pos{}, shot_velocity{};
    FakeFunction *catch_service, *effect_service, *shot_service, *pieces, *alloc, *instance, *create, *destroy,
        *release;
    FakeFunction *lists_in, *all_lists_in, *lists_out, *player_fn, *random, *pan, *sound, *mirror, *hit, *push, *fling;
    FakeFunction *riders, *drop_riders, *render_state, *palette_load;
};

// ---------------------------------------------------------------------------
// Dispatch and the ribbon's set-up

TEST_P(RibbonCreatureTest, DispatcherServesTheKindsOfTheOverlay) {
    auto& three = replace<ribbon_creature_triple_anchor_init>("three-ribbon init");
    auto& tip_init = replace<ribbon_creature_tip_init>("tip init");
    auto& ribbon_init = replace<ribbon_creature_ribbon_init>("ribbon init");
    auto& single = replace<ribbon_creature_single_anchor_init>("one-ribbon init");
    struct Case {
        uint16_t kind;
        FakeFunction* called;
        uint32_t variant;
    };
    const std::array<Case, 10> cases{{{0x4128, nullptr, 0},
                                      {0x4129, &three, 0},
                                      {0x412A, &tip_init, 0},
                                      {0x412B, &ribbon_init, 0},
                                      {0x412C, nullptr, 0},
                                      {0x412D, nullptr, 0},
                                      {0x412E, &single, 0},
                                      {0x412F, &single, 1},
                                      {0x4130, &single, 2},
                                      {0x4131, nullptr, 0}}};
    for (const auto& c : cases) {
        const size_t before =
            three.call_count() + tip_init.call_count() + ribbon_init.call_count() + single.call_count();
        put(kAnchor, GameObject::kind_code, c.kind);
        dispatch(kAnchor);
        const size_t after =
            three.call_count() + tip_init.call_count() + ribbon_init.call_count() + single.call_count();
        EXPECT_EQ(after - before, c.called ? 1u : 0u) << std::hex << c.kind;
        if (c.called) {
            EXPECT_EQ(c.called->last_call().arg(0), kAnchor) << std::hex << c.kind;
            if (c.called == &single) {
                EXPECT_EQ(c.called->last_call().arg(1), c.variant) << std::hex << c.kind;
            }
        }
    }
    EXPECT_EQ(get(kAnchor, GameObject::state_routine), 0u);  // the kinds without set-up are left alone
}

TEST_P(RibbonCreatureTest, RibbonInitMakesItsWorkAndItsTip) {
    const uint32_t r = ribbon(0), w = work_of(r);
    put(r, GameObject::kind_code, Data::kRibbonKind);
    record<GameObject>(r).set(GameObject::local_scale, {2.0f, 4.0f, 3.0f});
    EXPECT_EQ(dispatch(r), 1u);
    next_ribbon = 1;
    EXPECT_EQ(get(r, GameObject::kind_desc), kKindDesc);
    EXPECT_EQ(get(r, GameObject::work_release), game::address_of<ribbon_creature_ribbon_work_release>());
    EXPECT_EQ(get(gfx_of(r), ObjGfx::frame_flags), base + Data::kRibbonDisplay);
    EXPECT_EQ(get(gfx_of(r), ObjGfx::draw_b), game::address_of<ribbon_creature_ribbon_draw>());
    EXPECT_EQ(get(r, GameObject::state_routine), game::address_of<ribbon_creature_ribbon_update>());
    EXPECT_EQ(std::tuple(get(r, GameObject::mode), get(r, GameObject::sub_state)), std::tuple(uint8_t{1}, uint8_t{1}));
    EXPECT_EQ(get(header_of(r), ProbeHeader::contact_routine), game::address_of<ribbon_creature_ribbon_contact>());
    EXPECT_EQ(get(header_of(r), ProbeHeader::want_list1), 1);
    EXPECT_EQ(lists_in->last_call().arg(0), r);
    EXPECT_EQ(rd<uint32_t>(rdram(), w + 41 * 16 + 12), 0x11223350u);  // each vertex the template
    EXPECT_EQ(get(w, RibbonWork::bump_index), -5);
    EXPECT_FLOAT_EQ(get(w, RibbonWork::length), 30.0f);
    EXPECT_FLOAT_EQ(get(w, RibbonWork::target_length), 30.0f);
    EXPECT_EQ(get(w, RibbonWork::counter), base + Data::kRibbonCount);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + Data::kRibbonCount), 1u);
    // The tip: instance in its id, its own init, 1.5 times the ribbon's scale.
    const uint32_t t = tip(0);
    EXPECT_EQ(get(w, RibbonWork::tip), t);
    EXPECT_EQ(create->last_call().arg(0), 0x412A0800u | kInstance);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(create->last_call().arg(3)), 6.0f);
    EXPECT_EQ(get(t, GameObject::id_low), 0x0800u | kInstance);
    EXPECT_EQ(get(t, GameObject::parent), r);
    EXPECT_EQ(get(t, GameObject::state_routine), game::address_of<ribbon_creature_tip_update>());
    EXPECT_EQ(get(gfx_of(t), ObjGfx::frame_flags), base + Data::kTipDisplay);
    EXPECT_EQ(get(header_of(t), ProbeHeader::contact_routine), game::address_of<ribbon_creature_tip_contact>());
    EXPECT_EQ(all_lists_in->last_call().arg(0), t);
    EXPECT_FLOAT_EQ(get(t, GameObject::local_scale[0]), 3.0f);
    EXPECT_FLOAT_EQ(get(t, GameObject::local_scale[1]), 6.0f);
    EXPECT_FLOAT_EQ(get(t, GameObject::local_scale[2]), 3.0f);
}

TEST_P(RibbonCreatureTest, WeightTableIsBuiltForTheFirstLiveRibbonOnly) {
    const uint32_t weights = base + Data::kWeights;
    auto init = [&](uint32_t k) {
        put(ribbon(k), GameObject::kind_code, Data::kRibbonKind);
        next_ribbon = k + 1;
        return dispatch(ribbon(k));
    };
    init(0);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), weights), 1.0f);  // t = 0: (1-t)^3
    EXPECT_NEAR(rd<float>(rdram(), weights + 16 + 4), 0.243f, 1e-6);
    wr<float>(rdram(), weights, 99.0f);
    init(1);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), weights), 99.0f);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + Data::kRibbonCount), 2u);
    for (uint32_t k = 0; k < 2; k++)
        caller.call_addr(game::address_of<ribbon_creature_ribbon_work_release>(), work_of(ribbon(k)));
    EXPECT_EQ(rd<uint32_t>(rdram(), base + Data::kRibbonCount), 0u);
    // A release beyond the last keeps the counter at 0.
    EXPECT_EQ(call_u32(ribbon_creature_ribbon_work_release, work_of(ribbon(0))), 0u);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + Data::kRibbonCount), 0u);
    init(2);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), weights), 1.0f);
}

TEST_P(RibbonCreatureTest, RibbonInitFailsWithoutWorkOrTip) {
    put(ribbon(0), GameObject::kind_code, Data::kRibbonKind);
    memory_left = false;
    EXPECT_EQ(dispatch(ribbon(0)), 0u);
    EXPECT_EQ(get(ribbon(0), GameObject::work), 0u);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + Data::kRibbonCount), 0u);
    memory_left = true;
    put(ribbon(0), GameObject::work, 0u);
    instances_left = false;
    EXPECT_EQ(dispatch(ribbon(0)), 0u);
    EXPECT_EQ(get(ribbon(0), GameObject::state_routine),
              game::address_of<ribbon_creature_ribbon_update>());  // set up all the same
    instances_left = true;
    put(ribbon(1), GameObject::kind_code, Data::kRibbonKind);
    tips_left = false;
    EXPECT_EQ(dispatch(ribbon(1)), 0u);
    EXPECT_EQ(get(work_of(ribbon(1)), RibbonWork::tip), 0u);
    // Without its tip the ribbon's frame still runs, with nothing to place.
    frame(ribbon(1));
}

TEST_P(RibbonCreatureTest, StateEntryRunsItsRoutineAndShowsItsPose) {
    const uint32_t r = ribbon(0);
    const uint32_t entry = kTables + 0x80;
    wr<uint32_t>(rdram(), entry + 8, kEntryStart);
    wr<uint32_t>(rdram(), entry + 12, kTables + 0xC0);
    wr<uint16_t>(rdram(), kTables + 0xC0 + 4, 77);
    data_word(Data::kRibbonEntries + 4, entry);
    fake(kEntryStart, "entry start");
    put(r, GameObject::sub_state, uint8_t{1});
    put(GameObject::step_block.at(r), game::ObjStepBlock::step, 2);
    caller.call(ribbon_creature_ribbon_start_entry, r);
    EXPECT_EQ(get(r, GameObject::frame_id), 77);
    EXPECT_EQ(get(GameObject::step_block.at(r), game::ObjStepBlock::chain), entry);
}

// ---------------------------------------------------------------------------
// Shape: the points come from the game's own weight table and weighted sum.

class RibbonShapeTest : public RibbonCreatureTest {
protected:
    void SetUp() override {
        RibbonCreatureTest::SetUp();
        put(r, GameObject::kind_code, Data::kRibbonKind);
        dispatch(r);
        next_ribbon = 1;
    }
    int16_t p(uint32_t k, uint32_t c) const { return RibbonWork::points.get(rdram(), w, 3 * k + c); }
    float cp(uint32_t i, uint32_t c) const { return RibbonWork::control.get(rdram(), w, 3 * i + c); }
    void shape(float length, float angle) {
        put(w, RibbonWork::length, length);
        put(w, RibbonWork::target_length, length);
        put(w, RibbonWork::angle, angle);
        put(w, RibbonWork::target_angle, angle);
        frame(r);
    }
    const uint32_t r = kFirstRibbon, w = work_of(kFirstRibbon);
};

TEST_P(RibbonShapeTest, FullLengthIsAStraightStripOf240) {
    shape(60.0f, 0.0f);
    for (uint32_t k = 0; k < RibbonWork::kPoints; k++) EXPECT_EQ(p(k, 0), 0) << k;
    EXPECT_EQ(p(0, 1), 0);
    EXPECT_EQ(p(10, 1), 120);
    EXPECT_EQ(p(20, 1), 240);
    for (uint32_t k = 1; k < RibbonWork::kPoints; k++) EXPECT_GT(p(k, 1), p(k - 1, 1)) << k;
}

TEST_P(RibbonShapeTest, ShorterLengthFoldsTheControlPolygon) {
    shape(30.0f, 0.0f);
    const float x0 = -std::sqrt(3600.0f - 900.0f);
    const std::array<std::array<float, 2>, 4> want{{{x0, 30.0f}, {0.0f, 60.0f}, {-x0, 90.0f}, {0.0f, 120.0f}}};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(cp(i, 0), want[i][0]) << i;
        EXPECT_FLOAT_EQ(cp(i, 1), want[i][1]) << i;
    }
    EXPECT_LT(p(5, 0), 0);  // the first arc bends to -x
    // Its point for t = 1/2 from the table builder and the weighted sum: the
    // Bezier point of (0, 0), (-51, 30) twice and (0, 60).
    EXPECT_EQ(p(5, 0), -38);
    EXPECT_EQ(p(5, 1), 30);
    EXPECT_GT(p(15, 0), 0);  // the second to +x
    EXPECT_EQ(p(20, 0), 0);
    EXPECT_EQ(p(20, 1), 120);
}

TEST_P(RibbonShapeTest, LongerThanFullStaysStraightEvenWithANegativeFoldLimit) {
    // With the limit below 0 a slightly over-long strip reaches the square
    // root of a negative D; it is taken as no fold.
    for (const float limit : {0.0f, -100.0f}) {
        data(Data::kFoldLimit, limit);
        shape(60.5f, 0.0f);
        EXPECT_EQ(cp(0, 0), 0.0f) << limit;
        for (uint32_t k = 0; k < RibbonWork::kPoints; k++) EXPECT_EQ(p(k, 0), 0) << limit << " " << k;
        EXPECT_EQ(p(20, 1), 242) << limit;
    }
}

TEST_P(RibbonShapeTest, AngleTurnsThePointsAndFlattensZ) {
    shape(60.0f, 90.0f);
    EXPECT_EQ(p(20, 0), -240);
    EXPECT_EQ(p(20, 1), 0);
    EXPECT_EQ(p(10, 0), -120);
    for (uint32_t k = 0; k < RibbonWork::kPoints; k++) EXPECT_EQ(p(k, 2), 0);
}

TEST_P(RibbonShapeTest, EasingMovesTowardTheTargetsOutsideTheDeadBand) {
    struct Case {
        float value, target, eased;
        bool length;
    };
    // Rate 0.5; steps between -0.1 and 0.1 are dropped; lengths within 1 of
    // the target do not move at all.
    const std::array<Case, 7> cases{{{30.0f, 40.0f, 35.0f, true},
                                     {30.0f, 30.9f, 30.0f, true},
                                     {30.0f, 29.1f, 30.0f, true},
                                     {30.0f, 28.0f, 29.0f, true},
                                     {0.0f, 10.0f, 5.0f, false},
                                     {0.0f, 0.1f, 0.0f, false},
                                     {0.0f, -0.4f, -0.2f, false}}};
    for (const auto& c : cases) {
        const auto value = c.length ? RibbonWork::length : RibbonWork::angle;
        const auto target = c.length ? RibbonWork::target_length : RibbonWork::target_angle;
        put(w, RibbonWork::length, 60.0f);
        put(w, RibbonWork::target_length, 60.0f);
        put(w, RibbonWork::angle, 0.0f);
        put(w, RibbonWork::target_angle, 0.0f);
        put(w, value, c.value);
        put(w, target, c.target);
        caller.call(ribbon_creature_ease_shape, w);
        EXPECT_FLOAT_EQ(get(w, value), c.eased) << c.value << " -> " << c.target;
    }
}

TEST_P(RibbonShapeTest, TipSitsAtTheEndSetBackAlongItsOwnDirection) {
    const uint32_t t = tip(0);
    put(t, GameObject::local_scale[0], 1.0f);
    shape(60.0f, 0.0f);
    // The tip's scale of the previous frame (1.0) sets it back 16.
    EXPECT_FLOAT_EQ(get(t, GameObject::local_pos[0]), -16.0f);
    EXPECT_FLOAT_EQ(get(t, GameObject::local_pos[1]), -240.0f);
    EXPECT_FLOAT_EQ(get(t, GameObject::local_pos[2]), 5.0f);
    EXPECT_FLOAT_EQ(get(t, GameObject::local_scale[0]), 1.5f);
    put(r, GameObject::local_scale[1], 0.5f);
    put(t, GameObject::local_rot[2], 90.0f);
    frame(r);
    EXPECT_NEAR(get(t, GameObject::local_pos[0]), 0.0f, 1e-4);
    EXPECT_NEAR(get(t, GameObject::local_pos[1]), -120.0f + 24.0f, 1e-4);
}

TEST_P(RibbonShapeTest, BumpAdvancesOnlyWhileRunning) {
    frame(r);
    EXPECT_EQ(get(w, RibbonWork::bump_index), -5);
    put(w, RibbonWork::bump_running, 1);
    frames(r, 44);
    EXPECT_FLOAT_EQ(get(w, RibbonWork::bump_position), 17.0f);
    EXPECT_EQ(get(w, RibbonWork::bump_index), 17);
    frame(r);
    EXPECT_EQ(get(w, RibbonWork::bump_index), 17);  // 17.5 truncated
}

// ---------------------------------------------------------------------------
// Vertices and drawing

TEST_P(RibbonShapeTest, VerticesTaperAndWidenAtTheBulge) {
    shape(60.0f, 0.0f);
    struct Case {
        int32_t bump;
        std::array<int16_t, 21> half;
    };
    std::array<int16_t, 21> tapered{};
    for (int32_t k = 0; k < 21; k++) tapered[k] = static_cast<int16_t>(28 - k);
    std::array<int16_t, 21> bulged = tapered;
    for (int32_t i = 0; i < 5; i++) bulged[3 + i] = static_cast<int16_t>(bulged[3 + i] + i + 1);
    std::array<int16_t, 21> at_end = tapered;
    at_end[19] = static_cast<int16_t>(at_end[19] + 1);  // pair 20 takes no bulge
    const std::array<Case, 3> cases{{{-5, tapered}, {3, bulged}, {19, at_end}}};
    for (const auto& c : cases) {
        put(w, RibbonWork::bump_index, c.bump);
        caller.call(ribbon_creature_build_vertices, w);
        for (uint32_t k = 0; k < 21; k++) {
            const uint32_t left = w + 32 * k, right = left + 16;
            // The strip runs up +y: the pairs lie across it in x.
            EXPECT_EQ(rd<int16_t>(rdram(), left), -c.half[k]) << c.bump << " " << k;
            EXPECT_EQ(rd<int16_t>(rdram(), right), c.half[k]) << c.bump << " " << k;
            EXPECT_EQ(rd<int16_t>(rdram(), left + 2), p(k, 1));
            EXPECT_EQ(rd<int16_t>(rdram(), left + 8), 0);
            EXPECT_EQ(rd<int16_t>(rdram(), right + 8), 1984);
            EXPECT_EQ(rd<int16_t>(rdram(), right + 10), static_cast<int16_t>(1024 * k));
            EXPECT_EQ(rd<uint32_t>(rdram(), right + 12), 0x00007800u);
        }
    }
}

TEST_P(RibbonShapeTest, PerpendicularsAreAveragedWithoutWrapCorrection) {
    auto set = [&](uint32_t k, int16_t x, int16_t y) {
        RibbonWork::points.set(rdram(), w, 3 * k, x);
        RibbonWork::points.set(rdram(), w, 3 * k + 1, y);
        RibbonWork::points.set(rdram(), w, 3 * k + 2, int16_t{0});
    };
    for (uint32_t k = 0; k < 21; k++) set(k, 0, static_cast<int16_t>(10 * k));
    put(w, RibbonWork::bump_index, -5);
    struct Case {
        int16_t x1, y1, x2, y2;
        int16_t left_x, left_y;
    };
    // Pair 1 between segment 0 and segment 1. Perpendiculars 45 and 135
    // meet at 90 (dx 0, dy 27); 171 and -170 meet at 1, not at 180.
    const std::array<Case, 2> cases{{{-100, 100, -200, 0, -100, 100 - 27}, {-17, -98, 0, -196, -17 - 26, -98}}};
    for (const auto& c : cases) {
        set(0, 0, 0);
        set(1, c.x1, c.y1);
        set(2, c.x2, c.y2);
        caller.call(ribbon_creature_build_vertices, w);
        EXPECT_NEAR(rd<int16_t>(rdram(), w + 32), c.left_x, 1) << c.x1;
        EXPECT_NEAR(rd<int16_t>(rdram(), w + 32 + 2), c.left_y, 1) << c.x1;
    }
}

TEST_P(RibbonShapeTest, DrawLoadsTheFrameAndDrawsThreeBatches) {
    put(r, GameObject::frame_id, uint16_t{0x0102});  // the low byte is the frame
    put(gfx_of(r), ObjGfx::palette, 0x80290000u);
    put(kContext, game::GfxBuffer::cursor, kDlBuffer);
    caller.call_addr(game::address_of<ribbon_creature_ribbon_draw>(), kContext, r);
    EXPECT_EQ(render_state->last_call().arg(0), game::GfxBuffer::cursor.at(kContext));
    EXPECT_EQ(render_state->last_call().arg(1), 0x8000u);
    EXPECT_EQ(palette_load->last_call().arg(1), 2u);
    EXPECT_EQ(palette_load->last_call().arg(3), 0x80290000u);
    const std::vector<std::pair<uint32_t, uint32_t>> want{{0xFD500000u, 0x80200000u + 2 * 32 * 32},
                                                          {0xF5500000u, 0x07014050u},
                                                          {0xE6000000u, 0u},
                                                          {0xF3000000u, 0x071FF200u},
                                                          {0xE7000000u, 0u},
                                                          {0xF5480800u, 0x00014050u},
                                                          {0xF2000000u, 0x0007C07Cu},
                                                          {0x040040FFu, w},
                                                          {0x06000000u, base + Data::kStripList16},
                                                          {0x040040FFu, w + 0xE0},
                                                          {0x06000000u, base + Data::kStripList16},
                                                          {0x040038DFu, w + 0x1C0},
                                                          {0x06000000u, base + Data::kStripList14}};
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kDlBuffer + 8 * want.size());
    EXPECT_EQ(display_list(kDlBuffer, kDlBuffer + 8 * want.size()), want);
    EXPECT_EQ(rd<int16_t>(rdram(), w + 16 + 8), 1984);  // vertices built
}

// ---------------------------------------------------------------------------
// Contacts

TEST_P(RibbonShapeTest, RibbonContactCatchesThrownObjectsAndPushesOrHitsThePlayer) {
    shape(60.0f, 0.0f);
    record<GameObject>(r).set(GameObject::world_pos, {100.0f, 300.0f, 0.0f});
    // Point k sits at (100, 300 - y_k); the box reaches 8 + 4 either way.
    struct Case {
        uint32_t other;
        uint8_t mode;
        float x, y;
        bool caught, pushed, hit;
    };
    const std::array<Case, 7> cases{{{kThrown, 104, 100.0f, 300.0f, true, false, false},
                                     {kThrown, 104, 150.0f, 300.0f, false, false, false},
                                     {kThrown, 3, 100.0f, 300.0f, false, false, false},
                                     {kPlayer, 104, 100.0f, 300.0f, false, false, false},
                                     {kPlayer, 3, 100.0f, 299.0f, false, true, false},
                                     {kPlayer, 3, 100.0f, 300.0f, false, false, true},
                                     {kPlayer, 3, 100.0f, 60.0f, false, false, false}}};  // only point 20 reaches it
    for (const auto& c : cases) {
        const size_t catches = catch_service->call_count(), pushes = push->call_count(), hits = hit->call_count();
        record<GameObject>(c.other)
            .set(GameObject::mode, c.mode)
            .set(GameObject::world_pos, {c.x, c.y, 0.0f})
            .set(GameObject::local_pos, {c.x, c.y, 0.0f});
        put(header_of(c.other), ProbeHeader::box_half[0], int16_t{4});
        put(header_of(c.other), ProbeHeader::box_half[1], int16_t{4});
        caller.call_addr(game::address_of<ribbon_creature_ribbon_contact>(), r, c.other, 0u, 0u);
        EXPECT_EQ(catch_service->call_count() - catches, c.caught ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(push->call_count() - pushes, c.pushed ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(hit->call_count() - hits, c.hit ? 1u : 0u) << c.x << "," << c.y;
    }
    EXPECT_EQ(catch_service->last_call().arg(2), 0x400Eu);
    EXPECT_FLOAT_EQ(catch_at.back()[0], 100.0f);
    EXPECT_FLOAT_EQ(catch_at.back()[2], 7.0f);
    EXPECT_EQ(release->last_call().arg(0), kThrown);
    EXPECT_EQ(sound->last_call().arg(0), 81u);
    EXPECT_EQ(std::tuple(get(game::Rumble::strength[0]), get(game::Rumble::hold[0]), get(game::Rumble::decay[0])),
              std::tuple(uint8_t{80}, uint8_t{30}, uint8_t{9}));
    // Touching from below (dy > 0): pushed by a quarter of -dx and up 8.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(push->last_call().arg(1)), -0.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(push->last_call().arg(2)), -8.0f);
    EXPECT_EQ(hit->last_call().arg(1), r);
}

TEST_P(RibbonShapeTest, CatchWithNoEffectServiceStillReleasesTheObject) {
    wr<uint32_t>(rdram(), kSlots + 4 * 6, 0u);
    shape(60.0f, 0.0f);
    record<GameObject>(r).set(GameObject::world_pos, {0.0f, 0.0f, 0.0f});
    record<GameObject>(kThrown).set(GameObject::mode, uint8_t{104}).set(GameObject::world_pos, {0.0f, 0.0f, 0.0f});
    caller.call_addr(game::address_of<ribbon_creature_ribbon_contact>(), r, kThrown, 0u, 0u);
    EXPECT_EQ(catch_service->call_count(), 0u);
    EXPECT_EQ(release->last_call().arg(0), kThrown);
}

TEST_P(RibbonCreatureTest, TipCatchMarksItsSlotAndHitsAPlayerTouchingLow) {
    make_anchor(Data::kAnchorKind);
    put(kThrown, GameObject::mode, uint8_t{104});
    caller.call_addr(game::address_of<ribbon_creature_tip_contact>(), tip(1), kThrown, 0u);
    EXPECT_EQ(get(slot(1), RibbonSlot::caught), 1);
    EXPECT_EQ(get(slot(0), RibbonSlot::caught), 0);
    EXPECT_EQ(sound->last_call().arg(0), 509u);
    EXPECT_FLOAT_EQ(catch_at.back()[2], 9.0f);
    // A tip whose ribbon is in no slot, or has no ribbon, still catches.
    put(slot(2), RibbonSlot::ribbon, 0u);
    caller.call_addr(game::address_of<ribbon_creature_tip_contact>(), tip(2), kThrown, 0u);
    put(tip(3), GameObject::parent, 0u);
    caller.call_addr(game::address_of<ribbon_creature_tip_contact>(), tip(3), kThrown, 0u);
    EXPECT_EQ(catch_service->call_count(), 3u);
    // The player: hit when the contact's second value is below its scaled
    // half height (4 x 2).
    put(header_of(kPlayer), ProbeHeader::box_half[1], int16_t{4});
    wr<float>(rdram(), kPlayer + 0x484, 2.0f);
    const uint32_t contact = kTables + 0xE0;
    for (const auto& [c, hits] : std::array<std::pair<float, size_t>, 2>{{{7.9f, 1u}, {8.0f, 1u}}}) {
        wr<float>(rdram(), contact + 4, c);
        caller.call_addr(game::address_of<ribbon_creature_tip_contact>(), tip(0), kPlayer, contact);
        EXPECT_EQ(hit->call_count(), hits) << c;
    }
    EXPECT_EQ(hit->last_call().arg(2), contact);
    put(kPlayer, GameObject::mode, uint8_t{104});
    wr<float>(rdram(), contact + 4, 0.0f);
    caller.call_addr(game::address_of<ribbon_creature_tip_contact>(), tip(0), kPlayer, contact);
    EXPECT_EQ(hit->call_count(), 1u);
}

TEST_P(RibbonCreatureTest, TipCarriesRidersAndTellsTheRibbon) {
    make_anchor(Data::kAnchorKind);
    frame(tip(0));
    EXPECT_EQ(riders->last_call().arg(0), tip(0));
    EXPECT_FLOAT_EQ(std::bit_cast<float>(riders->last_call().arg(1)), 2.0f);
    EXPECT_EQ(get(work_of(ribbon(0)), RibbonWork::player_attached), 0);
    ride(0);
    frame(tip(0));
    EXPECT_EQ(get(work_of(ribbon(0)), RibbonWork::player_attached), 1);
    player_there = false;
    frame(tip(0));
    EXPECT_EQ(get(work_of(ribbon(0)), RibbonWork::player_attached), 0);
}

// ---------------------------------------------------------------------------
// Anchors

TEST_P(RibbonCreatureTest, ThreeRibbonAnchorSpawnsAndSetsUpItsSlots) {
    make_anchor(Data::kAnchorKind);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(get(gfx_of(kAnchor), ObjGfx::frame_flags), base + Data::kAnchorDisplay);
    EXPECT_EQ(get(kAnchor, GameObject::state_routine), game::address_of<ribbon_creature_triple_anchor_update>());
    EXPECT_FLOAT_EQ(get(work_of(kAnchor), AnchorWork::body_scale), 1.0f);
    const std::array<int16_t, 3> rider_hurts{1, 0, 2};
    for (uint32_t k = 0; k < 3; k++) {
        const uint32_t s = slot(k), rb = ribbon(k);
        EXPECT_EQ(get(s, RibbonSlot::ribbon), rb);
        EXPECT_EQ(get(rb, GameObject::parent), kAnchor);
        EXPECT_EQ(get(rb, GameObject::id_low), 0x2400u | kInstance);
        EXPECT_FLOAT_EQ(get(rb, GameObject::local_pos[0]), 2.0f * (k + 1));
        EXPECT_FLOAT_EQ(get(rb, GameObject::local_pos[1]), 3.0f * (k + 4));
        EXPECT_FLOAT_EQ(get(rb, GameObject::local_pos[2]), 0.5f * (k + 1));
        EXPECT_FLOAT_EQ(get(rb, GameObject::local_scale[0]), 1.0f);
        EXPECT_FLOAT_EQ(get(rb, GameObject::local_scale[1]), 2.25f);
        EXPECT_FLOAT_EQ(get(s, RibbonSlot::length_speed), 1.0f);
        EXPECT_FLOAT_EQ(get(s, RibbonSlot::angle_low), -20.0f);
        EXPECT_FLOAT_EQ(get(s, RibbonSlot::scale), 1.0f);
        EXPECT_FLOAT_EQ(get(work_of(rb), RibbonWork::target_length), 40.0f + k);
        EXPECT_FLOAT_EQ(get(work_of(rb), RibbonWork::target_angle), 10.0f + k);
        EXPECT_EQ(get(s, RibbonSlot::rider_hurts), rider_hurts[k]);
        EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_sway_step>());
        EXPECT_EQ(get(s, RibbonSlot::second_routine), game::address_of<ribbon_creature_riding>());
        EXPECT_EQ(get(s, RibbonSlot::behaviour), game::address_of<ribbon_creature_behaviour_wait>());
        EXPECT_FLOAT_EQ(get(s, RibbonSlot::timer_a), 120.0f);
    }
    EXPECT_EQ(create->calls()[0].arg(0), 0x412B2400u | kInstance);
}

TEST_P(RibbonCreatureTest, OneRibbonVariantTakesItsEntriesButTheFirstRiderValue) {
    make_anchor(0x412F);
    EXPECT_EQ(get(kAnchor, GameObject::state_routine), game::address_of<ribbon_creature_single_anchor_update>());
    const uint32_t rb = ribbon(0);
    EXPECT_EQ(get(slot(0), RibbonSlot::ribbon), rb);
    EXPECT_FLOAT_EQ(get(rb, GameObject::local_pos[0]), 4.0f);
    EXPECT_FLOAT_EQ(get(rb, GameObject::local_pos[1]), 15.0f);
    EXPECT_FLOAT_EQ(get(rb, GameObject::local_pos[2]), 4.0f);
    EXPECT_FLOAT_EQ(get(rb, GameObject::local_scale[0]), 0.5f);
    EXPECT_FLOAT_EQ(get(rb, GameObject::local_scale[1]), 0.75f);
    EXPECT_FLOAT_EQ(get(work_of(rb), RibbonWork::target_length), 41.0f);
    EXPECT_EQ(get(slot(0), RibbonSlot::rider_hurts), 1);
    EXPECT_EQ(next_ribbon, 1u);
}

TEST_P(RibbonCreatureTest, AnchorDestroysItselfWhenItCannotBeMade) {
    struct Case {
        bool memory, instances, ribbons, tips;
        uint16_t kind;
    };
    const std::array<Case, 5> cases{{{false, true, true, true, 0x4129},
                                     {true, false, true, true, 0x4129},
                                     {true, true, false, true, 0x412E},
                                     {true, true, true, false, 0x4129},
                                     {false, true, true, true, 0x4130}}};
    for (const auto& c : cases) {
        memory_left = c.memory;
        instances_left = c.instances;
        ribbons_left = c.ribbons;
        tips_left = c.tips;
        next_ribbon = next_tip = 0;
        put(kAnchor, GameObject::work, 0u);
        const size_t before = destroy->call_count();
        make_anchor(c.kind);
        EXPECT_EQ(destroy->call_count() - before, 1u) << c.memory << c.instances << c.ribbons << c.tips;
        EXPECT_EQ(destroy->last_call().arg(0), kAnchor);
    }
}

TEST_P(RibbonCreatureTest, SlotUpdateBlinksAndCountsDownTimers) {
    make_anchor(Data::kAnchorKind);
    put(slot(0), RibbonSlot::blink, 5);
    put(slot(0), RibbonSlot::timer_b, 2.0f);
    frame(kAnchor);
    // Blink 4: bit 2 set, the flash palette (7) of the kind's palettes.
    EXPECT_EQ(get(gfx_of(ribbon(0)), ObjGfx::palette), 0x80280000u + 2 * 7);
    EXPECT_EQ(get(gfx_of(tip(0)), ObjGfx::palette), 0x80280000u + 2 * 7);
    EXPECT_EQ(get(gfx_of(ribbon(1)), ObjGfx::palette), 0x80280000u + 2 * 3);
    EXPECT_FLOAT_EQ(get(slot(0), RibbonSlot::timer_b), 1.0f);
    EXPECT_FLOAT_EQ(get(slot(0), RibbonSlot::timer_a), 119.0f);
    frames(kAnchor, 4);
    EXPECT_EQ(get(slot(0), RibbonSlot::blink), 0);
    EXPECT_EQ(get(gfx_of(ribbon(0)), ObjGfx::palette), 0x80280000u + 2 * 3);
    EXPECT_FLOAT_EQ(get(slot(0), RibbonSlot::timer_b), 0.0f);
    // Ribbon scales: anchor scale x 2.0 x the slot's factor.
    EXPECT_FLOAT_EQ(get(ribbon(2), GameObject::local_scale[0]), 4.0f);
    EXPECT_FLOAT_EQ(get(ribbon(2), GameObject::local_scale[1]), 6.0f);
}

TEST_P(RibbonCreatureTest, RiderOrCatchSwitchesTheSlotToHoldingAndFreezesTheRibbon) {
    make_anchor(Data::kAnchorKind);
    put(work_of(ribbon(1)), RibbonWork::length, 33.0f);
    ride(1);
    frame(kAnchor);
    EXPECT_EQ(get(slot(1), RibbonSlot::main_routine), game::address_of<ribbon_creature_hold>());
    EXPECT_FLOAT_EQ(get(work_of(ribbon(1)), RibbonWork::target_length), 33.0f);
    EXPECT_EQ(get(slot(1), RibbonSlot::attached), 1);
    EXPECT_TRUE(sounds().empty());
    frame(kAnchor);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{524u});  // every frame of the ride but the first
    put(slot(2), RibbonSlot::caught, 1);
    frame(kAnchor);
    EXPECT_EQ(get(slot(2), RibbonSlot::main_routine), game::address_of<ribbon_creature_hold>());
}

TEST_P(RibbonCreatureTest, AttackStartsInTheDrawnSlotOnlyWhenItIsAtRest) {
    make_anchor(Data::kAnchorKind);
    struct Case {
        uint32_t r, r2;
        float rotation;
        uint32_t slot;
        bool starts;
    };
    // r2 bits 1 and 2 pick the slot: 0b110 is slot 2, 0b010 and 0b100 slot 1.
    const std::array<Case, 5> cases{{{0x3E, 0, 0.0f, 0, false},
                                     {0x3F, 0x6, 0.0f, 2, true},
                                     {0x7F, 0x2, 0.0f, 1, true},
                                     {0x3F, 0x4, 0.5f, 1, false},
                                     {0x3F, 0x1, 0.0f, 0, true}}};
    for (const auto& c : cases) {
        for (uint32_t k = 0; k < 3; k++) {
            put(slot(k), RibbonSlot::main_routine, game::address_of<ribbon_creature_sway_step>());
            put(slot(k), RibbonSlot::attacking, 0);
        }
        put(work_of(kAnchor), AnchorWork::attack_running, 0);
        put(ribbon(c.slot), GameObject::local_rot[2], c.rotation);
        randoms = {c.r, c.r2};
        caller.call(ribbon_creature_triple_anchor_update, kAnchor);
        const bool started = get(slot(c.slot), RibbonSlot::attacking) == 1;
        EXPECT_EQ(started, c.starts) << std::hex << c.r << " " << c.r2;
        EXPECT_EQ(get(work_of(kAnchor), AnchorWork::attack_running), c.starts ? 1 : 0);
        // The attack's first phase ran in the same frame.
        if (c.starts) {
            EXPECT_EQ(get(slot(c.slot), RibbonSlot::main_routine), game::address_of<ribbon_creature_attack_phase_2>());
        }
        put(ribbon(c.slot), GameObject::local_rot[2], 0.0f);
    }
    EXPECT_EQ(sound->last_call().arg(0), 526u);
}

TEST_P(RibbonCreatureTest, AnchorDiesOnceItsRibbonsAreGoneAndShrinksAway) {
    make_anchor(Data::kAnchorKind);
    for (uint32_t k = 0; k < 3; k++) put(slot(k), RibbonSlot::ribbon, 0u);
    put(work_of(kAnchor), AnchorWork::effect_timer, 5.0f);
    frame(kAnchor);
    EXPECT_EQ(get(kAnchor, GameObject::sub_state), 2);
    EXPECT_EQ(get(kAnchor, GameObject::state_routine), game::address_of<ribbon_creature_triple_anchor_dying>());
    EXPECT_FLOAT_EQ(get(work_of(kAnchor), AnchorWork::effect_timer), 0.0f);
    randoms = {0x41, 0x22, 0x3};  // 1 x 2, 2 x 3, both negated
    frame(kAnchor);
    EXPECT_EQ(effect_pos.back(), (std::array<float, 3>{98.0f, 44.0f, 17.0f}));
    EXPECT_EQ(effect_service->last_call().arg(1), base + Data::kEffectRecord);
    EXPECT_FLOAT_EQ(get(work_of(kAnchor), AnchorWork::effect_timer), 8.0f);
    EXPECT_FLOAT_EQ(get(kAnchor, GameObject::local_scale[0]), 1.5f);
    EXPECT_FLOAT_EQ(get(kAnchor, GameObject::local_scale[1]), 2.25f);
    frame(kAnchor);
    EXPECT_FLOAT_EQ(get(work_of(kAnchor), AnchorWork::body_scale), 0.5f);
    EXPECT_EQ(release->call_count(), 0u);
    frame(kAnchor);
    EXPECT_EQ(release->last_call().arg(0), kAnchor);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{81u, 35u}));
}

TEST_P(RibbonCreatureTest, OneRibbonAnchorAttacksOnItsCountdownAndBurstsWhenAlone) {
    make_anchor(0x412E);
    randoms = {5};
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    // Countdown 0 after init: the first frame at rest attacks.
    EXPECT_EQ(get(slot(0), RibbonSlot::attacking), 1);
    EXPECT_EQ(get(kAnchor, GameObject::kind_word), 125);
    EXPECT_FLOAT_EQ(get(ribbon(0), GameObject::local_scale[0]), 6.0f);
    EXPECT_FLOAT_EQ(get(ribbon(0), GameObject::local_scale[2]), 1.0f);
    put(work_of(kAnchor), AnchorWork::attack_running, 0);
    put(ribbon(0), GameObject::local_rot[2], 1.0f);
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    EXPECT_EQ(get(kAnchor, GameObject::kind_word), 125);  // paused while swinging
    put(ribbon(0), GameObject::local_rot[2], 0.0f);
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    EXPECT_EQ(get(kAnchor, GameObject::kind_word), 124);
    put(slot(0), RibbonSlot::ribbon, 0u);
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    ASSERT_EQ(pieces->call_count(), 5u);
    EXPECT_EQ(piece_pos.back(), (std::array<float, 3>{4.0f, -46.0f, 20.0f}));
    EXPECT_EQ(pieces->last_call().arg(1), base + Data::kPieces + 48);
    EXPECT_EQ(sound->last_call().arg(0), 593u);
    EXPECT_EQ(sound->last_call().arg(1), kPan + 0x40);
    EXPECT_EQ(release->last_call().arg(0), kAnchor);
    // With no routine in the pieces hook the burst has no pieces.
    GameGlobals::burst_spawn_hook.set(rdram(), GameGlobals::kAddress, 0u);
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    EXPECT_EQ(pieces->call_count(), 5u);
    EXPECT_EQ(release->call_count(), 2u);
}

// ---------------------------------------------------------------------------
// Swaying and idle behaviours

TEST_P(RibbonCreatureTest, SwaySettlesRotationsAndBouncesTheTargets) {
    make_anchor(0x412E);
    const uint32_t s = slot(0), rb = ribbon(0), t = tip(0), w = work_of(rb);
    struct Case {
        float ribbon_in, ribbon_out, tip_in, tip_out;
    };
    const std::array<Case, 4> cases{
        {{3.0f, 2.0f, -3.0f, -1.0f}, {0.5f, 0.0f, 1.5f, 0.0f}, {-0.5f, 0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 2.0f, 0.0f}}};
    for (const auto& c : cases) {
        put(rb, GameObject::local_rot[2], c.ribbon_in);
        put(t, GameObject::local_rot[2], c.tip_in);
        caller.call(ribbon_creature_sway_step, s, kAnchor);
        EXPECT_FLOAT_EQ(rotation(rb), c.ribbon_out) << c.ribbon_in;
        EXPECT_FLOAT_EQ(rotation(t), c.tip_out) << c.tip_in;
    }
    // Length: 40 + 1 per step up to past 50, then back down past 30.
    put(w, RibbonWork::target_length, 49.5f);
    caller.call(ribbon_creature_sway_step, s, kAnchor);
    EXPECT_FLOAT_EQ(get(w, RibbonWork::target_length), 50.5f);
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::length_speed), -1.0f);
    caller.call(ribbon_creature_sway_step, s, kAnchor);
    EXPECT_FLOAT_EQ(get(w, RibbonWork::target_length), 49.5f);
    put(w, RibbonWork::target_length, 31.5f);
    caller.call(ribbon_creature_sway_step, s, kAnchor);
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::length_speed), -1.0f);
    caller.call(ribbon_creature_sway_step, s, kAnchor);
    EXPECT_FLOAT_EQ(get(w, RibbonWork::target_length), 29.5f);
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::length_speed), 1.0f);
    // The angle, 10 + 2 a step, turned once past 20.
    EXPECT_FLOAT_EQ(get(w, RibbonWork::target_angle), 18.0f);
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::angle_speed), -2.0f);
}

TEST_P(RibbonCreatureTest, WaitingPicksAnAnimationThatPlaysItsFramesAndPicksAgain) {
    make_anchor(0x412E);
    const uint32_t s = slot(0), t = tip(0);
    data_word(Data::kPicks + 4 * 3, game::address_of<ribbon_creature_set_four_twice>());
    data_word(Data::kPicks + 4 * 5, game::address_of<ribbon_creature_set_six_once>());
    data_word(Data::kPicks + 4 * 6, game::address_of<ribbon_creature_set_wait>());
    auto behave = [&]() { caller.call_addr(get(s, RibbonSlot::behaviour), s); };
    auto run_out = [&]() { put(s, RibbonSlot::timer_a, 0.0f); };
    behave();
    EXPECT_EQ(random->call_count(), 0u);  // timer A 120
    randoms = {3, 5};
    run_out();
    behave();
    EXPECT_EQ(get(s, RibbonSlot::behaviour), game::address_of<ribbon_creature_behaviour_four_frames>());
    EXPECT_EQ(get(s, RibbonSlot::repeats), 1);
    std::vector<uint16_t> seen;
    for (int i = 0; i < 8; i++) {
        run_out();
        behave();
        EXPECT_FLOAT_EQ(get(s, RibbonSlot::timer_a), 8.0f);
        seen.push_back(shown(t));
    }
    // Twice through the four frames, each ending on its first; the second
    // end picks again (entry 5: the six frames).
    EXPECT_EQ(seen, (std::vector<uint16_t>{11, 12, 13, 10, 11, 12, 13, 10}));
    EXPECT_EQ(get(s, RibbonSlot::behaviour), game::address_of<ribbon_creature_behaviour_six_frames>());
}

TEST_P(RibbonCreatureTest, SixFrameAnimationEndsOnItsOwnFirstFrame) {
    make_anchor(0x412E);
    const uint32_t s = slot(0), t = tip(0);
    data_word(Data::kPicks, game::address_of<ribbon_creature_set_wait>());
    caller.call(ribbon_creature_set_six_once, s);
    std::vector<uint16_t> seen;
    for (int i = 0; i < 6; i++) {
        put(s, RibbonSlot::timer_a, 0.0f);
        caller.call_addr(get(s, RibbonSlot::behaviour), s);
        seen.push_back(shown(t));
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{21, 22, 23, 24, 25, 20}));
    EXPECT_EQ(get(s, RibbonSlot::behaviour), game::address_of<ribbon_creature_behaviour_wait>());
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::timer_a), 120.0f);  // the pick's wait comes after the frame's 8
}

// ---------------------------------------------------------------------------
// Attack sequence

TEST_P(RibbonCreatureTest, AttackRunsTheBulgeTheAnimationsAndFiresAtThePlayer) {
    make_anchor(0x412E);
    const uint32_t s = slot(0), rb = ribbon(0), t = tip(0), w = work_of(rb);
    record<GameObject>(t).set(GameObject::world_pos, {200.0f, 100.0f, 30.0f});
    record<GameObject>(kPlayer).set(GameObject::world_pos, {400.0f, 200.0f, 0.0f});  // to the right and above
    record<GameObject>(kShot).set(GameObject::screen_x, 5).set(GameObject::screen_y, 6);
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    ASSERT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_attack_phase_2>());
    EXPECT_EQ(get(w, RibbonWork::bump_running), 1);
    auto step = [&](int n) {
        for (int i = 0; i < n; i++) {
            frame(rb);
            caller.call(ribbon_creature_single_anchor_update, kAnchor);
        }
    };
    step(43);
    EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_attack_phase_2>());
    step(1);  // index 17
    EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_attack_phase_3>());
    std::vector<uint16_t> seen;
    while (get(s, RibbonSlot::main_routine) == game::address_of<ribbon_creature_attack_phase_3>() &&
           seen.size() < 100) {
        step(1);
        if (seen.empty() || seen.back() != shown(t)) seen.push_back(shown(t));
    }
    // The fifth entry of the first table is the first of the second.
    EXPECT_EQ(seen, (std::vector<uint16_t>{30, 31, 32, 33, 40}));
    EXPECT_EQ(get(w, RibbonWork::bump_running), 0);  // past index 21
    EXPECT_EQ(get(w, RibbonWork::bump_index), 22);
    seen.clear();
    while (get(s, RibbonSlot::main_routine) == game::address_of<ribbon_creature_attack_phase_4>() &&
           seen.size() < 200) {
        step(1);
        if (seen.empty() || seen.back() != shown(t)) seen.push_back(shown(t));
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{40, 41, 42, 43, 44}));
    // The launch: effect and projectile from the tip, set back by the anchor's scale.
    EXPECT_EQ(effect_pos.back(), (std::array<float, 3>{184.0f, 118.0f, 40.0f}));
    EXPECT_EQ(effect_second.back(), (std::array<float, 3>{2.0f, 3.0f, 1.0f}));
    EXPECT_FLOAT_EQ(shot_pos[2], 36.0f);
    // Aimed up to the right, held at 135 degrees.
    EXPECT_NEAR(shot_velocity[0], 2.0 * std::cos(135.0 * M_PI / 180.0), 1e-3);
    EXPECT_NEAR(shot_velocity[1], 2.0 * std::sin(135.0 * M_PI / 180.0), 1e-3);
    EXPECT_FLOAT_EQ(shot_velocity[2], 0.0f);
    EXPECT_EQ(sound->last_call().arg(0), 32u);
    EXPECT_EQ(pan->last_call().arg(0), 5u);
    EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_attack_phase_5>());
    step(119);
    EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_attack_phase_5>());
    step(1);
    EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_attack_phase_6>());
    seen.clear();
    while (get(s, RibbonSlot::main_routine) == game::address_of<ribbon_creature_attack_phase_6>() &&
           seen.size() < 100) {
        step(1);
        if (seen.empty() || seen.back() != shown(t)) seen.push_back(shown(t));
    }
    // The last frame of the table gives way to frame 0 at once.
    EXPECT_EQ(seen, (std::vector<uint16_t>{45, 46, 0}));
    EXPECT_EQ(get(work_of(kAnchor), AnchorWork::attack_running), 0);
    EXPECT_EQ(get(s, RibbonSlot::attacking), 0);
    EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_sway_step>());
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::timer_a), 120.0f);
}

TEST_P(RibbonCreatureTest, AimHoldsWithin45DegreesOfMinusX) {
    const uint32_t pos = kTables + 0xA0, out = kTables + 0xB0;
    wr<float>(rdram(), pos, 100.0f);
    wr<float>(rdram(), pos + 4, 100.0f);
    struct Case {
        bool player;
        float px, py, degrees;
    };
    const std::array<Case, 5> cases{{{true, 200.0f, 100.0f, 135.0f},
                                     {true, 0.0f, 90.0f, -174.2894f},
                                     {true, 100.0f, 0.0f, -135.0f},
                                     {true, 0.0f, 100.0f, -180.0f},
                                     {false, 0, 0, -135.0f}}};
    for (const auto& c : cases) {
        player_there = c.player;
        record<GameObject>(kPlayer).set(GameObject::world_pos, {c.px, c.py, 0.0f});
        caller.call(ribbon_creature_aim_at_player, pos, std::bit_cast<uint32_t>(3.0f), out);
        const double a = c.degrees * M_PI / 180.0;
        EXPECT_NEAR(rd<float>(rdram(), out), 3.0 * std::cos(a), 0.02) << c.px << "," << c.py;
        EXPECT_NEAR(rd<float>(rdram(), out + 4), 3.0 * std::sin(a), 0.02) << c.px << "," << c.py;
    }
}

TEST_P(RibbonCreatureTest, NoProjectileMeansNoShotSound) {
    make_anchor(0x412E);
    shot = 0;
    const uint32_t s = slot(0);
    put(s, RibbonSlot::step, 4);
    put(s, RibbonSlot::timer_a, 0.0f);
    caller.call(ribbon_creature_attack_phase_4, s, kAnchor);
    EXPECT_EQ(shot_service->call_count(), 1u);
    EXPECT_TRUE(sounds().empty());
    // Nor does an empty projectile slot end the game.
    wr<uint32_t>(rdram(), kSlots, 0u);
    put(s, RibbonSlot::step, 4);
    put(s, RibbonSlot::timer_a, 0.0f);
    caller.call(ribbon_creature_attack_phase_4, s, kAnchor);
    EXPECT_EQ(shot_service->call_count(), 1u);
}

// ---------------------------------------------------------------------------
// Riding, swinging and hurts

TEST_P(RibbonCreatureTest, RiderWaitsThenIsFlungAndTheTipSwingsBackAndCloses) {
    make_anchor(0x412E);
    const uint32_t s = slot(0), t = tip(0);
    caller.call(ribbon_creature_single_anchor_update, kAnchor);  // the attack starts
    ASSERT_EQ(get(s, RibbonSlot::attacking), 1);
    ride(0);
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    ASSERT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_hold>());
    EXPECT_EQ(get(s, RibbonSlot::second_routine), game::address_of<ribbon_creature_riding>());
    // The ride ends the attack.
    EXPECT_EQ(get(s, RibbonSlot::attacking), 0);
    EXPECT_EQ(get(work_of(kAnchor), AnchorWork::attack_running), 0);
    EXPECT_EQ(get(work_of(ribbon(0)), RibbonWork::bump_running), 0);
    EXPECT_EQ(shown(t), 50);
    int n = 0;
    while (get(s, RibbonSlot::second_routine) == game::address_of<ribbon_creature_riding>() && n < 300) {
        caller.call(ribbon_creature_single_anchor_update, kAnchor);
        n++;
    }
    EXPECT_EQ(n, 120);
    n = 0;
    while (get(s, RibbonSlot::second_routine) == game::address_of<ribbon_creature_swing_up>() && n < 100) {
        caller.call(ribbon_creature_single_anchor_update, kAnchor);
        n++;
    }
    EXPECT_EQ(n, 12);  // 4 a frame, past 45
    EXPECT_EQ(drop_riders->last_call().arg(0), t);
    EXPECT_EQ(fling->last_call().arg(0), kPlayer);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(fling->last_call().arg(1)), -8.0f);
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::velocity[0]), -4.0f);
    put(kPlayer, GameObject::parent, 0u);
    n = 0;
    while (get(s, RibbonSlot::second_routine) == game::address_of<ribbon_creature_swing_down>() && n < 100) {
        caller.call(ribbon_creature_single_anchor_update, kAnchor);
        n++;
    }
    EXPECT_EQ(n, 16);  // 6 a frame, below -45
    EXPECT_FLOAT_EQ(rotation(t), -48.0f);
    n = 0;
    while (get(s, RibbonSlot::second_routine) == game::address_of<ribbon_creature_swing_back>() && n < 100) {
        caller.call(ribbon_creature_single_anchor_update, kAnchor);
        n++;
    }
    EXPECT_EQ(n, 24);
    EXPECT_FLOAT_EQ(rotation(t), 0.0f);
    std::vector<uint16_t> seen;
    n = 0;
    while (get(s, RibbonSlot::main_routine) == game::address_of<ribbon_creature_hold>() && n < 100) {
        caller.call(ribbon_creature_single_anchor_update, kAnchor);
        if (seen.empty() || seen.back() != shown(t)) seen.push_back(shown(t));
        n++;
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{51, 52, 53, 0}));
    EXPECT_EQ(get(s, RibbonSlot::second_routine), game::address_of<ribbon_creature_riding>());
    EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_sway_step>());
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::timer_a), 120.0f);
    EXPECT_EQ(fling->call_count(), 1u);
}

TEST_P(RibbonCreatureTest, LeavingDuringTheSwingSkipsTheFling) {
    make_anchor(0x412E);
    const uint32_t s = slot(0), t = tip(0);
    put(s, RibbonSlot::second_routine, game::address_of<ribbon_creature_swing_up>());
    put(t, GameObject::local_rot[2], 44.0f);
    caller.call(ribbon_creature_swing_up, s);
    EXPECT_EQ(fling->call_count(), 0u);
    EXPECT_EQ(get(s, RibbonSlot::second_routine), game::address_of<ribbon_creature_swing_down>());
}

TEST_P(RibbonCreatureTest, HurtIsSurvivedOnceAndTheSecondShrinksTheRibbonAway) {
    make_anchor(0x412E);
    const uint32_t s = slot(0), rb = ribbon(0), t = tip(0);
    record<GameObject>(rb).set(GameObject::world_pos, {10.0f, 20.0f, 0.0f});
    record<GameObject>(t).set(GameObject::world_pos, {30.0f, 40.0f, 0.0f});
    put(s, RibbonSlot::caught, 1);
    put(work_of(kAnchor), AnchorWork::attack_running, 1);
    put(s, RibbonSlot::attacking, 1);
    put(kAnchor, GameObject::kind_word, 1000);  // no new attack meanwhile
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    EXPECT_EQ(get(s, RibbonSlot::second_routine), game::address_of<ribbon_creature_hurt>());
    EXPECT_EQ(get(s, RibbonSlot::caught), 2);
    EXPECT_EQ(get(work_of(kAnchor), AnchorWork::attack_running), 0);
    EXPECT_EQ(shown(t), 22);
    EXPECT_FLOAT_EQ(rotation(rb), -5.0f);
    EXPECT_FLOAT_EQ(rotation(t), -10.0f);
    frames(kAnchor, 39);
    EXPECT_FLOAT_EQ(rotation(rb), -30.0f);
    EXPECT_FLOAT_EQ(rotation(t), -60.0f);
    EXPECT_EQ(get(s, RibbonSlot::second_routine), game::address_of<ribbon_creature_hurt>());
    frame(kAnchor);  // timer A at 0
    EXPECT_EQ(get(s, RibbonSlot::hurts), 1);
    EXPECT_EQ(shown(t), 0);
    EXPECT_EQ(get(s, RibbonSlot::main_routine), game::address_of<ribbon_creature_sway_step>());
    EXPECT_EQ(get(s, RibbonSlot::caught), 0);
    // The second hurt, by a rider this time (rider value 1, mode 4, sub 15).
    put(kPlayer, GameObject::mode, uint8_t{4});
    put(kPlayer, GameObject::sub_state, uint8_t{15});
    ride(0);
    frame(kAnchor);
    EXPECT_EQ(sounds().back(), 627u);
    EXPECT_EQ(get(s, RibbonSlot::recoil), 0);
    put(kPlayer, GameObject::parent, 0u);
    frames(kAnchor, 40);
    EXPECT_EQ(get(s, RibbonSlot::hurts), 2);
    EXPECT_EQ(lists_out->calls().size(), 2u);
    EXPECT_EQ(lists_out->calls()[0].arg(0), t);
    EXPECT_EQ(lists_out->calls()[1].arg(0), rb);
    EXPECT_EQ(get(header_of(rb), ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(header_of(t), ProbeHeader::want_list1), 0);
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::scale), 0.75f);
    EXPECT_EQ(effect_pos.back(), (std::array<float, 3>{30.0f, 40.0f, 18.0f}));  // at the tip
    frame(kAnchor);
    EXPECT_FLOAT_EQ(get(s, RibbonSlot::scale), 0.5f);
    EXPECT_EQ(effect_service->call_count(), 1u);  // every 12 frames
    frame(kAnchor);
    EXPECT_EQ(get(s, RibbonSlot::ribbon), 0u);
    EXPECT_EQ(release->last_call().arg(0), rb);
    EXPECT_EQ(effect_pos.back(), (std::array<float, 3>{10.0f, 20.0f, 19.0f}));  // at the ribbon
    EXPECT_EQ(sounds().back(), 35u);
    caller.call(ribbon_creature_single_anchor_update, kAnchor);
    EXPECT_EQ(release->last_call().arg(0), kAnchor);
}

TEST_P(RibbonCreatureTest, RiderInTheHurtingStateOnlyRidesWhereTheSlotForbidsIt) {
    make_anchor(Data::kAnchorKind);
    put(kPlayer, GameObject::mode, uint8_t{4});
    put(kPlayer, GameObject::sub_state, uint8_t{15});
    ride(1);  // rider value 0
    frame(kAnchor);
    frame(kAnchor);
    EXPECT_EQ(get(slot(1), RibbonSlot::second_routine), game::address_of<ribbon_creature_riding>());
    put(kPlayer, GameObject::parent, 0u);
    ride(2);  // rider value 2
    frame(kAnchor);
    frame(kAnchor);
    EXPECT_EQ(get(slot(2), RibbonSlot::second_routine), game::address_of<ribbon_creature_hurt>());
}

TEST_P(RibbonCreatureTest, HoldDoesNothingWithoutAPlayer) {
    make_anchor(0x412E);
    put(slot(0), RibbonSlot::caught, 1);
    player_there = false;
    caller.call(ribbon_creature_hold, slot(0), kAnchor);
    EXPECT_EQ(get(slot(0), RibbonSlot::caught), 1);
    EXPECT_EQ(get(slot(0), RibbonSlot::second_routine), game::address_of<ribbon_creature_riding>());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RibbonCreatureTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RibbonShapeTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
