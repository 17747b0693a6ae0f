// The swinging pendulum at its link address and elsewhere: init and its
// companion, the damped swing, the ride rules and the strip it draws.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/pendulum.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

#include <algorithm>

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::PendulumWork;
using Data = game::PendulumOverlay;
using zadove::test::FakeFunction;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

// The suites at the end run each test at kLink and again at 0x80600000, so expectations about the
// overlay's own data are written as base plus an offset, not as fixed addresses.
constexpr uint32_t kRom = 0xBC8A80, kLink = 0x80468820;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300500, kSteps = 0x80300600;
constexpr uint32_t kPoses = 0x80300700, kPlayer = 0x80301000, kPlayerWork = 0x80301400, kPad = 0x80301600;
constexpr uint32_t kCompanion = 0x80302000, kBuffer = 0x80310000;
constexpr uint32_t kStepRoutine = 0x80012340, kPictures = 0x80400000, kPalette = 0x80401000;

// Loads the overlay at the parameter's address, overwrites the parts of its data that the tests
// count on, and puts fakes in place of the game routines around it. Expected numbers therefore
// follow from the values written in the constructor.
class PendulumTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PendulumTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Slot 1 of the state table, four bytes in. Init leaves the object in mode 1, and this
        // entry is the state routine the tests then find on it.
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<pendulum_frame>());
        mem().write<uint32_t>(base + Data::kStepLists, kSteps);
        mem().write<uint32_t>(kSteps + game::ObjStateEntry::start_routine.offset, kStepRoutine);
        mem().write<uint32_t>(kSteps + game::ObjStateEntry::frame_ids.offset, kPoses);
        // The first id of the step entry's frame list; init has to copy this 7 to the object's
        // frame_id.
        mem().write<uint16_t>(kPoses, 7);
        // These factors are exact in binary floating point, so the products and sums in the
        // expectations add next to no rounding of their own.
        const std::pair<uint32_t, float> factors[] = {{Data::kRestoring, 0.5f},   {Data::kDamping, 0.75f},
                                                      {Data::kStick, 0.25f},      {Data::kPumping, 2.0f},
                                                      {Data::kGrabDivisor, 4.0f}, {Data::kCompanionZ, -3.0f}};
        for (const auto& [offset, value] : factors) mem().write<float>(base + offset, value);
        make<GameObject>(kObj)
            .set(GameObject::magic, 0x12345678u)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc);
        // The vertical scale shortens the pendulum: the rider rules divide by 256 * 0.5 = 128, not
        // by the bare length unit.
        GameObject::local_scale.set(rdram(), kObj, 1, 0.5f);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        step = &fake(kStepRoutine, "step routine");
        // The fake writes three floats to the address in r4. It reads world_x and world_y through
        // this at call time, so a test can move the reported position between two frames.
        world = &replace<object_world_position>("world position").does([this](uint8_t*, zadove_context* ctx) {
            const auto out = static_cast<uint32_t>(ctx->r4);
            mem().write<float>(out, world_x);
            mem().write<float>(out + 4, world_y);
            mem().write<float>(out + 8, 0.0f);
        });
        carry = &replace<carrier_riders_place_by_facing>("carry riders");
        // Sine and cosine are constants whatever the angle, which makes the expected place on the
        // circle a fixed sum. The angle that is passed in is checked separately.
        sine = &replace<angle_sine>("sine").returns_f(0.5f);
        cosine = &replace<angle_cosine>("cosine").returns_f(0.25f);
        mirror = &replace<object_mirror_flag>("mirror flag").returns(0);
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, kPad);
        make<GameObject>(kPlayer).set(GameObject::kind_code, 0x4001).set(GameObject::work, kPlayerWork);
        // With no contact bits set the reversing rule stays out of play, so the grab and pump
        // numbers can be checked alone.
        put(kPlayerWork, game::ObjWork::contact_all, 0u);
    }
    // Calls the init by its offset from base and then reads back the work address it stored.
    // omega() and the work fields mean nothing before this has run. It may be called again on the
    // same object, as the companion test does.
    void init(uint16_t kind = 0x4070) {
        put(kObj, GameObject::kind_code, kind);
        put(kObj, GameObject::work, 0u);  // a fresh object's
        caller.call_addr(base + 0xBD4, kObj);
        work = get(kObj, GameObject::work);
    }
    // Runs whatever routine init stored on the object, so init() must come first.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    // The velocity lives in the work record, while the angle is the object's own rotation about
    // its third axis. A test that wants a known swing has to set both.
    float omega() const { return get(work, PendulumWork::angular_velocity); }
    float theta() const { return GameObject::local_rot.get(rdram(), kObj, 2); }

    uint32_t base = 0, work = 0;
    // Picked so that ways of rounding differ: 100.75 truncates to 100 but rounds to 101, and -40.5
    // truncates to -40 but has a floor of -41.
    float world_x = 100.75f, world_y = -40.5f;
    FakeFunction *step, *world, *carry, *sine, *cosine, *mirror;
};

TEST_P(PendulumTest, InitHangsItFromWhereItIs) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), game::address_of<pendulum_init>());
    init();
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<pendulum_frame>());
    EXPECT_EQ(get(GameObject::step_block.at(kObj), game::ObjStepBlock::chain), kSteps);
    ASSERT_EQ(step->call_count(), 1u);
    EXPECT_EQ(step->last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 7);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGfxTable);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), base + 0x7A8);
    // The work record lies inside the object itself, so nothing is allocated for it.
    EXPECT_EQ(work, GameObject::inline_work.at(kObj));
    EXPECT_EQ(omega(), 2.0f);
    EXPECT_EQ(get(work, PendulumWork::pivot_x), 100);
    EXPECT_EQ(get(work, PendulumWork::pivot_y), -40) << "truncated toward zero";
    // The length unit of 256 enters the rider rules, while the radius of 64 places the object on
    // its circle; the two are separate fields.
    EXPECT_EQ(get(work, PendulumWork::length_unit), 256);
    EXPECT_EQ(get(work, PendulumWork::radius), 64);
}

TEST_P(PendulumTest, OnlyKind4081GetsAFollowingCompanion) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& create = replace<object_create>("create").returns(kCompanion);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& lists = replace<object_category_lists_register>("category lists");
    make<GameObject>(kCompanion).set(GameObject::id_low, 0x2C00);
    init(0x4070);
    EXPECT_EQ(instance.call_count(), 0u);
    init(0x4081);
    // The companion's kind is asked for its instance number first; the create call then carries
    // that kind in its upper half and 0x2000 in the lower.
    EXPECT_EQ(instance.last_call().arg(0), 0x459Cu);
    EXPECT_EQ(create.last_call().arg(0), 0x459C2000u);
    // The low ten bits of the id take the instance number and the bits above them stay: 0x2C00
    // with 0x205 gives 0x2E05.
    EXPECT_EQ(get(kCompanion, GameObject::id_low), 0x2C00 | 0x205);
    EXPECT_EQ(attach.last_call().arg(0), kObj);
    EXPECT_EQ(attach.last_call().arg(1), kCompanion);
    EXPECT_EQ(get(kCompanion, GameObject::attach_mode), 2);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kCompanion, 2), -3.0f);
    EXPECT_EQ(lists.last_call().arg(0), kCompanion);
    // No free instance, or no object: nothing is attached.
    instance.returns(1023);
    init(0x4081);
    EXPECT_EQ(create.call_count(), 1u);
    instance.returns(0x206);
    // Here a number is found but creation returns null; the attach count must still be the 1 from
    // the successful run.
    create.returns(0);
    init(0x4081);
    EXPECT_EQ(attach.call_count(), 1u);
}

TEST_P(PendulumTest, TheSwingIsDampedAndPlacesItOnItsCircle) {
    init();
    frame();
    EXPECT_EQ(carry->last_call().arg(0), kObj);
    EXPECT_FLOAT_EQ(omega(), 1.5f) << "(2 - 0 * k1) * k2";
    // The angle moves by the velocity already damped in this frame, 0 + 1.5, not by the old 2.
    // Swapping the two steps would give 2 here.
    EXPECT_FLOAT_EQ(theta(), 1.5f);
    // The sine is taken of the new angle, so position and rotation belong to the same frame.
    EXPECT_FLOAT_EQ(sine->last_call().f12, 1.5f);
    // The circle is centred on the truncated pivot (100, -40), not on the starting position: x =
    // 100 + 32 = 132 and y = -40 + 16 = -24.
    EXPECT_FLOAT_EQ(GameObject::local_pos.get(rdram(), kObj, 0), 100.0f + 64.0f * 0.5f);
    EXPECT_FLOAT_EQ(GameObject::local_pos.get(rdram(), kObj, 1), -40.0f + 64.0f * 0.25f);
    frame();
    // Now the angle is 1.5, so the restoring term counts: (1.5 - 0.75) * 0.75 = 0.5625.
    EXPECT_FLOAT_EQ(omega(), (1.5f - 1.5f * 0.5f) * 0.75f);
    EXPECT_EQ(get(work, PendulumWork::flags), 0) << "nobody rides";
}

TEST_P(PendulumTest, ARiderGrabsThenPumps) {
    init();
    // The rider sits in child slot 3 and later in slot 9 as well, so the frame has to look past
    // empty slots.
    GameObject::children.set(rdram(), kObj, 3, kPlayer);
    GameObject::saved_velocity.set(rdram(), kPlayer, 0, 4.0f);
    put(kPad, game::PadState::stick_x, -64);
    GameObject::local_rot.set(rdram(), kObj, 2, 0.0f);
    frame();
    // 720 / 1024 = 0.703125. Neither the damped 1.5 nor the stick at -64 shows in it: on the first
    // ridden frame the rider's saved velocity alone sets the swing.
    EXPECT_FLOAT_EQ(omega(), (4.0f * 0.5f * 360.0f) / (256.0f * 0.5f * 4.0f * 2.0f)) << "the grab replaces it";
    EXPECT_EQ(get(work, PendulumWork::flags), PendulumWork::kRidden | PendulumWork::kRiddenBefore);
    // From the next frame on the stick adds, scaled by the distance from the pivot.
    world_x = 100.0f + 30.0f;
    world_y = -40.0f + 40.0f;
    put(work, PendulumWork::angular_velocity, 1.0f);
    GameObject::local_rot.set(rdram(), kObj, 2, 0.0f);
    const float swung = 1.0f * 0.75f;
    // The pumping term is 50 / 128 * -16 * 2 = -12.5, so the result is 0.75 - 12.5 = -11.75.
    // Velocity and angle were reset above to keep the restoring term at zero.
    const float pumped = swung + (50.0f / (256.0f * 0.5f) * (-64.0f * 0.25f)) * 2.0f;
    frame();
    EXPECT_FLOAT_EQ(omega(), pumped);
    // A second rider in a later slot applies the rules again.
    GameObject::children.set(rdram(), kObj, 9, kPlayer);
    put(work, PendulumWork::angular_velocity, 1.0f);
    GameObject::local_rot.set(rdram(), kObj, 2, 0.0f);
    frame();
    // The second occupied slot adds another -12.5, which makes -24.25; damping is applied once per
    // frame, not once per rider.
    EXPECT_FLOAT_EQ(omega(), pumped + (50.0f / 128.0f * -16.0f) * 2.0f);
    // The rider gone: both bits clear after the frame.
    GameObject::children.set(rdram(), kObj, 3, 0u);
    GameObject::children.set(rdram(), kObj, 9, 0u);
    frame();
    EXPECT_EQ(get(work, PendulumWork::flags), 0);
}

TEST_P(PendulumTest, AContactReversesAnOpposingSwingAtHalfSpeed) {
    init();
    GameObject::children.set(rdram(), kObj, 0, kPlayer);
    // Each row gives the swing as the contact rule meets it and the swing it must leave behind.
    struct Case {
        uint32_t contact;
        bool mirrored;
        float omega_before_rules, after;
    };
    // ω after the damped step is 0.75 * start (θ = 0).
    const Case cases[] = {
        {0x10000000, false, 0.75f, 0.75f},    // the rider's way: stays
        {0x10000000, false, -0.75f, 0.375f},  // against it: reversed, halved
        {0x10000000, true, 0.75f, -0.375f},   // mirrored rider
        {0x01000000, false, 0.75f, -0.375f},  // low contact bits turn the direction
        {0x01000000, true, 0.75f, 0.75f},
    };
    for (const Case& c : cases) {
        put(kPlayerWork, game::ObjWork::contact_all, c.contact);
        mirror->returns(c.mirrored ? 1 : 0);
        // Dividing by the damping factor undoes the frame's own damping: a start of -1 reaches the
        // rule as -0.75.
        put(work, PendulumWork::angular_velocity, c.omega_before_rules / 0.75f);
        // Each case starts as after a frame without a rider, so no ridden bits carry over from the
        // row before.
        put(work, PendulumWork::flags, 0);
        GameObject::local_rot.set(rdram(), kObj, 2, 0.0f);
        frame();
        EXPECT_FLOAT_EQ(omega(), c.after) << std::hex << c.contact << " " << c.mirrored << " " << c.omega_before_rules;
    }
}

// Runs init once and sets up a graphics buffer that fills from both ends: commands go up from the
// cursor at +0x100, and vertices are taken down from the end at +0x2000.
class PendulumDrawTest : public PendulumTest {
protected:
    PendulumDrawTest() {
        init();
        put(game::FrameBuild::current_buffer, kBuffer);
        put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
        put(kBuffer, GfxBuffer::end, kBuffer + 0x2000);
        // The cached palette differs from the object's, so the draw has to emit a palette load.
        put(game::FrameBuild::cached_palette, 0u);
        put(kDesc, game::ObjKindDesc::images, kPictures);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        // Four different bytes, 0x10 to 0x13, show their order in the primitive colour command,
        // 0x10111213.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint8_t>(ObjGfx::prim_colour.at(kGfx, i), 0x10 + i);
    }
    // Returns the commands between the start of the list and the cursor. The cursor isn't put back
    // here, so a second call in one test would return the first list as well.
    List draw() {
        caller.call_addr(get(kGfx, ObjGfx::draw_b), kBuffer, kObj);
        return display_list(kBuffer + 0x100, get(kBuffer, GfxBuffer::cursor));
    }
};

// The eight commands that load one picture of 16 x 32 texels, 512 bytes, followed by its
// triangles. F3DEX holds vertex indices doubled: 0x00080A0C joins vertices 4, 5 and 6.
List picture(uint32_t address, std::initializer_list<uint32_t> triangles) {
    List l{{0xE6000000, 0},          {0xFD500000, address}, {0xF5500000, 0x07000000}, {0xE6000000, 0},
           {0xF3000000, 0x070FF400}, {0xE7000000, 0},       {0xF5480400, 0},          {0xF2000000, 0x0003C07C}};
    for (uint32_t t : triangles) l.emplace_back(0xBF000000, t);
    return l;
}

TEST_P(PendulumDrawTest, TheStripOfEightSegmentsAndThreePictures) {
    const List list = draw();
    const List setup{{0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x0000ACF0},
                     {0xB9000003, 0x005041C9}, {0xB900031D, 0x005041C9}, {0xFC119623, 0xFF2FFFFF},
                     {0xFA000000, 0x10111213}, {0xBB000001, 0x80008000}};
    ASSERT_GT(list.size(), setup.size() + 1 + 6);
    EXPECT_EQ(List(list.begin(), list.begin() + 8), setup);
    // Eight segments of four vertices at 16 bytes each take 512 bytes off the end of the buffer.
    const uint32_t v = kBuffer + 0x2000 - 512;
    EXPECT_EQ(get(kBuffer, GfxBuffer::end), v);
    EXPECT_EQ(list[8], std::make_pair(0x040081FFu, v));
    EXPECT_TRUE(std::any_of(list.begin() + 9, list.begin() + 15, [](const auto& c) {
        return c.first >> 24 == 0xFD && c.second == kPalette;
    })) << "the palette's SETTIMG";
    // The six middle segments share the first picture and are drawn together, so it is loaded
    // once. Segment 0 follows with the picture at 0x400, and segment 7, vertices 28 to 31, with
    // the one at 0x200.
    List pictures = picture(kPictures, {0x00080A0C, 0x000A0E0C, 0x00101214, 0x00121614, 0x00181A1C, 0x001A1E1C,
                                        0x00202224, 0x00222624, 0x00282A2C, 0x002A2E2C, 0x00303234, 0x00323634});
    for (const List& more :
         {picture(kPictures + 0x400, {0x00000204, 0x00020604}), picture(kPictures + 0x200, {0x00383A3C, 0x003A3E3C})})
        pictures.insert(pictures.end(), more.begin(), more.end());
    pictures.emplace_back(0xE7000000, 0);
    EXPECT_EQ(List(list.end() - static_cast<long>(pictures.size()), list.end()), pictures);
    // The head and the tail were compared above; the total count proves that nothing but the six
    // palette commands lies between them.
    EXPECT_EQ(list.size(), 9 + 6 + pictures.size()) << "a six-command palette load";
    // Segment 7's last vertex: (8, 128) at s 2048, t 4096, white.
    const uint32_t last = v + 31 * 16;
    EXPECT_EQ(mem().read<int16_t>(last), 8);
    EXPECT_EQ(mem().read<int16_t>(last + 2), 128);
    EXPECT_EQ(mem().read<int16_t>(last + 8), 2048);
    EXPECT_EQ(mem().read<int16_t>(last + 10), 4096);
    EXPECT_EQ(mem().read<uint32_t>(last + 12), 0xFFFFFFFFu);
    EXPECT_EQ(mem().read<int16_t>(v), -8);
    EXPECT_EQ(mem().read<int16_t>(v + 2), -128);
}

TEST_P(PendulumDrawTest, AFullVertexAreaSkipsTheStrip) {
    // Leaves 511 bytes between the list's start and the end, one fewer than the 512 the vertices
    // need.
    put(kBuffer, GfxBuffer::end, kBuffer + 0x100 + 511);
    const List list = draw();
    EXPECT_EQ(get(kBuffer, GfxBuffer::end), kBuffer + 0x100 + 511) << "nothing taken below the list";
    ASSERT_EQ(list.size(), 9u) << "the set-up and the closing sync only";
    EXPECT_EQ(list.back(), std::make_pair(0xE7000000u, 0u));
}

// The draw tests belong to a derived fixture, which googletest treats as a suite of its own, so it
// needs its own list of addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PendulumTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PendulumDrawTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
