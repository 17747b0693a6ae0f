// Console memory with the main section callable, the object lists set up,
// a camera, a view and a stage descriptor, and objects with a display
// record and a probe set of their own.
#pragma once

#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace kinds_test {

using game::BuiltInKindData;
using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::KindCode;
using game::MotionDescriptor;
using game::ObjectRecords;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ObjWork;
using game::PadState;
using game::ProbeEntry;
using game::ProbeHeader;
using game::ServiceRegistry;
using game::StageDesc;
using game::StageDescSet;
using game::StampingKind;
using game::StateTables;
using game::ViewRecord;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;

inline uint32_t fbits(float f) { return zadove_float_to_bits(f); }

class KindsTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kCamera = 0x80120000, kView = 0x80120200, kStage = 0x80120400;
    static constexpr uint32_t kGfxBase = 0x80130000, kProbeBase = 0x80138000;

    KindsTest() {
        caller.call(object_lists_setup, ObjListSet::kAddress);
        caller.call(free_records_refill, ObjListSet::free_records.at(ObjListSet::kAddress));
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current, kStage);
        set_view(1.0f, 10.0f);
        // Observed as calls: their arguments are what the kinds compute.
        gfx_step = &replace<layer_frame_step>("display step");
        gfx_update = &replace<layer_recentre_repaint>("display update");
    }

    void set_view(float tan_half_fov, float eye_z) {
        record<ViewRecord>(kView).set(ViewRecord::tan_half_fov, tan_half_fov).set(ViewRecord::eye[2], eye_z);
    }
    void set_camera(uint8_t always, float a, float b) {
        record<CameraRecord>(kCamera)
            .set(CameraRecord::mode, always)
            .set(CameraRecord::speed[0], a)
            .set(CameraRecord::speed[1], b);
    }

    // A blank main record with an id, its own display record and probe set
    // (whose header points to a ProbeEntry array).
    uint32_t object(int n, uint32_t id) {
        const uint32_t o = ObjectRecords::kAddress + n * GameObject::kSize;
        caller.call(object_record_blank, o);
        put(o, GameObject::id, id);
        attach_resources(o, n);
        return o;
    }
    void attach_resources(uint32_t o, int n) {
        const uint32_t gfx = kGfxBase + 0x400 * n, set = kProbeBase + 0x200 * n;
        put(o, GameObject::gfx, gfx);
        put(o, GameObject::probe_set, set);
        put(set, ObjProbeSet::header, set + 0x20);
        put(set + 0x20, ProbeHeader::entries, set + 0x100);
    }
    uint32_t gfx_of(uint32_t o) { return get(o, GameObject::gfx); }
    uint32_t header_of(uint32_t o) { return get(get(o, GameObject::probe_set), ObjProbeSet::header); }
    uint32_t routine(uint32_t o) { return get(o, GameObject::state_routine); }
    // The object's step block.
    static uint32_t steps(uint32_t o) { return GameObject::step_block.at(o); }
    // One frame of the object's per-frame routine, as the object core runs it.
    void frame(uint32_t o) { caller.call_addr(routine(o), o); }

    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return call_u32(fn, a...);
    }

    FakeFunction* gfx_step = nullptr;
    FakeFunction* gfx_update = nullptr;
};

}  // namespace kinds_test
