// The breakable cluster at its link address and elsewhere: its init with
// its three children (the first from the pick-up kind or the object
// service, given up without any of them), their placement, the sequence and
// its wrap, the three ways it bursts, setting its first child free, the
// player's other touches, and the burst itself.
#include <bit>
#include <string>
#include <vector>

#include "game/records/breakable_cluster.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ClusterPlacement;
using game::ClusterStep;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::BreakableClusterOverlay;
using Work = game::BreakableClusterWork;

// The overlay is read from kRom; kLink is the address it was linked for, and serves as one of the
// two load addresses the suite runs at.
constexpr uint32_t kRom = 0xDC3330, kLink = 0x8069D580;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kSet = 0x80300500, kHeader = 0x80300600;
// Three separate objects, spaced so that a check on one child can't pass on another's record. They
// do share one probe set and header, kChildSet and kChildHeader.
constexpr uint32_t kChild[3] = {0x80301000, 0x80302000, 0x80303000};
constexpr uint32_t kChildSet = 0x80304000, kChildHeader = 0x80304100, kPlayer = 0x80305000;
constexpr uint32_t kRegistry = 0x80306000, kSlots = 0x80306100, kEffect = 0x807E0000, kObjects = 0x807E0100;
// Base of the made-up state routine addresses. The tests read back which one was chosen but never
// jump there; they call breakable_cluster_state_carry directly instead.
constexpr uint32_t kRoutine = 0x807E1000;

// The parameter is the address the overlay is loaded at. Expected addresses of overlay data are
// worked out from base with at(), so a routine that kept to its link address would fail in the
// moved run.
class BreakableClusterTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Four distinct words, so the chosen entry shows in its value: row 1, column 1 of rows of
        // two is entry 1 * 2 + 1 = 3, hence kRoutine + 3 in the init test.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(at(Data::kStateTable) + 4 * i, kRoutine + i);
        // These two kinds belong to the second and third children. The first child's kind doesn't
        // come from this table, so its creation is checked against 0x457D separately.
        mem().write<uint16_t>(at(Data::kChildKinds), 0x4582);
        mem().write<uint16_t>(at(Data::kChildKinds) + 2, 0x4583);
        mem().write<uint32_t>(at(Data::kChildArgs), 0x11);
        mem().write<uint32_t>(at(Data::kChildArgs) + 4, 0x22);
        mem().write<float>(at(Data::kFallTarget), 4.0f);
        mem().write<float>(at(Data::kFallStep), 0.25f);
        mem().write<float>(at(Data::kBurstSize), 3.0f);
        mem().write<float>(at(Data::kBurstDepth), 0.5f);
        // Step s shows placement s % 2; step 0 for 2 frames more, the others for none.
        for (uint32_t s = 0; s < Data::kSteps; s++) {
            put(at(Data::kSequence) + ClusterStep::kSize * s, ClusterStep::placement, static_cast<int32_t>(s % 2));
            put(at(Data::kSequence) + ClusterStep::kSize * s, ClusterStep::duration, s == 0 ? 2 : 0);
        }
        for (uint32_t r = 0; r < 2; r++)
            for (uint32_t i = 0; i < 3; i++) {
                // Row r differs from the other row only in x, by 1. Child 2 in row 0 gets x 20, y
                // -10, angle 60 and facing 0; in row 1 its x is 21.
                const uint32_t e =
                    at(Data::kPlacements) + ClusterPlacement::kRecordSize * r + ClusterPlacement::kSize * i;
                put(e, ClusterPlacement::x, static_cast<int32_t>(10 * i + r));
                // i is unsigned, so -5 * i wraps around; the cast back to int32_t gives the wanted
                // 0, -5 and -10.
                put(e, ClusterPlacement::y, static_cast<int32_t>(-5 * i));
                put(e, ClusterPlacement::x_scale, 0.5f);
                put(e, ClusterPlacement::y_scale, 2.0f);
                put(e, ClusterPlacement::angle, 30.0f * i);
                put(e, ClusterPlacement::facing, static_cast<int32_t>(i % 2));
            }
        make_cluster(Data::kPickupCluster);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Empty slots are marked with kEmpty, so a service counts as present only where a test
        // writes an address. Here just the effect service is there; the object service has to be
        // added by the test that needs it.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
        // Copies the ten floats while the call is running, because the block belongs to the caller
        // and need not keep its contents after the call returns.
        effect = &fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t b = game::arg_u32(rdram, ctx, 0);
            std::vector<float> words;
            for (uint32_t i = 0; i < 10; i++) words.push_back(rd<float>(rdram, b + 4 * i));
            blocks.push_back(words);
            log.push_back("effect");
        });
        // 600 is 0x258; it has to show up in the low half of the ids given to the creation.
        instance = &replace<kind_free_instance_number>("instance").returns(600);
        // Hands out the children in order and then 0, which stands for a failed creation. Starting
        // next_child later than 0 makes the failure come sooner.
        create = &replace<object_create>("create").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = next_child < 3 ? kChild[next_child++] : 0; });
        // Setting the parent is the part the cluster depends on later: a first child whose parent
        // is no longer the cluster counts as taken and bursts it, so an attach without this would
        // burst it on its first carried frame.
        attach = &replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::parent.set(rdram, game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 0));
        });
        replace<sound_args_pan>("pan").returns(0x1234);
        // This and the next three only write to the log, which gives the burst's order of calls.
        // As nothing is really released or detached, the same cluster can be burst again in the
        // next case.
        sound = &replace<sound_request_effect>("sound").does(log_as("sound"));
        release = &replace<object_tree_release>("release").does(log_as("release"));
        detach = &replace<object_detach>("detach").does(log_as("detach"));
        leave = &replace<object_leave_contact_lists>("leave").does(log_as("leave"));
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    // The name is captured by value, since the returned behaviour is called long after this
    // parameter is gone.
    FakeFunction::Behaviour log_as(std::string name) {
        return [this, name](uint8_t*, zadove_context*) { log.push_back(name); };
    }
    // Called again by tests that need another kind or a fresh start. It also rewinds next_child,
    // so a test that wants creations to fail must set next_child after this call, not before.
    void make_cluster(uint16_t kind) {
        make<GameObject>(kObj)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::local_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::world_pos, {100.0f, 60.0f, 4.0f});
        put(kSet, ObjProbeSet::header, kHeader);
        for (uint32_t c : kChild) make<GameObject>(c).set(GameObject::probe_set, kChildSet);
        put(kChild[0], GameObject::kind_code, Data::kPickupKind);
        put(kChildSet, ObjProbeSet::header, kChildHeader);
        // Starts at 1 so that the 0 found after a burst proves the burst cleared it.
        put(kChildHeader, ProbeHeader::want_list1, int16_t{1});
        next_child = 0;
    }
    void init() { caller.call(breakable_cluster_init, kObj); }
    uint32_t work() const { return get(kObj, GameObject::work); }
    uint32_t base = 0, next_child = 0;
    std::vector<std::vector<float>> blocks;
    std::vector<std::string> log;
    FakeFunction *effect = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr, *sound = nullptr,
                 *release = nullptr, *detach = nullptr, *leave = nullptr;
};

TEST_P(BreakableClusterTest, InitMakesThreeAttachedChildrenAndPlacesThem) {
    EXPECT_EQ(call_u32(breakable_cluster_entry, 0x80310000u), game::address_of<breakable_cluster_init>());
    init();
    ASSERT_NE(work(), 0u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(work(), Work::children[i]), kChild[i]);
    ASSERT_EQ(create->call_count(), 3u);
    // An id is the kind in the upper half and the instance number in the lower: 0x4582 and 600
    // give 0x45820258.
    const uint32_t ids[3] = {0x457D0000u | 600u, 0x45820000u | 600u, 0x45830000u | 600u};
    // The fourth argument is 0 for the first child and comes from kChildArgs for the other two.
    const uint32_t zs[3] = {0u, 0x11u, 0x22u};
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(create->calls()[i].arg(0), ids[i]);
        EXPECT_EQ(create->calls()[i].arg(1), 0u);
        EXPECT_EQ(create->calls()[i].arg(2), 0u);
        EXPECT_EQ(create->calls()[i].arg(3), zs[i]);
        EXPECT_EQ(attach->calls()[i].arg(0), kObj);
        EXPECT_EQ(attach->calls()[i].arg(1), kChild[i]);
        // Placement 0 of step 0, scaled by the cluster's (2, 3).
        EXPECT_EQ(get(kChild[i], GameObject::local_pos[0]), 20.0f * i);
        EXPECT_EQ(get(kChild[i], GameObject::local_pos[1]), -15.0f * i);
        // The scales multiply as the positions do: 0.5 * 2 = 1 in x and 2 * 3 = 6 in y. The angle
        // below is taken over unscaled.
        EXPECT_EQ(get(kChild[i], GameObject::local_scale[0]), 1.0f);
        EXPECT_EQ(get(kChild[i], GameObject::local_scale[1]), 6.0f);
        EXPECT_EQ(get(kChild[i], GameObject::local_rot[2]), 30.0f * i);
        EXPECT_EQ(get(kChild[i], GameObject::pose), static_cast<int32_t>(i % 2));
    }
    // The init has already shown step 0 and loaded its duration, so the first carried frame counts
    // down instead of stepping.
    EXPECT_EQ(get(work(), Work::countdown), 2);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 3) << "(1, 1) of rows of two";
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 4.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.25f);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<breakable_cluster_contact>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kGraphics));
}

TEST_P(BreakableClusterTest, TheServedClusterAsksTheObjectServiceForItsFirstChild) {
    // The request is checked inside the fake, while it is sure to be filled in. The child returned
    // is already attached to the cluster, as its parent is set here.
    FakeFunction& objects = fake(kObjects, "object service").does([this](uint8_t* rdram, zadove_context* ctx) {
        using R = game::PickupSpawnRequest;
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        EXPECT_EQ(R::parent.get(rdram, r), kObj);
        EXPECT_EQ(R::kind.get(rdram, r), Data::kServedKind);
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(R::position.get(rdram, r, i), 0.0f);
        for (uint32_t i = 0; i < 2; i++) EXPECT_EQ(R::speed.get(rdram, r, i), 0.0f);
        EXPECT_EQ(R::placement.get(rdram, r), 2);
        GameObject::parent.set(rdram, kChild[2], kObj);
        // The third child is returned on purpose: the two creations that follow hand out kChild[0]
        // and kChild[1], so finding kChild[2] in the first place shows it came from the service.
        ctx->r2 = kChild[2];
    });
    mem().write<uint32_t>(kSlots + 4 * Data::kObjectSlot, kObjects);
    // Replaces the pick-up cluster made by SetUp, since the kind decides where the first child
    // comes from.
    make_cluster(Data::kServedCluster);
    init();
    EXPECT_EQ(objects.call_count(), 1u);
    EXPECT_EQ(get(work(), Work::children[0]), kChild[2]);
    EXPECT_EQ(create->call_count(), 2u);
}

TEST_P(BreakableClusterTest, WithoutAnyOfItsChildrenTheClusterIsDestroyed) {
    // Replaced so that destroying only counts the call; kObj stays readable and can be made anew
    // for the next case.
    FakeFunction& destroy = replace<object_destroy>("destroy");
    struct Case {
        const char* what;
        uint16_t kind;
        uint32_t service;  // the object slot's word
        uint32_t made;     // children the creation gives before it fails
        uint32_t instance;
        size_t creations;
    };
    // The last column shows how far the init gets. Without an instance number no creation is tried
    // at all; without a first child it stops after one; with two children made, the third try is
    // the one that fails.
    const Case cases[] = {
        {"another kind", 0x4584, ObjList::kEmpty, 3, 600, 0},
        {"no object service", Data::kServedCluster, ObjList::kEmpty, 3, 600, 0},
        {"no first child", Data::kPickupCluster, ObjList::kEmpty, 0, 600, 1},
        {"no instance", Data::kPickupCluster, ObjList::kEmpty, 3, game::ObjId::kNoInstance, 0},
        {"no third child", Data::kPickupCluster, ObjList::kEmpty, 2, 600, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mem().write<uint32_t>(kSlots + 4 * Data::kObjectSlot, c.service);
        instance->returns(c.instance);
        make_cluster(c.kind);
        // With 2 made this starts at 1: the creations give kChild[1], kChild[2] and then 0.
        next_child = 3 - c.made;
        // The fakes keep counting over all the cases, so each case compares against the counts
        // from before its own init.
        const size_t before = create->call_count(), gone = destroy.call_count();
        init();
        EXPECT_EQ(destroy.call_count(), gone + 1);
        EXPECT_EQ(destroy.last_call().arg(0), kObj);
        EXPECT_EQ(create->call_count() - before, c.creations);
        // In the last case kChild[2] was made as the second child, and placing it would have
        // turned it by 30, so 0 shows that no placing happens before all three exist.
        EXPECT_EQ(get(kChild[2], GameObject::local_rot[2]), 0.0f) << "nothing placed";
    }
    make_cluster(Data::kPickupCluster);
    // Done after the loop because the replacement stays for the rest of the test. The instance
    // number is 600 again from the last case, so the missing work is the only thing wrong here.
    replace<object_work_alloc>("work").returns(0);
    const size_t gone = destroy.call_count(), made = create->call_count();
    init();
    EXPECT_EQ(destroy.call_count(), gone + 1);
    EXPECT_EQ(create->call_count(), made) << "no work, no children";
}

TEST_P(BreakableClusterTest, TheSequenceStepsByItsDurationsAndRestartsAfterStep29) {
    init();
    std::vector<int32_t> steps;
    for (int i = 0; i < 35; i++) {
        caller.call(breakable_cluster_state_carry, kObj);
        steps.push_back(get(work(), Work::step));
    }
    // Step 0 lasts 2 more frames, the others none.
    std::vector<int32_t> expected = {0, 0};
    // Step 0 shows for two frames at the start, as the init took its first, but for three after
    // the wrap: the frame that steps onto it and two more.
    for (int32_t s = 1; expected.size() < 35; s = (s + 1) % 30) {
        expected.push_back(s);
        if (s == 0) expected.insert(expected.end(), {0, 0});
    }
    // Trims the list should the zeros overshoot; here 2 + 29 + 3 + 1 entries make exactly 35.
    expected.resize(35);
    EXPECT_EQ(steps, expected);
    // Throughout the 35 frames the first child keeps its parent and no contact bit is set, so
    // nothing bursts the cluster.
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(BreakableClusterTest, ItBurstsFreeingItsFirstChildOnThreeSignals) {
    init();
    struct Case {
        const char* what;
        std::vector<std::string> expected;
    };
    // A child that was already taken is neither pulled from the contact lists nor detached, for it
    // no longer belongs to the cluster. The effect, sound and release are the same for all three
    // signals.
    const Case cases[] = {
        {"contact bits", {"leave", "detach", "effect", "sound", "release"}},
        {"breaking touch", {"leave", "detach", "effect", "sound", "release"}},
        {"first child taken", {"effect", "sound", "release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Put back for each case, because the third clears the parent. The contact word and player
        // mode are reset likewise, so only the signal under test is left.
        put(kChild[0], GameObject::parent, kObj);
        put(kSet, ObjProbeSet::contact, 0x1u);
        put(kPlayer, GameObject::mode, uint8_t{1});
        const std::string what = c.what;
        if (what == "contact bits") {
            put(kSet, ObjProbeSet::contact, 0x400u);
            caller.call(breakable_cluster_state_carry, kObj);
        } else if (what == "breaking touch") {
            put(kPlayer, GameObject::mode, Data::kBreakingMode);
            // The touch bursts the cluster from within the contact routine itself; no state frame
            // is run in this case.
            caller.call(breakable_cluster_contact, kObj, kPlayer, 0u);
        } else {
            put(kChild[0], GameObject::parent, 0u);
            caller.call(breakable_cluster_state_carry, kObj);
        }
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(release->last_call().arg(0), kObj);
    }
    // These last calls come from the second case, as the third makes none to leave or detach.
    EXPECT_EQ(leave->last_call().arg(0), kChild[0]);
    EXPECT_EQ(get(kChildHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(detach->last_call().arg(0), kChild[0]);
    // After a leading 0 come the cluster's world position with kBurstDepth taken off z, 4 - 0.5 =
    // 3.5, then kBurstSize twice, then zeros.
    EXPECT_EQ(blocks.back(), (std::vector<float>{0.0f, 100.0f, 60.0f, 3.5f, 3.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(sound->last_call().arg(0), Data::kBurstSound);

    // A first child of another kind is detached without leaving the lists;
    // with no effect service the burst goes on without its effect.
    log.clear();
    put(kChild[0], GameObject::kind_code, uint16_t{0x4034});
    put(kChild[0], GameObject::parent, kObj);
    mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, ObjList::kEmpty);
    // The other contact bit that bursts it; the first case used 0x400.
    put(kSet, ObjProbeSet::contact, 0x800u);
    caller.call(breakable_cluster_state_carry, kObj);
    EXPECT_EQ(log, (std::vector<std::string>{"detach", "sound", "release"}));
}

TEST_P(BreakableClusterTest, ThePlayersOtherTouchesHurtOthersDoNothing) {
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    init();
    // A mode other than kBreakingMode, so the touch hurts instead of bursting.
    put(kPlayer, GameObject::mode, uint8_t{1});
    caller.call(breakable_cluster_contact, kObj, kPlayer, 0x80310000u);
    ASSERT_EQ(hurt.call_count(), 1u);
    EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
    EXPECT_EQ(hurt.last_call().arg(1), kObj);
    // The contact's third argument is handed on unchanged.
    EXPECT_EQ(hurt.last_call().arg(2), 0x80310000u);
    EXPECT_EQ(hurt.last_call().arg(3), 0u);
    // The same object and mode with the partner's kind: the count must stay at 1, so the kind
    // alone decides.
    put(kPlayer, GameObject::kind_code, game::ObjId::kPartnerKind);
    caller.call(breakable_cluster_contact, kObj, kPlayer, 0u);
    EXPECT_EQ(hurt.call_count(), 1u);
    EXPECT_TRUE(log.empty());
}

// Runs the tests at the link address and at a second one, where an address that was not relocated
// would show.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BreakableClusterTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
