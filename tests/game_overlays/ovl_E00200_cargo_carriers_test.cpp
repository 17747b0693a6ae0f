// The carriers' overlay at its link address and elsewhere: the entry's
// answers, the two random draws at their edges, the cargo's loop sound in
// every state of its column, and the cargo's removal and set-up.
#include <string>
#include <vector>

#include "game/records/cargo_carriers.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/sound_args.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::SoundArgs;
using D = game::CargoCarrierOverlay;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xE00200;
constexpr uint32_t kLink = 0x806EBF50;
// The object leads to its description and its probe set, and the probe set to the header; SetUp
// joins these records by address.
constexpr uint32_t kObject = 0x80300000, kDesc = 0x80300400, kProbes = 0x80300600, kHeader = 0x80300700;
constexpr uint32_t kCode = 0x80300800;

// Routines run from the loaded overlay on hand-made records, with the game functions whose answers
// matter replaced in each test.
class CargoCarriersTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The screen point (200, 90) gives a sound pan pair of (80, 36) by the scaling of 10/25
        // that the sound tests expect.
        make<GameObject>(kObject)
            .set(GameObject::screen_x, 200)
            .set(GameObject::screen_y, 90)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kProbes);
        put(kDesc, game::ObjKindDesc::image_data, 0x80250000u);
        put(kProbes, game::ObjProbeSet::header, kHeader);
    }

    // The routine is a template argument, so its loaded address is looked up by name and the call
    // follows the overlay to either load address. Callers narrow the returned register where they
    // need 32 bits.
    template <auto Fn, class... Args>
    gpr run(Args... args) {
        return caller.call_addr(game::address_of<Fn>(), args...);
    }
    template <auto Fn>
    float run_f(float a, float b) {
        // A float result comes back in f0, which has to be read before another call overwrites it.
        caller.call_addr(game::address_of<Fn>(), a, b);
        return caller.ctx()->f0.fl;
    }
};

TEST_P(CargoCarriersTest, EntryGivesEachKindItsInitialiserAndOtherCodesNone) {
    // Codes 0x45E6 and 0x45E7 lie between handled ones, so an entry that accepted the whole range
    // from 0x45E3 to 0x45E8 would fail here.
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0x45E3, game::address_of<hovering_cargo_init>()},
        {0x45E4, game::address_of<patrolling_cargo_init>()},
        {0x45E5, game::address_of<hovering_carrier_init>()},
        {0x45E8, game::address_of<patrolling_carrier_init>()},
        {0x45E6, 0u},
        {0x45E7, 0u},
        {0x4001, 0u},
    };
    for (const auto& [code, init] : cases) {
        wr<uint16_t>(rdram(), kCode, code);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kCode)), init) << std::hex << code;
    }
}

TEST_P(CargoCarriersTest, RandomIntegerStaysInItsRangeAndHandlesDegenerateOnes) {
    struct Case {
        int32_t low, high, drawn, result;
        bool draws;
    };
    // From 100 to 140 there are 41 values, both ends included: a draw of 40 gives 140, 41 wraps to
    // 100, and 32767 leaves 8 and gives 108. Equal ends return that value and reversed ends return
    // 0, both without a draw.
    const Case cases[] = {
        {100, 140, 0, 100, true},  {100, 140, 40, 140, true},
        {100, 140, 41, 100, true}, {100, 140, 32767, 100 + 32767 % 41, true},
        {-20, -10, 5, -15, true},  {5, 5, 0, 5, false},
        {3, 1, 0, 0, false},
    };
    // The fake holds this by reference, so each case sets its draw without installing the fake
    // again.
    int32_t drawn = 0;
    FakeFunction& draw =
        replace<random_next>("draw").does([&drawn](uint8_t*, zadove_context* ctx) { game::ret(ctx, drawn); });
    for (const Case& c : cases) {
        drawn = c.drawn;
        // The call count runs on across the cases, so each one is judged by the difference.
        const size_t before = draw.call_count();
        EXPECT_EQ(static_cast<int32_t>(run<cargo_random_between>(c.low, c.high)), c.result)
            << c.low << ".." << c.high << " drawing " << c.drawn;
        EXPECT_EQ(draw.call_count() - before, c.draws ? 1u : 0u) << c.low << ".." << c.high;
    }
}

TEST_P(CargoCarriersTest, RandomFloatSpansCentreMinusSpreadToPlusAndNoSpreadDrawsNothing) {
    struct Case {
        float centre, spread;
        double drawn;
        float result;
        bool draws;
    };
    // The result is centre - spread + 2 * spread * drawn: for -10 and 4 with 0.75 drawn, -14 + 6 =
    // -8. A spread of zero or less returns the centre.
    const Case cases[] = {
        {6.0f, 3.0f, 0.0, 3.0f, true},    {6.0f, 3.0f, 0.5, 6.0f, true},     {-10.0f, 4.0f, 0.75, -8.0f, true},
        {22.0f, 0.0f, 0.5, 22.0f, false}, {22.0f, -1.0f, 0.5, 22.0f, false},
    };
    for (const Case& c : cases) {
        const double drawn = c.drawn;
        // The unit draw is a double in f0, while the routine's own result is read from the same
        // register as a float. Installing the fake per case lets the count below be compared with
        // 1 or 0 directly.
        FakeFunction& draw =
            replace<random_unit_next>("unit").does([drawn](uint8_t*, zadove_context* ctx) { ctx->f0.d = drawn; });
        EXPECT_EQ(run_f<cargo_random_around>(c.centre, c.spread), c.result) << c.centre << " ± " << c.spread;
        EXPECT_EQ(draw.call_count(), c.draws ? 1u : 0u) << c.centre << " ± " << c.spread;
    }
}

TEST_P(CargoCarriersTest, LandingSoundPlaysAtTheObjectsScreenPlace) {
    FakeFunction& effect = replace<sound_request_effect>("effect");
    run<cargo_landing_sound>(kObject);
    ASSERT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(effect.last_call().args[0], gpr{37});
    EXPECT_EQ(static_cast<uint32_t>(effect.last_call().args[1]), SoundArgs::kAddress);
    EXPECT_EQ(get(SoundArgs::pan_pair.at(SoundArgs::kAddress), game::SoundPanPair::x), 200 * 10 / 25);
    // Multiplying before dividing matters here: 90 * 10 / 25 is 36, whereas 90 / 25 * 10 would be
    // 30 in integers.
    EXPECT_EQ(get(SoundArgs::pan_pair.at(SoundArgs::kAddress), game::SoundPanPair::y), 90 * 10 / 25);
}

// Each loop-sound routine against the column it finds and what the table
// answers for it: the requests it makes and the column it leaves.
TEST_P(CargoCarriersTest, LoopSoundRequestsByColumnAndTableAnswer) {
    enum Routine { kKeep, kRestart, kStop };
    struct Case {
        Routine routine;
        int16_t column;
        int32_t answer;  // busy query, or the first free column
        std::vector<std::string> requests;
        int16_t column_after;
    };
    // Column 10 means that none is held. Keeping then asks for a free column and stores the
    // answer, where 10 again means none was free. With a column held, a busy answer of 1 updates
    // the sound, 0 starts it again in place, and 2 does neither. Restarting acts on 0 and stopping
    // on 1, and neither makes a request without a column.
    const Case cases[] = {
        {kKeep, 10, 3, {"start free"}, 3},
        {kKeep, 10, 10, {"start free"}, 10},
        {kKeep, 4, 1, {"busy 4", "update 4"}, 4},
        {kKeep, 4, 0, {"busy 4", "start 4"}, 4},
        {kKeep, 4, 2, {"busy 4"}, 4},
        {kRestart, 10, 0, {}, 10},
        {kRestart, 4, 0, {"busy 4", "start 4"}, 4},
        {kRestart, 4, 1, {"busy 4"}, 4},
        {kStop, 10, 1, {}, 10},
        {kStop, 4, 1, {"busy 4", "stop 4"}, 4},
        {kStop, 4, 0, {"busy 4"}, 4},
    };
    // The fakes write and read these two by reference, so they are declared ahead of them and
    // shared by all the cases.
    std::vector<std::string> requests;
    int32_t answer = 0;
    // A stand-in that logs its request (with the column where it takes one),
    // checks the row and the argument block, and gives the case's answer.
    auto logging = [&requests, &answer](const char* what, bool with_column, bool with_args, bool answers) {
        // The flags are copied into the returned function, since the outer call's parameters are
        // gone by the time a request arrives.
        return [&requests, &answer, what, with_column, with_args, answers](uint8_t* rdram, zadove_context* ctx) {
            EXPECT_EQ(game::arg_u32(rdram, ctx, 0), D::kLoopSoundRow) << what;
            if (with_args) {
                // The argument block follows the column where there is one, so it is argument 2
                // then and argument 1 otherwise.
                EXPECT_EQ(game::arg_u32(rdram, ctx, with_column ? 2 : 1), SoundArgs::kAddress) << what;
                // Checked during the request itself: the pan has to be in the shared block before
                // the call is made, not just by the end of the routine.
                EXPECT_EQ(rd<int16_t>(rdram, SoundArgs::pan_pair.at(SoundArgs::kAddress)), 200 * 10 / 25) << what;
            }
            requests.push_back(with_column ? std::string(what) + " " + std::to_string(game::arg_s32(rdram, ctx, 1))
                                           : std::string(what));
            game::ret(ctx, answers ? answer : 0);
        };
    };
    replace<sound_request_table_busy>("busy").does(logging("busy", true, false, true));
    replace<sound_request_table_start>("start").does(logging("start", true, true, false));
    replace<sound_request_table_update>("update").does(logging("update", true, true, false));
    replace<sound_request_table_stop>("stop").does(logging("stop", true, false, false));
    // Starting on a free column takes no column but does answer with one, which is why its flags
    // differ from the plain start's.
    replace<sound_request_table_start_free>("start free").does(logging("start free", false, true, true));
    for (const Case& c : cases) {
        requests.clear();
        answer = c.answer;
        put(kObject, GameObject::sound_column, c.column);
        // Clears the pan left by the case before, so a routine that forgot to write it could not
        // pass on the old 80.
        put(SoundArgs::pan_pair.at(SoundArgs::kAddress), game::SoundPanPair::x, int16_t{0});
        if (c.routine == kKeep) run<cargo_loop_sound_keep>(kObject);
        if (c.routine == kRestart) run<cargo_loop_sound_restart>(kObject);
        if (c.routine == kStop) run<cargo_loop_sound_stop>(kObject);
        const std::string row = "routine " + std::to_string(c.routine) + " column " + std::to_string(c.column) +
                                " answer " + std::to_string(c.answer);
        // Comparing the whole log also catches extra requests and a wrong order, such as a start
        // made before the busy query.
        EXPECT_EQ(requests, c.requests) << row;
        EXPECT_EQ(get(kObject, GameObject::sound_column), c.column_after) << row;
    }
}

TEST_P(CargoCarriersTest, RemovalStopsTheLoopSoundBeforeTheDefaultRemoval) {
    std::vector<std::string> order;
    // The stop is made for a busy column, so the query has to answer 1 for the order to show both
    // steps.
    replace<sound_request_table_busy>("busy").returns(1);
    replace<sound_request_table_stop>("stop").does([&order](uint8_t*, zadove_context*) { order.push_back("stop"); });
    FakeFunction& release = replace<object_release_hook_default>("release").does(
        [&order](uint8_t*, zadove_context*) { order.push_back("release"); });
    // Any held column would do; with 10 the stop would be skipped and the log would hold the
    // release alone.
    put(kObject, GameObject::sound_column, int16_t{6});
    run<cargo_remove>(kObject);
    EXPECT_EQ(order, (std::vector<std::string>{"stop", "release"}));
    EXPECT_EQ(static_cast<uint32_t>(release.last_call().args[0]), kObject);
}

TEST_P(CargoCarriersTest, DisplaySetUpSelectsThePaletteSetsTheProbeEdgesAndTheVariant) {
    FakeFunction& select = replace<object_palette_select>("select");
    // Both edges start at -1 because one of the expected results is 0, which a blank record could
    // show without any write.
    put(kHeader, game::ProbeHeader::edge_a, int16_t{-1});
    put(kHeader, game::ProbeHeader::edge_b, int16_t{-1});
    run<cargo_display_set_up>(kObject);
    ASSERT_EQ(select.call_count(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(select.last_call().args[0]), kObject);
    // The palette lies 0xA00 bytes into the image data that SetUp placed at 0x80250000.
    EXPECT_EQ(static_cast<uint32_t>(select.last_call().args[1]), 0x80250A00u);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::edge_a), 0);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::edge_b), 85);
    EXPECT_EQ(get(kObject, GameObject::variant), 7);
}

// At the second address the routine addresses and the entry's answers all differ from the linked
// ones, so the same expectations also test the overlay's relocation.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CargoCarriersTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
