// Console memory with a display-list buffer, a bump heap standing in for
// the game heap, and fakes of the neighbours the mesh writers call.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "gfx/mesh_draw.h"
#include "zadove_test/harness.h"

namespace coll_w7_test {

namespace M = game::collision::mesh;
using zadove::test::FakeFunction;
using Cmd = std::pair<uint32_t, uint32_t>;

class MeshTest : public zadove::test::TranslatedTest {
protected:
    static constexpr uint32_t kCursor = 0x802FFFF0;
    static constexpr uint32_t kList = 0x80300000;
    static constexpr uint32_t kHeapBase = 0x80200000;

    void SetUp() override {
        TranslatedTest::SetUp();
        mem().write<uint32_t>(kCursor, kList);
        alloc = &fake(M::neighbour::kHeapAlloc, "heap alloc");
        free_ = &fake(M::neighbour::kHeapFree, "heap free");
        alloc->does([this](uint8_t*, zadove_context* ctx) {
            if (heap_fails) {
                ctx->r2 = 0;
                return;
            }
            const uint32_t size = static_cast<uint32_t>(ctx->r4);
            ctx->r2 = static_cast<int32_t>(heap_next);
            heap_next += (size + 15) & ~15u;
        });
    }

    // The commands written since the list start, as (w0, w1).
    std::vector<Cmd> commands(uint32_t cursor = kCursor, uint32_t start = kList) {
        std::vector<Cmd> out;
        const uint32_t end = mem().read<uint32_t>(cursor);
        for (uint32_t a = start; a < end; a += 8) out.emplace_back(mem().read<uint32_t>(a), mem().read<uint32_t>(a + 4));
        return out;
    }

    // Fakes are made after the base set-up, which clears the function map.
    FakeFunction& fake(uint32_t addr, const char* name) {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }

    std::vector<std::unique_ptr<FakeFunction>> fakes_;
    FakeFunction* alloc = nullptr;
    FakeFunction* free_ = nullptr;
    bool heap_fails = false;
    uint32_t heap_next = kHeapBase;
};

}  // namespace coll_w7_test
