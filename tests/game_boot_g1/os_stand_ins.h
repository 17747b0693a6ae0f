// Stand-ins for the named managers and recorders of console-library entry
// points, and a fixture whose fakes write one shared call log.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/function.h"
#include "game/os.h"
#include "game/records/game_globals.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace boot_test {

struct OsStandIns {
    std::mutex mutex;
    // "name(arg,arg)" in call order: entry points, managers and fakes alike.
    std::vector<std::string> log;
    std::function<void(uint8_t*, zadove_context*)> fault_init;
    // With scripted set, the clock, the caller's id and the priorities come
    // from here instead of the OS layer.
    bool scripted = false;
    uint64_t time = 0;
    int32_t caller_id = 0;
    int32_t caller_pri = 0;
    std::map<uint32_t, int32_t> pri_of;
};
OsStandIns& os();
void reset_os();
void log_call(const std::string& name, std::initializer_list<uint32_t> args = {});
std::vector<std::string> logged();

constexpr uint32_t G = game::GameGlobals::kAddress;

class BootTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        reset_os();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
    }

    // A fake at addr that logs "name(args...)" with its first `args` words.
    zadove::test::FakeFunction& fake(uint32_t addr, const std::string& name, int args = 0, gpr result = 0) {
        fakes_.push_back(std::make_unique<zadove::test::FakeFunction>(addr, name));
        auto& f = *fakes_.back();
        f.returns(result);
        f.does([name, args, result](uint8_t*, zadove_context* ctx) {
            std::string text = name + "(";
            for (int i = 0; i < args; i++) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%s%X", i ? "," : "", static_cast<uint32_t>(zadove_reg(ctx, 4 + i)));
                text += buf;
            }
            log_call(text + ")");
            ctx->r2 = result;
        });
        return f;
    }
    // Quiet fakes for neighbours a test does not look at.
    void quiet(std::initializer_list<uint32_t> addrs) {
        for (uint32_t a : addrs) fakes_.push_back(std::make_unique<zadove::test::FakeFunction>(a));
    }

    uint8_t gb(uint32_t off) { return mem().read<uint8_t>(G + off); }
    uint32_t gw(uint32_t off) { return mem().read<uint32_t>(G + off); }
    void set_gb(uint32_t off, uint32_t v) { mem().write<uint8_t>(G + off, v); }
    void set_gw(uint32_t off, uint32_t v) { mem().write<uint32_t>(G + off, v); }

    std::vector<std::unique_ptr<zadove::test::FakeFunction>> fakes_;
};

}  // namespace boot_test
