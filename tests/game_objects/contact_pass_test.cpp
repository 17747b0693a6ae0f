// The contact pass over a scene of boxes.
#include "interaction_fixture.h"

namespace interaction_test {
namespace {

class ContactPassTest : public SceneTest {
protected:
    ContactPassTest() {
        routine = &fake(0x80280000, "seeker contact");
        routine->does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t d = game::arg_u32(rdram, ctx, 2), s = game::arg_u32(rdram, ctx, 3);
            met.push_back({game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1), rd<float>(rdram, d),
                           rd<float>(rdram, s)});
            if (on_contact) on_contact(game::arg_u32(rdram, ctx, 0));
        });
    }
    uint32_t seeker(uint32_t n, Box b, uint32_t roles = kSeeker) {
        const uint32_t o = add(n, b, roles);
        put(header(o), ProbeHeader::contact_routine_a, routine->addr());
        return o;
    }
    struct Met {
        uint32_t self, other;
        float dx, sum_x;
    };
    std::vector<Met> met;
    std::function<void(uint32_t)> on_contact;
    zadove::test::FakeFunction* routine = nullptr;
};

TEST_F(ContactPassTest, TouchingFacesMeetAndAGapOfAnyWidthDoesNot) {
    struct Case {
        float x;
        bool meets;
    } cases[] = {{20.0f, true}, {19.0f, true}, {20.01f, false}, {-20.0f, true}, {40.0f, false}};
    for (const Case& c : cases) {
        met.clear();
        caller.call(func_80044E38, ObjListSet::kAddress);
        const uint32_t b = seeker(0, {100, 100, 0, 10, 10, 10});
        const uint32_t a = add(1, {100 + c.x, 105, 0, 10, 10, 10}, kTarget);
        contact_pass();
        ASSERT_EQ(met.size(), c.meets ? 1u : 0u) << c.x;
        if (!c.meets) continue;
        EXPECT_EQ(met[0].self, b);
        EXPECT_EQ(met[0].other, a);
        EXPECT_FLOAT_EQ(met[0].dx, -c.x) << "B's centre minus A's";
        EXPECT_FLOAT_EQ(met[0].sum_x, 20.0f);
        EXPECT_EQ(contacts(b), 1u);
        EXPECT_EQ(contacts(a), 1u);
    }
}

TEST_F(ContactPassTest, NoSelfContactAndAtMost20ContactsPerSeeker) {
    const uint32_t b = seeker(0, {0, 0, 0, 50, 50, 50}, kSeeker | kTarget);
    for (uint32_t n = 1; n <= 25; n++) add(n, {0, 0, 0, 5, 5, 5}, kTarget);
    contact_pass();
    EXPECT_EQ(met.size(), 20u);
    for (const Met& m : met) EXPECT_NE(m.other, b);
    EXPECT_EQ(contacts(b), 20u);
    EXPECT_EQ(contacts(add(26, {500, 500, 0, 1, 1, 1}, kTarget)), 0u);
}

TEST_F(ContactPassTest, ACooldownSkipsTheSeekerForThatManyFrames) {
    const uint32_t b = seeker(0, {0, 0, 0, 10, 10, 10});
    add(1, {5, 0, 0, 10, 10, 10}, kTarget);
    put(probes(b), ObjProbeSet::contact_cooldown, 3);
    for (int frame = 0; frame < 3; frame++) contact_pass();
    EXPECT_TRUE(met.empty());
    EXPECT_EQ(get(probes(b), ObjProbeSet::contact_cooldown), 0);
    contact_pass();
    EXPECT_EQ(met.size(), 1u);
}

TEST_F(ContactPassTest, ASeekerTakenOutOfItsListStopsAtOnceAndTheNextStillRuns) {
    const uint32_t b0 = seeker(0, {0, 0, 0, 10, 10, 10});
    const uint32_t b1 = seeker(1, {0, 0, 0, 10, 10, 10});
    add(2, {0, 0, 0, 10, 10, 10}, kTarget);
    add(3, {0, 0, 0, 10, 10, 10}, kTarget);
    on_contact = [&](uint32_t self) {
        if (self == b0) caller.call(func_8005FA94, b0);  // out of list 0
    };
    contact_pass();
    ASSERT_EQ(met.size(), 3u);
    EXPECT_EQ(met[0].self, b0);
    EXPECT_EQ(met[1].self, b1);
    EXPECT_EQ(met[2].self, b1);
}

TEST_F(ContactPassTest, AFrozenWorldLeavesOutObjectsThatDoNotRunThen) {
    const uint32_t b = seeker(0, {0, 0, 0, 10, 10, 10});
    const uint32_t a = add(1, {0, 0, 0, 10, 10, 10}, kTarget);
    put(GameGlobals::kAddress, GameGlobals::freeze_level, 1);
    contact_pass();
    EXPECT_TRUE(met.empty());
    put(b, GameObject::run_level, 1);
    contact_pass();
    EXPECT_TRUE(met.empty()) << "the target does not run either";
    put(a, GameObject::run_level, 1);
    contact_pass();
    EXPECT_EQ(met.size(), 1u);
}

TEST_F(ContactPassTest, AHolderInMode104LetsTheTargetsRoutineAnswer) {
    const uint32_t b = seeker(0, {0, 0, 0, 10, 10, 10});
    const uint32_t a = add(1, {4, 0, 0, 10, 10, 10}, kTarget);
    auto& alternate = fake(0x80280100, "target contact");
    std::vector<float> dx;
    alternate.does([&](uint8_t* rdram, zadove_context* ctx) { dx.push_back(rd<float>(rdram, game::arg_u32(rdram, ctx, 2))); });
    put(header(a), ProbeHeader::contact_routine, alternate.addr());
    put(header(a), ProbeHeader::contact_flags, 0x8000);
    put(b, GameObject::mode, 104);
    contact_pass();
    EXPECT_TRUE(met.empty()) << "the holder's own routine is not called";
    ASSERT_EQ(alternate.call_count(), 1u);
    EXPECT_EQ(alternate.last_call().arg(0), a);
    EXPECT_EQ(alternate.last_call().arg(1), b);
    EXPECT_FLOAT_EQ(dx[0], 4.0f) << "the difference negated";
    put(header(a), ProbeHeader::contact_flags, 0x4000);
    auto& take = fake(0x8003DC78, "holder takes");
    contact_pass();
    EXPECT_EQ(take.call_count(), 1u);
    EXPECT_EQ(alternate.call_count(), 1u);
}

}  // namespace
}  // namespace interaction_test
