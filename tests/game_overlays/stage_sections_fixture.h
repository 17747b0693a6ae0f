// What the tests of the controller's small steps share: the controller
// with a work record, fakes for the routines of the overlay that have no
// translation yet, and one log of the calls the step made, in order.
#pragma once

#include <string>
#include <vector>

#include "stage_controller_fixture.h"

namespace stage_test {

class StageStepsTest : public StageControllerTest {
protected:
    static constexpr uint32_t kWork = 0x80500000;

    StageStepsTest() {
        put(kObject, GameObject::work, kWork);
        put(kWork, StageCtlWork::stage_data_tables, at(StageCtlOverlay::stage_data_tables));
    }

    // A fake of an untranslated overlay routine that logs its name and
    // answers `r2`.
    zadove::test::FakeFunction& logged(uint32_t link, std::string name, gpr r2 = 0) {
        return log_into(untranslated(link, name), name, r2);
    }
    zadove::test::FakeFunction& log_into(zadove::test::FakeFunction& fake, std::string name, gpr r2 = 0) {
        fake.does([this, name, r2](uint8_t*, zadove_context* ctx) {
            log.push_back(name);
            ctx->r2 = r2;
        });
        return fake;
    }
    // An overlay data word holding a logging fake's address.
    zadove::test::FakeFunction& table_routine(uint32_t offset, std::string name) {
        auto& r = log_into(routine(name), name);
        mem().write<uint32_t>(at(offset), r.addr());
        return r;
    }

    std::vector<std::string> log;
};

}  // namespace stage_test
