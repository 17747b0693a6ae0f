// The drawing tests' fixtures: console memory with a display-list buffer and
// its cursor word, a bump heap standing in for the game heap's front
// allocator, and a camera and view record in place.
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace drawing_test {

using zadove::test::FakeFunction;
using Cmd = std::pair<uint32_t, uint32_t>;

inline uint32_t fbits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

class DrawingTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kGlobals = game::GameGlobals::kAddress;

    void setf(uint32_t addr, float v) { mem().write<float>(addr, v); }
    float getf(uint32_t addr) { return mem().read<float>(addr); }
    uint32_t word(uint32_t addr) { return mem().read<uint32_t>(addr); }
    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return call_u32(fn, a...);
    }
    template <class... A>
    float run_f(zadove_func_ptr fn, A... a) {
        return caller.call_f(fn, a...);
    }
};

// Mesh writers: the list at kList, its cursor in the word kCursor, and the
// heap's front allocator and free replaced by a bump heap that can fail.
class MeshTest : public DrawingTest {
protected:
    static constexpr uint32_t kCursor = 0x802FFFF0;
    static constexpr uint32_t kList = 0x80300000;
    static constexpr uint32_t kHeapBase = 0x80200000;

    MeshTest() {
        mem().write<uint32_t>(kCursor, kList);
        alloc = &replace<heap_alloc>("heap alloc");
        free_ = &replace<heap_release>("heap free");
        alloc->does([this](uint8_t*, zadove_context* ctx) {
            if (heap_fails) return game::ret(ctx, 0);
            const uint32_t size = static_cast<uint32_t>(ctx->r4);
            game::ret(ctx, heap_next);
            heap_next += (size + 15) & ~15u;
        });
    }

    // The commands written since the list start, as (w0, w1).
    std::vector<Cmd> commands(uint32_t cursor = kCursor, uint32_t start = kList) {
        return display_list(start, mem().read<uint32_t>(cursor));
    }

    FakeFunction* alloc = nullptr;
    FakeFunction* free_ = nullptr;
    bool heap_fails = false;
    uint32_t heap_next = kHeapBase;
};

// Code that reads the camera and the view: both records in place, the
// view at depth origin 0 with a depth scale of 1.
class ViewTest : public DrawingTest {
protected:
    static constexpr uint32_t kCam = 0x80200000;
    static constexpr uint32_t kView = 0x80201000;
    static constexpr uint32_t kStage = 0x80202000;

    ViewTest() {
        put(kGlobals, game::GameGlobals::camera, kCam);
        put(kGlobals, game::GameGlobals::view, kView);
        put(kCam, game::CameraRecord::stage_desc, kStage);
        put(kView, game::ViewRecord::tan_half_fov, 1.0f);
        record<game::ViewRecord>(kView).set(game::ViewRecord::eye, 2, 0.0f);
    }
};

}  // namespace drawing_test
