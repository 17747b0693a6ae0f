// The wall crawler at its link address and elsewhere: its entry, its init
// with the weak points and what ends it, the heading, growth and hurt of
// the running state, the flash, the body and weak-point contacts, the list
// scan, the wall routines, the collapse with its sparkles, the palette
// blend and the strip it draws.
#include <cmath>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/game_globals.h"
#include "game/records/graphics_context.h"
#include "game/records/wall_crawler.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::Vtx;
using zadove::test::FakeFunction;
using D = game::WallCrawlerOverlay;
using W = game::WallCrawlerWork;

constexpr uint32_t kRom = 0xC979D0, kLink = 0x80550B20;
// Every record sits at a fixed address in emulated memory, and the blocks must not overlap. Each
// test can then check a pointer field against a known constant.
constexpr uint32_t kObj = 0x80300000, kWork = 0x80310000, kGfx = 0x80302000, kDesc = 0x80302100;
constexpr uint32_t kSet = 0x80302200, kHeader = 0x80302300, kEntries = 0x80302400, kScale = 0x80302500;
constexpr uint32_t kWeak[2] = {0x80303000, 0x80303400};
constexpr uint32_t kWeakGfx = 0x80303800, kWeakSet = 0x80303900, kWeakHeader = 0x80303A00;
constexpr uint32_t kOther = 0x80304000, kOtherSet = 0x80304400, kOtherHeader = 0x80304500, kOtherScale = 0x80304600;
constexpr uint32_t kPalette = 0x80305000, kImages = 0x80306000, kKindId = 0x80307000, kOut = 0x80307010;
constexpr uint32_t kList = 0x80307100, kSlots = 0x80307200, kList_Display = 0x80308000, kContext = 0x80309000;
constexpr uint32_t kRoutine = 0x80702000;  // crawler states: kRoutine + 0x10 (3 mode + sub)
constexpr uint32_t kService = 0x80702800, kMessage = 0x80702900;
constexpr uint32_t kRegistry = 0x8030A000, kServiceSlots = 0x8030A100;

// Gives each mode and sub-state its own marker address, so a check on the stored routine tells
// which table entry was picked. Mode 1, sub-state 2 gives 0x80702000 + 0x10 * 5 = 0x80702050.
uint32_t state_routine(uint32_t mode, uint32_t sub) { return kRoutine + 0x10 * (3 * mode + sub); }
// A G_TRI1's vertex word: each index doubled, in bytes 2, 1 and 0.
uint32_t tri(uint32_t a, uint32_t b, uint32_t c) { return (2 * a) << 16 | (2 * b) << 8 | 2 * c; }

// Loads the real overlay and lays out by hand the records it reads, with the surrounding object,
// sound and allocation routines replaced by fakes that record their calls. The parameter is the
// load address, so every test runs once per address and a table or routine pointer that did not
// follow the overlay would show up.
class WallCrawlerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay has to be loaded first, since the tables written after it lie inside its image
    // at base.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Two modes of three sub-states; rows are kStateRow bytes apart and entries within a row 4
        // bytes apart.
        for (uint32_t mode = 0; mode < 2; mode++)
            for (uint32_t sub = 0; sub < 3; sub++)
                word(D::kStateRoutines + D::kStateRow * mode + 4 * sub, state_routine(mode, sub));
        // The table is indexed by the work's direction: 0 runs toward +y, 1 toward -x, 2 toward -y
        // and 3 toward +x.
        const uint32_t addresses[4] = {
            game::address_of<wall_crawler_run_plus_y>(), game::address_of<wall_crawler_run_minus_x>(),
            game::address_of<wall_crawler_run_minus_y>(), game::address_of<wall_crawler_run_plus_x>()};
        for (uint32_t d = 0; d < 4; d++) {
            word(D::kDirectionRoutines + 4 * d, addresses[d]);
            // A different step for each direction, so the value init copies shows which entry it
            // read: 0.5 for direction 0, 2.5 for direction 2.
            mem().write<float>(base + D::kTurnSteps + 4 * d, 0.5f + static_cast<float>(d));
        }
        // Frame offsets for the second and fourth texture parts. The two ranges differ by 0x1000,
        // so a part that read the other's table would give a visibly wrong offset; frame 0 gives
        // 0x0 and 0x1000.
        for (uint32_t i = 0; i < 5; i++) {
            word(D::kPartTwoFrames + 4 * i, 0x100 * i);
            word(D::kPartFourFrames + 4 * i, 0x1000 + 0x100 * i);
        }
        // Six animation steps over five frames: the values run 0, 1, 2, 3, 4, 0 and so stay valid
        // as indices into the five-entry tables above.
        for (uint32_t i = 0; i < 6; i++) word(D::kAnimationFrames + 4 * i, i % 5);
        // The weak points' offsets (4, 10) and (-4, 10); their records.
        const float offsets[4] = {4.0f, 10.0f, -4.0f, 10.0f};
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + D::kWeakPointOffsets + 4 * i, offsets[i]);
        // Three recognisable record numbers; the first, 0x100, is what the init test expects as
        // the second argument of the first creation.
        for (uint32_t i = 0; i < 3; i++) word(D::kWeakPointRecords[0] + 4 * i, 0x100 + i);
        // The same four values are written twice in a row. The last of the four, 0.125, is the
        // fade per frame that takes the flash from 1.0 to 0.875.
        const float flash[8] = {0.9f, 0.1f, 0.25f, 0.125f, 0.9f, 0.1f, 0.25f, 0.125f};
        for (uint32_t i = 0; i < 8; i++) mem().write<float>(base + D::kRunningFlash + 4 * i, flash[i]);
        // A large shrink step keeps the collapse arithmetic exact in floats. With the end scale of
        // 0.3, a scale of 1.0 goes on to 0.75, while 0.5 would reach 0.25 and ends the collapse.
        mem().write<float>(base + D::kShrinkStep, 0.25f);
        mem().write<float>(base + D::kEndScale, 0.3f);
        mem().write<float>(base + D::kSparkleDepth, 2.0f);
        mem().write<float>(base + D::kSparkleValue, 7.0f);

        // The position (100, 50) is the origin for later checks: init fills the ring with it, and
        // strip vertices are measured relative to it.
        make<GameObject>(kObj)
            .set(GameObject::id, uint32_t{D::kKind} << 16)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        // Probe data is reached through two pointers, set to header and header to entries, and
        // both must be in place before init writes its probe routine.
        put(kSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        put(kDesc, game::ObjKindDesc::images, kImages);
        // Both weak points share one gfx record and one probe set, so a write through either lands
        // in the same place. Their parent is written here because the attach routine that would
        // link them is replaced.
        for (uint32_t k = 0; k < 2; k++) {
            make<GameObject>(kWeak[k])
                .set(GameObject::gfx, kWeakGfx)
                .set(GameObject::probe_set, kWeakSet)
                .set(GameObject::parent, kObj);
        }
        put(kWeakSet, ObjProbeSet::header, kWeakHeader);
        make<GameObject>(kOther)
            .set(GameObject::probe_set, kOtherSet)
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
        put(kOtherSet, ObjProbeSet::header, kOtherHeader);
        put(kOtherHeader, ProbeHeader::scale, kOtherScale);
        // Half sizes of 4 by 6 at scale 1 give the box that the touch test widens by the crawler's
        // reach.
        put(kOtherHeader, ProbeHeader::box_half[0], int16_t{4});
        put(kOtherHeader, ProbeHeader::box_half[1], int16_t{6});
        put(kOtherScale, game::ProbeScale::x, 1.0f);
        put(kOtherScale, game::ProbeScale::y, 1.0f);
        replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, kWork);
        });
        // The instance number ends up in the low bits of the id passed to the creation routine:
        // 0x205 appears there as 0x46F92205.
        instance = &replace<kind_free_instance_number>("instance number").returns(0x205);
        // Hands out the two weak-point records in order, then null. The counter goes up on a
        // refused creation too, so a test that runs init again must first set created back to 0;
        // lowering creatable makes a chosen creation fail.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, created < 2 && created < creatable ? kWeak[created] : 0u);
            created++;
        });
        attach = &replace<object_child_attach>("attach");
        destroy = &replace<object_destroy>("destroy");
        effect = &replace<sound_request_effect>("sound");
        // An empty current list and an empty service registry.
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        put(kList, game::ObjList::slots, kSlots);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        // The registry has the layout of an object list, and its slots hold service routines. The
        // collapse test fills the slot kEffectSlot once it has seen what happens with that slot
        // empty.
        put(kRegistry, game::ObjList::slots, kServiceSlots);
        // The second argument selects the dimension: 0 gives a width of 16, anything else a height
        // of 8. The texture commands and the strip's texture coordinates are worked out from these
        // two sizes.
        replace<object_kind_value>("image size").does([](uint8_t* rdram, zadove_context* ctx) {
            game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? 16 : 8);
        });
    }
    // Offsets are relative to the load address, so the tables are written correctly wherever the
    // overlay was placed.
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // The kind must be in the record before the call, because init chooses the starting direction
    // and heading by it.
    void init(uint16_t kind = D::kKind) {
        put(kObj, GameObject::kind_code, kind);
        caller.call(wall_crawler_init, kObj);
    }
    // Lists the sound numbers in request order since the test began. Nothing clears them, so a
    // later check sees the earlier sounds as well.
    std::vector<int32_t> sounds() const {
        std::vector<int32_t> out;
        for (const auto& c : effect->calls()) out.push_back(static_cast<int32_t>(c.arg(0)));
        return out;
    }
    // Runs one frame by calling the running state directly, not through the object's state
    // routine, which holds only a marker address here.
    void run() { caller.call(wall_crawler_state_run, kObj); }
    uint32_t base = 0;
    // created counts the calls to the creation fake and creatable is how many of them may succeed.
    uint32_t created = 0, creatable = 2;
    FakeFunction *instance = nullptr, *create = nullptr, *attach = nullptr, *destroy = nullptr, *effect = nullptr;
};

TEST_P(WallCrawlerTest, EntryAnswersByKind) {
    EXPECT_EQ(game::address_of<wall_crawler_entry>(), base);
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    // Both crawler kinds share one init and the weak point has its own. The weak point must stay
    // last, because the unknown kind below is expected to return whatever this last case returned.
    const Case cases[] = {{D::kKind, base + 0x9F8}, {D::kOtherKind, base + 0x9F8}, {D::kWeakPointKind, base + 0x3DB8}};
    for (const Case& c : cases) {
        mem().write<uint16_t>(kKindId, c.kind);
        EXPECT_EQ(call_u32(wall_crawler_entry, kKindId), c.init) << c.kind;
    }
    // Another kind: r2 is left as the last answer left it.
    mem().write<uint16_t>(kKindId, 0x41C7);
    EXPECT_EQ(call_u32(wall_crawler_entry, kKindId), base + 0x3DB8);
}

TEST_P(WallCrawlerTest, InitSetsUpTheBodyAndItsWeakPoints) {
    struct Case {
        uint16_t kind;
        int32_t direction;
        float heading, vy;
    };
    // The second kind comes last on purpose: the anchor and weak-point checks after the loop are
    // worked out for its heading of 0.
    for (const Case& c : {Case{D::kKind, 0, 180.0f, 4.0f}, Case{D::kOtherKind, 2, 0.0f, -4.0f}}) {
        SCOPED_TRACE(c.kind);
        // Lets the creation fake hand out both weak points again for this pass.
        created = 0;
        init(c.kind);
        EXPECT_EQ(destroy->call_count(), 0u);
        EXPECT_EQ(get(kWork, W::direction), c.direction);
        EXPECT_EQ(get(kWork, W::heading), c.heading);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.vy);
        EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.5f + static_cast<float>(c.direction));
        EXPECT_EQ(get(kWork, W::length), D::kStartLength);
        EXPECT_EQ(get(kWork, W::hit_points), 3);
        // The texture offsets at the start: parts one and three have fixed values here, and part
        // four takes entry 0 of its frame table, 0x1000.
        EXPECT_EQ(get(kWork, W::textures[0]), 0x3000u);
        EXPECT_EQ(get(kWork, W::textures[2]), 0x3800u);
        EXPECT_EQ(get(kWork, W::textures[3]), 0x1000u);
        // The first entry, a middle one and the last of the 288 show that the whole ring starts at
        // the head's position. Were it not filled, the strip would be drawn through points the
        // crawler has never been at.
        for (int32_t i : {0, 143, 287}) {
            EXPECT_EQ(mem().read<float>(kWork + W::kRing + 8 * i), 100.0f);
            EXPECT_EQ(mem().read<float>(kWork + W::kRing + 8 * i + 4), 50.0f);
        }
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(1, 1));
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<wall_crawler_draw>());
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kDisplay);
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), game::address_of<wall_crawler_probe>());
        EXPECT_EQ(get(kWork, W::weak_points[0]), kWeak[0]);
        EXPECT_EQ(get(kWork, W::weak_points[1]), kWeak[1]);
        // The call list grows over both passes, so the first of this pass's two creations is the
        // second from the end.
        EXPECT_EQ(create->calls()[create->call_count() - 2].arg(0), 0x46F92205u);
        EXPECT_EQ(create->calls()[create->call_count() - 2].arg(1), 0x100u);
        EXPECT_EQ(attach->last_call().arg(0), kObj);
        // Shown with the flashed palette, the weak points too.
        EXPECT_EQ(get(kGfx, game::ObjGfx::palette), kWork + W::kPalette);
        EXPECT_EQ(get(kWeakGfx, game::ObjGfx::palette), kWork + W::kPalette);
    }
    // Heading 0 (sin 0, cos 1): the anchor is (0, 8); weak point 0 at
    // u = 4, v = 2: x = 4, y = -2 - 8; its angle -180.
    EXPECT_EQ(get(kWork, W::anchor_y), 8.0f);
    EXPECT_EQ(get(kWeak[0], GameObject::local_pos[0]), 4.0f);
    EXPECT_EQ(get(kWeak[0], GameObject::local_pos[1]), -10.0f);
    EXPECT_EQ(get(kWeak[0], GameObject::local_rot[2]), -180.0f);
}

// Each way init can fail must end in one destroy call for the crawler itself, even when the first
// weak point already exists, as in the last case.
TEST_P(WallCrawlerTest, InitGivesUpWithoutWorkOrAWeakPoint) {
    struct Case {
        const char* what;
        bool work;
        uint32_t instance, creatable;
    };
    // An instance number of 1023 is the answer for none left; it is refused before a usable weak
    // point comes of it.
    const Case cases[] = {
        {"no work", false, 0x205, 2},
        {"no instance number", true, 1023, 2},
        {"no record for the second", true, 0x205, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.work) replace<object_work_alloc>("no work memory").returns(0);
        instance->returns(c.instance);
        created = 0;
        creatable = c.creatable;
        // Destroy calls add up over the cases, so each case is checked against the count before
        // it.
        const size_t before = destroy->call_count();
        put(kObj, GameObject::state_routine, 0u);
        init();
        ASSERT_EQ(destroy->call_count(), before + 1);
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        if (!c.work) {
            EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << "nothing set up";
            // Puts the working allocator back; the remaining cases need work memory so that they
            // fail at their own point and not here.
            replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
                GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
                game::ret(ctx, kWork);
            });
        }
    }
}

TEST_P(WallCrawlerTest, HeadingTurnsADegreeAFrameTheShorterWay) {
    init();
    struct Case {
        float heading, wanted, after;
    };
    // The heading moves one degree and wraps at 360. From 350 to 10 it is 20 degrees up through 0,
    // so it goes to 351; from 359.5 it passes 360 and becomes 0.5. From 10 to 200 it is 190 up but
    // 170 down, so it goes to 9. With half a degree left, 10 to 10.5, it lands on the wanted
    // heading instead of stepping past it.
    const Case cases[] = {
        {10.0f, 20.0f, 11.0f},  {20.0f, 10.0f, 19.0f}, {350.0f, 10.0f, 351.0f}, {359.5f, 10.0f, 0.5f},
        {0.0f, 350.0f, 359.0f}, {10.0f, 200.0f, 9.0f}, {10.0f, 10.5f, 10.5f},   {90.0f, 90.0f, 90.0f},
    };
    for (const Case& c : cases) {
        put(kWork, W::heading, c.heading);
        put(kWork, W::wanted_heading, c.wanted);
        run();
        EXPECT_EQ(get(kWork, W::heading), c.after) << c.heading << " to " << c.wanted;
    }
}

TEST_P(WallCrawlerTest, GrowsToItsLengthRestsAndRecordsTheHeadInTheRing) {
    init();
    // The ring is written downwards, so the entry after index 1 is 0 and the next one wraps to
    // 287. Starting at length 286 brings the wrap and the full length of 288 into the same two
    // frames.
    put(kWork, W::newest, 1);
    put(kWork, W::length, 286);
    put(kObj, GameObject::local_pos[0], 120.0f);
    run();
    EXPECT_EQ(get(kWork, W::newest), 0);
    EXPECT_EQ(mem().read<float>(kWork + W::kRing), 120.0f);
    EXPECT_EQ(get(kWork, W::length), 287);
    put(kObj, GameObject::local_pos[0], 124.0f);
    run();
    EXPECT_EQ(get(kWork, W::newest), 287) << "the ring wraps";
    EXPECT_EQ(mem().read<float>(kWork + W::kRing + 8 * 287), 124.0f);
    EXPECT_EQ(get(kWork, W::length), 288);
    // The growth sound belongs to the frame that reaches full length, which also starts the pause
    // timer; the frame at 287 requested none.
    EXPECT_EQ(sounds(), (std::vector<int32_t>{510}));
    EXPECT_EQ(get(kWork, W::timer), D::kGrowthPause);
    // Resting, it stops and shrinks, never below 24.
    put(kWork, W::length, 26);
    // More frames than the two entries above the minimum need, so the length is seen to stop at
    // 24. The timer drops by one in each of the five.
    for (int i = 0; i < 5; i++) run();
    EXPECT_EQ(get(kWork, W::length), D::kShortest);
    EXPECT_EQ(get(kWork, W::run_speed), 0.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{510, 511})) << "once, when it came down";
    EXPECT_EQ(get(kWork, W::timer), D::kGrowthPause - 5);
}

TEST_P(WallCrawlerTest, HurtShrinksToTheContactDistanceThenCollapsesWithoutHitPoints) {
    init();
    struct Case {
        const char* what;
        float gap;  // between samples 0 and 1
        int32_t delay, hit_points, length;
        int32_t hurt_after, length_after;
        uint32_t sub_after;
    };
    // While the first two samples are far apart, a frame takes 10 entries off: 100 becomes 90, and
    // 30 would become 20 but is held at 24. Once they are near, the length stays and the delay is
    // counted; when it runs out the hurt ends, and only with no hit points left does the state
    // move to the collapse, sub-state 2.
    const Case cases[] = {
        {"far apart", 20.0f, 5, 1, 100, 1, 90, 1},
        {"near, waiting", 8.0f, 5, 1, 100, 1, 100, 1},
        {"near, done", 8.0f, 1, 1, 100, 0, 100, 1},
        {"near, done, no hit points", 8.0f, 1, 0, 100, 0, 100, 2},
        {"never below the shortest", 20.0f, 5, 1, 30, 1, 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes back to the running state first, because the case without hit points leaves the
        // object in the collapse.
        caller.call(wall_crawler_set_state, kObj, 1u, 1u, 0u);
        // Every ring entry c.gap apart along x: samples 0 and 1 are 10
        // entries apart at length 90 or more.
        put(kWork, W::length, c.length);
        put(kWork, W::hurt, 1);
        put(kWork, W::hurt_delay, c.delay);
        put(kWork, W::hit_points, c.hit_points);
        put(kWork, W::newest, 0);
        for (int32_t i = 0; i < D::kRing; i++) {
            mem().write<float>(kWork + W::kRing + 8 * i, c.gap * static_cast<float>(i) / 10.0f);
            mem().write<float>(kWork + W::kRing + 8 * i + 4, 0.0f);
        }
        // Samples come from the drawn frame; place them as it leaves them.
        mem().write<float>(kWork + W::kSamples, 0.0f);
        mem().write<float>(kWork + W::kSamples + 8, c.gap);
        run();
        EXPECT_EQ(get(kWork, W::hurt), c.hurt_after);
        EXPECT_EQ(get(kWork, W::length), c.length_after);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub_after);
        if (c.sub_after == 2) {
            EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(1, 2));
        }
    }
}

TEST_P(WallCrawlerTest, FlashBlinksWhileGuardedAndFadesOtherwise) {
    init();
    struct Case {
        int32_t guard, blink;
        float level, after;
    };
    // The blink counter is lowered before it is tested: 5 becomes 4, binary 100, and lights the
    // flash fully, while 4 becomes 3, binary 011, and turns it off. Without guard or blink, a
    // level of 1.0 loses 0.125 and gives 0.875.
    const Case cases[] = {
        {10, 5, 0.5f, 1.0f},   // blink 4 after the count: bit 2 set
        {10, 4, 0.5f, 0.0f},   // blink 3
        {10, 0, 0.0f, 1.0f},   // guarded without a blink
        {0, 0, 1.0f, 0.875f},  // above the band: faded
        {0, 0, 0.05f, 0.0f},   // below the band and the floor
        {0, 0, 0.5f, 0.0f},    // inside the band
    };
    for (const Case& c : cases) {
        // All three values are set anew, since each frame changes them and the next case would
        // otherwise start from the leftovers.
        put(kWork, W::guard, c.guard);
        put(kWork, W::blink, c.blink);
        put(kWork, W::flash, c.level);
        run();
        EXPECT_EQ(get(kWork, W::flash), c.after) << c.guard << " " << c.blink << " " << c.level;
    }
}

TEST_P(WallCrawlerTest, TouchTestGivesTheFirstPointInContact) {
    init();
    // Box 4 x 6 about (100, 50), reach 16: |dx| < 20, |dy| < 22.
    const float points[5][2] = {{130.0f, 50.0f}, {110.0f, 80.0f}, {115.0f, 60.0f}, {101.0f, 51.0f}, {0.0f, 0.0f}};
    // Five points of two floats each, 8 bytes apart. Point 0 misses by dx = 30 and point 1 by dy =
    // 30; point 2, with dx = 15 and dy = 10, is the first inside. Point 3 is nearer but comes
    // later, so it is not the one reported.
    const uint32_t at = kWork + W::kContactPoints;
    for (uint32_t i = 0; i < 5; i++) {
        mem().write<float>(at + 8 * i, points[i][0]);
        mem().write<float>(at + 8 * i + 4, points[i][1]);
    }
    EXPECT_EQ(call_u32(wall_crawler_touches, at, kObj, kOther, kOut), 1u);
    EXPECT_EQ(mem().read<float>(kOut), 15.0f);
    EXPECT_EQ(mem().read<float>(kOut + 4), 10.0f);
    // The reach scales with the crawler: 16 * 0.25 = 4. Point 2 at dx = 15 now falls outside, and
    // the search goes on to point 3, at dx = 1.
    put(kObj, GameObject::local_scale[0], 0.25f);  // reach 4: |dx| < 8
    EXPECT_EQ(call_u32(wall_crawler_touches, at, kObj, kOther, kOut), 1u);
    EXPECT_EQ(mem().read<float>(kOut), 1.0f);
    put(kOther, GameObject::world_pos[0], 500.0f);
    EXPECT_EQ(call_u32(wall_crawler_touches, at, kObj, kOther, kOut), 0u);
    put(kOtherSet, ObjProbeSet::header, 0u);
    // The other object is moved back into range, so the missing probe header is the only reason
    // left for the answer 0.
    put(kOther, GameObject::world_pos[0], 100.0f);
    EXPECT_EQ(call_u32(wall_crawler_touches, at, kObj, kOther, kOut), 0u) << "no box, no touch";
}

TEST_P(WallCrawlerTest, BodyContactByKindAndMode) {
    init();
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    FakeFunction& message = fake(kMessage, "message");
    // Point 0 touches: dx = 2, dy = -10 (above the other).
    mem().write<float>(kWork + W::kContactPoints, 102.0f);
    mem().write<float>(kWork + W::kContactPoints + 4, 40.0f);
    struct Case {
        const char* what;
        uint16_t kind;
        uint8_t mode;
        float vx, vy;
        float vx_after, vy_after;
        size_t hurts, messages;
        bool hit;
    };
    // An attacker is thrown back and a walking player is hurt. The contact point lies above, so an
    // attacking player's y speed of -3 is turned to 3, while one already moving away at 3 keeps
    // it; x is untouched. The holder is stopped on both axes and gets a message. A walking holder
    // passes without effect on either side.
    const Case cases[] = {
        {"attacking player moving toward it", game::ObjId::kPlayerKind, 104, 1.0f, -3.0f, 1.0f, 3.0f, 0, 0, true},
        {"attacking player moving away", game::ObjId::kPlayerKind, 104, 1.0f, 3.0f, 1.0f, 3.0f, 0, 0, true},
        {"attacking holder", D::kHolder, 104, 1.0f, -3.0f, 0.0f, 0.0f, 0, 1, true},
        {"walking player", game::ObjId::kPlayerKind, 1, 1.0f, -3.0f, 1.0f, -3.0f, 1, 0, true},
        {"walking holder", D::kHolder, 1, 1.0f, -3.0f, 1.0f, -3.0f, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so that a 1 afterwards can only come from this contact.
        put(kWork, W::hurt, 0);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.mode);
        put(kOther, GameObject::sub_state, 0);
        put(kOther, GameObject::message_routine, kMessage);
        put(kOther, GameObject::velocity[0], c.vx);
        put(kOther, GameObject::velocity[1], c.vy);
        const size_t h = hurt.call_count(), m = message.call_count();
        caller.call(wall_crawler_body_contact, kObj, kOther);
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), c.vx_after);
        EXPECT_EQ(get(kOther, GameObject::velocity[1]), c.vy_after);
        EXPECT_EQ(hurt.call_count() - h, c.hurts);
        EXPECT_EQ(message.call_count() - m, c.messages);
        if (c.messages != 0) {
            // The message routine gets 1 as its second argument, and the holder's sub-state is
            // moved from 0 to 1.
            EXPECT_EQ(message.last_call().arg(1), 1u);
            EXPECT_EQ(get(kOther, GameObject::sub_state), 1);
        }
        EXPECT_EQ(get(kWork, W::hurt), c.hit ? 1 : 0);
        if (c.hit) {
            EXPECT_EQ(get(kWork, W::hurt_delay), D::kBodyHurtDelay);
        }
    }
    // A holder without a message routine is thrown back all the same.
    put(kWork, W::hurt, 0);
    put(kOther, GameObject::kind_code, D::kHolder);
    put(kOther, GameObject::mode, 104);
    // With a null routine the call is left out. The x speed is still 1.0 from the last case, so
    // the 0 checked below comes from this contact.
    put(kOther, GameObject::message_routine, 0u);
    caller.call(wall_crawler_body_contact, kObj, kOther);
    EXPECT_EQ(get(kOther, GameObject::velocity[0]), 0.0f);
}

TEST_P(WallCrawlerTest, WeakPointHitsTakeHitPointsOutsideTheGuard) {
    init();
    struct Case {
        const char* what;
        uint16_t kind;
        uint8_t mode;
        int32_t blink, guard, hit_points;
        int32_t hit_points_after;
        int32_t delay_after;  // 0: no hit
    };
    // A strike counts only from an attacking object and with both blink and guard at 0. Hit points
    // stop at 0, yet a strike at 0 still hurts. The holder takes the body-contact path instead:
    // the guard does not hold it off, no hit point is lost, and the delay is the body's.
    const Case cases[] = {
        {"struck", D::kAttacker, 104, 0, 0, 3, 2, D::kWeakPointHurtDelay},
        {"struck last", D::kAttacker, 104, 0, 0, 1, 0, D::kWeakPointHurtDelay},
        {"struck with none left", D::kAttacker, 104, 0, 0, 0, 0, D::kWeakPointHurtDelay},
        {"guarded", D::kAttacker, 104, 0, 30, 3, 3, 0},
        {"blinking", D::kAttacker, 104, 10, 0, 3, 3, 0},
        {"not attacking", D::kAttacker, 1, 0, 0, 3, 3, 0},
        {"holder", D::kHolder, 104, 0, 30, 3, 3, D::kBodyHurtDelay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts already hurt, to show that a strike is not held back by a hurt in progress; for
        // the holder the mark is cleared just below.
        put(kWork, W::hurt, 1);  // a weak-point hit hurts it anew
        put(kWork, W::hurt_delay, 0);
        if (c.kind == D::kHolder) put(kWork, W::hurt, 0);
        put(kWork, W::blink, c.blink);
        put(kWork, W::guard, c.guard);
        put(kWork, W::hit_points, c.hit_points);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.mode);
        put(kOther, GameObject::message_routine, 0u);
        const size_t sounds_before = effect->call_count();
        // The routine receives the weak point, not the crawler, and reaches the crawler's work
        // through the parent link set up in the fixture.
        caller.call(wall_crawler_weak_point_contact, kWeak[0], kOther);
        EXPECT_EQ(get(kWork, W::hit_points), c.hit_points_after);
        EXPECT_EQ(get(kWork, W::hurt_delay), c.delay_after);
        if (c.kind == D::kAttacker && c.delay_after != 0) {
            EXPECT_EQ(get(kWork, W::blink), D::kBlinkFrames);
            EXPECT_EQ(get(kWork, W::guard), D::kGuardFrames);
            // A strike requests three sounds, with the weak point's own first.
            ASSERT_EQ(effect->call_count(), sounds_before + 3);
            EXPECT_EQ(effect->calls()[sounds_before].arg(0), D::kWeakPointSound);
        } else if (c.delay_after == 0) {
            EXPECT_EQ(effect->call_count(), sounds_before);
        }
    }
}

TEST_P(WallCrawlerTest, ScanVisitsTheListedObjectsUntilTheCountIsUsedUp) {
    init();
    FakeFunction& contact = replace<wall_crawler_body_contact>("body contact");
    put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
    put(kList, game::ObjList::count, int16_t{3});
    put(kList, game::ObjList::capacity, int16_t{6});
    put(kList, game::ObjList::slots, kSlots);
    // A slot of 0 is skipped and not counted. A slot of 1 uses up one of the count but is no
    // object, so it is not visited. With a count of 3, the slots 1, kOther and kWeak[0] use it up,
    // and kWeak[1] is not reached.
    const uint32_t slots[6] = {0, 1, kOther, 0, kWeak[0], kWeak[1]};
    for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(kSlots + 4 * i, slots[i]);
    caller.call(wall_crawler_scan, kObj);
    ASSERT_EQ(contact.call_count(), 2u);
    EXPECT_EQ(contact.calls()[0].arg(1), kOther);
    EXPECT_EQ(contact.calls()[1].arg(1), kWeak[0]);
    // A count past the slots ends with the slots.
    put(kList, game::ObjList::count, int16_t{40});
    caller.call(wall_crawler_scan, kObj);
    // The scan stops at the capacity of 6 and visits three objects this time, which with the two
    // from before makes 5.
    EXPECT_EQ(contact.call_count(), 5u);
}

TEST_P(WallCrawlerTest, WallRoutinesTurnAtTheBlockedProbeAhead) {
    init();
    // The probe ahead is what the test's push-out marks valid.
    uint32_t ahead = 0;
    // Marks one probe as blocked and clears the rest, so a wall routine that looked at any probe
    // but the one ahead would not turn.
    replace<probe_solid_callback>("probe callback").does([&ahead](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t probe = game::arg_u32(rdram, ctx, 1);
        ProbeEntry::valid.set(rdram, kEntries + ProbeEntry::kSize * probe, probe == ahead ? 1 : 0);
    });
    FakeFunction& push = replace<probe_solid_callback_push>("push");
    replace<probe_set_step>("probe step");
    struct Case {
        int32_t direction;
        uint32_t ahead;
        int32_t after;
        float wanted;
    };
    // Each turn goes to the next direction, with 3 followed by 0. Running toward +y uses probe 2
    // and turns toward -x with heading 90; then probe 0 gives heading 0, probe 3 gives 270 and
    // probe 1 gives 180. Only the wanted heading jumps; the running state brings the real one
    // round degree by degree.
    const Case cases[] = {{0, 2, 1, 90.0f}, {1, 0, 2, 0.0f}, {2, 3, 3, 270.0f}, {3, 1, 0, 180.0f}};
    for (uint32_t d = 0; d < 4; d++) {
        const uint32_t routine = d == 0   ? game::address_of<wall_crawler_wall_down>()
                                 : d == 1 ? game::address_of<wall_crawler_wall_left>()
                                 : d == 2 ? game::address_of<wall_crawler_wall_up>()
                                          : game::address_of<wall_crawler_wall_right>();
        // The routines go in at the index of the direction they serve, since the probe routine
        // picks one by the work's direction.
        word(D::kWallRoutines + 4 * d, routine);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        ahead = c.ahead;
        for (uint32_t p = 0; p < 4; p++) put(kEntries + ProbeEntry::kSize * p, ProbeEntry::code, uint16_t{0xFFFF});
        put(kWork, W::direction, c.direction);
        // A recognisable value that must move to prev_contact before the new contacts are
        // gathered.
        put(kSet, ObjProbeSet::contact, 0x1234u);
        const size_t pushes = push.call_count();
        caller.call(wall_crawler_probe, kObj);
        EXPECT_EQ(get(kSet, ObjProbeSet::prev_contact), 0x1234u);
        EXPECT_EQ(get(kWork, W::direction), c.after);
        EXPECT_EQ(get(kWork, W::wanted_heading), c.wanted);
        // One push per pass, and it must name the probe ahead, the one that met the wall.
        ASSERT_EQ(push.call_count(), pushes + 1);
        EXPECT_EQ(push.last_call().arg(1), c.ahead);
        if (c.direction == 0) {
            EXPECT_EQ(get(kSet, ObjProbeSet::contact), 0xF0u);
        }
    }
}

TEST_P(WallCrawlerTest, CollapseShrinksSparklesAndGoes) {
    init();
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& sparkle = fake(kService, "sparkle service");
    replace<random_next>("random").returns(0x7FFF);
    caller.call(wall_crawler_set_state, kObj, 1u, 2u, 0u);
    // A timer of 0 makes a sparkle due in the very first frame, which then reloads the timer.
    put(kWork, W::timer, 0);
    put(kWork, W::anchor_x, 1.0f);
    put(kWork, W::anchor_y, 2.0f);
    // Slot 10 empty: the sparkle is skipped, its sound still plays.
    caller.call(wall_crawler_state_collapse, kObj);
    // 1.0 - 0.25 = 0.75 is still above the end scale of 0.3, so the collapse goes on, and the weak
    // points are given the same scale.
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 0.75f);
    EXPECT_EQ(get(kWeak[1], GameObject::local_scale[1]), 0.75f);
    EXPECT_EQ(get(game::Rumble::strength[0]), 50);
    EXPECT_EQ(get(kWork, W::timer), D::kSparkleFrames);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{113}));
    // With the service: every ninth frame.
    mem().write<uint32_t>(kServiceSlots + 4 * D::kEffectSlot, kService);
    // Large enough for the nine frames: they take off 9 * 0.25 = 2.25 and leave 7.75, so the
    // object is not released while the sparkles are being counted.
    put(kObj, GameObject::local_scale[0], 10.0f);
    for (int i = 0; i < 9; i++) caller.call(wall_crawler_state_collapse, kObj);
    ASSERT_EQ(sparkle.call_count(), 1u);
    EXPECT_EQ(release.call_count(), 0u);
    // Too small to go on: its last sound, released with its weak points.
    put(kObj, GameObject::local_scale[0], 0.5f);
    caller.call(wall_crawler_state_collapse, kObj);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObj);
    EXPECT_EQ(sounds().back(), 32);
    // The step to 0.25 would fall below 0.3, so the object is released without the smaller scale
    // being stored.
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 0.5f);
}

TEST_P(WallCrawlerTest, PaletteBlendsTowardTheSecondByTheFlash) {
    const uint32_t first = 0x8030B000, second = 0x8030B200, out = 0x8030B400;
    mem().write<uint16_t>(first, 0x0001);   // black, opaque
    mem().write<uint16_t>(second, 0xFFFE);  // white, clear
    mem().write<uint16_t>(first + 2, 0xF801);
    mem().write<uint16_t>(second + 2, 0x07C1);
    struct Case {
        float level;
        uint16_t c0, c1;
    };
    // Entries are 5-5-5-1 colours, and each channel is blended by itself. Halfway between 0 and 31
    // is 15.5, cut to 15, so black and white give 0x7BDF, and red and green give 0x7BC1. The
    // opaque bit stays set even at level 1, where the second colour has it clear: 0xFFFF, not
    // 0xFFFE.
    const Case cases[] = {{0.0f, 0x0001, 0xF801}, {1.0f, 0xFFFF, 0x07C1}, {0.5f, 0x7BDF, 0x7BC1}};
    for (const Case& c : cases) {
        // The second palette is passed before the first, and the level travels as the raw bits of
        // a float in an integer argument.
        caller.call(wall_crawler_blend_palette, out, second, first, zadove_float_to_bits(c.level));
        EXPECT_EQ(mem().read<uint16_t>(out), c.c0) << c.level;
        EXPECT_EQ(mem().read<uint16_t>(out + 2), c.c1) << c.level;
    }
}

TEST_P(WallCrawlerTest, DrawsTheStripInFourTextureParts) {
    init();
    put(kContext, game::GfxBuffer::cursor, kList_Display);
    // Replaces the palette pointer that init set to the blended copy, so the address expected in
    // the palette command is a plain constant.
    put(kGfx, game::ObjGfx::palette, kPalette);
    caller.call(wall_crawler_draw, kContext, kObj);
    const uint32_t end = get(kContext, game::GfxBuffer::cursor);
    const auto list = display_list(kList_Display, end);
    // The render state's call and the palette's six commands first.
    ASSERT_EQ(list.size(), 7u + 1 + 4 * 11);
    EXPECT_EQ(list[0].first, 0x06000000u);
    EXPECT_EQ(list[1], std::make_pair(0xFD100000u, kPalette));
    // One load brings in all 32 vertices: the low half is 32 << 10 | (32 * 16 - 1) = 0x81FF.
    EXPECT_EQ(list[7], std::make_pair(0x040081FFu, kWork + W::kVertices));
    // 16 x 8 texels: 64 halves, two words a row: dxt 0x400.
    const uint32_t offsets[4] = {0x3000, 0x0, 0x3800, 0x1000};
    for (uint32_t part = 0; part < 4; part++) {
        SCOPED_TRACE(part);
        const size_t at = 8 + 11 * part;
        EXPECT_EQ(list[at], std::make_pair(0xFD500000u, kImages + offsets[part]));
        EXPECT_EQ(list[at + 1], std::make_pair(0xF5500000u, 0x07000000u));
        EXPECT_EQ(list[at + 2].first, 0xE6000000u);
        // The second word holds tile 7, the last half-word index 64 - 1 = 0x3F, and the row step
        // 0x400.
        EXPECT_EQ(list[at + 3], std::make_pair(0xF3000000u, 0x0703F400u));
        EXPECT_EQ(list[at + 4].first, 0xE7000000u);
        EXPECT_EQ(list[at + 5], std::make_pair(0xF5480400u, 0u));
        // The tile's far corner is in quarter texels: (16 - 1) * 4 = 0x3C and (8 - 1) * 4 = 0x1C.
        EXPECT_EQ(list[at + 6], std::make_pair(0xF2000000u, 0x0003C01Cu));
        // A part is two quads of four vertices, so part 1 starts at quad 2 and uses vertices 8 to
        // 15. Its first triangle (8, 9, 10) is encoded as 0x101214.
        const uint32_t q = 2 * part;
        EXPECT_EQ(list[at + 7], std::make_pair(0xBF000000u, tri(4 * q, 4 * q + 1, 4 * q + 2)));
        EXPECT_EQ(list[at + 10].second, tri(4 * q + 5, 4 * q + 7, 4 * q + 6));
    }
}

TEST_P(WallCrawlerTest, StripSamplesTheRingAndStandsAcrossEqualPoints) {
    init();
    put(kWork, W::length, 90);  // a sample every 10 entries
    put(kWork, W::newest, 280);
    for (int32_t i = 0; i < D::kRing; i++) {
        mem().write<float>(kWork + W::kRing + 8 * i, static_cast<float>(i));
        mem().write<float>(kWork + W::kRing + 8 * i + 4, 50.0f);
    }
    caller.call(wall_crawler_build_strip, kObj);
    // Sample 0 is the newest entry, and older ones lie at rising indices. Sample 8 is 280 + 80 =
    // 360, less 288, which is 72.
    EXPECT_EQ(mem().read<float>(kWork + W::kSamples), 280.0f);
    EXPECT_EQ(mem().read<float>(kWork + W::kSamples + 8), 2.0f) << "290 wraps to 2";
    EXPECT_EQ(mem().read<float>(kWork + W::kSamples + 8 * 8), 72.0f);
    // Every point the same: each pair stands across 90 degrees, 4 either side.
    for (int32_t i = 0; i < D::kRing; i++) mem().write<float>(kWork + W::kRing + 8 * i, 100.0f);
    caller.call(wall_crawler_build_strip, kObj);
    // Vertices come in pairs, one for each edge of the strip. Their positions are relative to the
    // object at (100, 50), so points at x = 100 give -4 and 4, with y at 0.
    for (uint32_t v = 0; v < 32; v += 2) {
        const uint32_t left = kWork + W::kVertices + Vtx::kSize * v;
        EXPECT_EQ(get(left, Vtx::x), -4) << v;
        EXPECT_EQ(get(left, Vtx::y), 0);
        EXPECT_EQ(get(left + Vtx::kSize, Vtx::x), 4);
        EXPECT_EQ(get(left + Vtx::kSize, Vtx::t), (8 - 1) << 5);
    }
    // Texture coordinates have five fraction bits. A quad spans half the 16-texel width, so its
    // far edge is at 7 << 5, and the next quad starts again at 0 with vertices of its own.
    EXPECT_EQ(get(kWork + W::kVertices + Vtx::kSize * 2, Vtx::s), (16 / 2 - 1) << 5);
    EXPECT_EQ(get(kWork + W::kVertices + Vtx::kSize * 4, Vtx::s), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WallCrawlerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
