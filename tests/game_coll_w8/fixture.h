// Console memory with the main section callable, a camera record and a view
// record in place, and float helpers.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "camera/camera_view.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace coll_w8_test {

namespace C = game::coll_camera;
using zadove::test::FakeFunction;

// Gives the tests a started game image and short ways to call routines and reach memory. fbits
// turns a float into its bit pattern, for word writes and integer arguments. A derived SetUp must
// call CollTest::SetUp first, since that starts the sections and sets the camera, view and stage
// pointers that the routines follow.
inline uint32_t fbits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

class CollTest : public zadove::test::TranslatedTest {
protected:
    static constexpr uint32_t kCam = 0x80200000;
    static constexpr uint32_t kView = 0x80201000;
    static constexpr uint32_t kStage = 0x80202000;

    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        mem().write<uint32_t>(C::kCameraPtr, kCam);
        mem().write<uint32_t>(C::kViewPtr, kView);
        mem().write<uint32_t>(kCam + C::cam::kStage, kStage);
        // Neutral view values; tests of depth or offset change them.
        setf(kView + C::view::kScale, 1.0f);
        setf(kView + C::view::kOrigin, 0.0f);
    }

    void setf(uint32_t addr, float v) { mem().write<float>(addr, v); }
    float getf(uint32_t addr) { return mem().read<float>(addr); }
    uint32_t word(uint32_t addr) { return mem().read<uint32_t>(addr); }
    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return static_cast<uint32_t>(caller.call(fn, a...));
    }
    template <class... A>
    float run_f(zadove_func_ptr fn, A... a) {
        return caller.call_f(fn, a...);
    }

    // The fake is held by pointer, so the returned reference stays valid when more fakes are
    // added, until fakes_ is cleared or destroyed.
    FakeFunction& fake(uint32_t addr, const char* name) {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace coll_w8_test
