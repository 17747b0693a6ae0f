// A game object with the view and camera records its projection reads.
#pragma once

#include "utilities_fixture.h"

namespace object_utilities_test {

constexpr uint32_t kObj = 0x80300000;
constexpr uint32_t kView = 0x80310000;
constexpr uint32_t kCamera = 0x80320000;
constexpr uint32_t kDraw = 0x80330000;

class ObjectTest : public ObjUtilTest {
protected:
    ObjectTest() {
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(kObj, GameObject::id, 0x10020200u);
    }

    // kObj with two children, the first of which has a child of its own;
    // the hierarchy fields only, as the walks read them.
    static constexpr uint32_t kChildA = 0x80301000, kChildB = 0x80302000, kGrandChild = 0x80303000;
    void small_tree() {
        link(kObj, kChildA, 0);
        link(kObj, kChildB, 3);  // slots need not be packed
        link(kChildA, kGrandChild, 0);
    }
    // The object's step block.
    static uint32_t steps(uint32_t o) { return GameObject::step_block.at(o); }

private:
    void link(uint32_t parent, uint32_t child, uint32_t slot) {
        record<GameObject>(parent)
            .set(GameObject::children, slot, child)
            .set(GameObject::child_count, get(parent, GameObject::child_count) + 1);
        record<GameObject>(child).set(GameObject::parent, parent).set(GameObject::slot, slot);
    }
};

}  // namespace object_utilities_test
