// The contact pass of category list 0 against list 1.
#include <set>

#include "game/records/obj_gfx.h"
#include "interaction_fixture.h"

namespace objects_test {
namespace {

// Places boxed bodies in list 0 (seekers), list 1 (targets) or both, runs the contact pass over
// them and checks which pairs it reports. A body's header holds the address of its contact
// routine, and a fake installed at that address appends each call to a vector owned by the test.
// The tests compare that vector with the per-object contact counters, which also count pairs for
// bodies that have no routine. The vector keeps growing from pass to pass unless a test clears it,
// so several expected sizes are running totals.
class ContactPassTest : public InteractionTest {
protected:
    static constexpr uint32_t kRoutine = 0x807E0000, kAlternate = 0x807E0100;

    // B's routine records the pairs it is told about, with the difference
    // and half-size sums.
    struct Contact {
        uint32_t self, other;
        float dx, sum_x;
    };
    // The third and fourth arguments are addresses, so the floats behind them are copied out
    // during the call. The lambda holds seen by reference, so the vector must outlive the passes
    // that use it. The returned fake lets a test give it another action.
    FakeFunction& contact_routine(std::vector<Contact>& seen, uint32_t addr = kRoutine) {
        return fake(addr, "contact").does([&seen](uint8_t* rdram, zadove_context* ctx) {
            seen.push_back(
                {U32(ctx->r4), U32(ctx->r5), rd<float>(rdram, U32(ctx->r6)), rd<float>(rdram, U32(ctx->r7))});
        });
    }
};

TEST_F(ContactPassTest, TouchingFacesCountAndNothingMeetsItself) {
    std::vector<Contact> seen;
    contact_routine(seen);
    // B is in both lists; A1 touches its right face, A2 is half a unit
    // away, A3 overlaps in x and y but not in z.
    const uint32_t b = body(0, {0, 0, 0}, {10, 10, 10}, kSeeker | kTarget);
    put(header(b), ProbeHeader::contact_routine_a, kRoutine);
    // The x distance of 20 equals the sum of half sizes, 10 + 10, so an exact touch counts as
    // contact. The body at 20.5 is the nearest miss.
    const uint32_t a1 = body(1, {20, 5, 0}, {10, 10, 10}, kTarget);
    body(2, {20.5f, 0, 0}, {10, 10, 10}, kTarget);
    body(3, {0, 0, 21}, {10, 10, 10}, kTarget);
    contact_pass();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].self, b);
    EXPECT_EQ(seen[0].other, a1);
    EXPECT_EQ(seen[0].dx, -20.0f);
    EXPECT_EQ(seen[0].sum_x, 20.0f);
    EXPECT_EQ(contacts(b), 1u);
    EXPECT_EQ(contacts(a1), 1u);
}

// B's box is offset from its position and scaled per axis, and its x
// offset turns round when B is mirrored; A touches or just misses each face.
TEST_F(ContactPassTest, OffsetScaledAndMirroredBoxesMeetOnEveryFace) {
    constexpr uint32_t kGfx = 0x80240000, kPoseFlags = 0x80240100;
    std::vector<Contact> seen;
    contact_routine(seen);
    const uint32_t b = body(0, {0, 0, 0}, {5, 10, 20}, kSeeker);
    put(header(b), ProbeHeader::contact_routine_a, kRoutine);
    // The offset is scaled per axis like the half sizes: x 2 * 2 = 4, y -3 * 1 = -3, z 4 * 0.5 =
    // 2. The half sizes 5, 10 and 20 all become 10.
    record<ProbeHeader>(header(b)).set(ProbeHeader::box_centre, {int16_t(2), int16_t(-3), int16_t(4)});
    const uint32_t scale = get(header(b), ProbeHeader::scale);
    mem().write<float>(scale, 2.0f);
    mem().write<float>(scale + 8, 0.5f);
    put(b, GameObject::gfx, kGfx);
    // The record holds the address of the flag word, not the flags themselves, so the loop can
    // turn the mirroring on and off by writing to kPoseFlags.
    put(kGfx, game::ObjGfx::frame_flags, kPoseFlags);
    // B's box: centre (4, -3, 2), or (-4, -3, 2) mirrored; half sizes 10.
    const uint32_t a = body(1, {100, 0, 0}, {10, 10, 10}, kTarget);
    struct Row {
        bool mirrored;
        Vec at;
        bool contact;
    };
    // Each axis meets at B's centre plus or minus 20, the sum of the half sizes. For x that is 4 +
    // 20 = 24 and 4 - 20 = -16, or 16 and -24 when mirrored. Each limit is paired with a position
    // half a unit beyond it.
    const Row rows[] = {
        {false, {24, -3, 2}, true},      {false, {24.5f, -3, 2}, false}, {false, {-16, -3, 2}, true},
        {false, {-16.5f, -3, 2}, false}, {false, {4, 17, 2}, true},      {false, {4, 17.5f, 2}, false},
        {false, {4, -23, 2}, true},      {false, {4, -23.5f, 2}, false}, {false, {4, -3, 22}, true},
        {false, {4, -3, 22.5f}, false},  {false, {4, -3, -18}, true},    {false, {4, -3, -18.5f}, false},
        {true, {16, -3, 2}, true},       {true, {16.5f, -3, 2}, false},  {true, {-24, -3, 2}, true},
        {true, {-24.5f, -3, 2}, false},
    };
    for (const Row& row : rows) {
        mem().write<uint32_t>(kPoseFlags, row.mirrored ? game::ObjGfx::kMirrorX : 0u);
        place(a, row.at);
        seen.clear();
        contact_pass();
        ASSERT_EQ(seen.size(), row.contact ? 1u : 0u)
            << row.mirrored << " " << row.at.x << "," << row.at.y << "," << row.at.z;
        EXPECT_EQ(contacts(b), row.contact ? 1u : 0u);
        if (row.contact) {
            EXPECT_EQ(seen[0].dx, (row.mirrored ? -4.0f : 4.0f) - row.at.x) << "B's centre minus A's";
            EXPECT_EQ(seen[0].sum_x, 20.0f);
        }
    }
}

TEST_F(ContactPassTest, AtMostTwentyContactsPerObjectAFrame) {
    std::vector<Contact> seen;
    contact_routine(seen);
    const uint32_t b = body(0, {0, 0, 0}, {10, 10, 10}, kSeeker);
    put(header(b), ProbeHeader::contact_routine_a, kRoutine);
    std::vector<uint32_t> targets;
    // The x positions run from 0 to 4, well inside the reach of 10 + 4, so all 25 overlap B and
    // only the limit can keep one out.
    for (int i = 1; i <= 25; i++) targets.push_back(body(i, {float(i % 5), 0, 0}, {4, 4, 4}, kTarget));
    contact_pass();
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(contacts(b), 20u);
    // Targets are taken in the order they were made, and the five past the limit do not have their
    // own counters raised either.
    for (size_t i = 0; i < targets.size(); i++) EXPECT_EQ(contacts(targets[i]), i < 20 ? 1u : 0u) << i;
    // The counter is per frame for B.
    seen.clear();
    contact_pass();
    // Still 20 rather than 40, because the second pass starts B's count afresh.
    EXPECT_EQ(contacts(b), 20u);
}

TEST_F(ContactPassTest, CooldownSkipsFramesAndFreezeHoldsObjects) {
    std::vector<Contact> seen;
    contact_routine(seen);
    const uint32_t b = body(0, {0, 0, 0}, {10, 10, 10}, kSeeker);
    put(header(b), ProbeHeader::contact_routine_a, kRoutine);
    body(1, {5, 0, 0}, {10, 10, 10}, kTarget);
    put(probes(b), ObjProbeSet::contact_cooldown, 3);
    // The passes that find 3, 2 and 1 are skipped and count down; the fourth finds 0 and reports
    // the contact.
    for (int frame = 1; frame <= 4; frame++) {
        contact_pass();
        EXPECT_EQ(seen.size(), frame < 4 ? 0u : 1u) << "frame " << frame;
    }
    EXPECT_EQ(get(probes(b), ObjProbeSet::contact_cooldown), 0);

    // A frozen world holds objects that do not run through a freeze.
    put(GameGlobals::kAddress, GameGlobals::freeze_level, 1);
    contact_pass();
    EXPECT_EQ(seen.size(), 1u);
    // Letting B run is not enough: both sides of a pair must run through the freeze before it is
    // reported.
    put(b, GameObject::run_level, 1);
    contact_pass();
    EXPECT_EQ(seen.size(), 1u) << "the target is held";
    // The target was made in slot 1 and its address was not kept, so it is worked out as one
    // record past the first.
    put(ObjectRecords::kAddress + GameObject::kSize, GameObject::run_level, 1);
    contact_pass();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ContactPassTest, LeavingListZeroEndsTheScanAndTheNextObjectGoesOn) {
    std::vector<Contact> seen;
    // This action takes the place of the recording one. The first call removes its own seeker from
    // list 0 while the pass is still scanning for it.
    contact_routine(seen).does([&](uint8_t* rdram, zadove_context* ctx) {
        seen.push_back({U32(ctx->r4), U32(ctx->r5), 0, 0});
        if (seen.size() == 1) caller.call(object_leave_seekers, U32(ctx->r4));
        (void)rdram;
    });
    const uint32_t b1 = body(0, {0, 0, 0}, {10, 10, 10}, kSeeker);
    const uint32_t b2 = body(1, {0, 0, 0}, {10, 10, 10}, kSeeker);
    for (uint32_t b : {b1, b2}) put(header(b), ProbeHeader::contact_routine_a, kRoutine);
    body(2, {1, 0, 0}, {10, 10, 10}, kTarget);
    body(3, {2, 0, 0}, {10, 10, 10}, kTarget);
    contact_pass();
    // One call for b1, whose scan ends before the second target, then two for b2, which is neither
    // skipped nor cut short by the removal.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].self, b1);
    EXPECT_EQ(seen[1].self, b2);
    EXPECT_EQ(seen[2].self, b2);
    EXPECT_EQ(contacts(b1), 1u) << "counted, not rewritten, when B drops out";
}

TEST_F(ContactPassTest, LayeredObjectsLeaveTheCallToTheOtherSide) {
    std::vector<Contact> b_seen, a_seen;
    contact_routine(b_seen);
    contact_routine(a_seen, kAlternate);
    // The behaviour is replaced by a fake so that its calls can be counted without running it.
    FakeFunction& behaviour = replace<defeat_spin_fall>("layered contact");
    const uint32_t b = body(0, {0, 0, 0}, {10, 10, 10}, kSeeker);
    put(b, GameObject::mode, GameObject::kModeLayered);
    put(header(b), ProbeHeader::contact_routine_a, kRoutine);
    const uint32_t a = body(1, {3, 0, 0}, {10, 10, 10}, kTarget);
    put(header(a), ProbeHeader::contact_routine, kAlternate);

    struct Row {
        uint16_t flags;
        size_t b_calls, a_calls, behaviour_calls;
    };
    // The counts are running totals, so each row adds exactly one call. Clear flags leave it with
    // B's routine, 0x8000 gives it to A's routine, and 0x4000 gives it to the behaviour, which
    // also wins when both bits are set.
    for (const Row& row : {Row{0x0000, 1, 0, 0}, Row{0x8000, 1, 1, 0}, Row{0x4000, 1, 1, 1}, Row{0xC000, 1, 1, 2}}) {
        put(header(a), ProbeHeader::contact_flags, row.flags);
        contact_pass();
        EXPECT_EQ(b_seen.size(), row.b_calls) << row.flags;
        EXPECT_EQ(a_seen.size(), row.a_calls) << row.flags;
        EXPECT_EQ(behaviour.call_count(), row.behaviour_calls) << row.flags;
    }
    EXPECT_EQ(a_seen[0].self, a);
    EXPECT_EQ(a_seen[0].other, b);
    // B's side would see 0 - 3 = -3; A's routine gets 3 - 0 = 3.
    EXPECT_EQ(a_seen[0].dx, 3.0f) << "the difference turned to A's side";
    EXPECT_EQ(behaviour.calls()[0].arg(0), a);
    EXPECT_EQ(behaviour.calls()[0].arg(1), b);
}

// A live count above what the list holds stops at the list's 150 slots
// instead of reading the next list's slots as list-0 objects.
TEST_F(ContactPassTest, ALiveCountAboveTheSlotsStopsAtTheListsEnd) {
    std::vector<Contact> seen;
    contact_routine(seen);
    const uint32_t b = body(0, {0, 0, 0}, {10, 10, 10}, kSeeker);
    const uint32_t t = body(1, {0, 0, 0}, {10, 10, 10}, kTarget);
    // Only the target has a routine, so any recorded call would mean that it had been scanned as a
    // seeker.
    put(header(t), ProbeHeader::contact_routine_a, kRoutine);
    body(2, {1, 0, 0}, {10, 10, 10}, kTarget);
    // The slots are 4 bytes each and list 1 starts right after list 0's 150, so a count of 200
    // would run 50 slots into it.
    ASSERT_EQ(get(list(1), ObjList::slots), get(list(0), ObjList::slots) + 4 * 150);
    caller.call(contact_pass_run, get(list(0), ObjList::slots), 200u);
    EXPECT_EQ(seen.size(), 0u) << "the list-1 object was not taken for a seeker";
    EXPECT_EQ(contacts(b), 2u);
}

}  // namespace
}  // namespace objects_test
