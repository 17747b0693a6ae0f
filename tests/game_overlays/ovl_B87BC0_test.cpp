// The spoked wheel of ovl_B87BC0 at its link address and elsewhere: its
// set-up with twelve platforms, the turning and the two display lists.
#include <cmath>
#include <cstring>

#include "game/records/meshes.h"
#include "game/records/object_list_set.h"
#include "game/records/spoked_wheel.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::SpokedWheelOverlay;
using Work = game::SpokedWheelWork;
using game::Vtx;
// The ROM offset picks the overlay to load. The link address is one of the two load addresses the
// suite runs at.
constexpr uint32_t kRom = 0xB87BC0, kLink = 0x80427940;

// Runs the loaded overlay code against recorded fakes, so a test checks both the memory written
// and the calls made. Expectations on overlay data are written relative to base(), because the
// load address changes between runs.
class SpokedWheelTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kWork = 0x80330000, kPlatforms = 0x80340000, kRoutine = 0x80405011;

    // The overlay is loaded first because the writes and fakes that follow go to addresses inside
    // its image. The fakes for the step entry, spokes and platforms replace the overlay's own
    // routines, so each test covers its callers alone.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject).set(GameObject::gfx, kGfx);
        mem().write<uint32_t>(base() + Data::kMotions, motion_list(0));
        // Entry 1 of a table of 4-byte routine addresses; the set-up test expects this value in
        // state_routine.
        mem().write<uint32_t>(base() + Data::kRoutines + 4 * 1, kRoutine);
        step = &fake(base() + Data::kStepEntry, "step entry");
        spokes = &fake(base() + Data::kSpokeUpdate, "spokes");
        riders = &fake(base() + Data::kPlatformUpdate, "platforms");
        work = &replace<func_80045A34>("work");
        work->returns(kWork);
        destroy = &replace<func_800445A4>("destroy");
        instance = &replace<func_80047090>("instance");
        instance->returns(7);
        create = &replace<func_8004613C>("create");
        // The flag and counter are read at call time, so a test can set fail_create after SetUp. A
        // failed call returns 0 and leaves the counter alone, so successful platforms are always
        // 0x200 apart without gaps.
        create->does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = fail_create ? 0u : kPlatforms + 0x200 * made++;
        });
        attach = &replace<func_80047F9C>("attach");
        lists = &replace<func_8005FDC4>("lists");
        // The game's table trigonometry stands in as the exact one.
        replace<func_80066DE4>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        replace<func_80066E88>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
    }
    // The recorded argument is a raw register word, so its bits are copied instead of converted:
    // 0x437A0000 has to read as 250.0, not as 1132068864.0.
    float arg_f(const FakeFunction::Call& c, int i) {
        const uint32_t bits = c.arg(i);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    uint32_t made = 0;
    bool fail_create = false;
    uint32_t list(uint32_t b) const { return kWork + Work::kLists + Work::kListSize * b; }
    FakeFunction *step = nullptr, *spokes = nullptr, *riders = nullptr, *work = nullptr, *destroy = nullptr,
                 *instance = nullptr, *create = nullptr, *attach = nullptr, *lists = nullptr;
};

TEST_P(SpokedWheelTest, InitBuildsTheWheelWithTwelvePlatforms) {
    // Stale values go in beforehand, so that the zeros expected below have to be written by the
    // set-up itself.
    dirty_init_fields();
    put(kObject, GameObject::motion_routine, 0x80001234u);
    caller.call(func_804290A4, kObject);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kGfxRecord);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine);
    EXPECT_EQ(velocity_x_bits(), 0u);
    ASSERT_EQ(step->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);

    EXPECT_EQ(work->last_call().arg(0), Work::kSize);
    EXPECT_EQ(get(kObject, GameObject::work), kWork);
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(get(kWork, Work::angles[i]), 36.0f * i);
    // Each list starts with the end-of-list command, so drawing either one before its first build
    // draws nothing.
    for (uint32_t b = 0; b < 2; b++) EXPECT_EQ(mem().read<uint32_t>(list(b)), 0xB8000000u);
    EXPECT_EQ(get(kWork, Work::current), 0);

    // Rim platforms from the last spoke to the first, then the two at the hub.
    ASSERT_EQ(create->call_count(), 12u);
    // Call n makes spoke 9 - n for the first ten. Call 0 is spoke 9 at 324 degrees, about (202.3,
    // -146.9); calls 10 and 11 sit at x = 40 and x = -40 with y = 0.
    for (uint32_t n = 0; n < 12; n++) {
        const auto& c = create->calls()[n];
        EXPECT_EQ(c.arg(0), 0x41C50407u);
        float x = 40.0f, y = 0.0f;
        if (n < 10) {
            const double a = (36.0 * (9 - n)) * M_PI / 180.0;
            x = static_cast<float>(250.0 * std::cos(a));
            y = static_cast<float>(250.0 * std::sin(a));
        } else if (n == 11) {
            x = -40.0f;
        }
        EXPECT_NEAR(arg_f(c, 1), x, 0.1f) << n;
        EXPECT_NEAR(arg_f(c, 2), y, 0.1f) << n;
        EXPECT_EQ(attach->calls()[n].arg(0), kObject);
        EXPECT_EQ(attach->calls()[n].arg(1), kPlatforms + 0x200 * n);
        EXPECT_EQ(lists->calls()[n].arg(0), kPlatforms + 0x200 * n);
    }
    // Slots are indexed by spoke, not by creation order: slot 9 holds the first platform made and
    // slot 0 the tenth.
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(get(kWork, Work::platforms[i]), kPlatforms + 0x200 * (9 - i));

    // Spoke 1 (36 degrees) in both buffers: two rim corners 3 degrees either
    // side and the hub.
    for (uint32_t b = 0; b < 2; b++) {
        // A spoke takes three 16-byte vertices, so 48 bytes skip spoke 0.
        const uint32_t v = kWork + Work::kVertices + Work::kVertexBufferSize * b + 48;
        for (int k = 0; k < 2; k++) {
            // The corner at the larger angle comes first: 39 degrees gives x near 194.3, then 33
            // degrees gives x near 209.7. The tolerance of one unit allows for whole-number
            // coordinates.
            const double a = (36.0 + (k == 0 ? 3.0 : -3.0)) * M_PI / 180.0;
            EXPECT_NEAR(get(v + 16 * k, Vtx::x), 250.0 * std::cos(a), 1.0);
            EXPECT_NEAR(get(v + 16 * k, Vtx::y), 250.0 * std::sin(a), 1.0);
        }
        EXPECT_EQ(get(v + 32, Vtx::x), 0);
        EXPECT_EQ(get(v + 32, Vtx::y), 0);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(get(v + 16 * k, Vtx::z), 0);
            EXPECT_EQ(get(v + 16 * k, Vtx::s), 0);
            EXPECT_EQ(get(v + 16 * k, Vtx::flag), 0u);
        }
    }
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(SpokedWheelTest, ExhaustedInstancesLeaveEmptySlotsAndTheRestIsMade) {
    int asked = 0;
    // 1023 is the answer that means no instance is left; only the third request gets it.
    instance->does([&asked](uint8_t*, zadove_context* ctx) { ctx->r2 = ++asked == 3 ? 1023 : 5; });
    // Filler placed before the set-up, so an empty slot 7 must have been cleared and not merely
    // skipped.
    mem().write<uint32_t>(kWork + 0x28 + 4 * 7, 0xDEADBEEF);
    caller.call(func_804290A4, kObject);
    EXPECT_EQ(create->call_count(), 11u);
    EXPECT_EQ(get(kWork, Work::platforms[7]), 0u) << "the third made (spoke 7) had no instance";
    // Spokes 9 and 8 took the first two platforms. Spoke 7 made none, so spoke 6 gets the third
    // address, offset 0x400.
    EXPECT_EQ(get(kWork, Work::platforms[6]), kPlatforms + 0x200 * 2);
}

TEST_P(SpokedWheelTest, FailedCreationIsNeitherAttachedNorListed) {
    fail_create = true;
    caller.call(func_804290A4, kObject);
    EXPECT_EQ(attach->call_count(), 0u);
    EXPECT_EQ(lists->call_count(), 0u);
    EXPECT_EQ(get(kWork, Work::platforms[0]), 0u);
}

TEST_P(SpokedWheelTest, NoWorkRecordDestroysTheWheelAndBuildsNothing) {
    // Overrides the fixture's address; a zero result must stop the set-up before it requests any
    // instance.
    work->returns(0);
    caller.call(func_804290A4, kObject);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
    EXPECT_EQ(instance->call_count(), 0u);
    EXPECT_EQ(create->call_count(), 0u);
}

TEST_P(SpokedWheelTest, TurningWrapsIntoOneTurn) {
    struct Case {
        float from, step, to;
    };
    // The angle stays from 0 up to but not including 360: 359.5 + 1 gives 0.5, 0.5 - 1 gives
    // 359.5, and exactly 360 becomes 0.
    const Case cases[] = {{359.5f, 1.0f, 0.5f}, {0.5f, -1.0f, 359.5f}, {10.0f, 1.0f, 11.0f}, {359.0f, 1.0f, 0.0f}};
    caller.call(func_804290A4, kObject);
    for (const auto& c : cases) {
        // The step is rewritten between calls, so the update has to read it from overlay data
        // every time.
        mem().write<float>(base() + Data::kTurnStep, c.step);
        put(kObject, GameObject::local_rot[2], c.from);
        caller.call(func_80428CC8, kObject);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_rot[2]), c.to) << c.from << " + " << c.step;
    }
    // Both updates run once per turn, whether or not the angle wrapped.
    EXPECT_EQ(spokes->call_count(), 4u);
    EXPECT_EQ(riders->call_count(), 4u);
    EXPECT_EQ(spokes->last_call().arg(0), kObject);
}

TEST_P(SpokedWheelTest, EachFrameBuildsTheOtherListAndDrawsIt) {
    caller.call(func_804290A4, kObject);
    constexpr uint32_t kCursor = 0x80350000, kContext = 0x80351000;
    // Set-up leaves buffer 0 current, so the first frame builds list 1 and the second list 0.
    for (uint32_t frame = 0; frame < 2; frame++) {
        const uint32_t b = 1 - frame;
        caller.call(func_80428CC8, kObject);
        ASSERT_EQ(get(kWork, Work::current), static_cast<int32_t>(b));
        // Two 8-byte commands per spoke: load three vertices (count 3 in the 0xC00 bits, 48 - 1 =
        // 0x2F as length), then draw a triangle. Its indices 0, 1 and 2 are stored doubled, as 00
        // 02 04.
        for (uint32_t i = 0; i < 10; i++) {
            const uint32_t at = list(b) + 16 * i;
            EXPECT_EQ(mem().read<uint32_t>(at), 0x04000C2Fu);
            EXPECT_EQ(mem().read<uint32_t>(at + 4), kWork + Work::kVertices + 480 * b + 48 * i);
            EXPECT_EQ(mem().read<uint32_t>(at + 8), 0xBF000000u);
            EXPECT_EQ(mem().read<uint32_t>(at + 12), 0x00000204u);
        }
        // Ten spokes at 16 bytes fill 160 bytes, which puts the end command right after them.
        EXPECT_EQ(mem().read<uint32_t>(list(b) + 160), 0xB8000000u) << "21 commands";
        EXPECT_EQ(mem().read<uint32_t>(list(b) + 164), 0u);

        // The word at offset 8 of the context is the write position. Drawing appends two 8-byte
        // list calls there, the static list before the built one, and advances it by 16.
        mem().write<uint32_t>(kContext + 8, kCursor);
        caller.call(func_80428A34, kContext, kObject);
        EXPECT_EQ(mem().read<uint32_t>(kContext + 8), kCursor + 16);
        EXPECT_EQ(mem().read<uint32_t>(kCursor), 0x06000000u);
        EXPECT_EQ(mem().read<uint32_t>(kCursor + 4), base() + Data::kStaticList);
        EXPECT_EQ(mem().read<uint32_t>(kCursor + 8), 0x06000000u);
        EXPECT_EQ(mem().read<uint32_t>(kCursor + 12), list(b)) << "the list built this frame";
    }
    EXPECT_EQ(mem().read<uint32_t>(list(1) + 160), 0xB8000000u) << "the first list is not rewritten";
}

// The second address differs from the link address, so overlay code that kept an unrelocated
// pointer would miss the fakes and data placed at base().
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpokedWheelTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
