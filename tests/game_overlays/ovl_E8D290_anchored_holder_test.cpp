// The anchored holder at its link address and elsewhere: its child below
// it, attached and listed; without a child (none made, or no instance
// number free) the anchor is destroyed and sets no state; the state
// setter adds mode and sub-state bytes into one index.
#include "game/records/anchored_holder.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::AnchoredHolderOverlay;
using Work = game::AnchoredHolderWork;

// Drives the init and the state setter of the holder directly, with work memory, creation,
// attachment and listing replaced by recording fakes. The set-up loads the overlay, fills its
// state table with marker addresses and gives the object fields the init has to change. The init
// helper goes through the overlay's entry, as the entry returns the init to call. The tests then
// compare the recorded calls and the object's fields, first with a child and then without one.
constexpr uint32_t kRom = 0xE8D290, kLink = 0x8078DDB0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kChild = 0x80300800, kRoutine = 0x807E0000;
// The work area is the one inside the object record itself, and the allocation fake returns this
// same address.
constexpr uint32_t kWork = GameObject::inline_work.at(kObject);

class AnchoredHolderTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Three markers 0x10 apart, so a state routine of kRoutine + 0x10 means that index 1 was
        // used.
        for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        // Hidden and the kind word start nonzero, so the zeros checked after the init must have
        // been written by it.
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1).set(GameObject::kind_word, 3);
        make<GameObject>(kChild);
        // Work memory starts with leftover values here, to show that the init clears both words
        // itself.
        wr<uint32_t>(rdram(), kWork, 0xEEEEEEEE);
        wr<uint32_t>(rdram(), kWork + 4, 0xEEEEEEEE);
        replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        instance = &replace<kind_free_instance_number>("instance").returns(0x11);
        create = &replace<object_create>("create").returns(kChild);
        attach = &replace<object_child_attach>("attach");
        listed = &replace<object_category_lists_register>("register");
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    // Two calls in one: the entry at the load address returns the address of the init, which is
    // then called with the object.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject); }
    uint32_t base = 0;
    FakeFunction *destroy = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr, *listed = nullptr;
};

TEST_P(AnchoredHolderTest, InitMakesItsChildBelowItAndRests) {
    init();
    EXPECT_EQ(instance->last_call().arg(0), Data::kChildKind);
    ASSERT_EQ(create->call_count(), 1u);
    // Kind 0x4681 in the upper half and the free instance number 0x11 in the lower half.
    EXPECT_EQ(create->last_call().arg(0), 0x46810011u);
    EXPECT_EQ(create->last_call().arg(1), 0u);
    // Floats are passed as raw bits, so the position is compared exactly, with no tolerance.
    EXPECT_EQ(create->last_call().arg(2), 0xC2040000u) << "-33.0";
    EXPECT_EQ(create->last_call().arg(3), 0x3BA3D70Au) << "0.005";
    ASSERT_EQ(attach->call_count(), 1u);
    EXPECT_EQ(attach->last_call().arg(0), kObject);
    EXPECT_EQ(attach->last_call().arg(1), kChild);
    EXPECT_EQ(get(kChild, GameObject::attach_mode), 2);
    ASSERT_EQ(listed->call_count(), 1u);
    // It is the child that goes into the category lists, not the anchor.
    EXPECT_EQ(listed->last_call().arg(0), kChild);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(object().get(GameObject::work), kWork);
    EXPECT_EQ(Work::words.get(rdram(), kWork, 0), 0u);
    EXPECT_EQ(Work::words.get(rdram(), kWork, 1), 0u);
    // Mode 1 and sub-state 0 add up to index 1, hence the second marker.
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 0);
    EXPECT_EQ(object().get(GameObject::state_routine), kRoutine + 0x10);
}

// Two ways to end up without a child. With number 0x11 the creation is tried once and returns
// nothing. With 1023, which means that no number is free, the creation is not even tried, although
// the fake would return a child.
TEST_P(AnchoredHolderTest, WithoutAChildTheAnchorIsDestroyedAndSetsNoState) {
    struct Case {
        uint32_t instance, made;
        size_t creations;
    };
    for (const Case c : {Case{0x11, 0, 1}, Case{1023, kChild, 0}}) {
        SCOPED_TRACE(c.instance);
        instance->returns(c.instance);
        create->returns(c.made);
        // Values the init would not write, so that finding them unchanged proves the state setter
        // was not reached.
        object().set(GameObject::mode, 9).set(GameObject::sub_state, 9).set(GameObject::state_routine, 0x80001234u);
        // The fakes keep counting across both cases, so the checks use differences.
        const size_t destroyed = destroy->call_count(), created = create->call_count();
        const size_t attached = attach->call_count();
        init();
        EXPECT_EQ(create->call_count() - created, c.creations);
        ASSERT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kObject);
        // Nothing is attached when there is no child, so a null child is not passed on.
        EXPECT_EQ(attach->call_count(), attached);
        EXPECT_EQ(object().get(GameObject::mode), 9);
        EXPECT_EQ(object().get(GameObject::sub_state), 9);
        EXPECT_EQ(object().get(GameObject::state_routine), 0x80001234u);
    }
}

// Because the index is a plain sum, (1, 0) and (0, 1) share an entry. The arguments are cut to
// bytes before they are added: 0x100 and 0x201 become 0 and 1 and give index 1, where the full sum
// 0x301 would read far past the table.
TEST_P(AnchoredHolderTest, ModeAndSubStateBytesAddIntoOneIndex) {
    struct Case {
        uint32_t mode, sub, routine;
    };
    for (const Case c : {Case{1, 0, kRoutine + 0x10}, Case{0, 1, kRoutine + 0x10}, Case{1, 1, kRoutine + 0x20},
                         Case{0x100, 0x201, kRoutine + 0x10}, Case{0x300, 0, kRoutine}}) {
        SCOPED_TRACE(testing::Message() << c.mode << ", " << c.sub);
        caller.call(anchored_holder_set_state, kObject, c.mode, c.sub);
        // The stored fields are the same cut bytes that made the index.
        EXPECT_EQ(object().get(GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(object().get(GameObject::sub_state), static_cast<uint8_t>(c.sub));
        EXPECT_EQ(object().get(GameObject::state_routine), c.routine);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AnchoredHolderTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
