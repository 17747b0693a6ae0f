// A mesh panel's object, its kind's profile, a heap that hands out blocks
// one after another (and can be told to fail one), and the overlay's
// position and vertex-source tables placed where its data says.
#pragma once

#include <cstdint>
#include <set>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/mesh_panel.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "zadove_test/game_fixture.h"

namespace mesh_panel_test {

using game::GameObject;
using game::MeshPanelBlock;
using game::MeshPanelLayout;
using game::MeshPanelVertex;
using game::MeshVertexSource;
using game::ObjGfx;
using game::ObjKindDesc;
using zadove::test::FakeFunction;

// A test calls place() to load the overlay at the address given as its parameter and to build the
// tables, object and fakes, then runs the panel's init and checks it with expect_panel_init().
// Offsets from the layout count from base(), so the same checks hold at each load address. The
// heap fake keeps the set of live blocks, which the release fake uses to check each block given
// back.
class MeshPanelTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80300000, kGfx = 0x80301000, kDesc = 0x80302000, kWork = 0x80303000;
    // A block must fit in 0x400 bytes or it runs into the next one. At 16 bytes a vertex, that
    // allows a mesh of up to 64 vertices.
    static constexpr uint32_t kHeap = 0x80340000, kHeapStep = 0x400;
    static constexpr uint32_t kMotionList = 0x80310000, kEntryList = 0x80320000;
    static constexpr uint32_t kImages = 0x80380000, kPalette = 0x80390000, kDc = 0x80304000, kList = 0x80305000;
    static constexpr uint32_t kStartRoutine = 0x807E0000, kStateRoutine = 0x80405011;
    static constexpr uint16_t kKind = 0x4555;

    uint32_t base() const { return GetParam(); }

    // The overlay, an object of the kind and sub-state 1's tables.
    void place(uint32_t rom, const MeshPanelLayout& mesh, uint32_t motions, uint32_t entries, uint32_t routines) {
        // A failed assertion here returns from place() alone; the calling test goes on.
        ASSERT_TRUE(zadove::test::load_game_overlay(rom, base()));
        // The layout is kept because the checking helpers below read their counts and offsets from
        // it.
        layout = mesh;
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::kind_code, kKind);
        put(kDesc, ObjKindDesc::images, kImages);
        put(kDesc, ObjKindDesc::image_data, kPalette);
        // Three 16-bit values to a position, each different: position 2 holds 106, 107 and 108.
        for (int32_t i = 0; i < 3 * mesh.count; i++)
            mem().write<int16_t>(base() + mesh.positions + 2 * static_cast<uint32_t>(i), static_cast<int16_t>(100 + i));
        // Vertex i takes position count-1-i (so the order shows) and the
        // texture point (i, -i).
        for (int32_t i = 0; i < mesh.count; i++) {
            const uint32_t s = base() + mesh.sources + MeshVertexSource::kSize * static_cast<uint32_t>(i);
            put(s, MeshVertexSource::position, mesh.count - 1 - i);
            put(s, MeshVertexSource::s, static_cast<int16_t>(i));
            put(s, MeshVertexSource::t, static_cast<int16_t>(-i));
        }
        // The word at + 4 is the one for sub-state 1, the state the init is expected to enter.
        mem().write<uint32_t>(base() + motions + 4, kMotionList);
        mem().write<uint32_t>(base() + entries + 4, kEntryList);
        mem().write<uint32_t>(base() + routines + 16 + 4, kStateRoutine);
        // Variant 1 picks the second entry of the list, which is why the entry's fields are
        // written one entry size in.
        put(kMotionList, game::MotionDescriptor::entry_variant, 1);
        put(kEntryList + game::ObjStateEntry::kSize, game::ObjStateEntry::start_routine, kStartRoutine);
        put(kEntryList + game::ObjStateEntry::kSize, game::ObjStateEntry::frame_ids, 0x80306000u);
        mem().write<uint16_t>(0x80306000, 0x0102);
        start = &fake(kStartRoutine, "entry start");
        profile = &replace<resource_set_kind_desc>("profile").returns(kDesc);
        work = &replace<object_work_alloc>("work").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        // Blocks are numbered from 0 for fail_at, but the address uses the count after it has gone
        // up, so the first block is at kHeap + 0x400. A failed request uses up a number too. In
        // the init's order, 0 is the panel block, 1 the positions and 2 to 4 the vertex buffers,
        // so fail_at = 2 fails the first buffer.
        heap = &replace<heap_alloc>("heap").does([this](uint8_t*, zadove_context* ctx) {
            const bool fails = allocations++ == fail_at;
            ctx->r2 = fails ? 0 : kHeap + kHeapStep * allocations;
            if (!fails) live.insert(static_cast<uint32_t>(ctx->r2));
        });
        free_block = &replace<heap_release>("free").does([this](uint8_t*, zadove_context* ctx) {
            // Erasing gives 0 for an address that was never handed out or was already freed, so
            // either one fails the test. Whatever remains in the set has not been released.
            EXPECT_EQ(live.erase(static_cast<uint32_t>(ctx->r4)), 1u) << "freed once, and only what was had";
        });
        // The kind's texture size: key 0 the width, key 1 the height (only
        // their low bytes count).
        replace<object_kind_value>("kind value").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = ctx->r5 == 0 ? texture_w : texture_h;
        });
        render_state = &replace<render_state_entry_second_half>("render state");
        palette = &replace<palette_load_for_ci>("palette");
    }
    // This follows the object's work pointer, so it means something only after the init has stored
    // it.
    uint32_t block() { return get(get(kObject, GameObject::work), game::AnimatedPanelWork::block); }
    int16_t position_value(uint32_t i) { return mem().read<int16_t>(base() + layout.positions + 2 * i); }
    // Vertex i of a buffer as the fill writes it from position count-1-i.
    void expect_vertex(uint32_t buffer, int32_t i, const int16_t* positions) {
        // The caller passes the positions it expects, three values each, which lets a test check a
        // buffer against moved positions as well as the table's. With 10 vertices, vertex 2 uses
        // position 7, values 21 to 23.
        const uint32_t v = buffer + MeshPanelVertex::kSize * static_cast<uint32_t>(i);
        const auto p = static_cast<uint32_t>(layout.count - 1 - i);
        for (uint32_t c = 0; c < 3; c++) EXPECT_EQ(get(v, MeshPanelVertex::pos[c]), positions[3 * p + c]) << i;
        EXPECT_EQ(get(v, MeshPanelVertex::flag), 0);
        EXPECT_EQ(get(v, MeshPanelVertex::s), i);
        EXPECT_EQ(get(v, MeshPanelVertex::t), -i);
        EXPECT_EQ(mem().read<uint32_t>(v + 12), 0x00007800u) << "colour 0, 0, 120, 0";
    }
    // The init's checks common to both panels.
    void expect_panel_init(uint32_t gfx_record, uint32_t draw, uint32_t release) {
        EXPECT_EQ(profile->last_call().arg(0), kKind);
        EXPECT_EQ(get(kObject, GameObject::kind_desc), kDesc);
        EXPECT_EQ(get(kObject, GameObject::work), kWork);
        EXPECT_EQ(get(kObject, GameObject::work_release), release);
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), draw);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), gfx_record);
        EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), kStateRoutine);
        EXPECT_EQ(get(kObject, GameObject::frame_id), 0x0102u) << "the pose of the entry's first step";
        EXPECT_EQ(start->call_count(), 1u);
        EXPECT_EQ(destroy->call_count(), 0u);
        // The block: the position table copied, the sources, three buffers
        // of the mesh's size, buffer 0 filled first.
        const uint32_t b = block();
        const auto count = static_cast<uint32_t>(layout.count);
        // This has to stop the check on a mismatch, because the lines below index the five
        // recorded calls.
        ASSERT_EQ(heap->call_count(), 5u);
        EXPECT_EQ(heap->calls()[0].arg(0), MeshPanelBlock::kSize);
        // Six bytes hold one position of three 16-bit values, and 16 hold one vertex: a mesh of 10
        // asks for 60 bytes and then 160 three times.
        EXPECT_EQ(heap->calls()[1].arg(0), 6 * count);
        for (int c = 2; c < 5; c++) EXPECT_EQ(heap->calls()[c].arg(0), 16 * count);
        EXPECT_EQ(get(b, MeshPanelBlock::position_count), layout.count);
        EXPECT_EQ(get(b, MeshPanelBlock::vertex_count), layout.count);
        // The sources are used in place inside the overlay, while the positions are a heap copy
        // and so are compared by value.
        EXPECT_EQ(get(b, MeshPanelBlock::sources), base() + layout.sources);
        const uint32_t positions = get(b, MeshPanelBlock::positions);
        for (uint32_t i = 0; i < 3 * count; i++) ASSERT_EQ(mem().read<int16_t>(positions + 2 * i), position_value(i));
        // Buffer 0 is already filled, so the next fill goes to buffer 1.
        EXPECT_EQ(get(b, MeshPanelBlock::next_buffer), 1u);
        EXPECT_EQ(get(b, MeshPanelBlock::last_filled), get(b, MeshPanelBlock::buffers[0]));
    }
    std::vector<std::pair<uint32_t, uint32_t>> drawn() {
        // The list is read from kList up to the context's cursor, so the cursor has to start at
        // kList before anything is drawn.
        return display_list(kList, get(kDc, game::GfxBuffer::cursor));
    }

    MeshPanelLayout layout{};
    // With -1 no request fails, as the count never matches it.
    int allocations = 0, fail_at = -1;
    std::set<uint32_t> live;
    // The fake reads these when it is called, so a test can change the texture size even after
    // place().
    int32_t texture_w = 32, texture_h = 32;
    // These stay null until place() has registered the fakes.
    FakeFunction *start = nullptr, *profile = nullptr, *work = nullptr, *destroy = nullptr, *heap = nullptr,
                 *free_block = nullptr, *render_state = nullptr, *palette = nullptr;
};

}  // namespace mesh_panel_test
