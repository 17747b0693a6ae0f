// A game object with the view and camera records its projection reads.
#pragma once

#include <memory>

#include "utilities_fixture.h"

namespace objutil_test {

namespace o = game::objutil::obj;

constexpr uint32_t kObj = 0x80300000;
constexpr uint32_t kView = 0x80310000;
constexpr uint32_t kCamera = 0x80320000;
constexpr uint32_t kDraw = 0x80330000;

class ObjectTest : public ObjUtilTest {
protected:
    void SetUp() override {
        mem().write<uint32_t>(game::objutil::kViewRecordPtr, kView);
        mem().write<uint32_t>(game::objutil::kCameraRecordPtr, kCamera);
        mem().write<uint32_t>(kObj + o::kId, 0x10020200);
    }

    // kObj with two children, the first of which has a child of its own;
    // the hierarchy fields only, as the walks read them.
    static constexpr uint32_t kChildA = 0x80301000, kChildB = 0x80302000, kGrandChild = 0x80303000;
    void small_tree() {
        link(kObj, kChildA, 0);
        link(kObj, kChildB, 3);  // slots need not be packed
        link(kChildA, kGrandChild, 0);
    }

private:
    void link(uint32_t parent, uint32_t child, uint32_t slot) {
        mem().write<uint32_t>(parent + 0x188 + 4 * slot, child);
        mem().write<int16_t>(parent + 0x184, static_cast<int16_t>(mem().read<int16_t>(parent + 0x184) + 1));
        mem().write<uint32_t>(child + o::kParent, parent);
        mem().write<int16_t>(child + 0x17E, static_cast<int16_t>(slot));
    }
};

}  // namespace objutil_test
