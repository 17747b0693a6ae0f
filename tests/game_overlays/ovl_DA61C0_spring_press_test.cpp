// The spring press at its link address and elsewhere: its entry, the body's
// set-up with its column, head and cap and every way that can fail, the
// body's four states and its spring, the column's follow, wobble and
// matrices, the head's motion, the contacts of the four parts, the squash,
// the dust through its service (and without it), and the strips the column
// and the cap draw.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/matrix.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/spring_press.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::SpringPressOverlay;
using Work = game::SpringPressWork;
using ColumnWork = game::SpringPressColumnWork;

// The ROM address picks the overlay to load and kLink is the first of the two bases it is loaded
// at. Addresses inside the overlay are taken from the loaded base, not from kLink, or the run at
// the other base would look in the wrong place.
constexpr uint32_t kRom = 0xDA61C0, kLink = 0x80680410;
// The four parts: body, column, head, cap.
enum Part : int { kBody, kColumn, kHead, kCap };  // -1 names no part
// Each block gets its own 64 KiB region of game memory, so the four objects (0x1000 apart), their
// graphics records (0x100 apart) and their probe sets (0x200 apart) cannot run into one another. A
// larger spacing per part must still fit four times into its region.
constexpr uint32_t kObjects = 0x80300000, kGfx = 0x80310000, kProbes = 0x80320000;
constexpr uint32_t kDesc = 0x80330000, kImages = 0x80340000, kPalette = 0x80350000;
constexpr uint32_t kWorkArea = 0x80360000, kMotions = 0x80370000;
constexpr uint32_t kPlayer = 0x80380000, kPlayerWork = 0x80390000, kPlayerProbes = 0x803A0000;
constexpr uint32_t kRegistry = 0x803B0000, kSlots = 0x803B0100, kList = 0x803C0000, kContext = 0x803D0000;
constexpr uint32_t kArgs = 0x803E0000;
// Indexed by Part, so the order here must match the enum. The body stands as kind 0x4578, the one
// with a period of 180 frames.
constexpr uint16_t kKinds[4] = {0x4578, Data::kColumnKind, Data::kHeadKind, Data::kCapKind};

// The address of a part's object is fixed: object(kHead) is 0x80302000. The value -1 must be
// sorted out before this is called, because it would give an address in front of the block.
constexpr uint32_t object(Part p) { return kObjects + 0x1000 * p; }

// Runs the overlay's own routines against hand-placed records, with the engine services they call
// replaced by recorders. The three failure sets, no_work, no_instance and no_create, steer the
// replacements, so a test makes a given step fail by inserting an object address or a kind. Tests
// that need a part in mid-life use ready_body and ready_column rather than the init.
class SpringPressTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base() const { return GetParam(); }
    uint32_t at(uint32_t offset) const { return base() + offset; }
    void f32(uint32_t offset, float v) { mem().write<float>(at(offset), v); }

    // The overlay must be loaded first, since the state tables, motion lists and constants written
    // below lie inside its image and loading would cover them.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        const uint32_t body_states[4] = {game::address_of<spring_press_body_state_wait_period>(),
                                         game::address_of<spring_press_body_state_return>(),
                                         game::address_of<spring_press_body_state_wait_column>(),
                                         game::address_of<spring_press_body_state_spring_back>()};
        // The offset of 16 skips one row of four words, so these are the routines for mode 1, the
        // mode the tests set. The column's row is two words long and the head's and cap's one,
        // which gives their offsets of 8 and 4 below.
        for (uint32_t s = 0; s < 4; s++) {
            mem().write<uint32_t>(at(Data::kBodyStates + 16 + 4 * s), body_states[s]);
            // Each sub-state's descriptors: the limit of the body's velocity.
            const uint32_t list = kMotions + 0x100 * s;
            mem().write<uint32_t>(at(Data::kBodyMotions + 4 * s), list);
            // The sign matters as much as the size: a negative limit bounds the velocity from
            // below and a positive one from above. The return moves up, towards smaller y, so it
            // alone gets -5.
            mem().write<float>(list + 12, s == Data::kReturn ? -5.0f : 5.0f);
        }
        mem().write<uint32_t>(at(Data::kColumnStates + 8), game::address_of<spring_press_column_state_follow>());
        mem().write<uint32_t>(at(Data::kColumnStates + 12), game::address_of<spring_press_column_state_wobble>());
        mem().write<uint32_t>(at(Data::kHeadStates + 4), game::address_of<spring_press_part_state_idle>());
        mem().write<uint32_t>(at(Data::kCapStates + 4), game::address_of<spring_press_cap_state_idle>());
        // Stands in for the start routine of the body's first entry, so that a test can count
        // which parts start an animation entry and in what order.
        entry_start = &fake(0x807E0100, "entry start");
        mem().write<uint32_t>(at(Data::kBodyEntries + game::ObjStateEntry::start_routine.offset), entry_start->addr());
        // The values are picked for the tests, not read from the overlay. The push speeds differ
        // from part to part (1, 0.5, 2 and 1.5), so a routine that read another part's constant
        // would tend to show up in the contact rows. Expected numbers further down are worked out
        // from these, and changing one means working those out again.
        f32(Data::kDustDepth, 0.25f);
        f32(Data::kSpring, -0.1f);
        f32(Data::kRiseEnd, -1.0f);
        f32(Data::kBodyPushA, 1.0f);
        f32(Data::kBodyPushB, -1.0f);
        f32(Data::kBodyBumpSpeed, -2.0f);
        f32(Data::kBodyBumpFactor, 0.5f);
        f32(Data::kColumnDepthA, 0.5f);
        f32(Data::kColumnDepthB, 0.25f);
        f32(Data::kWobbleStiffness, -0.5f);
        f32(Data::kWobbleStep, 0.5f);
        f32(Data::kWobbleStart, -0.2f);
        f32(Data::kColumnPushA, 0.5f);
        f32(Data::kColumnPushB, -0.5f);
        f32(Data::kHeadPushA, 2.0f);
        f32(Data::kHeadPushB, -2.0f);
        f32(Data::kHeadBumpSpeed, -3.0f);
        f32(Data::kHeadBumpAdd, 1.5f);
        f32(Data::kCapPushA, 1.5f);
        f32(Data::kCapPushB, -1.5f);
        for (uint32_t p = kBody; p <= kCap; p++) part(static_cast<Part>(p));
        // The init takes the body's present y as its home, and the column's depth is reckoned from
        // the body's world z. The 100 and the 2 therefore come back in the expected home_y and in
        // the column's z of -1.25.
        put(object(kBody), GameObject::local_pos[1], 100.0f);
        put(object(kBody), GameObject::world_pos[2], 2.0f);
        put(kDesc, game::ObjKindDesc::images, kImages);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbes);
        make<ObjProbeSet>(kPlayerProbes);
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        // An empty slot means the service is not offered. The dust slot stays zero until a test
        // fills it, so any test that reaches the landing without doing so runs the path without
        // dust.
        for (uint32_t i = 0; i < 8; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);

        // Hands out work memory from a rising cursor, zeroed and rounded up to 16 bytes (a request
        // of 20 takes 32), and records it in the object as well as returning it. On a forced
        // failure it returns 0 and leaves the object's work field alone.
        alloc = &replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) {
            const auto o = static_cast<uint32_t>(ctx->r4), size = static_cast<uint32_t>(ctx->r5);
            if (no_work.count(o) != 0) {
                ctx->r2 = 0;
                return;
            }
            const uint32_t w = next_work;
            next_work += (size + 15) & ~15u;
            for (uint32_t i = 0; i < size; i++) mem().write<uint8_t>(w + i, 0);
            put(o, GameObject::work, w);
            ctx->r2 = static_cast<int32_t>(w);
        });
        // 1023 is the answer for no free instance number. Any other kind gets 0x205, which the
        // tests later look for in the low half of the ids.
        instance = &replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = no_instance.count(static_cast<uint16_t>(ctx->r4)) != 0 ? 1023 : 0x205;
        });
        // Gives back the fixed object of the kind asked for, so a test knows beforehand where each
        // part will be. The result is zeroed first, which makes an unknown or forbidden kind a
        // failed creation; the search starts at the column, so a body is never created here.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            const auto id = static_cast<uint32_t>(ctx->r4);
            const auto kind = static_cast<uint16_t>(id >> 16);
            ctx->r2 = 0;
            for (uint32_t p = kColumn; p <= kCap; p++)
                if (kKinds[p] == kind && no_create.count(kind) == 0) {
                    // The kind's class bits stand in the id the creation gives.
                    put(object(static_cast<Part>(p)), GameObject::id, id | 0x2400u);
                    ctx->r2 = static_cast<int32_t>(object(static_cast<Part>(p)));
                }
        });
        registered = &replace<object_category_lists_register>("lists");
        // Destruction is recorded and not carried out, so the objects can still be read after a
        // failed init, and a test that goes on has to make the parts anew.
        destroy = &replace<object_destroy>("destroy");
        riders = &replace<carrier_riders_place_on_surface>("riders");
        // The pan call returns a known address, which lets a test see that the same address is
        // passed on as the second argument of the sound request.
        replace<sound_args_pan>("pan").returns(kArgs);
        sound = &replace<sound_request_effect>("sound");
        squash = &replace<shared_state_request_squash>("squash").returns(1);
        // The first argument points at the display list cursor, not at the list itself. The
        // replacement has to move that cursor on by the 8 bytes it writes, or the next command
        // would overwrite the marker and the comparison in strip() would fail.
        palette = &replace<palette_load_for_ci>("palette").does([this](uint8_t*, zadove_context* ctx) {
            // One marker command where the palette load would go.
            const auto holder = static_cast<uint32_t>(ctx->r4);
            const uint32_t cursor = mem().read<uint32_t>(holder);
            mem().write<uint32_t>(cursor, 0x12345678u);
            mem().write<uint32_t>(cursor + 4, static_cast<uint32_t>(ctx->r7));
            mem().write<uint32_t>(holder, cursor + 8);
        });
    }
    // Sets a part up as it stands before its init. The kind word of 7, frame id of 9 and hidden
    // flag of 1 are there so that a field the init clears can be told from one it never touched.
    // The probe header lies 0x100 into the part's own probe block.
    void part(Part p) {
        const uint32_t o = object(p), probes = kProbes + 0x200 * p, header = probes + 0x100;
        make<GameObject>(o)
            .set(GameObject::kind_code, kKinds[p])
            .set(GameObject::gfx, kGfx + 0x100 * p)
            .set(GameObject::probe_set, probes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::kind_word, 7)
            .set(GameObject::frame_id, uint16_t{9})
            .set(GameObject::hidden, uint8_t{1});
        for (uint32_t i = 0; i < 0x100; i += 4) mem().write<uint32_t>(kGfx + 0x100 * p + i, 0);
        make<ObjProbeSet>(probes).set(ObjProbeSet::header, header);
        make<ProbeHeader>(header);
    }
    uint32_t header(uint32_t o) const { return get(get(o, GameObject::probe_set), ObjProbeSet::header); }
    // A body with its work as its init leaves it, and its column.
    void ready_body(float home) {
        // Takes new work on each call and drops the old, so a test may call this once per row. The
        // fields are written directly, which keeps the state tests apart from the init and from
        // the creation of the parts.
        const uint32_t w = next_work;
        next_work += 16;
        put(object(kBody), GameObject::work, w);
        put(w, Work::period, 180);
        put(w, Work::home_y, home);
        put(w, Work::column, object(kColumn));
    }
    void ready_column(float scale) {
        const uint32_t w = next_work;
        next_work += ColumnWork::kSize;
        put(object(kColumn), GameObject::work, w);
        // The column finds the body, and through it the home height, by its parent link, so the
        // body needs its work before the column is run.
        put(object(kColumn), GameObject::parent, object(kBody));
        put(w, ColumnWork::scale, scale);
    }
    // Runs the state routine the object holds at this moment and nothing else: the body's or
    // head's motion routine is not called. The mode has to be set first, because that is what puts
    // the routine there.
    void frame(Part p) { caller.call_addr(get(object(p), GameObject::state_routine), object(p)); }
    uint8_t sub(Part p) const { return get(object(p), GameObject::sub_state); }

    // Never wound back within a test. Work handed out by the allocator and work taken by the ready
    // helpers come from this one cursor, so they cannot overlap.
    uint32_t next_work = kWorkArea;
    std::set<uint32_t> no_work;
    std::set<uint16_t> no_instance, no_create;
    FakeFunction *entry_start = nullptr, *alloc = nullptr, *instance = nullptr, *create = nullptr,
                 *registered = nullptr, *destroy = nullptr, *riders = nullptr, *sound = nullptr, *squash = nullptr,
                 *palette = nullptr;
};

TEST_P(SpringPressTest, EntryNamesTheInitOfEachPart) {
    // The kinds on either side of the two runs, 0x4577, 0x457C and 0x4597, must give 0, which pins
    // both ends of the ranges the entry accepts. Three kinds share the body's init and differ in
    // their period.
    const std::pair<uint16_t, uint32_t> rows[] = {{0x4578, game::address_of<spring_press_body_init>()},
                                                  {0x4579, game::address_of<spring_press_body_init>()},
                                                  {0x457A, game::address_of<spring_press_body_init>()},
                                                  {0x457B, game::address_of<spring_press_head_init>()},
                                                  {0x4595, game::address_of<spring_press_column_init>()},
                                                  {0x4596, game::address_of<spring_press_cap_init>()},
                                                  {0x4577, 0u},
                                                  {0x457C, 0u},
                                                  {0x4597, 0u}};
    for (const auto& [kind, init] : rows) {
        mem().write<uint16_t>(kArgs, kind);
        EXPECT_EQ(call_u32(spring_press_entry, kArgs), init) << std::hex << kind;
    }
    // Ties the address lookup to the loaded base. If it gave link-time addresses instead, the rows
    // above could agree with each other and still be wrong at the second base.
    EXPECT_EQ(game::address_of<spring_press_body_init>(), at(0x834));
}

TEST_P(SpringPressTest, TheBodyMakesItsColumnHeadAndCapAttachedAndListed) {
    // One call sets off the whole chain: the body's init makes the column and the head, and the
    // head's init makes the cap before it returns.
    caller.call(spring_press_body_init, object(kBody));
    EXPECT_EQ(destroy->call_count(), 0u);
    const uint32_t body = object(kBody), column = object(kColumn), head = object(kHead), cap = object(kCap);
    const uint32_t w = get(body, GameObject::work);
    EXPECT_EQ(get(w, Work::period), 180);
    EXPECT_EQ(get(w, Work::home_y), 100.0f);
    EXPECT_EQ(get(w, Work::column), column);
    EXPECT_EQ(get(body, GameObject::children[0]), column);
    EXPECT_EQ(get(body, GameObject::children[1]), head);
    EXPECT_EQ(get(head, GameObject::children[0]), cap);
    EXPECT_EQ(get(cap, GameObject::parent), head);
    ASSERT_EQ(registered->call_count(), 3u);
    EXPECT_EQ(registered->calls()[0].arg(0), column);
    EXPECT_EQ(registered->calls()[1].arg(0), cap) << "the cap, made by the head's init, before the head";
    EXPECT_EQ(registered->calls()[2].arg(0), head);

    // Where each is made, relative to its parent; the column's depth from
    // the body's world depth.
    ASSERT_EQ(create->call_count(), 3u);
    // Positions are compared as raw float bits, since x, y and z are passed in integer registers,
    // so the match is exact and not within a tolerance. The column's z comes to 0.5 - 2 + 0.25 =
    // -1.25: the body's world depth is taken off, because the position is relative to the body.
    const struct {
        uint32_t call;
        uint16_t kind;
        float x, y, z;
    } made[] = {{0, Data::kColumnKind, -2.0f, 21.0f, 0.5f - 2.0f + 0.25f},
                {1, Data::kHeadKind, -2.0f, -40.0f, 0.001f},
                {2, Data::kCapKind, 2.0f, -19.0f, 0.160980225f}};
    for (const auto& m : made) {
        const auto& c = create->calls()[m.call];
        EXPECT_EQ(c.arg(0), static_cast<uint32_t>(m.kind) << 16 | 0x205u);
        EXPECT_EQ(c.arg(1), zadove_float_to_bits(m.x));
        EXPECT_EQ(c.arg(2), zadove_float_to_bits(m.y));
        EXPECT_EQ(c.arg(3), zadove_float_to_bits(m.z)) << std::hex << m.kind;
    }
    // The two values share no bit, so the expected low half is 0x2605. An init that stored the
    // bare instance number would leave 0x205 and lose the bits the creation had put in.
    for (const uint32_t o : {column, head, cap})
        EXPECT_EQ(get(o, GameObject::id_low), 0x2400 | 0x205) << "class bits kept, the instance put in";

    // The parts' states, displays, motions and contacts.
    struct Expect {
        // A zero in motion or draw is also a check: the column and cap must be left without a
        // motion routine, and the body and head without a routine in draw_b. The gfx field holds
        // an address inside the overlay, hence the use of at() in the rows.
        uint32_t o, state, gfx, motion, contact, draw;
        uint8_t sub;
    };
    for (const Expect& e :
         {Expect{body, game::address_of<spring_press_body_state_wait_column>(), at(Data::kBodyGfx),
                 game::address_of<spring_press_body_motion>(), game::address_of<spring_press_body_contact>(), 0u, 2},
          Expect{column, game::address_of<spring_press_column_state_follow>(), at(Data::kColumnGfx), 0u,
                 game::address_of<spring_press_column_contact>(), game::address_of<spring_press_column_draw>(), 0},
          Expect{head, game::address_of<spring_press_part_state_idle>(), at(Data::kHeadGfx),
                 game::address_of<spring_press_head_motion>(), game::address_of<spring_press_head_contact>(), 0u, 0},
          Expect{cap, game::address_of<spring_press_cap_state_idle>(), at(Data::kCapGfx), 0u,
                 game::address_of<spring_press_cap_contact>(), game::address_of<spring_press_cap_draw>(), 0}}) {
        EXPECT_EQ(get(e.o, GameObject::mode), 1) << std::hex << e.o;
        EXPECT_EQ(get(e.o, GameObject::sub_state), e.sub) << std::hex << e.o;
        EXPECT_EQ(get(e.o, GameObject::state_routine), e.state) << std::hex << e.o;
        EXPECT_EQ(get(get(e.o, GameObject::gfx), ObjGfx::frame_flags), e.gfx);
        EXPECT_EQ(get(get(e.o, GameObject::gfx), ObjGfx::draw_b), e.draw);
        EXPECT_EQ(get(e.o, GameObject::motion_routine), e.motion);
        EXPECT_EQ(get(header(e.o), ProbeHeader::contact_routine), e.contact);
        EXPECT_EQ(get(e.o, GameObject::hidden), 0);
        EXPECT_EQ(get(e.o, GameObject::frame_id), 0) << "the entry starts at its first pose";
    }
    EXPECT_EQ(get(body, GameObject::target_velocity[1]), 5.0f) << "sub-state 2's descriptor";
    EXPECT_EQ(get(body, GameObject::kind_word), 0);
    EXPECT_EQ(get(head, GameObject::kind_word), 0);
    ASSERT_EQ(entry_start->call_count(), 2u) << "the body's and the head's entry";
    EXPECT_EQ(entry_start->calls()[0].arg(0), body);
    EXPECT_EQ(entry_start->calls()[1].arg(0), head);
    const uint32_t cw = get(column, GameObject::work);
    EXPECT_EQ(get(cw, ColumnWork::scale), 1.0f);
    EXPECT_EQ(get(cw, ColumnWork::selector), 0);
    // Both buffers must hold a matrix from the start, not just the selected one. The entries tried
    // are two on the diagonal, 0 and 5, and one off it.
    for (uint32_t b = 0; b < 2; b++) {
        const uint32_t m = cw + ColumnWork::kMatrices + 64 * b;
        EXPECT_EQ(get(m, game::Mtx::integer[0]), 1);
        EXPECT_EQ(get(m, game::Mtx::integer[5]), 1);
        EXPECT_EQ(get(m, game::Mtx::integer[1]), 0);
    }
}

TEST_P(SpringPressTest, BodyPeriodsByKind) {
    for (const auto& [kind, period] : {std::pair{0x4578, 180}, std::pair{0x4579, 240}, std::pair{0x457A, 300}}) {
        // The body is put back to its starting state for each kind, so the period read at the end
        // belongs to this kind and not to the row before.
        part(kBody);
        put(object(kBody), GameObject::kind_code, static_cast<uint16_t>(kind));
        EXPECT_EQ(call_u32(spring_press_body_make_work, object(kBody)), 1u);
        EXPECT_EQ(get(get(object(kBody), GameObject::work), Work::period), period) << std::hex << kind;
    }
}

// Whatever part cannot be had, the body is destroyed (with the parts made
// before, as its tree) and nothing after the failure is made.
TEST_P(SpringPressTest, AnyPartThatCannotBeMadeDestroysTheBody) {
    struct Row {
        const char* what;
        // Part 0 is the body, so zero cannot mean that no part fails; -1 does that here, while for
        // the two kinds 0 is free to mean none.
        Part no_work = static_cast<Part>(-1);
        uint16_t no_instance = 0, no_create = 0;
        uint32_t creations, listed;
    };
    // The counts show the order of the steps. An instance number is fetched before the creation,
    // so its failure adds no creation, while a failed creation still counts as a call. A part is
    // listed once it is complete: with the cap's work refused, three creations were tried but the
    // column alone is listed, as the head waits for its cap.
    const Row rows[] = {
        {"body work", kBody, 0, 0, 0, 0},
        {"column instance", static_cast<Part>(-1), Data::kColumnKind, 0, 0, 0},
        {"column object", static_cast<Part>(-1), 0, Data::kColumnKind, 1, 0},
        {"column work", kColumn, 0, 0, 1, 0},
        {"head instance", static_cast<Part>(-1), Data::kHeadKind, 0, 1, 1},
        {"head object", static_cast<Part>(-1), 0, Data::kHeadKind, 2, 1},
        {"cap instance", static_cast<Part>(-1), Data::kCapKind, 0, 2, 1},
        {"cap object", static_cast<Part>(-1), 0, Data::kCapKind, 3, 1},
        {"cap work", kCap, 0, 0, 3, 1},
    };
    for (const Row& row : rows) {
        // The row before may have left children and work behind, because the replaced destroy
        // frees nothing. The failure sets are emptied for the same reason, so that each row has
        // one cause of failure.
        for (uint32_t p = kBody; p <= kCap; p++) part(static_cast<Part>(p));
        no_work.clear();
        no_instance.clear();
        no_create.clear();
        if (row.no_work != static_cast<Part>(-1)) no_work.insert(object(row.no_work));
        if (row.no_instance != 0) no_instance.insert(row.no_instance);
        if (row.no_create != 0) no_create.insert(row.no_create);
        // The recorders count over the whole test, so a row is judged by the difference from these
        // starting values.
        const size_t created = create->call_count(), listed = registered->call_count(),
                     destroyed = destroy->call_count();
        caller.call(spring_press_body_init, object(kBody));
        EXPECT_EQ(create->call_count() - created, row.creations) << row.what;
        EXPECT_EQ(registered->call_count() - listed, row.listed) << row.what;
        // There must be exactly one call, and for the body. A failure deep in the head's init is
        // passed up to the body's init; if the head were destroyed on its own as well, the count
        // would be two.
        ASSERT_EQ(destroy->call_count() - destroyed, 1u) << row.what;
        EXPECT_EQ(destroy->last_call().arg(0), object(kBody)) << row.what;
        if (row.no_work == kBody) {
            EXPECT_EQ(get(object(kBody), GameObject::work), 0u);
        }
    }
}

TEST_P(SpringPressTest, TheSpringPullsHomeWithinTheLimitsSide) {
    struct Row {
        float y, vy, limit, expect;
    };
    // The new velocity is vy + (y - home) x spring, held on the side the limit's sign gives. With
    // y 110 and vy 2 it is 2 + 10 x -0.1 = 1, which a limit of -5 lets through and one of 0.5 cuts
    // to 0.5. With y 140 and vy -3 it would be -7 and stops at -5; with y 60 and vy 3 it would be
    // 7 and stops at 5.
    for (const Row& row :
         {Row{110.0f, 2.0f, -5.0f, 1.0f}, Row{110.0f, 2.0f, 0.5f, 0.5f}, Row{140.0f, -3.0f, -5.0f, -5.0f},
          Row{60.0f, 3.0f, 5.0f, 5.0f}, Row{90.0f, 0.0f, 5.0f, 1.0f}}) {
        ready_body(100.0f);
        put(object(kBody), GameObject::local_pos[1], row.y);
        put(object(kBody), GameObject::velocity[1], row.vy);
        put(object(kBody), GameObject::target_velocity[1], row.limit);
        caller.call(spring_press_body_spring, object(kBody));
        EXPECT_FLOAT_EQ(get(object(kBody), GameObject::velocity[1]), row.expect) << row.y << " " << row.vy;
    }
    // At 90 the spring would add 1 to the velocity and the body would end at 93.5. Landing on 92.5
    // shows that the motion routine does not apply the spring a second time after the state has
    // done so.
    put(object(kBody), GameObject::local_pos[1], 90.0f);
    put(object(kBody), GameObject::velocity[1], 2.5f);
    caller.call(spring_press_body_motion, object(kBody));
    EXPECT_EQ(get(object(kBody), GameObject::local_pos[1]), 92.5f) << "the motion is the velocity alone";
}

TEST_P(SpringPressTest, TheDropStartsWhenTheFrameCounterIsAMultipleOfThePeriod) {
    struct Row {
        int32_t period, counter;
        bool drops;
    };
    // Zero and negative multiples count too: 0 and -300 both start the drop for a period of 300,
    // while -299 does not. The 360 that starts a period of 180 must leave one of 240 waiting.
    for (const Row& row : {Row{180, 360, true}, Row{180, 359, false}, Row{240, 480, true}, Row{240, 360, false},
                           Row{300, 0, true}, Row{300, -300, true}, Row{300, -299, false}}) {
        ready_body(100.0f);
        put(get(object(kBody), GameObject::work), Work::period, row.period);
        caller.call(spring_press_body_set_mode, object(kBody), 1u, 0u, 0u);
        // Cleared after the mode is set and before the frame, so that the 1.0 expected below can
        // come from the change of state alone. The body stands at home here, where the spring adds
        // nothing.
        put(object(kBody), GameObject::velocity[1], 0.0f);
        put(GameGlobals::kAddress, GameGlobals::frame_counter, row.counter);
        frame(kBody);
        EXPECT_EQ(sub(kBody), row.drops ? Data::kReturn : Data::kWaitPeriod) << row.period << " " << row.counter;
        EXPECT_EQ(get(object(kBody), GameObject::velocity[1]), row.drops ? 1.0f : 0.0f);
        EXPECT_EQ(riders->last_call().arg(1), zadove_float_to_bits(1.0f)) << "riders carried every frame";
    }
}

TEST_P(SpringPressTest, HomeAgainTheBodyStopsRaisesDustAndSounds) {
    FakeFunction& dust = fake(0x807E0000, "dust");
    std::vector<uint32_t> record;
    // Copies the ten words during the call, when the record is sure to be filled in; the caller's
    // memory may be used for something else by the time the test looks.
    dust.does([&](uint8_t*, zadove_context* ctx) {
        for (uint32_t i = 0; i < 10; i++)
            record.push_back(mem().read<uint32_t>(static_cast<uint32_t>(ctx->r4) + 4 * i));
    });
    ready_body(100.0f);
    put(object(kBody), GameObject::local_pos[0], 40.0f);
    put(object(kBody), GameObject::local_pos[2], 3.0f);
    put(object(kBody), GameObject::screen_x, 120);
    put(object(kBody), GameObject::screen_y, 80);
    // Arguments are the mode, then the sub-state: this starts the body on its return. At 101 with
    // no speed the spring gives -0.1, but the position is not moved by the state routine, so the
    // body is still short of home and must stay in this state.
    caller.call(spring_press_body_set_mode, object(kBody), 1u, 1u, 0u);
    // Still below home after the spring: on.
    put(object(kBody), GameObject::local_pos[1], 101.0f);
    put(object(kBody), GameObject::velocity[1], 0.0f);
    frame(kBody);
    EXPECT_EQ(sub(kBody), Data::kReturn);
    EXPECT_EQ(sound->call_count(), 0u);

    // The pass without the service comes first. An empty slot must be skipped without a call, yet
    // the body still has to be put home, change state and make its sound.
    for (const bool offered : {false, true}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kDustSlot, offered ? dust.addr() : 0u);
        // The pass before left the body waiting for its column, so the return has to be set again.
        caller.call(spring_press_body_set_mode, object(kBody), 1u, 1u, 0u);
        put(object(kBody), GameObject::local_pos[1], 99.5f);
        frame(kBody);
        EXPECT_EQ(get(object(kBody), GameObject::local_pos[1]), 100.0f) << offered;
        EXPECT_EQ(sub(kBody), Data::kWaitColumn) << "with the service or without it";
        EXPECT_EQ(sound->last_call().arg(0), 0x214u);
        EXPECT_EQ(sound->last_call().arg(1), kArgs);
    }
    ASSERT_EQ(dust.call_count(), 1u);
    // The place of the dust is x 40 + 2, y 100 - 21 and z 3 - 0.25. The y starts from home and not
    // from the 99.5 the body had reached, which would give 78.5, so the body must be put home
    // before the record is filled.
    const std::vector<uint32_t> expect = {0u,
                                          zadove_float_to_bits(42.0f),
                                          zadove_float_to_bits(79.0f),
                                          zadove_float_to_bits(2.75f),
                                          zadove_float_to_bits(7.0f),
                                          zadove_float_to_bits(3.5f),
                                          0u,
                                          0u,
                                          0u,
                                          0u};
    EXPECT_EQ(record, expect);
}

TEST_P(SpringPressTest, TheBodyWaitsForTheColumnThenSpringsAndRests) {
    ready_body(100.0f);
    caller.call(spring_press_body_set_mode, object(kBody), 1u, 2u, 0u);
    for (const uint8_t column_sub : {Data::kWobble, Data::kFollow}) {
        put(object(kColumn), GameObject::sub_state, column_sub);
        // Cleared before both frames, so the 6.0 expected below proves when the stroke began. Had
        // the body gone on the first frame, while the column still wobbled, the second would have
        // run the spring at home with no speed and left 0.
        put(object(kBody), GameObject::velocity[1], 0.0f);
        frame(kBody);
    }
    EXPECT_EQ(sub(kBody), Data::kSpringBack) << "only once the column follows again";
    // This is above the limit of 5 for the new sub-state, so the starting speed is not cut down in
    // the frame that sets it.
    EXPECT_EQ(get(object(kBody), GameObject::velocity[1]), 6.0f);
    // The stroke rests once the spring has turned it past the end speed.
    put(object(kBody), GameObject::local_pos[1], 100.0f);
    // At home the spring adds nothing, so -0.5 stays short of the end speed of -1 and the stroke
    // goes on. At 110 the spring takes off another 1, and -1.5 is past it.
    put(object(kBody), GameObject::velocity[1], -0.5f);
    frame(kBody);
    EXPECT_EQ(sub(kBody), Data::kSpringBack);
    put(object(kBody), GameObject::local_pos[1], 110.0f);
    frame(kBody);
    EXPECT_EQ(sub(kBody), Data::kWaitPeriod);
}

TEST_P(SpringPressTest, TheColumnFollowsTheBodyAndWobblesOnceItIsHome) {
    ready_body(100.0f);
    ready_column(1.0f);
    caller.call(spring_press_column_set_mode, object(kColumn), 1u, 0u);
    caller.call(spring_press_body_set_mode, object(kBody), 1u, 1u, 0u);
    // A drop of 42 against the column's length of 168 leaves (168 - 42) / 168 = 0.75 of it.
    put(object(kBody), GameObject::local_pos[1], 142.0f);
    frame(kColumn);
    const uint32_t w = get(object(kColumn), GameObject::work);
    EXPECT_EQ(get(w, ColumnWork::scale), 0.75f);
    EXPECT_EQ(get(w, ColumnWork::selector), 1);
    // The column starts on buffer 0, so its first frame writes buffer 1 and then selects it. The
    // matrix last drawn is thus left untouched while the new one is written.
    const uint32_t m1 = w + ColumnWork::kMatrices + 64;
    EXPECT_EQ(get(m1, game::Mtx::integer[0]), 1);
    EXPECT_EQ(get(m1, game::Mtx::integer[5]), 0);
    // The matrix is 16.16 fixed point in two halves: 0.75 is an integer part of 0 and a fraction
    // of 0.75 x 65536 = 0xC000.
    EXPECT_EQ(get(m1, game::Mtx::fraction[5]), 0xC000) << "scaled vertically alone";
    frame(kColumn);
    EXPECT_EQ(get(w, ColumnWork::selector), 0) << "the buffers alternate";
    EXPECT_EQ(sub(kColumn), Data::kFollow);

    // The body waiting on its column is what starts the wobble. In the frames above the body was
    // still on its return, and the column went on following.
    caller.call(spring_press_body_set_mode, object(kBody), 1u, 2u, 0u);
    put(object(kBody), GameObject::local_pos[1], 100.0f);
    frame(kColumn);
    EXPECT_EQ(sub(kColumn), Data::kWobble);
    EXPECT_EQ(get(w, ColumnWork::scale_velocity), -0.2f);

    // The wobble: velocity += (scale - 1) x stiffness, scale += step x
    // velocity; over once it moves out again at full length.
    struct Row {
        float scale, velocity, next_scale, next_velocity;
        bool settled;
    };
    // The velocity is changed first and the scale then uses the new value: from 0.9 and 0.25 the
    // velocity becomes 0.25 + 0.05 = 0.3 and the scale 0.9 + 0.15 = 1.05, which ends the wobble.
    // At 1.2 with 0.1 the velocity comes to 0; the column is over full length but no longer moving
    // out, so it wobbles on.
    for (const Row& row :
         {Row{1.0f, -0.2f, 0.9f, -0.2f, false}, Row{0.8f, 0.0f, 0.85f, 0.1f, false},
          Row{0.9f, 0.25f, 1.05f, 0.3f, true}, Row{1.2f, 0.1f, 1.2f, 0.0f, false}, Row{1.0f, 0.4f, 1.2f, 0.4f, true}}) {
        // Set for each row, because a settled row leaves the column following. The scale and
        // velocity are written afterwards so that the row's own values stand when the frame runs.
        caller.call(spring_press_column_set_mode, object(kColumn), 1u, 1u);
        put(w, ColumnWork::scale, row.scale);
        put(w, ColumnWork::scale_velocity, row.velocity);
        frame(kColumn);
        EXPECT_NEAR(get(w, ColumnWork::scale), row.next_scale, 1e-6) << row.scale << " " << row.velocity;
        EXPECT_NEAR(get(w, ColumnWork::scale_velocity), row.next_velocity, 1e-6);
        EXPECT_EQ(sub(kColumn), row.settled ? Data::kFollow : Data::kWobble) << row.scale << " " << row.velocity;
    }
}

TEST_P(SpringPressTest, TheHeadRisesTwiceTheDropAndNeverSinksIntoTheBody) {
    ready_body(100.0f);
    put(object(kHead), GameObject::parent, object(kBody));
    struct Row {
        float body_y, body_vy, head_y;
    };
    // The height is -42 - 2 x drop, where the drop takes in the velocity the body is about to move
    // by. At home with a velocity of 1 the head is already at -44, and at 110 with -2 the drop is
    // 8, giving -58. At 95 the body is above home and the drop counts as 0.
    for (const Row& row : {Row{110.0f, 0.0f, -62.0f}, Row{100.0f, 1.0f, -44.0f}, Row{100.0f, 0.0f, -42.0f},
                           Row{95.0f, 0.0f, -42.0f}, Row{110.0f, -2.0f, -58.0f}}) {
        put(object(kBody), GameObject::local_pos[1], row.body_y);
        put(object(kBody), GameObject::velocity[1], row.body_vy);
        caller.call(spring_press_head_motion, object(kHead));
        EXPECT_EQ(get(object(kHead), GameObject::local_pos[1]), row.head_y) << row.body_y << " " << row.body_vy;
    }
}

// The contacts of the four parts, with the player's box half (20, 30): an
// offset of (5, 0) is side 1, (-5, 0) side 2, (0, -25) side 4 (below the
// part) and (0, 25) side 3.
TEST_P(SpringPressTest, ContactsPushThePlayerOutAndMarkTheSide) {
    // The cap's contact depends on the column's scale, so the test needs the whole chain of links:
    // cap to head to body, and from the body's work to the column.
    ready_body(100.0f);
    ready_column(1.0f);
    put(object(kHead), GameObject::parent, object(kBody));
    put(object(kCap), GameObject::parent, object(kHead));
    const uint32_t off = kArgs + 0x40, half = kArgs + 0x48;
    mem().write<float>(half, 20.0f);
    mem().write<float>(half + 4, 30.0f);
    const uint32_t kLeft = ObjWork::kContactPlusX, kRight = ObjWork::kContactMinusX, kDown = ObjWork::kVerticalProbes;
    struct Row {
        Part part;
        float ox, oy, vx, vy;
        float column_scale;
        float dx, dy, vy_after;
        uint32_t marks;
    };
    // A push leaves an overlap of 1: for an offset of 5 the move is -(20 - 5 - 1) = -14, and from
    // below it is -25 + 30 - 1 = 4. The body and head mark the side even when the player is too
    // slow to be pushed, while the column and cap then do nothing. With the column at half length,
    // the column and cap let the player through.
    const Row rows[] = {
        {kBody, 5, 0, 2, 0, 1, -14, 0, 0, kLeft},
        {kBody, 5, 0, 0, 0, 1, 0, 0, 0, kLeft},
        {kBody, -5, 0, -2, 0, 1, 14, 0, 0, kRight},
        {kBody, -5, 0, 0, 0, 1, 0, 0, 0, kRight},
        {kBody, 0, -25, 0, -3, 1, 0, 4, -1.5f, kDown},
        {kBody, 0, -25, 0, -1, 1, 0, 0, -1, 0},
        {kBody, 0, 25, 0, -3, 1, 0, 0, -3, 0},
        {kColumn, 5, 0, 1, 0, 1, -14, 0, 0, kLeft},
        {kColumn, 5, 0, 0, 0, 1, 0, 0, 0, 0},
        {kColumn, -5, 0, -1, 0, 1, 14, 0, 0, kRight},
        {kColumn, 5, 0, 1, 0, 0.5f, 0, 0, 0, 0},
        {kColumn, 0, -25, 0, -3, 1, 0, 0, -3, 0},
        {kHead, 5, 0, 3, 0, 1, -14, 0, 0, kLeft},
        {kHead, 5, 0, 0, 0, 1, 0, 0, 0, kLeft},
        {kHead, -5, 0, -3, 0, 1, 14, 0, 0, kRight},
        {kHead, 0, -25, 0, -4, 1, 0, 4, -2.5f, kDown},
        {kHead, 0, -25, 0, -1, 1, 0, 0, 0.5f, kDown},
        {kHead, 0, -25, 0, 7.5f, 1, 0, 0, 8, kDown},
        {kHead, 0, 25, 0, -4, 1, 0, 0, -4, 0},
        {kCap, 5, 0, 2, 0, 1, -14, 0, 0, kLeft},
        {kCap, 5, 0, 1, 0, 1, 0, 0, 0, 0},
        {kCap, -5, 0, -2, 0, 1, 14, 0, 0, kRight},
        {kCap, 5, 0, 2, 0, 0.5f, 0, 0, 0, 0},
    };
    const uint32_t routines[4] = {
        game::address_of<spring_press_body_contact>(), game::address_of<spring_press_column_contact>(),
        game::address_of<spring_press_head_contact>(), game::address_of<spring_press_cap_contact>()};
    for (const Row& row : rows) {
        put(get(object(kColumn), GameObject::work), ColumnWork::scale, row.column_scale);
        mem().write<float>(off, row.ox);
        mem().write<float>(off + 4, row.oy);
        // The partner goes through the same contacts and must come out unchanged. Position,
        // velocity and marks are written again for each kind, as a push in one pass would
        // otherwise carry over into the next.
        for (const uint16_t kind : {game::ObjId::kPartnerKind, game::ObjId::kPlayerKind}) {
            put(kPlayer, GameObject::kind_code, kind);
            put(kPlayer, GameObject::local_pos[0], 50.0f);
            put(kPlayer, GameObject::local_pos[1], 60.0f);
            put(kPlayer, GameObject::velocity[0], row.vx);
            put(kPlayer, GameObject::velocity[1], row.vy);
            // A bit that is already set must survive, which shows that the contact adds its mark
            // to the pending ones and does not replace them.
            put(kPlayerWork, ObjWork::contact_pending, 0x1u);
            caller.call_addr(routines[row.part], object(row.part), kPlayer, off, half);
            const bool player = kind == game::ObjId::kPlayerKind;
            const auto what = ::testing::Message() << "part " << row.part << " offset " << row.ox << "," << row.oy
                                                   << " v " << row.vx << "," << row.vy << " player " << player;
            EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 50.0f + (player ? row.dx : 0)) << what;
            EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), 60.0f + (player ? row.dy : 0)) << what;
            // The body halves the speed of a player faster than -2, so -3 becomes -1.5. The head
            // adds 1.5 at any speed and holds the result to 8: -4 becomes -2.5, -1 becomes 0.5,
            // and 7.5 would be 9 but stays at 8. The speed constant of -3 decides there whether
            // the position is corrected as well.
            EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), player ? row.vy_after : row.vy) << what;
            EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), 0x1u | (player ? row.marks : 0)) << what;
        }
    }
    EXPECT_EQ(squash->call_count(), 0u);

    // A player standing on something is not bumped by the body.
    put(kPlayerProbes, ObjProbeSet::carrier, object(kHead));
    mem().write<float>(off, 0.0f);
    mem().write<float>(off + 4, -25.0f);
    put(kPlayer, GameObject::local_pos[1], 60.0f);
    put(kPlayer, GameObject::velocity[1], -3.0f);
    put(kPlayerWork, ObjWork::contact_pending, 0u);
    caller.call(spring_press_body_contact, object(kBody), kPlayer, off, half);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), 60.0f);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), -3.0f);
    EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), 0u);
}

// From below, the head squashes a player that stands on a body within 32
// of it; otherwise it bumps it as any other.
TEST_P(SpringPressTest, TheHeadSquashesOnlyAPlayerStandingOnABodyBeneathIt) {
    const uint32_t off = kArgs + 0x40, half = kArgs + 0x48;
    mem().write<float>(off, 0.0f);
    mem().write<float>(off + 4, -25.0f);
    mem().write<float>(half, 20.0f);
    mem().write<float>(half + 4, 30.0f);
    put(object(kHead), GameObject::world_pos[0], 200.0f);
    struct Row {
        bool standing;
        Part parent;
        float player_x;
        bool squashed;
    };
    // A distance of exactly 32 still counts, on both sides: 232 and 168 against the head's 200.
    // The last two rows are dead centre and fail for other reasons, the first because the parent
    // is not a body, the second because nothing carries the player.
    for (const Row& row :
         {Row{true, kBody, 232.0f, true}, Row{true, kBody, 168.0f, true}, Row{true, kBody, 232.5f, false},
          Row{true, kHead, 200.0f, false}, Row{false, kBody, 200.0f, false}}) {
        put(kPlayerProbes, ObjProbeSet::carrier, row.standing ? object(kBody) : 0u);
        put(kPlayer, GameObject::parent, object(row.parent));
        put(kPlayer, GameObject::world_pos[0], row.player_x);
        put(kPlayer, GameObject::velocity[1], 0.0f);
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        // The rows that squash come first and leave their rumble in the records, so it has to be
        // cleared or the later rows would read it as their own.
        for (uint32_t i = 0; i < 4; i++) {
            game::Rumble::strength.set(rdram(), i, uint8_t{0});
            game::Rumble::hold.set(rdram(), i, uint8_t{0});
            game::Rumble::decay.set(rdram(), i, uint8_t{0});
        }
        const size_t before = squash->call_count();
        caller.call(spring_press_head_contact, object(kHead), kPlayer, off, half);
        const auto what = ::testing::Message() << row.standing << " " << row.parent << " " << row.player_x;
        ASSERT_EQ(squash->call_count() - before, row.squashed ? 1u : 0u) << what;
        if (row.squashed) {
            EXPECT_EQ(squash->last_call().arg(0), kPlayer);
        }
        EXPECT_EQ(game::Rumble::strength.get(rdram(), 0), row.squashed ? 100 : 0) << what;
        EXPECT_EQ(game::Rumble::hold.get(rdram(), 0), row.squashed ? 30 : 0) << what;
        EXPECT_EQ(game::Rumble::decay.get(rdram(), 0), row.squashed ? 5 : 0) << what;
        // With no speed of its own the player gets the head's added 1.5 from a bump. After a
        // squash the velocity and marks stay at 0, so the two outcomes exclude each other.
        EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), row.squashed ? 0.0f : 1.5f) << what;
        EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), row.squashed ? 0u : ObjWork::kVerticalProbes) << what;
    }
}

// The strips' commands: render modes, the palette, the matrix, the 32
// vertices and eight textured quads.
std::vector<std::pair<uint32_t, uint32_t>> strip(uint32_t vertices, uint32_t matrix) {
    std::vector<std::pair<uint32_t, uint32_t>> l = {
        {0xE7000000, 0},          {0xBA000018, 0x0008AC80}, {0xB9000003, 0x00553008},
        {0xB900031D, 0x00553008}, {0xFCFFFFFF, 0xFFFCF279}, {0x12345678, kPalette},
        {0x01040040, matrix},     {0xE7000000, 0},          {0x040081FF, vertices}};
    // Four images of 0x7E0 bytes serve eight quads, so each is used twice: quads 1 and 5 both read
    // from kImages + 0x7E0.
    for (uint32_t k = 0; k < 8; k++) {
        l.insert(l.end(), {{0xFD500000, kImages + 0x7E0 * (k % 4)},
                           {0xF5500000, 0x07000000},
                           {0xE6000000, 0},
                           {0xF3000000, 0x073EF0AB},
                           {0xE7000000, 0},
                           {0xF5481800, 0},
                           {0xF2000000, 0x0017C050}});
        // Each quad has four vertices of its own, and the command counts two per vertex, so quad k
        // starts at 8 x k. The last quad ends at 56 + 6 = 62, which is vertex 31. The two
        // triangles share the vertices at a + 2 and a + 4.
        const uint32_t a = 8 * k;
        l.emplace_back(0xB1000000 | a << 16 | (a + 2) << 8 | (a + 4), (a + 2) << 16 | (a + 6) << 8 | (a + 4));
    }
    l.emplace_back(0xBD000000, 0);
    return l;
}

TEST_P(SpringPressTest, TheColumnAndTheCapDrawTheirStrips) {
    ready_column(1.0f);
    const uint32_t cw = get(object(kColumn), GameObject::work);
    for (const int32_t selector : {0, 1}) {
        put(cw, ColumnWork::selector, selector);
        // The cursor goes back to the start for each pass, so the list read out holds the commands
        // of a single draw.
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(spring_press_column_draw, kContext, object(kColumn));
        const uint32_t end = get(kContext, game::GfxBuffer::cursor);
        // The two matrices lie 64 bytes apart, 8 bytes into the column's work, so the selector
        // moves the expected address from cw + 8 to cw + 72. Drawing takes the buffer the selector
        // names.
        EXPECT_EQ(display_list(kList, end),
                  strip(at(Data::kStripVertices), cw + 8 + 64 * static_cast<uint32_t>(selector)));
    }
    // Placed well beyond what the ready helpers have handed out. The cap has one matrix, at the
    // very start of its work, and no selector.
    const uint32_t capw = kWorkArea + 0x8000;
    put(object(kCap), GameObject::work, capw);
    put(kContext, game::GfxBuffer::cursor, kList);
    caller.call(spring_press_cap_draw, kContext, object(kCap));
    auto expect = strip(at(Data::kStripVertices), capw);
    // The cap's list carries this closing command twice, once from strip() and once more here.
    expect.emplace_back(0xBD000000, 0);
    EXPECT_EQ(display_list(kList, get(kContext, game::GfxBuffer::cursor)), expect);
    EXPECT_EQ(palette->last_call().arg(1), 2u);
    EXPECT_NE(palette->last_call().arg(2), 0u) << "256 colours";
}

TEST_P(SpringPressTest, TheCapIsTurnedHalfRound) {
    // The turn is computed from trigonometry constants in game memory, so these must be in place
    // before the work is made.
    zadove::test::place_trig_constants(mem());
    caller.call(spring_press_cap_make_work, object(kCap));
    const uint32_t w = get(object(kCap), GameObject::work);
    ASSERT_NE(w, 0u);
    // A half turn about z: x and y change sign, z and the last element stay at 1.
    const float expect[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (uint32_t i = 0; i < 16; i++) {
        // The integer half is signed and the fraction always adds to it, so -0.25 would be stored
        // as -1 and 0xC000. The tolerance of 1/4096 leaves room for the rounding of a computed
        // turn.
        const float v = static_cast<float>(get(w, game::Mtx::integer[i])) +
                        static_cast<float>(get(w, game::Mtx::fraction[i])) / 65536.0f;
        EXPECT_NEAR(v, expect[i], 1.0 / 4096) << i;
    }
    // A refused allocation must come back as 0 and not as a matrix written through a null address.
    // This is the result the init relies on to give up.
    no_work.insert(object(kHead));
    EXPECT_EQ(call_u32(spring_press_cap_make_work, object(kHead)), 0u);
}

// Running each test at a second base shows that the code follows its relocated addresses. A new
// test has to use at() or address_of for anything in the overlay to pass at both.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpringPressTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
