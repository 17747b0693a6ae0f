// The beam backdrop at its link address and elsewhere: the entry and the
// four inits (work refused: the object goes), the controller's children
// (one that cannot be had or set up is passed over), the beams' springs and
// jumps, the wave's band on the picture and its shifted lines, and the tint
// band's mesh and its commands in frame memory.
#include "game/records/beam_backdrop.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <memory>
#include <set>

namespace {

using game::BandMesh;
using game::BeamBackdropWork;
using game::BeamOscillator;
using game::GameObject;
using game::GfxBuffer;
using game::LightBeamWork;
using game::ObjGfx;
using game::ScreenWaveWork;
using game::TintBandWork;
using game::Vtx;
using Data = game::BeamBackdropOverlay;
using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

// Each test runs twice, with the overlay loaded at kLink and at 0x80600000, so expected addresses
// inside the overlay are formed from the fixture's base and not from kLink.
constexpr uint32_t kRom = 0xCD9B20, kLink = 0x805A3390;
// kContext is the graphics buffer that the draw routines append to, and the wave-lines test also
// uses its first word as a bare cursor. kGfxContext is a separate record, which gives the
// picture's width and height.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kContext = 0x80300500, kGfxContext = 0x80300600;
constexpr uint32_t kChildren = 0x80310000;  // child records, 0x400 apart, each with its display record
constexpr uint32_t kHeap = 0x80340000;      // handed out by the stand-in allocators
constexpr uint32_t kList = 0x80380000;
constexpr uint32_t kFrameBuffer = 0x80390000, kFrameArea = 0x803A0000;
constexpr uint32_t kCamera = 0x803B0000;
constexpr uint32_t kStates[4] = {0x80123400, 0x80123410, 0x80123420, 0x80123430};  // row 1, by sub-state

// The shade modes every untextured quad opens with.
const Commands kShade{{0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x00002C00},
                      {0xB9000003, 0x00504340}, {0xB900031D, 0x00504340}, {0xFCFFFFFF, 0xFFFE793C},
                      {0xB7000000, 0x00000204}, {0xBB000000, 0x80008000}};

// Joins the parts in the order given, so an expected display list can be put together from shared
// openings and repeated groups.
Commands concat(std::initializer_list<Commands> parts) {
    Commands out;
    for (const Commands& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class BeamBackdropTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay has to be loaded before its tables are written, since the writes go into the
    // loaded image. The numbers put there belong to this fixture, and the expected values in the
    // tests below are worked out from them.
    BeamBackdropTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<uint32_t>(base + Data::kStateTable + 4 * i, 0x80120000u + i);  // row 0: never chosen
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * i, kStates[i]);
        }
        // The four amplitudes differ in size and sign, so the value a beam starts with shows which
        // entry was picked: index 3 gives -4.5.
        const float sway[4] = {1.5f, -2.5f, 3.5f, -4.5f};
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + Data::kSwayAmplitudes + 4 * i, sway[i]);
        mem().write<float>(base + Data::kWaveFalloff, 0.5f);
        mem().write<float>(base + Data::kWavePeriod, 6.0f);
        mem().write<float>(base + Data::kDepthOffset, 40.0f);
        mem().write<float>(base + Data::kWaveDepth, -12.0f);
        mem().write<float>(base + Data::kWaveSpeed, 0.25f);
        mem().write<float>(base + Data::kWidthStart, 1.25f);
        // Three pairs, for width, alpha and sway: a step, then a base. A gain is index x step +
        // base, so width with index 1 gets 1 x 0.01 + 0.02 = 0.03.
        const float gains[6] = {0.01f, 0.02f, 0.001f, 0.002f, 0.1f, 0.2f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kWidthGain + 4 * i, gains[i]);
        object(kObj, kGfx);
        // The stand-ins of the allocators hand out zeroed memory; a call
        // numbered in `refuse` gets 0.
        replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) {
            const auto o = static_cast<uint32_t>(ctx->r4), size = static_cast<uint32_t>(ctx->r5);
            work_sizes.push_back(size);
            // The counter moves on for refused calls too, so refuse_work holds zero-based call
            // numbers over the whole test, not per object.
            const uint32_t w = take(size, refuse_work.count(work_calls++) != 0);
            // A refused call leaves the object's work field as it was. A check for work() == 0
            // therefore needs a record freshly made by object().
            if (w != 0) put(o, GameObject::work, w);
            // Addresses from 0x80000000 up are negative as int32_t; the cast hands them over as a
            // 32-bit MIPS routine returns them, sign-extended.
            ctx->r2 = static_cast<int32_t>(w);
        });
        replace<heap_alloc>("heap").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(take(static_cast<uint32_t>(ctx->r4), refuse_heap.count(heap_calls++) != 0));
        });
        // Releases are recorded and nothing is reused: take() just moves forward, so an address
        // seen in a release call names one block of the test.
        released = &replace<heap_release>("free");
        destroy = &replace<object_destroy>("destroy");
    }
    // Makes a live-looking object with its display record cleared over 0x48 bytes. Calling it
    // again on the same address starts that object afresh, which the looped tests use between
    // cases.
    void object(uint32_t o, uint32_t gfx) {
        make<GameObject>(o).set(GameObject::magic, GameObject::kMagic).set(GameObject::gfx, gfx);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(gfx + i, 0);
    }
    // Hands out consecutive zeroed blocks, each start rounded up to 16 bytes: a request for 136
    // moves next by 144, one for 40 by 48. A refusal returns before next moves, so it takes no
    // memory. Clearing goes by whole words.
    uint32_t take(uint32_t size, bool refused) {
        if (refused) return 0;
        const uint32_t at = next;
        for (uint32_t i = 0; i < size; i += 4) mem().write<uint32_t>(at + i, 0);
        next += (size + 15) & ~15u;
        return at;
    }
    // random_next answers the values in turn, then 0.
    void randoms(std::initializer_list<int32_t> values) {
        auto queue = std::make_shared<std::deque<int32_t>>(values);
        random = &replace<random_next>("random").does([queue](uint8_t*, zadove_context* ctx) {
            int32_t v = 0;
            if (!queue->empty()) {
                v = queue->front();
                queue->pop_front();
            }
            ctx->r2 = v;
        });
    }
    uint32_t work() const { return get(kObj, GameObject::work); }
    // The three oscillators lie inside the beam's work block, so the work address is read first
    // and the oscillator's place is taken from it.
    float osc(uint32_t o, game::Embedded<BeamOscillator> which, game::Field<float> field) const {
        return get(which.at(get(o, GameObject::work)), field);
    }
    // Flattens a quad into x, y pairs in memory order. In the quads checked here that is left and
    // right of one edge, then left and right of the other.
    std::vector<int32_t> vertex_xy(uint32_t quad) const {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < 4; i++) {
            out.push_back(get(quad + Vtx::kSize * i, Vtx::x));
            out.push_back(get(quad + Vtx::kSize * i, Vtx::y));
        }
        return out;
    }
    // Rewinds the cursor before the call, so the result holds just this call's commands. The
    // routine is reached through the display record, as the game's core would reach it, so the
    // init must have run first; a list left from an earlier draw is overwritten.
    Commands draw(uint32_t o) {
        put(kContext, GfxBuffer::cursor, kList);
        caller.call_addr(get(get(o, GameObject::gfx), ObjGfx::draw_b), kContext, o);
        return display_list(kList, get(kContext, GfxBuffer::cursor));
    }
    // A beam under a parent at x = 0, its init run.
    uint32_t beam_under_parent() {
        // The parent takes the slot 0x800 on, two records further, clear of the beam's own display
        // record at +0x300. Just the beam's parent field is set: nothing is attached, and the
        // parent's child count does not change.
        const uint32_t beam = kChildren, parent = kChildren + 0x800;
        object(beam, beam + 0x300);
        object(parent, parent + 0x300);
        put(beam, GameObject::parent, parent);
        caller.call(beam_backdrop_beam_init, beam);
        return beam;
    }

    // base is where the overlay was loaded for this run; next is the address of the next block
    // that take() will hand out.
    uint32_t base = 0, next = kHeap;
    uint32_t work_calls = 0, heap_calls = 0;
    std::set<uint32_t> refuse_work, refuse_heap;
    std::vector<uint32_t> work_sizes;
    zadove::test::FakeFunction* released = nullptr;
    zadove::test::FakeFunction* destroy = nullptr;
    zadove::test::FakeFunction* random = nullptr;
};

// The entry sits at the first address of the overlay. It is given the address of a 16-bit kind and
// answers with the address of an init routine, without running it.
TEST_P(BeamBackdropTest, TheEntryAnswersEachKindsInitAndTheControllersForTheRest) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {Data::kControllerKind, game::address_of<beam_backdrop_controller_init>()},
        {Data::kWaveKind, game::address_of<beam_backdrop_wave_init>()},
        {Data::kBeamKind, game::address_of<beam_backdrop_beam_init>()},
        {Data::kTintKind, game::address_of<beam_backdrop_tint_init>()},
        {Data::kWaveChildKind, game::address_of<beam_backdrop_controller_init>()},  // the controller's own
        {0x1234, game::address_of<beam_backdrop_controller_init>()},
    };
    for (const auto& [kind, init] : cases) {
        mem().write<uint16_t>(0x80200000u, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), init) << std::hex << kind;
    }
    // Pins the controller's init to its offset in the image, which shows that the addresses
    // compared above move with the load address.
    EXPECT_EQ(game::address_of<beam_backdrop_controller_init>(), base + 0x10DC);
}

// Runs the four inits through one table, first with work granted and then with it refused. The
// checks on mode, state, draw routine and cleared fields are the same in both rounds, so that
// set-up has to be done even for an object that is about to be given up.
TEST_P(BeamBackdropTest, EachInitTakesItsStateDrawAndWorkOrGoes) {
    // With no child to be had, the controller's init touches the controller alone, and the one
    // work request counted below is its own.
    replace<beam_backdrop_child_create>("child").returns(0);
    randoms({});
    struct Case {
        zadove_func_ptr init;
        uint32_t sub, draw, size;
    };
    // Each row gives the init, its sub-state, its draw routine and the size of the work it asks
    // for. The sub-state also picks the state routine, from row 1 of the table.
    const Case cases[] = {
        {beam_backdrop_controller_init, 0, game::address_of<beam_backdrop_band_draw>(), 136},
        {beam_backdrop_beam_init, 1, game::address_of<beam_backdrop_beam_draw>(), 152},
        {beam_backdrop_tint_init, 2, game::address_of<beam_backdrop_tint_draw>(), 136},
        {beam_backdrop_wave_init, 3, game::address_of<beam_backdrop_wave_draw>(), 40},
    };
    for (bool refused : {false, true}) {
        for (const Case& c : cases) {
            // A fresh record for each case; otherwise the work address of the case before would
            // still stand in the field, and a refusal could not be told from a grant.
            object(kObj, kGfx);
            // The fields from here on get values that the init has to clear or change, so a field
            // it left alone would show.
            put(kObj, GameObject::kind_word, 9);
            put(kObj, GameObject::motion_routine, 0x80001234u);
            put(kObj, GameObject::hidden, uint8_t{1});
            put(kObj, GameObject::local_pos[1], 100.0f);
            put(kObj, GameObject::world_pos[1], 50.0f);
            put(game::ObjectRun::change_flag, 0);
            work_sizes.clear();
            const size_t destroyed = destroy->call_count();
            // work_calls is the number the next request will have, so exactly this init's request
            // is refused.
            if (refused) refuse_work.insert(work_calls);
            caller.call(c.init, kObj);
            EXPECT_EQ(get(kObj, GameObject::mode), 1) << c.sub;
            EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
            EXPECT_EQ(get(kObj, GameObject::state_routine), kStates[c.sub]);
            // The field holds the address of the flags inside the overlay, so it differs between
            // the two load addresses.
            EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kDrawFlags);
            EXPECT_EQ(get(kGfx, ObjGfx::draw_b), c.draw);
            EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
            EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
            EXPECT_EQ(get(kObj, GameObject::hidden), 0);
            EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
            EXPECT_EQ(work_sizes, std::vector<uint32_t>{c.size});
            // Sub-state 0, the controller, lowers itself by 8 in both positions: local 100 becomes
            // 92 and world 50 becomes 42. The other three stay where they were.
            const bool lowered = c.sub == 0;
            EXPECT_EQ(get(kObj, GameObject::local_pos[1]), lowered ? 92.0f : 100.0f);
            EXPECT_EQ(get(kObj, GameObject::world_pos[1]), lowered ? 42.0f : 50.0f);
            EXPECT_EQ(get(kObj, GameObject::work_release),
                      c.sub == 2 ? game::address_of<beam_backdrop_tint_release>() : 0u);
            // Without work the object is destroyed, and its set-up is not run.
            EXPECT_EQ(destroy->call_count() - destroyed, refused ? 1u : 0u) << c.sub;
            // last_call() says something about this case only if this case destroyed something, so
            // it is read in the refused round alone.
            if (refused) {
                EXPECT_EQ(destroy->last_call().arg(0), kObj);
            }
            EXPECT_EQ(work() == 0, refused);
        }
    }
}

TEST_P(BeamBackdropTest, TheControllerPassesOverChildrenItCannotHaveOrSetUp) {
    // One random for each beam's place, then four for each beam that
    // starts: the third is never made, the fifth has no work to start.
    randoms({10, 1, 2, 3, 4, 63, 1, 2, 3, 4, 64, 0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4});
    // Records each kind asked for, including the request that is refused, so the list shows that a
    // failure does not end the run of children.
    std::vector<uint32_t> kinds;
    uint32_t made = 0;
    replace<beam_backdrop_child_create>("child").does([&](uint8_t*, zadove_context* ctx) {
        kinds.push_back(static_cast<uint32_t>(ctx->r5));
        const size_t n = kinds.size() - 1;
        // The early return leaves made alone, so the records stay packed: the beams of index 0, 1,
        // 3, 4 and 5 get slots 0 to 4, the tint band slot 5 and the wave slot 6.
        if (n == 2) return void(ctx->r2 = 0);  // the third beam cannot be made
        const uint32_t child = kChildren + 0x400 * made++;
        object(child, child + 0x300);
        ctx->r2 = static_cast<int32_t>(child);
    });
    put(kObj, GameObject::local_pos[0], 1000.0f);
    put(kObj, GameObject::local_pos[2], 5.0f);
    // Work calls count from 0: the controller is 0, the first two beams 1 and 2, the fourth beam
    // 3, and the fifth beam 4. The third beam was never made and so asks for nothing.
    refuse_work.insert(4);  // after the controller's and three beams': the fifth beam gives up
    caller.call(beam_backdrop_controller_init, kObj);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{0x4506, 0x4506, 0x4506, 0x4506, 0x4506, 0x4506, 0x450B, 0x450D}));
    const uint32_t w = work();
    // Beams with work are attached free and spread, 100 apart, by the
    // randoms 10, 63, 64(&63 = 0), 0, 6 less 31; the third was never made,
    // the fifth gave up (released by its init, attached to nothing).
    const std::vector<std::pair<uint32_t, float>> beams{{0, 979.0f}, {1, 1132.0f}, {3, 1269.0f}, {5, 1475.0f}};
    // Both kinds of failure leave a 0 in the controller's list: a beam that was never made and one
    // that was made but got no work. Code that walks the list must expect gaps.
    EXPECT_EQ(get(w, BeamBackdropWork::beams[2]), 0u);
    EXPECT_EQ(get(w, BeamBackdropWork::beams[4]), 0u);
    // The one destroy comes from the fifth beam's own init. The controller does not destroy the
    // child a second time.
    EXPECT_EQ(destroy->call_count(), 1u);
    int16_t attached = 0;
    for (const auto& [i, x] : beams) {
        const uint32_t b = get(w, BeamBackdropWork::beams[i]);
        ASSERT_NE(b, 0u) << i;
        EXPECT_EQ(get(b, GameObject::parent), kObj) << i;
        EXPECT_EQ(get(b, GameObject::attach_mode), GameObject::kAttachFree);
        EXPECT_EQ(get(b, GameObject::local_pos[0]), x) << i;
        // The beams' depth is the controller's less the depth offset: 5 - 40 = -35. Attached free,
        // a beam carries this as a position of its own, not as an offset.
        EXPECT_EQ(get(b, GameObject::local_pos[2]), -35.0f);
        EXPECT_EQ(get(b, GameObject::sub_state), 1);
        attached++;
    }
    const uint32_t given_up = kChildren + 0x400 * 3;
    EXPECT_EQ(destroy->last_call().arg(0), given_up);
    EXPECT_EQ(get(given_up, GameObject::parent), 0u);
    const uint32_t tint = kChildren + 0x400 * 5, wave = kChildren + 0x400 * 6;
    // These two hold offsets from the controller, so its x of 1000 and z of 5 do not enter: the
    // tint band gets 0, 0, 40 and the wave 0, 0, -12.
    for (const auto& [child, z] : {std::pair{tint, 40.0f}, std::pair{wave, -12.0f}}) {
        EXPECT_EQ(get(child, GameObject::parent), kObj);
        EXPECT_EQ(get(child, GameObject::attach_mode), GameObject::kAttachOffset);
        EXPECT_EQ(get(child, GameObject::local_pos[0]), 0.0f);
        EXPECT_EQ(get(child, GameObject::local_pos[1]), 0.0f);
        EXPECT_EQ(get(child, GameObject::local_pos[2]), z);
    }
    EXPECT_EQ(get(tint, GameObject::sub_state), 2);
    EXPECT_EQ(get(wave, GameObject::sub_state), 3);
    // Four beams with work, the tint band and the wave make 6. A child that failed must not be
    // counted.
    EXPECT_EQ(get(kObj, GameObject::child_count), attached + 2);

    // The band: 48 under the controller, white fading out.
    const uint32_t quad = BeamBackdropWork::quad.at(w);
    // The upper edge lies at the controller's height and the lower one 48 below it, 320 wide about
    // its middle. Alpha goes from 0x3C, which is 60, at the first vertex to 0 at the last.
    EXPECT_EQ(vertex_xy(quad), (std::vector<int32_t>{-160, 0, 160, 0, -160, -48, 160, -48}));
    EXPECT_EQ(get(quad, Vtx::rgba), 0xFFFFFF3Cu);
    EXPECT_EQ(get(quad + 3 * Vtx::kSize, Vtx::rgba), 0xFFFFFF00u);
    EXPECT_EQ(draw(kObj),
              concat({kShade, {{0x0400103F, quad}, {0xBF000000, 0x204}, {0xBF000000, 0x20604}, {0xE7000000, 0}}}));
}

TEST_P(BeamBackdropTest, ChildrenAreMadeAtTheParentsWorldPositionWithAFreeInstance) {
    // The instance number fills the low ten bits of the id and must leave the bits above them
    // alone: 0xA7FF becomes 0xA6A7.
    replace<kind_free_instance_number>("instance").returns(0x2A7);
    bool refuse = false;
    auto& create = replace<object_create>("create").does(
        [&](uint8_t*, zadove_context* ctx) { ctx->r2 = refuse ? 0 : static_cast<int32_t>(kChildren); });
    make<GameObject>(kChildren).set(GameObject::id_low, uint16_t{0xA400 | 0x3FF});
    for (uint32_t i = 0; i < 3; i++) put(kObj, GameObject::world_pos[i], 10.0f * static_cast<float>(i + 1));
    EXPECT_EQ(call_u32(beam_backdrop_child_create, kObj, 0x4506u), kChildren);
    // After an integer first argument the MIPS calling convention passes floats in integer
    // registers, so the position is compared as raw bits. The kind travels in the upper half of
    // the first word.
    const auto& call = create.last_call();
    EXPECT_EQ((std::vector<uint32_t>{call.arg(0), call.arg(1), call.arg(2), call.arg(3)}),
              (std::vector<uint32_t>{0x45060000u, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(20.0f),
                                     std::bit_cast<uint32_t>(30.0f)}));
    EXPECT_EQ(get(kChildren, GameObject::id_low), 0xA400 | 0x2A7) << "class bits kept";
    refuse = true;
    // A failed creation is answered with 0, which is what the controller's init takes as a child
    // to pass over.
    EXPECT_EQ(call_u32(beam_backdrop_child_create, kObj, 0x4506u), 0u);
}

TEST_P(BeamBackdropTest, ABeamsSpringsStartFromTheRandomsAndTheImage) {
    // Four values are drawn, in this order, and each is brought down to an index of 0 to 3: 5
    // gives 1 and 7 gives 3.
    randoms({5, 2, 7, 3});  // width gain index 1, alpha 2, sway amplitude 3, sway gain 3
    const uint32_t beam = beam_under_parent();
    const uint32_t w = get(beam, GameObject::work);
    EXPECT_EQ(osc(beam, LightBeamWork::width, BeamOscillator::gain), 1 * 0.01f + 0.02f);
    // The width starts at the image's 1.25 and swings about 1.0. Alpha starts at 60 about 30, and
    // sway at the picked amplitude about 0.
    EXPECT_EQ(osc(beam, LightBeamWork::width, BeamOscillator::value), 1.25f);
    EXPECT_EQ(osc(beam, LightBeamWork::width, BeamOscillator::target), 1.0f);
    EXPECT_EQ(osc(beam, LightBeamWork::alpha, BeamOscillator::gain), 2 * 0.001f + 0.002f);
    EXPECT_EQ(osc(beam, LightBeamWork::alpha, BeamOscillator::value), 60.0f);
    EXPECT_EQ(osc(beam, LightBeamWork::alpha, BeamOscillator::target), 30.0f);
    EXPECT_EQ(osc(beam, LightBeamWork::sway, BeamOscillator::gain), 3 * 0.1f + 0.2f);
    EXPECT_EQ(osc(beam, LightBeamWork::sway, BeamOscillator::value), -4.5f);
    EXPECT_EQ(osc(beam, LightBeamWork::sway, BeamOscillator::target), 0.0f);
    EXPECT_EQ(get(w, LightBeamWork::slant), -64.0f);
    // The drawn alpha opens at 100, not at the oscillator's 60. The two agree from the first frame
    // on, when the frame routine copies the oscillator's value over.
    EXPECT_EQ(get(w, LightBeamWork::top_colour[3]), 100);
    // X = -45, H = 125, S = -640.
    const uint32_t quad = LightBeamWork::quad.at(w);
    // X comes from the sway of -4.5, H from the width of 1.25 and S from the slant of -64. The
    // near edge runs from X - H = -170 to X + H = 80. The far edge is the same pair moved by S, to
    // -810 and -560, and its two ends lie at different heights.
    EXPECT_EQ(vertex_xy(quad), (std::vector<int32_t>{-170, -10, 80, -10, -810, -2000, -560, -2200}));
    EXPECT_EQ(get(quad, Vtx::rgba), 0xFFFFFF64u);
    EXPECT_EQ(get(quad + 2 * Vtx::kSize, Vtx::rgba), 0xFFFFFF00u);
    EXPECT_EQ(draw(beam),
              concat({kShade, {{0x0400103F, quad}, {0xBF000000, 0x204}, {0xBF000000, 0x20604}, {0xE7000000, 0}}}));
}

TEST_P(BeamBackdropTest, TheAlphaSwingsBetweenItsStartAndZeroAndIsTruncated) {
    // Index 0 throughout leaves each gain at its base, so alpha moves with the smallest gain this
    // table allows, 0.002.
    randoms({0, 0, 0, 0});
    const uint32_t beam = beam_under_parent();
    const uint32_t w = get(beam, GameObject::work);
    // The extremes start at the opposite ends, so the first reading replaces both.
    int32_t lowest = 255, highest = 0;
    for (int i = 0; i < 400; i++) {
        caller.call(beam_backdrop_beam_frame, beam);
        const int32_t a = get(w, LightBeamWork::top_colour[3]);
        // The colour is the oscillator's value cut toward zero, not rounded. A value between -1
        // and 1 is therefore drawn as 0, and the lowest reading can be exactly 0 even if the swing
        // does not stop exactly there.
        EXPECT_EQ(a, static_cast<int32_t>(osc(beam, LightBeamWork::alpha, BeamOscillator::value))) << i;
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 60);
}

TEST_P(BeamBackdropTest, ABeamJumpsOnlyWhenStrictlyMoreThan240FromItsController) {
    struct Case {
        float x, after;
        bool restarted;
    };
    // Exactly 240 to either side stays; the next step beyond jumps 600 toward the other side. Six
    // beams placed about 100 apart cover 600, so a jump of that length takes a beam from one end
    // of the row to the other and keeps its spacing.
    const Case cases[] = {
        {240.0f, 240.0f, false},   {240.001f, 240.001f - 600.0f, true},
        {-240.0f, -240.0f, false}, {-240.001f, -240.001f + 600.0f, true},
        {100.0f, 100.0f, false},
    };
    randoms({});
    // The parent stands at x = 0, so the x put into the beam is also its distance from the
    // controller.
    const uint32_t beam = beam_under_parent();
    for (const Case& c : cases) {
        put(beam, GameObject::local_pos[0], c.x);
        // The slant is set to 0 as a marker: a restart puts it back to -64, while a beam that
        // stays keeps the 0. The four randoms drawn show the same thing.
        put(get(beam, GameObject::work), LightBeamWork::slant, 0.0f);
        const size_t drawn = random->call_count();
        caller.call(beam_backdrop_beam_frame, beam);
        EXPECT_EQ(get(beam, GameObject::local_pos[0]), c.after) << c.x;
        EXPECT_EQ(random->call_count() - drawn, c.restarted ? 4u : 0u) << c.x;
        EXPECT_EQ(get(get(beam, GameObject::work), LightBeamWork::slant), c.restarted ? -64.0f : 0.0f);
    }
    // A beam placed alone has no controller to keep to: its springs swing,
    // it stays.
    put(beam, GameObject::parent, 0u);
    // Far beyond the 240 limit, so a jump would certainly happen if a distance were still
    // measured.
    put(beam, GameObject::local_pos[0], 5000.0f);
    const float alpha = osc(beam, LightBeamWork::alpha, BeamOscillator::value);
    caller.call(beam_backdrop_beam_frame, beam);
    EXPECT_EQ(get(beam, GameObject::local_pos[0]), 5000.0f);
    // The oscillators must run whether or not there is a parent; the missing parent skips the
    // distance check and nothing else.
    EXPECT_NE(osc(beam, LightBeamWork::alpha, BeamOscillator::value), alpha);
}

TEST_P(BeamBackdropTest, TheControllerKeepsToTheMiddleOfTheView) {
    // The view's upper corners lie at x = 100 and 419, so the middle is (100 + 419) / 2 = 259.5.
    // The half is kept and not rounded to a whole pixel.
    make<game::CameraRecord>(kCamera)
        .set(game::CameraRecord::top_left, {100.0f})
        .set(game::CameraRecord::top_right, {419.0f});
    // The frame routine finds the camera through the game's globals, so the record has to be
    // entered there before the call.
    put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
    caller.call(beam_backdrop_controller_frame, kObj);
    EXPECT_EQ(get(kObj, GameObject::local_pos[0]), 259.5f);
}

TEST_P(BeamBackdropTest, TheWavesPhaseLosesOnePeriodOnceItIsPast) {
    caller.call(beam_backdrop_wave_init, kObj);
    EXPECT_EQ(get(work(), ScreenWaveWork::speed), 0.25f);
    EXPECT_EQ(get(work(), ScreenWaveWork::flag), 1);
    // With a speed of 0.25 and a period of 6, 5.75 goes to exactly 6.0 and stays there, while
    // 5.875 goes to 6.125 and wraps to 0.125. The comparison is strict and the remainder is kept.
    // These fractions are exact in binary, so equality can be tested.
    const std::pair<float, float> cases[] = {{5.5f, 5.75f}, {5.75f, 6.0f}, {5.875f, 0.125f}};
    for (const auto& [start, after] : cases) {
        put(work(), ScreenWaveWork::phase, start);
        caller.call(beam_backdrop_wave_frame, kObj);
        EXPECT_EQ(get(work(), ScreenWaveWork::phase), after) << start;
    }
}

TEST_P(BeamBackdropTest, TheWaveBandIsKeptToThePicturesLines) {
    struct Case {
        int32_t screen_y;
        float scale;
        int32_t top, bottom;
        bool drawn;
    };
    // The top is screen_y + 1 and the bottom screen_y + 32 x scale: 100 with scale 2 gives 101 to
    // 164. The top is held at 0 or more and the bottom at 239 or less, but the bottom has no lower
    // limit, so a band above the picture ends at -36. It is drawn when the bottom is greater than
    // the top.
    const Case cases[] = {
        {100, 2.0f, 101, 164, true},  {200, 2.0f, 201, 239, true},  // the bottom held at the last line
        {-20, 4.0f, 0, 108, true},                                  // the top held at line 0
        {-20, 10.0f, 0, 239, true},  // starting above the picture, it still ends at its last line
        {100, 0.0f, 101, 100, false}, {100, 1.0f / 32.0f, 101, 101, false},  // one line is not drawn
        {-100, 2.0f, 0, -36, false},
    };
    caller.call(beam_backdrop_wave_init, kObj);
    // The limits come from this record: a height of 240 makes 239 the last line, and a width of
    // 320 makes 319 the last column.
    make<game::GfxContext>(kGfxContext).set(game::GfxContext::width, 320).set(game::GfxContext::height, 240);
    put(game::FrameBuild::context, kGfxContext);
    put(work(), ScreenWaveWork::phase, 1.5f);
    std::vector<uint32_t> seen;
    // Stands in for the line drawing and copies the record during the call, while its contents are
    // known to hold. It writes one command and moves the caller's cursor on by 8, so the caller's
    // closing sync must follow it: a caller using an old cursor would overwrite it.
    replace<beam_backdrop_wave_lines>("lines").does([&](uint8_t*, zadove_context* ctx) {
        const auto rec = static_cast<uint32_t>(ctx->r4), holder = static_cast<uint32_t>(ctx->r5);
        seen.clear();
        for (uint32_t off = 0; off < 0x34; off += 4) seen.push_back(mem().read<uint32_t>(rec + off));
        const uint32_t at = mem().read<uint32_t>(holder);
        mem().write<uint32_t>(at, 0xE4000000u);
        mem().write<uint32_t>(holder, at + 8);
    });
    for (const Case& c : cases) {
        put(kObj, GameObject::screen_y, c.screen_y);
        put(kObj, GameObject::proj_scale, c.scale);
        // Emptied before each draw, so a case that is not drawn cannot pass or fail on the record
        // of the case before.
        seen.clear();
        const Commands list = draw(kObj);
        // Both limits are stored in the work even when nothing is drawn, so they are checked
        // before the early continue.
        EXPECT_EQ(get(work(), ScreenWaveWork::top), c.top) << c.screen_y << " " << c.scale;
        EXPECT_EQ(get(work(), ScreenWaveWork::bottom), c.bottom) << c.screen_y << " " << c.scale;
        if (!c.drawn) {
            EXPECT_TRUE(list.empty()) << "not even the pipe sync";
            EXPECT_TRUE(seen.empty());
            continue;
        }
        EXPECT_EQ(list, (Commands{{0xE4000000u, 0}, {0xE7000000u, 0}}));
        ASSERT_EQ(seen.size(), 13u);
        // Word 0 is the phase put into the work above. Words 9 to 12 are the rectangle's left,
        // top, right and bottom, with right and bottom inclusive.
        EXPECT_EQ(std::bit_cast<float>(seen[0]), 1.5f);
        EXPECT_EQ(std::bit_cast<float>(seen[1]), 0.5f);
        EXPECT_EQ(std::bit_cast<float>(seen[2]), 5.0f);
        EXPECT_EQ(seen[4], 0x0F000000u) << "the frame image";
        EXPECT_EQ(seen[7], 320u);
        EXPECT_EQ((std::vector<uint32_t>(seen.begin() + 9, seen.end())),
                  (std::vector<uint32_t>{0, static_cast<uint32_t>(c.top), 319, static_cast<uint32_t>(c.bottom)}));
    }
}

TEST_P(BeamBackdropTest, WaveLinesShiftedByAThirtySecondOrLessAreNotDrawn) {
    // sin is stood in for by the phase itself: the shifts are 5 x p x 32 x
    // 0.5^line, p stepping by 0.5 from 0.
    replace<fsin>("sin").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = ctx->f12.fl; });
    constexpr uint32_t kRecord = 0x80320000;
    for (uint32_t i = 0; i < 0x34; i += 4) mem().write<uint32_t>(kRecord + i, 0);
    mem().write<float>(kRecord + 0x00, 0.0f);
    mem().write<float>(kRecord + 0x04, 0.5f);
    mem().write<float>(kRecord + 0x08, 5.0f);
    mem().write<uint32_t>(kRecord + 0x10, 0x0F000000u);
    mem().write<uint32_t>(kRecord + 0x1C, 320u);
    // Left, top, right, bottom, the last two inclusive: 16 - 10 + 1 = 7 lines. A line of 320
    // pixels at 16 bits takes 640 bytes, and the 4096 bytes of texture memory hold six such lines,
    // not seven.
    const int32_t rect[4] = {0, 10, 319, 16};  // seven lines: a load of six, then one
    for (uint32_t i = 0; i < 4; i++) mem().write<int32_t>(kRecord + 0x24 + 4 * i, rect[i]);
    // The routine takes the address of a cursor, reads the list's place from it and writes the
    // advanced place back.
    mem().write<uint32_t>(kContext, kList);
    caller.call(beam_backdrop_wave_lines, kRecord, kContext);
    // Shifts by line: 0, 40, 40, 30, 20, 12.5 -> 12, 7.5 -> 7 (x 0.5^n).
    const auto line = [](uint32_t y, int32_t o) {
        // Rectangle corners are in quarter pixels and the texture start is in 1/32 texel, so the
        // shift o can move a line by less than a pixel: 40 is 1.25 pixels.
        return Commands{{0xE4000000u | (320u * 4) << 12 | ((y + 1) * 4), y * 4},
                        {0xB4000000u, static_cast<uint32_t>(o) << 16 | (y * 32)},
                        {0xB3000000u, 0x04000400u}};
    };
    // One load of lines y0 to last, both inclusive. The row length is counted in 64-bit words: (2
    // x 319 + 9) >> 3 = 80, which is 640 bytes.
    const auto load = [](uint32_t y0, uint32_t last) {
        return Commands{{0xFD10013Fu, 0x0F000000u},
                        {0xF5100000u | (((2 * 319 + 9) << 6) & 0x3FE00u), 0x07080200u},
                        {0xE6000000u, 0},
                        {0xF4000000u | y0 * 4, 0x07000000u | (319u * 4) << 12 | last * 4},
                        {0xE7000000u, 0},
                        {0xF5100000u | (((2 * 319 + 9) << 6) & 0x3FE00u), 0x00080200u},
                        {0xF2000000u | y0 * 4, (319u * 4) << 12 | last * 4}};
    };
    const Commands expected = concat({{{0xFCFFFFFFu, 0xFFFCFC7Eu},
                                       {0xE7000000u, 0},
                                       {0xBA000018u, 0x00002CF0u},
                                       {0xB9000003u, 0x005041C8u},
                                       {0xB900031Du, 0x005041C8u}},
                                      load(10, 15),
                                      line(11, 40),
                                      line(12, 40),
                                      line(13, 30),
                                      line(14, 20),
                                      line(15, 12),
                                      load(16, 16),
                                      line(16, 7),
                                      {{0xE7000000u, 0}}});
    EXPECT_EQ(display_list(kList, mem().read<uint32_t>(kContext)), expected);

    // Shifts of -1, 0 and 1 draw nothing; -2 and 2 do.
    mem().write<float>(kRecord + 0x08, 1.0f);
    // With an amplitude of 1 the shift on the first line is simply p x 32, so the cases below read
    // directly as -1, 0, 1, -2 and 2.
    mem().write<float>(kRecord + 0x04, 0.0f);
    for (const auto& [p, drawn] : {std::pair{-1.0f / 32, false}, std::pair{0.0f, false}, std::pair{1.0f / 32, false},
                                   std::pair{-2.0f / 32, true}, std::pair{2.0f / 32, true}}) {
        mem().write<float>(kRecord, p);
        // Gives the rectangle 0, 20, 8, 20: a single line, so the list can hold one line rectangle
        // at most.
        for (uint32_t i = 0; i < 4; i++) mem().write<int32_t>(kRecord + 0x24 + 4 * i, i % 2 ? 20 : 4 * i);
        mem().write<uint32_t>(kContext, kList);
        caller.call(beam_backdrop_wave_lines, kRecord, kContext);
        const Commands list = display_list(kList, mem().read<uint32_t>(kContext));
        // Counts the commands by their top byte, so any set-up commands that come out without a
        // line do not matter here.
        const size_t rects =
            std::count_if(list.begin(), list.end(), [](const auto& c) { return c.first >> 24 == 0xE4; });
        EXPECT_EQ(rects, drawn ? 1u : 0u) << p * 32;
    }
}

class TintBandTest : public BeamBackdropTest {
protected:
    // The tint band's init with colour A (first) and B (second).
    void init(std::array<uint8_t, 4> a, std::array<uint8_t, 4> b) {
        // Both colours must be in the display record before the init runs, because the mesh's
        // vertex colours are worked out there. A later change to the record would not reach them.
        for (uint32_t i = 0; i < 4; i++) {
            put(kGfx, ObjGfx::prim_colour[i], a[i]);
            put(kGfx, ObjGfx::env_colour[i], b[i]);
        }
        caller.call(beam_backdrop_tint_init, kObj);
    }
    uint32_t mesh() const { return get(work(), TintBandWork::mesh); }
    // The cells lie one after another in the vertex block, each a quad of its own. Neighbours
    // repeat their shared edge and do not point to the same vertices.
    uint32_t cell(uint32_t i) const { return get(mesh(), BandMesh::vertices) + BandMesh::kCellSize * i; }
    // Frame memory of `room` bytes above the list's cursor.
    void frame_memory(uint32_t room) {
        // This buffer is separate from kContext: the draw routine takes the vertex copies from the
        // current frame buffer's end, while its commands go through the buffer it is given.
        put(game::FrameBuild::current_buffer, kFrameBuffer);
        put(kFrameBuffer, GfxBuffer::cursor, kFrameArea);
        put(kFrameBuffer, GfxBuffer::end, kFrameArea + room);
    }
};

TEST_P(TintBandTest, TheMeshStacksTwelveRowsSteppingFromTheSecondColourTowardTheFirst) {
    init({255, 0, 100, 200}, {0, 12, 0, 100});
    ASSERT_NE(mesh(), 0u);
    // Twelve cells have thirteen edges, numbered 0 to 12, and colour steps of a thirteenth. The
    // last edge is thus one step short of colour A: red ends at 12 x 19 = 228, not 255.
    EXPECT_EQ(get(mesh(), BandMesh::cells), 12);
    // Steps (A - B) / 13 truncate toward zero: 19, 0 (-12 / 13), 7, 7.
    for (uint32_t row = 0; row < 12; row++) {
        const uint32_t c = cell(row);
        // Each row is 4 high, from -48 up to 0 at the object's own height.
        const int32_t y = -48 + 4 * static_cast<int32_t>(row);
        EXPECT_EQ(vertex_xy(c), (std::vector<int32_t>{-160, y, 160, y, -160, y + 4, 160, y + 4})) << row;
        const int32_t tt = 256 * static_cast<int32_t>(row);
        // Texture coordinates are in 1/64 here: a row 4 lines high spans 4 x 64 = 256 in t, and s
        // runs to 319 x 64.
        const std::vector<int32_t> st{0, tt, 319 * 64, tt, 0, tt + 256, 319 * 64, tt + 256};
        std::vector<int32_t> got;
        for (uint32_t v = 0; v < 4; v++) {
            got.push_back(get(c + Vtx::kSize * v, Vtx::s));
            got.push_back(get(c + Vtx::kSize * v, Vtx::t));
        }
        EXPECT_EQ(got, st) << row;
        const auto colour = [](uint32_t n) { return (19 * n) << 24 | 12u << 16 | (7 * n) << 8 | (100 + 7 * n); };
        EXPECT_EQ(get(c, Vtx::rgba), colour(row)) << row;
        EXPECT_EQ(get(c + Vtx::kSize, Vtx::rgba), colour(row));
        // The lower edge of a row has the colour of the next row's upper edge, so no seam shows
        // between cells.
        EXPECT_EQ(get(c + 2 * Vtx::kSize, Vtx::rgba), colour(row + 1));
        EXPECT_EQ(get(c + 3 * Vtx::kSize, Vtx::rgba), colour(row + 1));
    }
    // Colours 12 apart or less step by nothing: the band keeps colour B.
    object(kObj, kGfx);
    init({0, 0, 0, 0}, {12, 12, 12, 12});
    EXPECT_EQ(get(cell(11) + 3 * Vtx::kSize, Vtx::rgba), 0x0C0C0C0Cu);

    // The release gives back the vertices, then the mesh.
    const uint32_t m = mesh(), vertices = get(m, BandMesh::vertices);
    caller.call(beam_backdrop_tint_release, work());
    ASSERT_EQ(released->call_count(), 2u);
    EXPECT_EQ(released->calls()[0].arg(0), vertices);
    EXPECT_EQ(released->calls()[1].arg(0), m);
}

TEST_P(TintBandTest, WithoutMemoryForItsMeshTheBandKeepsNoneAndDrawsNothing) {
    // Refusing the first heap call leaves nothing to give back. Refusing the second leaves a mesh
    // record without vertices, which must be released at once, so the expected number of releases
    // equals the index refused.
    for (uint32_t refused : {0u, 1u}) {  // the mesh record, its vertices
        object(kObj, kGfx);
        const size_t freed = released->call_count();
        // heap_calls runs on through both rounds, so the refused call is numbered from where it
        // stands now.
        refuse_heap = {heap_calls + refused};
        init({1, 2, 3, 4}, {5, 6, 7, 8});
        EXPECT_NE(work(), 0u) << "the band stays";
        EXPECT_EQ(destroy->call_count(), 0u);
        EXPECT_EQ(mesh(), 0u) << refused;
        EXPECT_EQ(released->call_count() - freed, refused) << "a mesh record without vertices goes back";
        // There is ample frame memory, so the empty list is due to the missing mesh and not to a
        // lack of room.
        frame_memory(0x1000);
        EXPECT_TRUE(draw(kObj).empty());
        // Releasing work that has no mesh must not call the heap again; the count stays where the
        // init left it.
        caller.call(beam_backdrop_tint_release, work());
        EXPECT_EQ(released->call_count() - freed, refused);
    }
}

TEST_P(TintBandTest, EachCellLoadsThePictureLinesItCovers) {
    init({0x10, 0x20, 0x30, 0x40}, {0, 0, 0, 0});
    frame_memory(0x1000);
    put(kObj, GameObject::screen_x, 160);
    put(kObj, GameObject::screen_y, 78);  // top 30, bottom 78: 4 lines a cell
    // Eleven commands set the modes once for the whole band. The colour word 0x10203040 is the
    // display record's first colour, byte by byte.
    const Commands header{{0xE7000000, 0},          {0xB6000000, 0x001F3205}, {0xE7000000, 0},
                          {0xBA000018, 0x00082C80}, {0xB9000003, 0x00504240}, {0xB900031D, 0x00504240},
                          {0xE7000000, 0},          {0xFA000000, 0x10203040}, {0xFC127E24, 0xFFFFF9FC},
                          {0xB7000000, 0x00000204}, {0xBB000001, 0x80008000}};
    const Commands list = draw(kObj);
    ASSERT_EQ(list.size(), header.size() + 12 * 11);
    EXPECT_EQ(Commands(list.begin(), list.begin() + 11), header);
    for (uint32_t i = 0; i < 12; i++) {
        // Copies are taken downward from the end of the frame memory: the first cell's lies 64
        // bytes below the end, the second's 128 below.
        const uint32_t copy = kFrameArea + 0x1000 - 64 * (i + 1);
        const uint32_t y0 = 30 + 4 * i, y1 = y0 + 4;
        const uint32_t line = ((2 * 319 + 9) >> 3) & 0x1FF;
        const Commands expected{{0x0400103F, copy},
                                {0xFD10013F, 0x0F000000},
                                {0xF5100000 | line << 9, 0x07080200},
                                {0xE6000000, 0},
                                {0xF4000000 | y0 * 4, 0x07000000 | (319 * 4) << 12 | (y1 + 1) * 4},
                                {0xE7000000, 0},
                                {0xF5100000 | line << 9, 0x00080200},
                                {0xF2000000 | y0 * 4, (319 * 4 & 0xFFC) << 12 | (y1 + 1) * 4},
                                // the copy's texture corners: s 0..319, t by the cell's share
                                {0xF2000000 | ((4 * i * 4) & 0xFFC), (319 * 4) << 12 | (4 * (i + 1) * 4)},
                                {0xBF000000, 0x204},
                                {0xBF000000, 0x20604}};
        EXPECT_EQ(Commands(list.begin() + 11 + 11 * i, list.begin() + 22 + 11 * i), expected) << i;
        // The copy's t rows: the cell's share of the band's lines, in 1/64 line.
        for (uint32_t v = 0; v < 4; v++)
            EXPECT_EQ(get(copy + Vtx::kSize * v, Vtx::t), static_cast<int16_t>((v < 2 ? i : i + 1) * 4 * 64));
        // Only the copy's texture coordinates are suited to this frame's lines; its colours must
        // be the mesh's own.
        EXPECT_EQ(get(copy, Vtx::rgba), get(cell(i), Vtx::rgba));
    }
    // The buffer's end has come down by the twelve copies, so whatever takes frame memory next
    // does not overwrite vertices the list still points to.
    EXPECT_EQ(get(kFrameBuffer, GfxBuffer::end), kFrameArea + 0x1000 - 12 * 64);
}

TEST_P(TintBandTest, TheBandsLinesAreKeptOnThePicture) {
    init({0, 0, 0, 0}, {0, 0, 0, 0});
    struct Case {
        int32_t screen_x, screen_y;
        std::vector<std::pair<uint32_t, uint32_t>> lines;  // y0, y1 of the first cells
        uint32_t x0, x1;
    };
    // The band reaches from screen_y - 48 to screen_y. With screen_y 30 the part above the picture
    // is cut, and 30 / 12 = 2.5 lines a cell gives edges 0, 2.5, 5, 7.5 and 10, cut down to 0, 2,
    // 5, 7 and 10.
    const Case cases[] = {
        // 30 lines for 12 cells, 2.5 each: each loads the lines it touches, plus one.
        {160, 30, {{0, 2}, {2, 5}, {5, 7}, {7, 10}}, 0, 319},
        // Entirely below: every cell 0 lines high at line 239.
        {160, 300, {{239, 239}, {239, 239}, {239, 239}, {239, 239}}, 0, 319},
        // Beyond the right edge: one column at 319.
        {500, 100, {{52, 56}, {56, 60}, {60, 64}, {64, 68}}, 319, 319},
    };
    for (const Case& c : cases) {
        frame_memory(0x1000);
        put(kObj, GameObject::screen_x, c.screen_x);
        put(kObj, GameObject::screen_y, c.screen_y);
        const Commands list = draw(kObj);
        for (uint32_t i = 0; i < c.lines.size(); i++) {
            // Each cell is eleven commands after the header of eleven; the load is the fifth of
            // them, and the row length sits in the third.
            const auto [load_w0, load_w1] = list[11 + 11 * i + 4];
            EXPECT_EQ(load_w0, 0xF4000000u | (c.x0 * 4) << 12 | c.lines[i].first * 4) << c.screen_y << " " << i;
            EXPECT_EQ(load_w1, 0x07000000u | (c.x1 * 4) << 12 | (c.lines[i].second + 1) * 4) << c.screen_y;
            // The full width gives 80 words a row. A single column gives (0 + 9) >> 3 = 1, so the
            // row length does not fall to 0 at the right edge.
            const uint32_t line = ((2 * (c.x1 - c.x0) + 9) >> 3) & 0x1FF;
            EXPECT_EQ(list[11 + 11 * i + 2].first, 0xF5100000u | line << 9);
        }
    }
}

TEST_P(TintBandTest, CellsWithoutFrameMemoryAreNotDrawn) {
    init({0, 0, 0, 0}, {0, 0, 0, 0});
    put(kObj, GameObject::screen_y, 100);
    // The list grows up from the frame buffer's cursor, the copies come down
    // from its end: a cell is drawn only while its copy and its commands fit
    // between them.
    const auto draw_in_frame = [&](uint32_t room) {
        // The list and the copies must share one area here, so the cursor is put at its start. The
        // draw() helper would rewind it to kList, where the two could never meet.
        frame_memory(room);
        put(kContext, GfxBuffer::cursor, kFrameArea);
        caller.call_addr(get(kGfx, ObjGfx::draw_b), kContext, kObj);
        return display_list(kFrameArea, get(kContext, GfxBuffer::cursor));
    };
    // The header is 88 bytes. A cell needs 64 for its copy and 88 for its commands, 152 together,
    // so five cells fit exactly into 88 + 760 = 848 bytes.
    constexpr uint32_t kHeader = 11 * 8, kCell = 64 + 11 * 8;
    EXPECT_EQ(draw_in_frame(kHeader + 5 * kCell).size(), 11u + 5 * 11);
    EXPECT_EQ(get(kFrameBuffer, GfxBuffer::end), kFrameArea + kHeader + 5 * kCell - 5 * 64);
    EXPECT_EQ(draw_in_frame(kHeader + kCell - 1).size(), 11u) << "no room for one cell: the header alone";
    // The room has to be tested before the end is moved: a cell that is not drawn must leave the
    // frame memory as it found it.
    EXPECT_EQ(get(kFrameBuffer, GfxBuffer::end), kFrameArea + kHeader + kCell - 1) << "nothing taken";
}

TEST_P(TintBandTest, ItsWidthOnScreenStaysWhateverItsDepth) {
    // The frame routine sets the x scale to the inverse of the projection's: 1 / 0.8 = 1.25, so
    // their product, and with it the width on screen, stays the same.
    put(kObj, GameObject::proj_scale, 0.8f);
    caller.call(beam_backdrop_tint_frame, kObj);
    EXPECT_FLOAT_EQ(get(kObj, GameObject::local_scale[0]), 1.25f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BeamBackdropTest, ::testing::Values(kLink, 0x80600000u));
// The derived fixture is a suite of its own and does not inherit the line above; without this one
// its tests would have no load address to run with.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TintBandTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
