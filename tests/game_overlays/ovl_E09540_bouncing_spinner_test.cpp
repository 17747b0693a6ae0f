// The bouncing spinner at its link address and elsewhere: its start, the
// state setter's mode + sub-state table, the probes it asks by the signs of
// its speed, the bounces (speed kept, sound, spin impulse) and the spin and
// size springs.
#include <set>
#include <vector>

#include "game/records/bouncing_spinner.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BouncingSpinnerWork;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::BouncingSpinnerOverlay;

// The fixture is loaded at the link address and at 0x80600000, so each offset in Data is added to
// base and is not used as a fixed address.
constexpr uint32_t kRom = 0xE09540, kLink = 0x806F66A0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kWork = 0x80300500, kProbes = 0x80300600;
constexpr uint32_t kHeader = 0x80300700, kProbeEntries = 0x80300800, kMotions = 0x80301000;
constexpr uint32_t kEntries = 0x80301200, kPoses = 0x80301400, kEntryStart = 0x807E0000;

// Puts one object with its gfx, probe and work records at fixed addresses and fills the overlay's
// tables by hand. The random, sound and probe calls are replaced, so a test picks the walls and
// reads back exactly what the spinner asked for.
class BouncingSpinnerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The second word of the state table is the one that mode 1 with sub-state 0 selects, the
        // pair init enters.
        ww(Data::kStateTable + 4, game::address_of<bouncing_spinner_state>());
        ww(Data::kMotions, kMotions);
        ww(Data::kEntries, kEntries);
        // Only descriptor 1 gets a value, so a target x speed of 5 shows that the setter indexed
        // the list by its motion argument.
        put(kMotions + MotionDescriptor::kSize, MotionDescriptor::params[0], std::bit_cast<uint32_t>(5.0f));
        put(kEntries, ObjStateEntry::start_routine, kEntryStart);
        put(kEntries, ObjStateEntry::frame_ids, kPoses);
        wr<uint16_t>(rdram(), kPoses, uint16_t{70});
        // These rates are exact binary fractions, so the size trace further down can be compared
        // with EXPECT_EQ on floats without a tolerance.
        wf(Data::kBounceRate, 0.25f);
        wf(Data::kSpinDamping, 0.5f);
        wf(Data::kSpring, 0.125f);
        wf(Data::kRateDamping, 0.5f);
        // hidden starts at 1 so that init has something to clear. The y scale of 4 differs from
        // the x scale of 2, so a mixed-up axis would show in local_scale.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::base_scale, {2.0f, 4.0f, 1.0f})
            .set(GameObject::screen_x, 50)
            .set(GameObject::screen_y, 60);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kProbeEntries);
        replace<object_work_alloc>("work").returns(kWork);
        start = &fake(kEntryStart, "entry start");
        step = &replace<probe_set_step>("probe step");
        random = &replace<random_next>("random").returns(0x123);  // & 15 = 3: impulse 3/8 + 1.5
        pan = &replace<sound_args_pan>("pan").returns(0x80302000);
        sound = &replace<sound_request_effect>("sound");
        // Stands in for the probe call. The entry index arrives as the second argument (r5). The
        // fake logs it and then writes the entry's valid byte, 1 when the index is in walls, which
        // is how the spinner learns of a hit.
        probe = &replace<probe_solid_callback>("probe").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t i = static_cast<uint32_t>(ctx->r5);
            asked.push_back(i);
            wr<uint8_t>(rdram, ProbeEntry::valid.at(kProbeEntries + ProbeEntry::kSize * i), walls.count(i) ? 1 : 0);
        });
    }
    void wf(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    void ww(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }
    // Takes two calls: the overlay's entry at base returns the address of an init routine, which
    // is then run on the object.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80303000u)), kObject); }
    // Runs whatever routine the object holds at that moment, so init() has to come first.
    void frame() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }

    uint32_t base = 0;
    // Probe entries that report a hit: 0 is the head, 1 the feet, 2 the back and 3 the front. It
    // stays in force until a test changes it.
    std::set<uint32_t> walls;
    // Grows with each probe call, in call order, so it must be cleared before a frame whose probes
    // are compared.
    std::vector<uint32_t> asked;
    FakeFunction *start = nullptr, *step = nullptr, *random = nullptr, *pan = nullptr, *sound = nullptr,
                 *probe = nullptr;
};

TEST_P(BouncingSpinnerTest, InitSetsItOffDiagonallyAtRest) {
    init();
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 0);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<bouncing_spinner_state>());
    EXPECT_EQ(object().get(GameObject::motion_index), 0);
    EXPECT_EQ(object().get(GameObject::velocity, 0), -1.0f);
    EXPECT_EQ(object().get(GameObject::velocity, 1), 1.0f);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kWork, BouncingSpinnerWork::spin), 0.0f);
    EXPECT_EQ(get(kWork, BouncingSpinnerWork::size), 1.0f);
    EXPECT_EQ(get(kWork, BouncingSpinnerWork::size_rate), 0.0f);
    // The step block must point at the pose entry itself, and the entry's start routine must have
    // run once. The frame id of 70 then comes from that entry's frame list.
    EXPECT_EQ(get(GameObject::step_block.at(kObject), game::ObjStepBlock::chain), kEntries);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(object().get(GameObject::frame_id), 70);

    // Descriptor 1 of the list: its words in the object.
    caller.call(bouncing_spinner_set_state, kObject, 1u, 0u, 1u);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<bouncing_spinner_state>());
    EXPECT_EQ(object().get(GameObject::motion_index), 1);
    EXPECT_EQ(object().get(GameObject::target_velocity, 0), 5.0f);
}

TEST_P(BouncingSpinnerTest, BouncesKeepTheSpeedAndTurnTheSpinByTheImpulse) {
    // The fake random value gives 3 in its low four bits, so each impulse is 0.375 + 1.5 = 1.875.
    const float i = 3 * 0.125f + 1.5f;
    struct Case {
        const char* what;
        float vx, vy;
        std::set<uint32_t> walls;
        std::vector<uint32_t> asked;
        float vx_after, vy_after, spin;
    };
    // The side is handled before the floor or ceiling, and the second bounce sees the x speed
    // already turned. In the corner row the back wall gives -i and turns vx to 1, and the floor
    // then gives -i for a move to +x, -2i in all. With the old vx of -1 the floor would give +i
    // and the two would cancel.
    for (const Case& c : std::vector<Case>{
             {"no wall", -1.0f, 1.0f, {}, {2, 1}, -1.0f, 1.0f, 0.0f},
             {"back wall, falling", -1.0f, 1.0f, {2}, {2, 1}, 1.0f, 1.0f, -i},
             {"back wall, rising", -1.0f, -1.0f, {2}, {2, 0}, 1.0f, -1.0f, i},
             {"front wall, falling", 1.0f, 1.0f, {3}, {3, 1}, -1.0f, 1.0f, i},
             {"front wall, rising", 1.0f, -1.0f, {3}, {3, 0}, -1.0f, -1.0f, -i},
             {"floor, to -x", -1.0f, 1.0f, {1}, {2, 1}, -1.0f, -1.0f, i},
             {"ceiling, to +x", 1.0f, -1.0f, {0}, {3, 0}, 1.0f, 1.0f, i},
             {"a corner: both in one frame", -1.0f, 1.0f, {2, 1}, {2, 1}, 1.0f, -1.0f, -2 * i},
             {"standing still asks the front and the head", 0.0f, 0.0f, {}, {3, 0}, 0.0f, 0.0f, 0.0f},
         }) {
        SCOPED_TRACE(c.what);
        // Init puts spin back to 0 and size to rest, so the row before leaves nothing in the sums.
        // The row's speed has to be set afterwards, because init writes its own.
        init();
        object().set(GameObject::velocity, {c.vx, c.vy, 0.0f});
        walls = c.walls;
        asked.clear();
        const size_t sounds = sound->call_count();
        frame();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(probe->last_call().arg(3), 0u);
        EXPECT_EQ(object().get(GameObject::velocity, 0), c.vx_after);
        EXPECT_EQ(object().get(GameObject::velocity, 1), c.vy_after);
        EXPECT_FLOAT_EQ(get(kWork, BouncingSpinnerWork::spin), c.spin);
        // One sound per wall, so the corner row expects two in a single frame.
        EXPECT_EQ(sound->call_count() - sounds, c.walls.size());
        if (!c.walls.empty()) {
            EXPECT_EQ(sound->last_call().arg(0), Data::kBounceSound);
            // A bounce sets the rate and does not add to it, so two bounces still leave 0.25. The
            // size is still 1 because the spring's step comes before the bounce in the frame.
            EXPECT_EQ(get(kWork, BouncingSpinnerWork::size_rate), 0.25f);
            EXPECT_EQ(get(kWork, BouncingSpinnerWork::size), 1.0f);
        }
    }
    // The callbacks by side: back pushes toward +x, front toward -x, feet up off the floor, head down.
    init();
    for (const auto& [vx, vy, routines] : {std::tuple{-1.0f, 1.0f,
                                                      std::pair{game::address_of<probe_entry_push_right_biased>(),
                                                                game::address_of<probe_entry_push_layered_biased>()}},
                                           std::tuple{1.0f, -1.0f,
                                                      std::pair{game::address_of<probe_entry_push_left_biased>(),
                                                                game::address_of<probe_entry_push_up_biased>()}}}) {
        object().set(GameObject::velocity, {vx, vy, 0.0f});
        walls.clear();
        // Remembers where this frame's calls begin: the first is the side probe, the next the
        // vertical one.
        const size_t n = probe->call_count();
        frame();
        EXPECT_EQ(probe->calls()[n].arg(2), routines.first);
        EXPECT_EQ(probe->calls()[n + 1].arg(2), routines.second);
    }
}

TEST_P(BouncingSpinnerTest, TheSpinDampsAndTheSizeWobblesOnItsSpring) {
    init();
    put(kWork, BouncingSpinnerWork::spin, 8.0f);
    object().set(GameObject::local_rot, 2, 10.0f);
    walls = {2};
    frame();  // bounce: spin 8 -> 4, then - impulse; size from rest, rate 0.25
    walls.clear();
    // The angle takes the spin from before damping: 10 + 8 = 18, not 10 + 4.
    EXPECT_EQ(object().get(GameObject::local_rot, 2), 18.0f);
    std::vector<float> sizes, scales_y;
    for (int i = 0; i < 4; i++) {
        frame();
        sizes.push_back(get(kWork, BouncingSpinnerWork::size));
        scales_y.push_back(object().get(GameObject::local_scale, 1));
    }
    // size += rate; rate = (rate - (size - 1) / 8) / 2.
    EXPECT_EQ(sizes, (std::vector<float>{1.25f, 1.359375f, 1.3916015625f, 1.38323974609375f}));
    EXPECT_EQ(scales_y[0], 4.0f) << "the size of the frame before times the base";
    // Here the scale uses the first frame's size, 1.25 * 4 = 5.
    EXPECT_EQ(scales_y[1], 5.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BouncingSpinnerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
