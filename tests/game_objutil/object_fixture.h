// A game object with the view and camera records its projection reads.
#pragma once

#include <memory>

#include "fixture.h"

namespace objutil_test {

namespace o = game::objutil::obj;

constexpr uint32_t kObj = 0x80300000;
constexpr uint32_t kView = 0x80310000;
constexpr uint32_t kCamera = 0x80320000;
constexpr uint32_t kDraw = 0x80330000;

class ObjectTest : public ObjUtilTest {
protected:
    void SetUp() override {
        ObjUtilTest::SetUp();
        mem().write<uint32_t>(game::objutil::kViewRecordPtr, kView);
        mem().write<uint32_t>(game::objutil::kCameraRecordPtr, kCamera);
        mem().write<uint32_t>(kObj + o::kId, 0x10020200);
    }
    // A fake registered now, after the section table went in.
    FakeFunction& fake(uint32_t addr, const char* name) {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }

private:
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace objutil_test
