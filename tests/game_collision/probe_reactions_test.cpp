// Guarded probe callbacks, applying and cancelling push-outs, and the
// three-probe vertical selection.
#include "zadove_test/tile_map_fixture.h"

namespace tile_map_test {
namespace {

// Runs the game's probe reaction routines on probe entries filled by hand and reads back the
// object's local position, the entry's push-out and its valid flag. The first tests go through
// tables of routines that share a contract and differ in a flag or two, so one loop body checks
// the whole family. The selection tests instead replace probe_entry_push_layered_biased through
// pushes(), which supplies chosen push-outs, and look at which of three probes
// probe_triple_ground_resolve lets move the object.
constexpr uint32_t kCallback = 0x80400000;

using ReactionTest = TileMapFixture;

TEST_F(ReactionTest, RunnersCallBackOnlyOnSolidTilesUnlessUnguarded) {
    setf(GameObject::local_pos[0].at(kObj), 5.0f);
    setf(GameObject::local_pos[1].at(kObj), 6.0f);
    // A guarded runner must skip the callback on an open tile. One that applies adds the probe's
    // push-out to the local position and hands the callback its own last two arguments unchanged;
    // the rest leave the position alone and pass a world position as fourth argument.
    struct Runner {
        zadove_func_ptr fn;
        bool guarded;
        bool applies;
        const char* name;
    } runners[] = {
        {probe_solid_callback, true, false, "D150"},       {probe_solid_callback_main, true, false, "D23C"},
        {probe_callback_always, false, false, "D1F0"},     {probe_callback_always_twin, false, false, "D2DC"},
        {probe_solid_entry_callback, true, false, "D328"}, {probe_solid_callback_push, true, true, "D618"},
        {probe_callback_push_always, false, true, "D698"}};
    // The high byte decides: 0x47 still counts as open while 0x48 is solid, so the pair fails if
    // that limit shifts by one.
    const uint16_t codes[] = {0x0000, 0xFFFF, 0x3A00, 0x4700, 0x0100, 0x4800};
    for (const Runner& r : runners) {
        for (uint16_t code : codes) {
            const bool solid = code == 0x0100 || code == 0x4800;
            FakeFunction cb(kCallback, "callback");
            // The 77 lets the applying runners show that they return the callback's result. In
            // their case r7, the fourth argument, holds the plain 0x1234 and must not be read as a
            // pointer.
            cb.returns(77).does([this](uint8_t*, zadove_context* ctx) {
                // The world position is only valid during the call.
                if (static_cast<uint32_t>(ctx->r7) != 0x1234) {
                    EXPECT_EQ(f(static_cast<uint32_t>(ctx->r7)), 5.0f);
                }
            });
            set_probe(2, code, {1.0f, 2.0f, true});
            // Set again for each code, since an applying runner has moved the object in an earlier
            // round.
            setf(GameObject::local_pos[0].at(kObj), 5.0f);
            setf(GameObject::local_pos[1].at(kObj), 6.0f);
            caller.call(r.fn, kObj, 2, kCallback, 0x1234);
            const bool ran = solid || !r.guarded;
            // An assertion that ends the test here, because last_call() below needs a recorded
            // call.
            ASSERT_EQ(cb.call_count(), ran ? 1u : 0u) << r.name << " " << std::hex << code;
            if (ran) {
                const auto& c = cb.last_call();
                EXPECT_EQ(c.arg(0), kObj);
                EXPECT_EQ(c.arg(1), 2u);
                if (r.applies) {
                    EXPECT_EQ(c.arg(2), kCallback) << r.name;
                    EXPECT_EQ(c.arg(3), 0x1234u) << r.name;
                    EXPECT_EQ(caller.ctx()->r2, 77);
                } else {
                    EXPECT_EQ(c.arg(2), r.fn == probe_solid_entry_callback ? entry(2) : 0x1234u) << r.name;
                }
            }
            // With the push-out (1, 2) the object goes from (5, 6) to (6, 8), and it stays put
            // when a guard stopped the runner.
            EXPECT_EQ(f(GameObject::local_pos[0].at(kObj)), r.applies && ran ? 6.0f : 5.0f) << r.name;
            EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), r.applies && ran ? 8.0f : 6.0f) << r.name;
        }
    }
}

// Applying neither consumes the push-out nor clears its flag, so a second call moves the object
// again: x goes 10, 13, 16 and y goes 0, -2, -4.
TEST_F(ReactionTest, ApplyMovesByValidPushOutsEachTime) {
    setf(GameObject::local_pos[0].at(kObj), 10.0f);
    set_probe(1, 0x100, {3.0f, -2.0f, false});
    caller.call(probe_push_apply, kObj, 1);
    EXPECT_EQ(f(GameObject::local_pos[0].at(kObj)), 10.0f);
    set_probe(1, 0x100, {3.0f, -2.0f, true});
    caller.call(probe_push_apply, kObj, 1);
    caller.call(probe_push_apply, kObj, 1);
    EXPECT_EQ(f(GameObject::local_pos[0].at(kObj)), 16.0f);
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), -4.0f);
}

TEST_F(ReactionTest, CancelByPassThroughBits) {
    struct Case {
        zadove_func_ptr fn;
        bool only_valid;
        uint8_t bit;
        bool y;
        const char* name;
    } cases[] = {
        {probe_cancel_push_y_valid, true, 2, true, "D414"},  {probe_cancel_push_y, false, 2, true, "D470"},
        {probe_cancel_side_a_valid, true, 1, false, "D4C0"}, {probe_cancel_left_push, false, 1, false, "D51C"},
        {probe_cancel_side_b_valid, true, 1, false, "D56C"}, {probe_cancel_right_push, false, 1, false, "D5C8"}};
    for (const Case& c : cases) {
        for (uint16_t code :
             {uint16_t{0x0000}, uint16_t{0x0100}, uint16_t{0x0200}, uint16_t{0x0300}, uint16_t{0xFFFF}}) {
            for (bool valid : {false, true}) {
                set_probe(0, code, {3.0f, 4.0f, valid});
                caller.call(c.fn, kObj, 0);
                // A set bit in the code's high byte keeps the push-out: bit 2 for y, bit 1 for x.
                // Code 0x0100 has high byte 1, so the y routines cancel and the x routines do not;
                // 0x0300 and 0xFFFF keep both. The routines marked only_valid leave an invalid
                // entry as it is.
                const bool cancels = (valid || !c.only_valid) && !((code >> 8) & c.bit);
                EXPECT_EQ(f(entry(0) + (c.y ? 8 : 4)), cancels ? 0.0f : (c.y ? 4.0f : 3.0f)) << c.name << code;
                // The other axis keeps its value even when the entry is cancelled.
                EXPECT_EQ(f(entry(0) + (c.y ? 4 : 8)), c.y ? 3.0f : 4.0f) << c.name;
                // Cancelling one axis clears the flag for the whole entry.
                EXPECT_EQ(probe_valid(0), cancels ? false : valid) << c.name << " " << code;
            }
        }
    }
}

// Sets up the two push-out windows, -8 to -1 for the first branch and -6 to -2 for the second, and
// four distinct winner codes, so that winner() tells the outcomes apart: 10 is the second probe
// passed, 11 the first, and 13 means that none won.
class SelectionTest : public TileMapFixture {
protected:
    void SetUp() override {
        TileMapFixture::SetUp();
        setf(game::ContactData::upper_low.addr, -8.0f);
        setf(game::ContactData::upper_high.addr, -1.0f);
        setf(game::ContactData::lower_low.addr, -6.0f);
        setf(game::ContactData::lower_high.addr, -2.0f);
        mem().write_bytes(game::ContactData::winner_codes.addr, {10, 11, 12, 13});
        setf(GameObject::local_pos[0].at(kObj), 100.0f);
        setf(GameObject::local_pos[1].at(kObj), 200.0f);
    }
    // With the local y at 200, a world y of 300 leads into the first branch and one of 100 into
    // the second.
    void upper() { setf(GameObject::world_pos[1].at(kObj), 300.0f); }  // world y below the reference
    // The extra push follows four integer arguments, so it is passed as its raw float bits.
    void select(float extra = 0.0f) { caller.call(probe_triple_ground_resolve, kObj, 1, 2, 3, bits(extra)); }
    uint8_t winner() { return mem().read<uint8_t>(game::ObjWork::ground_probe.at(kWork)); }
};

TEST_F(SelectionTest, EmptyCellsMoveNothing) {
    upper();
    auto& push = pushes(game::function_address<probe_entry_push_layered_biased>, {});
    select();
    EXPECT_EQ(push.call_count(), 0u);
    EXPECT_EQ(winner(), 13);
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 200.0f);
}

TEST_F(SelectionTest, FirstBranchWindowAndTies) {
    upper();
    for (int i = 1; i <= 3; i++) set_probe(i, 0x100);
    // Probe 2 is visited first, so it wins the tie with probe 3; probe 1
    // stays inside the window, valid and unapplied.
    FakeFunction& push = pushes(game::function_address<probe_entry_push_layered_biased>,
                                {{1, {0, -4.0f, true}}, {2, {0.5f, -10.0f, true}}, {3, {0, -10.0f, true}}});
    select();
    EXPECT_EQ(winner(), 10);
    // Probe 2's -10 lies beyond the window's -8, so both parts of its push-out are applied: 100 +
    // 0.5 and 200 - 10. Probe 1's -4 lies between -8 and -1.
    EXPECT_EQ(f(GameObject::local_pos[0].at(kObj)), 100.5f);
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 190.0f);
    EXPECT_TRUE(probe_valid(1));
    EXPECT_FALSE(probe_valid(2));
    EXPECT_FALSE(probe_valid(3));
    EXPECT_EQ(push.calls()[0].arg(2), bits(0.0f));
}

TEST_F(SelectionTest, FirstBranchDropsPositiveAndBlockedPushOuts) {
    upper();
    for (int i = 1; i <= 3; i++) set_probe(i, 0x100);
    pushes(game::function_address<probe_entry_push_layered_biased>, {{1, {0, 5.0f, true}}, {2, {0, -10.0f, true}}});
    // With this bit set, probe 2's push-out is zeroed instead of applied, though -10 would
    // otherwise win, as the second select() shows once the word is cleared.
    mem().write<uint32_t>(game::ObjWork::contact_probe.at(kWork), 0x2000);
    select();
    EXPECT_EQ(winner(), 13);
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 200.0f);
    EXPECT_EQ(f(ProbeEntry::push_y.at(entry(2))), 0.0f);
    mem().write<uint32_t>(game::ObjWork::contact_probe.at(kWork), 0);
    select();
    EXPECT_EQ(winner(), 10);
    // An upward limit holds here too: probe 1's +5 is set to zero and its flag cleared, rather
    // than moving the object by a positive y.
    EXPECT_EQ(f(ProbeEntry::push_y.at(entry(1))), 0.0f);
    EXPECT_FALSE(probe_valid(1));
}

TEST_F(SelectionTest, StandingOnAnObjectInTheFirstBranch) {
    upper();
    set_probe(2, 0x100);
    setw(kSet + 4, 0x80500000);
    auto& push = pushes(game::function_address<probe_entry_push_layered_biased>, {{2, {0, -10.0f, true}}});
    // A value that is no winner code, so the 13 read afterwards must have been written by the call
    // even though it skipped the push routine.
    mem().write<uint8_t>(game::ObjWork::ground_probe.at(kWork), 99);
    select();
    EXPECT_EQ(push.call_count(), 0u);
    EXPECT_EQ(winner(), 13);
}

TEST_F(SelectionTest, SecondBranchAddsTheExtraPush) {
    setf(GameObject::world_pos[1].at(kObj), 100.0f);
    setw(kSet + 4, 0x80500000);  // ignored here
    for (int i = 1; i <= 3; i++) set_probe(i, 0x100);
    pushes(game::function_address<probe_entry_push_layered_biased>,
           {{1, {0, -5.0f, true}}, {2, {0, -4.0f, false}}, {3, {0, -1.0f, true}}});
    select(-2.0f);
    // Probe 2 is invalid and gets no extra; probe 1 reaches -7 and wins.
    EXPECT_EQ(winner(), 11);
    EXPECT_EQ(f(ProbeEntry::push_y.at(entry(1))), -7.0f);
    // Unlike the first branch, this one leaves the winner's flag set after moving the object.
    EXPECT_TRUE(probe_valid(1));
    // The extra is added before the window is checked: -1 - 2 = -3 lies within -6 to -2, so probe
    // 3 does not compete, while -7 lies outside and moves y from 200 to 193.
    EXPECT_EQ(f(ProbeEntry::push_y.at(entry(3))), -3.0f);
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 193.0f);
}

}  // namespace
}  // namespace tile_map_test
