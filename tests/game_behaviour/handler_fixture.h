// Console memory for the handlers of the shared states and the routines
// they install: an object with its work record, a probe set and header,
// a service registry, a view and a camera; every behaviour routine that
// has no translation yet stands in as a fake that records its calls in one
// log, in the order they came.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/records/behaviour_routines.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/sound_args.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace handler_test {

using namespace game;
using zadove::test::FakeFunction;

inline uint32_t fbits(float f) { return zadove_float_to_bits(f); }
inline float bitsf(uint32_t b) { return zadove_bits_to_float(b); }

constexpr uint32_t kRoutines[] = {
    game::function_address<func_8001D770>,
    game::function_address<func_8001D78C>,
    game::function_address<func_8001DBEC>,
    game::function_address<func_8001DC38>,
    game::function_address<func_8001DC5C>,
    game::function_address<func_8001EA24>,
    game::function_address<func_80021958>,
    game::function_address<func_80021A44>,
    game::function_address<func_80021B44>,
    game::function_address<func_80021F54>,
    game::function_address<func_800227C4>,
    game::function_address<func_800230DC>,
    game::function_address<func_8002310C>,
    game::function_address<func_800231AC>,
    game::function_address<func_800231C8>,
    game::function_address<func_800232A4>,
    game::function_address<func_800232C0>,
    game::function_address<func_800233B4>,
    game::function_address<func_8002381C>,
    game::function_address<func_80023EA0>,
    game::function_address<func_800243F8>,
    game::function_address<func_80024748>,
    game::function_address<func_80027FBC>,
    game::function_address<func_800280F4>,
    game::function_address<func_80028118>,
    game::function_address<func_80028220>,
    game::function_address<func_80028320>,
    game::function_address<func_8002ADE4>,
    game::function_address<func_8002AE54>,
    game::function_address<func_8002AE90>,
    game::function_address<func_8002AEE4>,
    game::function_address<func_8002AF54>,
    game::function_address<func_8002AF8C>,
    game::function_address<func_8002AFA0>,
    game::function_address<func_8002AFDC>,
    game::function_address<func_8002B00C>,
    game::function_address<func_8002B470>,
    game::function_address<func_8002B798>,
    game::function_address<func_8002B9E4>,
    game::function_address<func_8002BB90>,
    game::function_address<func_8002BCA4>,
    game::function_address<func_8002BCE8>,
    game::function_address<func_8002BE1C>,
    game::function_address<func_8002CA68>,
    game::function_address<func_8002CB84>,
    game::function_address<func_8002CBF0>,
    game::function_address<func_8002D208>,
    game::function_address<func_8002D2F0>,
    game::function_address<func_8002D34C>,
    game::function_address<func_8002D5EC>,
    game::function_address<func_8002D76C>,
    game::function_address<func_8002DAF0>,
    game::function_address<func_8002DB14>,
    game::function_address<func_8002DB78>,
    game::function_address<func_8002DBA8>,
    game::function_address<func_8002DBE4>,
    game::function_address<func_8002E110>,
    game::function_address<func_8002E22C>,
    game::function_address<func_8002E274>,
    game::function_address<func_8002E7C8>,
    game::function_address<func_80030104>,
    game::function_address<func_80030194>,
    game::function_address<func_800348A4>,
    game::function_address<func_8003635C>,
    game::function_address<func_80036900>,
    game::function_address<func_80036924>,
    game::function_address<func_80038E80>,
    game::function_address<func_80038F98>,
    game::function_address<func_80039CD0>,
    game::function_address<func_80039DB4>,
    game::function_address<func_8003A6F0>,
    game::function_address<func_8003B9D8>,
    game::function_address<func_8003BF08>,
    game::function_address<func_8003BF88>,
    game::function_address<func_8003C0DC>,
    game::function_address<func_8003CC14>,
    game::function_address<func_8003D6E4>,
    game::function_address<func_8003D76C>,
    game::function_address<func_8003D840>,
    game::function_address<func_8003D894>,
    game::function_address<func_8003E240>,
    game::function_address<func_8003E304>,
    game::function_address<func_8003EE80>,
    game::function_address<func_80040860>,
    game::function_address<func_800409F0>,
    game::function_address<func_80040C48>,
    game::function_address<func_800411AC>,
    game::function_address<func_800411E8>,
    game::function_address<func_80041214>,
    game::function_address<func_80041338>,
    game::function_address<func_80041450>,
    game::function_address<func_800415D0>,
    game::function_address<func_80041D3C>,
    game::function_address<func_80042148>,
    game::function_address<func_800421B4>,
    game::function_address<func_80042880>,
    game::function_address<func_800433D0>,
    game::function_address<func_80043450>,
    game::function_address<func_800434EC>,
    game::function_address<func_80062DD4>};

class HandlerTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kObject = 0x80200000, kWork = 0x80202000, kSet = 0x80204000, kHeader = 0x80204100;
    static constexpr uint32_t kYOffsets = 0x80204200, kPoints = 0x80204300, kScale = 0x80204400;
    static constexpr uint32_t kRegistry = 0x80205000, kSlots = 0x80205100, kView = 0x80205200, kCamera = 0x80205400;
    static constexpr uint32_t kPad = 0x80205600, kBox = 0x80205700, kStageDesc = 0x80205800;
    static constexpr uint32_t G = GameGlobals::kAddress;
    static constexpr uint32_t kSoundArgs = 0x800F95B0;

    HandlerTest() {
        // Translated or not, the neighbours stand in: the handlers are tested
        // apart from the routines they call.
        for (uint32_t a : kRoutines) fakes_[a] = &replace(a, "routine " + std::to_string(a));
        for (auto& [a, fk] : fakes_) {
            const uint32_t addr = a;
            fk->does([this, addr](uint8_t*, zadove_context* ctx) {
                log.push_back(addr);
                ctx->r2 = static_cast<gpr>(static_cast<int32_t>(results_[addr]));
            });
        }
        sound = &replace<func_80067818>("sound");
        sound_args = &replace<func_80067BF8>("sound args").returns(kSoundArgs);
        level_args = &replace<func_80067ED8>("level args").returns(kSoundArgs);
        table_sound = &replace<func_80067838>("table sound");
        make_object(kObject, kWork);
        put(G, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        put(G, GameGlobals::view, kView);
        put(G, GameGlobals::camera, kCamera);
        put(G, GameGlobals::pad_state, kPad);
    }

    // An object with its work record, probe set and header.
    void make_object(uint32_t o, uint32_t w, uint32_t set = kSet, uint32_t header = kHeader) {
        put(o, GameObject::magic, GameObject::kMagic);
        put(o, GameObject::work, w);
        put(o, GameObject::probe_set, set);
        put(set, ObjProbeSet::header, header);
        put(header, ProbeHeader::y_offsets, kYOffsets);
        put(header, ProbeHeader::kind_data, kPoints);
        put(header, ProbeHeader::scale, kScale);
        put(header, ProbeHeader::box_record, kBox);
    }

    FakeFunction& routine(uint32_t addr) { return *fakes_.at(addr); }
    // What a routine returns from now on.
    void result(uint32_t addr, uint32_t value) { results_[addr] = value; }
    size_t calls(uint32_t addr) { return routine(addr).call_count(); }
    // The routines called, in order, from the mark on.
    std::vector<uint32_t> log_since(size_t mark) const { return {log.begin() + static_cast<long>(mark), log.end()}; }

    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    uint32_t service_slot(uint32_t slot, std::string name) {
        const uint32_t addr = 0x807F0000 + 0x100 * slot;
        mem().write<uint32_t>(kSlots + 4 * slot, addr);
        services_.push_back(&fake(addr, std::move(name)));
        return addr;
    }
    FakeFunction& last_service() { return *services_.back(); }
    uint32_t stick() const { return GameGlobals::stick.at(G); }

    std::vector<uint32_t> log;
    FakeFunction *sound = nullptr, *sound_args = nullptr, *level_args = nullptr, *table_sound = nullptr;

private:
    std::map<uint32_t, FakeFunction*> fakes_;
    std::map<uint32_t, uint32_t> results_;
    std::vector<FakeFunction*> services_;
};

}  // namespace handler_test
