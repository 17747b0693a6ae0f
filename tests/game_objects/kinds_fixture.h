// Console memory with the main section callable, the object lists set up,
// a camera, a view and a stage descriptor, and objects with a display
// record and a probe set of their own.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "objects/object_kinds.h"
#include "objects/objects.h"
#include "zadove_test/game_fixture.h"

namespace g4_test {

namespace K = game::boot::kinds;
namespace KO = game::boot::kinds::obj;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;

inline uint32_t fbits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

class KindsTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kCamera = 0x80120000, kView = 0x80120200, kStage = 0x80120400;
    static constexpr uint32_t kGfxBase = 0x80130000, kProbeBase = 0x80138000;

    void SetUp() override {
        caller.call(func_80044E38, game::objects::set::kListSet);
        caller.call(func_8004393C, game::objects::set::kListSet + game::objects::set::kFreeRecords);
        mem().write<uint32_t>(K::kCameraRecordPtr, kCamera);
        mem().write<uint32_t>(K::kViewRecordPtr, kView);
        mem().write<uint32_t>(K::kStageDescPtr, kStage);
        set_view(1.0f, 10.0f);
        gfx_step.emplace(K::neighbour::kGfxStep, "display step", zadove::test::ReplacesTranslation);
        gfx_update.emplace(K::neighbour::kGfxUpdate, "display update", zadove::test::ReplacesTranslation);
    }

    void set_view(float tan_half_fov, float eye_z) {
        mem().write<float>(kView + K::kViewTanHalfFov, tan_half_fov);
        mem().write<float>(kView + K::kViewEyeZ, eye_z);
    }
    void set_camera(uint8_t always, float a, float b) {
        mem().write<uint8_t>(kCamera + K::kCamFollowAlways, always);
        mem().write<float>(kCamera + K::kCamMoveA, a);
        mem().write<float>(kCamera + K::kCamMoveB, b);
    }

    // A blank main record with an id, its own display record and probe set
    // (whose header points to a ProbeEntry array).
    uint32_t object(int n, uint32_t id) {
        const uint32_t o = game::objects::set::kMainRecords + n * game::objects::obj::kRecordSize;
        caller.call(func_80045C44, o);
        mem().write<uint32_t>(o + KO::kId, id);
        attach_resources(o, n);
        return o;
    }
    void attach_resources(uint32_t o, int n) {
        const uint32_t gfx = kGfxBase + 0x400 * n, set = kProbeBase + 0x200 * n;
        mem().write<uint32_t>(o + KO::kGfx, gfx);
        mem().write<uint32_t>(o + KO::kProbeSet, set);
        mem().write<uint32_t>(set + K::probe::kHeader, set + 0x20);
        mem().write<uint32_t>(set + 0x20 + K::probe::kEntries, set + 0x100);
    }
    uint32_t gfx_of(uint32_t o) { return mem().read<uint32_t>(o + KO::kGfx); }
    uint32_t header_of(uint32_t o) {
        return mem().read<uint32_t>(mem().read<uint32_t>(o + KO::kProbeSet) + K::probe::kHeader);
    }
    uint32_t routine(uint32_t o) { return mem().read<uint32_t>(o + KO::kRoutine); }
    // One frame of the object's per-frame routine, as the object core runs it.
    void frame(uint32_t o) { caller.call_addr(routine(o), o); }

    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return static_cast<uint32_t>(caller.call(fn, a...));
    }

    std::optional<FakeFunction> gfx_step, gfx_update;
};

}  // namespace g4_test
