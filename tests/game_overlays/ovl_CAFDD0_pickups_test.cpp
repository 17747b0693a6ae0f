// The pick-ups at their link address and elsewhere: the entry's one-time
// set-up, the spawn service and its placements, the inits by kind and
// instance, the history a collection writes, the touch hook's triggers and
// shared state, falling, bouncing and sinking, and the three reveals.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ColourParticleRequest;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ParticleRequest;
using game::PickupSpawnRequest;
using game::ProbeHeader;
using game::StageDescSet;
using zadove::test::FakeFunction;
using D = game::PickupOverlay;

constexpr uint32_t kRom = 0xCAFDD0, kLink = 0x80573E90;
constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kParent = 0x80301000, kPlayer = 0x80302000;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100, kEffects = 0x807E0000;
constexpr uint32_t kRequest = 0x80311000;
constexpr uint32_t kRoutines[8] = {0,          0x807E1000, 0x807E1100, 0x807E1200,
                                   0x807E1300, 0x807E1400, 0x807E1500, 0x807E1600};

class PickupTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* join = nullptr;
    FakeFunction* handlers = nullptr;
    FakeFunction* sound = nullptr;
    std::vector<std::vector<uint32_t>> effects;  // the ten words of each effect request

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t m = 1; m < 8; m++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * m, kRoutines[m]);
        for (uint32_t i = 0; i < 7; i++) {
            wr<int16_t>(rdram(), base + D::kProbeSizes + 4 * i, static_cast<int16_t>(10 + i));
            wr<int16_t>(rdram(), base + D::kProbeSizes + 4 * i + 2, static_cast<int16_t>(20 + i));
        }
        wr<float>(rdram(), base + D::kSplashDepth, 4.0f);
        wr<float>(rdram(), base + D::kSplashLast, 0.25f);
        wr<float>(rdram(), base + D::kFreeBounce, -0.5f);
        wr<float>(rdram(), base + D::kSparkleDepth, 2.0f);
        wr<float>(rdram(), base + D::kRevealWidth, 2.0f);
        wr<float>(rdram(), base + D::kSwitchBounce, -0.25f);
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_code, D::kFirstPlain)
            .set(GameObject::hidden, 1);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(G, GameGlobals::service_registry, kRegistry);
        for (uint32_t m = 1; m < 8; m++) fake(kRoutines[m], "mode routine");
        join = &replace<object_join_contact_lists>("join lists");
        handlers = &replace<probe_handlers_default_set>("probe handlers");
        sound = &replace<sound_request_effect>("sound");
    }

    zadove::test::Record<GameObject> obj() { return record<GameObject>(kObject); }
    zadove::test::Record<ProbeHeader> header() { return record<ProbeHeader>(kHeader); }
    void offer_effects() {
        wr<uint32_t>(rdram(), kSlots + 4 * D::kEffectSlot, kEffects);
        fake(kEffects, "effect service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            std::vector<uint32_t> words;
            for (uint32_t i = 0; i < 10; i++) words.push_back(rd<uint32_t>(rdram, r + 4 * i));
            effects.push_back(words);
        });
    }
    std::vector<int32_t> sounds() const {
        std::vector<int32_t> out;
        for (const auto& c : sound->calls()) out.push_back(static_cast<int32_t>(c.arg(0)));
        return out;
    }
    void set_history(uint32_t count, uint32_t type) {
        put(G, GameGlobals::stage_counter, static_cast<int32_t>(count));
        for (uint32_t i = 0; i < 30; i++) put(G, GameGlobals::pickup_types[i], static_cast<int32_t>(type));
    }
};

uint32_t f32(float v) { return std::bit_cast<uint32_t>(v); }

TEST_P(PickupTest, EntrySetsUpOncePerLoad) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    put(G, GameGlobals::reveal_count, 3);
    put(G, GameGlobals::reveal_target, 5);
    EXPECT_EQ(call_u32(pickup_entry, 0x80320000u), game::address_of<pickup_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 30u);
    ASSERT_EQ(put_slot.call_count(), 1u);
    EXPECT_EQ(put_slot.last_call().arg(0), kRegistry);
    EXPECT_EQ(put_slot.last_call().arg(1), 21u);
    EXPECT_EQ(put_slot.last_call().arg(2), game::address_of<pickup_spawn_service>());
    EXPECT_EQ(get(G, GameGlobals::reveal_count), 0);
    EXPECT_EQ(get(G, GameGlobals::reveal_target), 0);

    // Later kinds of the same load: the init only, the counts left alone.
    put(G, GameGlobals::reveal_target, 5);
    EXPECT_EQ(call_u32(pickup_entry, 0x80320000u), game::address_of<pickup_init>());
    EXPECT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(put_slot.call_count(), 1u);
    EXPECT_EQ(get(G, GameGlobals::reveal_target), 5);
}

struct InitCase {
    uint16_t kind;
    uint16_t instance;
    bool parent;
    uint8_t mode;
    float target_y;
    uint16_t pose;
    uint8_t hidden;
    bool touchable;
};

TEST_P(PickupTest, InitPicksTheStartByKindInstanceAndHolder) {
    const InitCase cases[] = {
        {0x4030, 5, false, D::kModeFree, 0.0f, 3, 0, true},  // placed: hovers
        {0x4035, 511, true, D::kModeFree, 0.0f, 8, 0, true},
        {0x4031, 512, true, D::kModeHeld, 6.0f, 4, 0, false},
        {0x4031, 561, true, D::kModeHeld, 6.0f, 4, 0, false},
        {0x4032, 562, true, D::kModeHeldTouchable, 6.0f, 5, 0, true},
        {0x4033, 561, false, D::kModeFree, 6.0f, 6, 0, true},
        {0x4033, 562, false, D::kModeFree, 0.0f, 6, 0, true},
        {0x45BC, 600, false, D::kModeCountReveal, 6.0f, 7, 1, false},
        {0x45BF, 5, false, D::kModeOpponentReveal, 6.0f, 7, 1, false},
        {0x468C, 5, false, D::kModeOpponentReveal, 6.0f, 8, 1, false},
        {0x45F3, 5, false, D::kModeSwitchWait, 6.0f, 7, 1, false},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << std::dec << " instance " << c.instance);
        obj()
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::id_low, static_cast<uint16_t>(0x1800 | c.instance))
            .set(GameObject::parent, c.parent ? kParent : 0u)
            .set(GameObject::hidden, 1)
            .set(GameObject::frame_id, 0)
            .set(GameObject::target_velocity, 1, 1.0f);
        header().set(ProbeHeader::want_list1, 0).set(ProbeHeader::kind_bits, 0);
        const size_t joins = join->call_count(), sets = handlers->call_count();
        caller.call(pickup_init, kObject);
        EXPECT_EQ(obj().get(GameObject::mode), c.mode);
        EXPECT_EQ(obj().get(GameObject::state_routine), kRoutines[c.mode]);
        EXPECT_EQ(obj().get(GameObject::target_velocity, 1), c.target_y);
        EXPECT_EQ(obj().get(GameObject::target_velocity, 0), 0.0f);
        EXPECT_EQ(obj().get(GameObject::velocity_step, 0), 0.5f);
        EXPECT_EQ(obj().get(GameObject::velocity_step, 1), 0.5f);
        EXPECT_EQ(obj().get(GameObject::frame_id), c.pose);
        EXPECT_EQ(obj().get(GameObject::hidden), c.hidden);
        EXPECT_EQ(header().get(ProbeHeader::want_list1), c.touchable ? 1 : 0);
        EXPECT_EQ(join->call_count() - joins, c.touchable ? 1u : 0u);
        const bool switch_kind = c.kind == D::kSwitchReward;
        EXPECT_EQ(header().get(ProbeHeader::kind_bits), switch_kind ? 1 : 0);
        EXPECT_EQ(handlers->call_count() - sets, switch_kind ? 1u : 0u);
        EXPECT_EQ(obj().get(GameObject::message_routine), game::address_of<pickup_touch>());
        EXPECT_EQ(obj().get(GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(obj().get(GameObject::fullness), 255);
        EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + D::kGraphics);
    }
}

struct SpawnCase {
    int32_t placement;
    uint16_t free;
    uint16_t instance;  // 0: nothing made
    bool listed, attached;
    int registers;  // category registrations
};

TEST_P(PickupTest, SpawnServicePlacesAndNumbersThePickup) {
    const SpawnCase cases[] = {
        {0, 512, 562, true, false, 1},
        {1, 512, 512, true, false, 1},
        {2, 700, 750, false, true, 2},
        {3, 700, 700, false, true, 1},
        {7, 700, 700, false, false, 1},  // neither listed nor attached
        {0, 972, 1022, true, false, 1},
        // No number free, or none in range 50 past it: nothing is made.
        {0, 973, 0, false, false, 0},
        {2, 1000, 0, false, false, 0},
        {1, 1023, 0, false, false, 0},
        {3, 1023, 0, false, false, 0},
    };
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObject);
    FakeFunction& number = replace<kind_free_instance_number>("instance");
    FakeFunction& pending = replace<object_pending_add>("list");
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& bind = replace<probe_header_rebind>("bind");
    FakeFunction& reg = replace<object_category_lists_register>("register");
    make<PickupSpawnRequest>(kRequest)
        .set(PickupSpawnRequest::parent, kParent)
        .set(PickupSpawnRequest::kind, uint16_t{0x45BF})
        .set(PickupSpawnRequest::position, {1.0f, 2.0f, 3.0f})
        .set(PickupSpawnRequest::speed, {-1.5f, -4.0f});
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "placement " << c.placement << " free " << c.free);
        put(kRequest, PickupSpawnRequest::placement, c.placement);
        number.returns(c.free);
        obj().set(GameObject::id_low, 0x1800).set(GameObject::parent, kParent).set(GameObject::velocity, 0, 0.0f);
        header().set(ProbeHeader::kind_bits, 3).set(ProbeHeader::edge_a, 0).set(ProbeHeader::edge_b, 0);
        const size_t made = create.call_count(), listed = pending.call_count(), attached = attach.call_count(),
                     registered = reg.call_count();
        const uint32_t got = call_u32(pickup_spawn_service, kRequest);
        EXPECT_EQ(number.last_call().arg(0), 0x45BFu);
        if (c.instance == 0) {
            EXPECT_EQ(got, 0u);
            EXPECT_EQ(create.call_count(), made);
            EXPECT_EQ(header().get(ProbeHeader::kind_bits), 3);
            EXPECT_EQ(obj().get(GameObject::velocity, 0), 0.0f);
            continue;
        }
        EXPECT_EQ(got, kObject);
        EXPECT_EQ(create.last_call().arg(0), base + D::kPool);
        EXPECT_EQ(create.last_call().arg(1), 0x45BF1800u);
        EXPECT_EQ(create.last_call().arg(2), f32(1.0f));
        EXPECT_EQ(create.last_call().arg(3), f32(2.0f));
        EXPECT_EQ(create.last_call().arg(4), f32(3.0f));
        EXPECT_EQ(obj().get(GameObject::parent), 0u);
        EXPECT_EQ(obj().get(GameObject::id_low), 0x1800 | c.instance);
        EXPECT_EQ(obj().get(GameObject::velocity, 0), -1.5f);
        EXPECT_EQ(obj().get(GameObject::velocity, 1), -4.0f);
        EXPECT_EQ(header().get(ProbeHeader::edge_a), 14) << "the size pair of index 4";
        EXPECT_EQ(header().get(ProbeHeader::edge_b), 24);
        EXPECT_EQ(header().get(ProbeHeader::kind_bits), 0) << "handlers for a pick-up in flight";
        EXPECT_EQ(handlers->last_call().arg(0), kProbes);
        EXPECT_EQ(bind.last_call().arg(0), kObject);
        EXPECT_EQ(pending.call_count() - listed, c.listed ? 1u : 0u);
        EXPECT_EQ(attach.call_count() - attached, c.attached ? 1u : 0u);
        if (c.attached) {
            EXPECT_EQ(attach.last_call().arg(0), kParent);
            EXPECT_EQ(attach.last_call().arg(1), kObject);
        }
        EXPECT_EQ(reg.call_count() - registered, static_cast<size_t>(c.registers));
    }

    // A full pool: nothing else happens.
    create.returns(0);
    put(kRequest, PickupSpawnRequest::placement, 1);
    number.returns(600);
    const size_t listed = pending.call_count(), bound = bind.call_count();
    EXPECT_EQ(call_u32(pickup_spawn_service, kRequest), 0u);
    EXPECT_EQ(pending.call_count(), listed);
    EXPECT_EQ(bind.call_count(), bound);
}

TEST_P(PickupTest, KindIndexTable) {
    const std::pair<uint16_t, uint32_t> cases[] = {{0x4030, 0}, {0x4033, 3}, {0x4035, 5}, {0x45BC, 4}, {0x45BF, 4},
                                                   {0x45F3, 4}, {0x468C, 5}, {0x402F, 6}, {0x4036, 6}, {0x45BD, 6}};
    for (const auto& [kind, index] : cases) EXPECT_EQ(call_u32(pickup_kind_index, kind), index) << std::hex << kind;
}

struct RecordCase {
    uint16_t kind;
    int32_t count;
    uint32_t others;  // the type the other entries hold
    int32_t bonus_before;
    int32_t count_after;
    bool written;
    bool streak_sound;
    int32_t bonus_after;
};

TEST_P(PickupTest, CollectionWritesTheHistory) {
    const RecordCase cases[] = {
        {0x4032, 0, 0, 0, 1, true, false, 0},    {0x4034, 28, 4, 0, 29, true, false, 0},
        {0x45BC, 29, 4, 0, 30, true, true, 1},   // thirty of one type
        {0x45F3, 29, 4, 1, 30, true, false, 1},  // the bonus given already
        {0x4031, 29, 4, 0, 30, true, false, 1},  // mixed: the flag is set all the same
        {0x4035, 5, 0, 0, 5, false, false, 0},   // not recorded
        {0x468C, 29, 0, 0, 29, false, false, 0}, {0x4030, 30, 0, 1, 30, false, false, 1},  // full: nothing written
    };
    constexpr uint32_t kSavedCount = G + 0xBAC, kHalfPast = G + 0xC34 + 2 * 30;
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << std::dec << " at " << c.count);
        set_history(static_cast<uint32_t>(c.count), c.others);
        for (uint32_t i = 0; i < 30; i++) put(G, GameGlobals::pickup_type_halves[i], static_cast<uint16_t>(9));
        put(G, GameGlobals::streak_bonus_off, c.bonus_before);
        wr<int32_t>(rdram(), kSavedCount, 0x1234);
        wr<uint16_t>(rdram(), kHalfPast, 0xBEEF);
        obj().set(GameObject::kind_code, c.kind);
        const size_t sounds_before = sound->call_count();
        caller.call(pickup_record, kObject);
        EXPECT_EQ(get(G, GameGlobals::stage_counter), c.count_after);
        const uint32_t type = c.kind == 0x45BC || c.kind == 0x45F3 ? 4u : c.kind - 0x4030u;
        if (c.written) {
            EXPECT_EQ(get(G, GameGlobals::pickup_types[static_cast<uint32_t>(c.count)]), static_cast<int32_t>(type));
            EXPECT_EQ(get(G, GameGlobals::pickup_type_halves[static_cast<uint32_t>(c.count)]), type);
        } else if (c.count < 30) {
            EXPECT_EQ(get(G, GameGlobals::pickup_types[static_cast<uint32_t>(c.count)]),
                      static_cast<int32_t>(c.others));
        }
        EXPECT_EQ(rd<int32_t>(rdram(), kSavedCount), 0x1234) << "the saved count behind the history";
        EXPECT_EQ(rd<uint16_t>(rdram(), kHalfPast), 0xBEEF);
        EXPECT_EQ(sound->call_count() - sounds_before, c.streak_sound ? 1u : 0u);
        if (c.streak_sound) {
            EXPECT_EQ(sound->last_call().arg(0), 217u);
            EXPECT_EQ(sound->last_call().arg(1), 0u);
        }
        EXPECT_EQ(get(G, GameGlobals::streak_bonus_off), c.bonus_after);
    }
}

TEST_P(PickupTest, SameTypeTestLooksAtTheFirst29) {
    set_history(30, 2);
    EXPECT_EQ(call_s32(pickup_history_all_same, 2), 1);
    EXPECT_EQ(call_s32(pickup_history_all_same, 3), 0);
    put(G, GameGlobals::pickup_types[29], 7);  // the one being written
    EXPECT_EQ(call_s32(pickup_history_all_same, 2), 1);
    for (uint32_t i : {0u, 1u, 17u, 28u}) {
        set_history(30, 2);
        put(G, GameGlobals::pickup_types[i], 1);
        EXPECT_EQ(call_s32(pickup_history_all_same, 2), 0) << i;
    }
}

struct TouchCase {
    uint32_t code;
    uint8_t stage_code;
    int32_t count;
    int32_t last_stage;
    bool has_player;
    bool triggers;
    int32_t takeover;  // -1 none
};

TEST_P(PickupTest, TouchHookReachesTriggersAndSharedState) {
    const TouchCase cases[] = {
        {0x66, 0x10, 5, 9, true, true, -1},   {0x66, 0x10, 29, 9, true, true, 11},  // the thirtieth collection
        {0x166, 0x10, 29, 9, true, true, 11},                                       // the code's low byte
        {0x10, 0x10, 30, 13, true, true, 10},  // another code: not recorded, state asked all the same
        {0x10, 0x10, 30, 20, true, true, 10}, {0x10, 0x10, 30, 21, true, true, 11},
        {0x10, 0x10, 30, 24, true, true, 11}, {0x10, 0x10, 30, 25, true, true, 10},
        {0x10, 0x10, 30, 8, true, true, 10},  {0x10, 0x10, 30, 12, false, true, -1},
        {0x66, 0x4E, 29, 9, true, false, -1}, {0x66, 0xA2, 29, 9, true, false, -1},
        {0x66, 0xA5, 29, 9, true, false, -1}, {0x66, 0xA6, 29, 9, true, true, 11},
    };
    FakeFunction& triggers = replace<stage_area_triggers_update>("triggers");
    FakeFunction& takeover = replace<shared_state_request_takeover>("takeover").returns(1);
    FakeFunction& find = replace<player_find>("player");
    replace<pickup_history_all_same>("same type").returns(0);
    put(G, GameGlobals::play_index, 2);
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " stage " << int(c.stage_code) << " count " << c.count
                                        << " last " << c.last_stage);
        set_history(static_cast<uint32_t>(c.count), 0);
        put(GameGlobals::stage_descs.at(G), StageDescSet::codes[2], c.stage_code);
        put(G, GameGlobals::last_stage_number, c.last_stage);
        put(G, GameGlobals::transition_end, uint8_t{1});
        find.returns(c.has_player ? kPlayer : 0u);
        const size_t t = triggers.call_count(), s = takeover.call_count();
        caller.call(pickup_touch, kObject, c.code);
        const int32_t count = get(G, GameGlobals::stage_counter);
        EXPECT_EQ(count, (c.code & 0xFF) == 0x66 ? c.count + 1 : c.count);
        ASSERT_EQ(triggers.call_count() - t, c.triggers ? 1u : 0u);
        if (c.triggers) {
            EXPECT_EQ(triggers.last_call().arg(0), static_cast<uint32_t>(count));
        }
        ASSERT_EQ(takeover.call_count() - s, c.takeover >= 0 ? 1u : 0u);
        if (c.takeover >= 0) {
            EXPECT_EQ(takeover.last_call().arg(0), kPlayer);
            EXPECT_EQ(takeover.last_call().arg(1), 0u);
            EXPECT_EQ(takeover.last_call().arg(2), 0u);
            EXPECT_EQ(takeover.last_call().arg(3), static_cast<uint32_t>(c.takeover));
            EXPECT_EQ(get(G, GameGlobals::transition_end), 0);
        } else {
            EXPECT_EQ(get(G, GameGlobals::transition_end), 1);
        }
    }
}

TEST_P(PickupTest, FreePickupFallsBouncesAndSinks) {
    FakeFunction& tile = replace<tile_map_read_point>("tile").returns(0xFFFF);
    FakeFunction& release = replace<object_tree_restore_and_release>("release");
    offer_effects();
    obj()
        .set(GameObject::kind_code, 0x4034)
        .set(GameObject::frame_id, 7)
        .set(GameObject::velocity, {1.0f, -2.0f})
        .set(GameObject::target_velocity, {0.0f, 6.0f})
        .set(GameObject::velocity_step, {0.5f, 0.5f})
        .set(GameObject::world_pos, {40.0f, 50.0f, 6.0f})
        .set(GameObject::local_scale, {2.0f, 0.5f})
        .set(GameObject::screen_x, 100)
        .set(GameObject::screen_y, 60);
    caller.call(pickup_state_free, kObject);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), -1.5f);
    EXPECT_EQ(header().get(ProbeHeader::kind_bits), 0) << "floor probes off while rising";
    EXPECT_EQ(tile.last_call().f12, 40.0f);
    EXPECT_EQ(tile.last_call().f14, 60.0f);
    for (int i = 0; i < 3; i++) caller.call(pickup_state_free, kObject);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), 0.0f);
    EXPECT_EQ(header().get(ProbeHeader::kind_bits), 1) << "on once it stops rising";
    EXPECT_EQ(handlers->call_count(), 1u);
    EXPECT_EQ(obj().get(GameObject::velocity, 0), 1.0f) << "x eases only on a floor";

    // Landing: x eases, y turns round while the landing counter allows it.
    obj().set(GameObject::velocity, 1, 4.0f);
    put(kProbes, ObjProbeSet::contact, 0x100u);
    put(kProbes, ObjProbeSet::landings, uint8_t{1});
    caller.call(pickup_state_free, kObject);
    EXPECT_EQ(obj().get(GameObject::velocity, 0), 0.5f);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), -2.25f);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{172}));
    put(kProbes, ObjProbeSet::landings, uint8_t{2});
    caller.call(pickup_state_free, kObject);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), -1.75f) << "no bounce past the second landing";
    obj().set(GameObject::frame_id, 6);
    put(kProbes, ObjProbeSet::landings, uint8_t{0});
    caller.call(pickup_state_free, kObject);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{172})) << "only pose 7 sounds its bounce";
    EXPECT_EQ(release.call_count(), 0u);
    EXPECT_TRUE(effects.empty());

    // Over a sinking tile: splash, gone, sound.
    for (uint16_t code : {0x5F00, 0x6800, 0x6000, 0x6731}) {
        tile.returns(code);
        caller.call(pickup_state_free, kObject);
    }
    ASSERT_EQ(release.call_count(), 2u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{172, 632, 632}));
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0], (std::vector<uint32_t>{2, f32(40.0f), f32(50.0f), f32(2.0f), f32(6.0f), f32(1.5f), f32(0.0f),
                                                 f32(-2.0f), f32(0.0f), f32(0.25f)}));
}

TEST_P(PickupTest, EmptyEffectSlotIsSkipped) {
    FakeFunction& tile = replace<tile_map_read_point>("tile").returns(0x6000);
    FakeFunction& release = replace<object_tree_restore_and_release>("release");
    caller.call(pickup_state_free, kObject);
    EXPECT_EQ(tile.call_count(), 1u);
    EXPECT_EQ(release.call_count(), 1u);
    wr<uint32_t>(rdram(), kSlots + 4 * D::kEffectSlot, ObjList::kVacated);
    obj().set(GameObject::mode, D::kModeCountReveal);
    caller.call(pickup_reveal, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeFree);
}

TEST_P(PickupTest, HeldPickupsGoFreeWhenLetGo) {
    obj().set(GameObject::parent, kParent);
    caller.call(pickup_state_held, kObject);
    caller.call(pickup_state_held_touchable, kObject);
    EXPECT_EQ(join->call_count(), 0u);
    EXPECT_EQ(obj().get(GameObject::state_routine), 0u);
    obj().set(GameObject::parent, 0u);
    caller.call(pickup_state_held_touchable, kObject);
    EXPECT_EQ(obj().get(GameObject::state_routine), kRoutines[1]);
    EXPECT_EQ(join->call_count(), 0u);
    caller.call(pickup_state_held, kObject);
    EXPECT_EQ(join->call_count(), 1u);
    EXPECT_EQ(header().get(ProbeHeader::want_list1), 1);
}

TEST_P(PickupTest, RevealShowsWidensAndSounds) {
    offer_effects();
    obj()
        .set(GameObject::kind_code, 0x468C)
        .set(GameObject::local_pos, {10.0f, 20.0f, 5.0f})
        .set(GameObject::view_half_w, int16_t{7})
        .set(GameObject::view_half_h, int16_t{-5});
    caller.call(pickup_reveal, kObject);
    EXPECT_EQ(obj().get(GameObject::hidden), 0);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeFree);
    EXPECT_EQ(header().get(ProbeHeader::want_list1), 1);
    EXPECT_EQ(obj().get(GameObject::view_half_w), 14);
    EXPECT_EQ(obj().get(GameObject::view_half_h), -7) << "toward zero";
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0],
              (std::vector<uint32_t>{0, f32(10.0f), f32(20.0f), f32(3.0f), f32(3.0f), f32(3.0f), 0, 0, 0, 0}));
    EXPECT_EQ(sounds(), (std::vector<int32_t>{593}));
    EXPECT_EQ(rd<int32_t>(rdram(), sound->last_call().arg(1) + 0x10), 5);
    obj().set(GameObject::kind_code, 0x45BC);
    caller.call(pickup_reveal, kObject);
    EXPECT_EQ(rd<int32_t>(rdram(), sound->last_call().arg(1) + 0x10), 0);
}

TEST_P(PickupTest, CountRewardWaitsForItsTarget) {
    obj().set(GameObject::mode, D::kModeCountReveal);
    caller.call(pickup_state_count_reveal, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeFree) << "count and target both 0";
    obj().set(GameObject::mode, D::kModeCountReveal);
    put(G, GameGlobals::reveal_target, 3);
    put(G, GameGlobals::reveal_count, -4);
    caller.call(pickup_state_count_reveal, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeCountReveal) << "signed";
    put(G, GameGlobals::reveal_count, 3);
    caller.call(pickup_state_count_reveal, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeFree);
}

TEST_P(PickupTest, SwitchRewardShowsWhileTheSwitchIsOn) {
    FakeFunction& leave = replace<object_leave_contact_lists>("leave");
    offer_effects();
    obj().set(GameObject::mode, D::kModeSwitchWait);
    caller.call(pickup_state_switch_wait, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeSwitchWait);
    put(G, GameGlobals::timed_countdown, 1200);
    caller.call(pickup_state_switch_wait, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeSwitchShown);
    EXPECT_EQ(obj().get(GameObject::state_routine), kRoutines[7]);
    EXPECT_EQ(obj().get(GameObject::hidden), 0);

    obj()
        .set(GameObject::velocity, 1, 2.0f)
        .set(GameObject::velocity_step, 1, 0.5f)
        .set(GameObject::target_velocity, 1, 6.0f);
    put(kProbes, ObjProbeSet::contact, 0x200u);
    caller.call(pickup_state_switch_shown, kObject);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), 0.0f) << "bounced by -0.25, then the step";
    put(kProbes, ObjProbeSet::contact, 0u);
    obj().set(GameObject::velocity, 1, 5.75f);
    caller.call(pickup_state_switch_shown, kObject);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), 6.0f) << "capped at the target";

    put(G, GameGlobals::timed_countdown, 0);
    caller.call(pickup_state_switch_shown, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeSwitchWait);
    EXPECT_EQ(obj().get(GameObject::hidden), 1);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), 0.0f);
    EXPECT_EQ(header().get(ProbeHeader::want_list1), 0);
    EXPECT_EQ(leave.call_count(), 1u);
    EXPECT_EQ(effects.size(), 2u) << "a sparkle as it shows and as it hides";
}

TEST_P(PickupTest, OpponentSearchFindsNestedOpponentsOnly) {
    constexpr uint32_t kList = 0x80320000, kA = 0x80321000, kB = 0x80322000, kC = 0x80323000, kD = 0x80324000;
    // id word: kind, then class << 10.
    auto object = [&](uint32_t o, uint16_t kind, uint32_t kind_class) {
        make<GameObject>(o)
            .set(GameObject::kind_code, kind)
            .set(GameObject::id_low, static_cast<uint16_t>(kind_class << 10 | 0x200));
    };
    struct Case {
        uint16_t kind;
        uint32_t kind_class;
        bool opponent;
    };
    const Case cases[] = {{0x4100, 0, true},  {0x4100, 9, true},   {0x4100, 10, true},  {0x4100, 11, true},
                          {0x4100, 1, false}, {0x4100, 12, false}, {0x4100, 8, false},  {0x4001, 0, false},
                          {0x8100, 0, false}, {0x3FFF, 0, false},  {0x4100, 0x19, true}};
    for (const Case& c : cases) {
        object(kA, c.kind, c.kind_class);
        wr<uint32_t>(rdram(), kList, kA);
        EXPECT_EQ(call_u32(pickup_opponent_search, kList, 1), c.opponent ? kA : 0u)
            << std::hex << c.kind << " class " << c.kind_class;
    }
    // A player holding an opponent two levels down, behind an empty and a
    // vacated slot; the count ends the walk.
    object(kA, 0x4001, 0);
    object(kB, 0x4100, 1);
    object(kC, 0x4200, 10);
    object(kD, 0x4300, 0);
    put(kA, GameObject::child_count, int16_t{1});
    put(kA, GameObject::children[3], kB);
    put(kB, GameObject::child_count, int16_t{1});
    put(kB, GameObject::children[0], kC);
    const uint32_t slots[] = {0, 1, kA, 0, kD};
    for (uint32_t i = 0; i < 5; i++) wr<uint32_t>(rdram(), kList + 4 * i, slots[i]);
    EXPECT_EQ(call_u32(pickup_opponent_search, kList, 3), kC);
    EXPECT_EQ(call_u32(pickup_opponent_search, kList, 1), 0u) << "the vacated slot used the count";
    // Children that are no opponents: the search goes on past their holder.
    put(kC, GameObject::id_low, uint16_t{1 << 10});
    EXPECT_EQ(call_u32(pickup_opponent_search, kList, 3), kD);
    EXPECT_EQ(call_u32(pickup_opponent_search, kList, 2), 0u);

    // Mode 5 looks in the current list, then the detached one.
    const uint32_t current = get(ObjListSet::kAddress, ObjListSet::current);
    ASSERT_EQ(current, 0u) << "clean memory: the test's own lists";
    constexpr uint32_t kCurrent = 0x80325000, kCurrentSlots = 0x80325100;
    put(ObjListSet::kAddress, ObjListSet::current, kCurrent);
    make<ObjList>(kCurrent).set(ObjList::slots, kCurrentSlots).set(ObjList::count, int16_t{0});
    const uint32_t detached = ObjListSet::detached.at(ObjListSet::kAddress);
    put(detached, ObjList::slots, kList);
    put(detached, ObjList::count, int16_t{3});
    obj().set(GameObject::mode, D::kModeOpponentReveal);
    caller.call(pickup_state_opponent_reveal, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeOpponentReveal) << "one left in the detached list";
    put(kD, GameObject::kind_code, uint16_t{0x4001});
    caller.call(pickup_state_opponent_reveal, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeFree);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PickupTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
