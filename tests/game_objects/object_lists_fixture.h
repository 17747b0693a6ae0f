// Console memory with the game's main section callable by address, the
// object lists set up as at start-up, and small builders for records.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "objects/objects.h"
#include "zadove_test/game_fixture.h"

namespace objects_test {

namespace O = game::objects::obj;
namespace S = game::objects::set;
namespace L = game::objects::list;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;

class ObjectsTest : public zadove::test::GameTest {
protected:

    // Neighbours of other subsystems: the release hooks run children first,
    // the back-references do nothing, degree sine and cosine are exact.
    void fake_neighbours() {
        using game::objects::neighbour::kReleaseSubtree;
        fakes_.push_back(std::make_unique<FakeFunction>(kReleaseSubtree, "release subtree", zadove::test::ReplacesTranslation));
        fakes_.back()->does([](uint8_t* rdram, zadove_context* ctx) {
            call_hooks(rdram, ctx, static_cast<uint32_t>(ctx->r4));
        });
        for (uint32_t a : {game::objects::neighbour::kWriteBackRefs, game::objects::neighbour::kWriteBackRefsEnd,
                           game::objects::neighbour::kSaveVelocity, game::objects::neighbour::kStoreScreenPos,
                           game::objects::neighbour::kContactPass, game::objects::neighbour::kCarrierPass}) {
            fakes_.push_back(std::make_unique<FakeFunction>(a, zadove::test::ReplacesTranslation));
        }
        fakes_.push_back(std::make_unique<FakeFunction>(game::objects::neighbour::kSinDeg, "sin", zadove::test::ReplacesTranslation));
        fakes_.back()->does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        fakes_.push_back(std::make_unique<FakeFunction>(game::objects::neighbour::kCosDeg, "cos", zadove::test::ReplacesTranslation));
        fakes_.back()->does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
    }

    static void call_hooks(uint8_t* rdram, zadove_context* ctx, uint32_t o) {
        int16_t n = rd<int16_t>(rdram, o + O::kChildCount);
        for (int i = 0; i < 20 && n > 0; i++) {
            uint32_t c = rd<uint32_t>(rdram, o + O::kChildren + 4 * i);
            if (c == 0) continue;
            n--;
            call_hooks(rdram, ctx, c);
        }
        uint32_t hook = rd<uint32_t>(rdram, o + O::kReleaseHook);
        if (hook != 0) zadove_call_addr(rdram, ctx, hook, o);
    }

    void set_up_lists() {
        caller.call(func_80044E38, S::kListSet);
        caller.call(func_8004393C, S::kListSet + S::kFreeRecords);
    }

    // A blank record at addr with the given id.
    uint32_t object(uint32_t addr, uint32_t id) {
        caller.call(func_80045C44, addr);
        mem().write<uint32_t>(addr + O::kId, id);
        return addr;
    }

    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return static_cast<uint32_t>(caller.call(fn, a...));
    }

    uint32_t current() { return mem().read<uint32_t>(S::kCurrentListWord); }
    uint32_t slot(uint32_t list, int i) { return mem().read<uint32_t>(mem().read<uint32_t>(list + L::kSlots) + 4 * i); }
    int16_t count(uint32_t list) { return mem().read<int16_t>(list + L::kCount); }

    void expect_stop(uint32_t file_addr, int line) {
        ASSERT_NE(caller.hungup(), nullptr);
        EXPECT_EQ(caller.hungup()->line, line);
        (void)file_addr;
    }
    void name_file(uint32_t addr) { mem().write_string(addr, "file.c"); }

    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

inline uint32_t fbits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

}  // namespace objects_test
