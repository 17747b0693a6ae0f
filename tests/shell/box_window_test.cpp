// Which top-level window is a box's: one rule for the boxes' parent and the
// crash's box, on the display the tests run on.
#include "box_window.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "message_box.h"

namespace {

// A step of the window's maker (a box's library, on a connection of its
// own): make the window (named `name`, or not named when empty), map it, or
// name it.
struct Step {
    enum Kind { Make, Map, Name } kind;
    std::string name;
};

void sync(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Whether `window` is one `maker` made: tests running beside this one show
// boxes of the same title on the shared display, which are none of its cases.
bool made_by(xcb_connection_t* maker, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(maker);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

TEST(BoxWindowTest, AWindowIsTheBoxsOnceNamedAsItAndMappedWhenAsked) {
    xcb_connection_t* watcher = xcb_connect(nullptr, nullptr);
    xcb_connection_t* maker = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(watcher) != 0 || xcb_connection_has_error(maker) != 0) {
        xcb_disconnect(watcher);
        xcb_disconnect(maker);
        GTEST_SKIP() << "no X display";
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(watcher)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(watcher, root, XCB_CW_EVENT_MASK, &mask);
    sync(watcher);
    const std::string title = message_box::kTitle;
    const struct {
        const char* what;
        bool when_mapped, override_redirect, besides;
        std::vector<Step> steps;
        int box_at;  // the step after which the window is the box's; -1: never
    } cases[] = {
        {"named, then mapped", true, false, false, {{Step::Make, title}, {Step::Map, ""}}, 1},
        {"mapped, then named", true, false, false, {{Step::Make, ""}, {Step::Map, ""}, {Step::Name, title}}, 2},
        {"renamed as the box once mapped",
         true,
         false,
         false,
         {{Step::Make, "another"}, {Step::Map, ""}, {Step::Name, "still another"}, {Step::Name, title}},
         3},
        {"named, never mapped", true, false, false, {{Step::Make, title}}, -1},
        {"named, for the parent", false, false, false, {{Step::Make, title}, {Step::Map, ""}}, 0},
        {"named later, for the parent", false, false, false, {{Step::Make, ""}, {Step::Name, title}}, 1},
        {"another name", true, false, false, {{Step::Make, "another"}, {Step::Map, ""}}, -1},
        {"override-redirect", true, true, false, {{Step::Make, title}, {Step::Map, ""}}, -1},
        {"the game window", false, false, true, {{Step::Make, title}, {Step::Map, ""}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const xcb_window_t window = xcb_generate_id(maker);
        message_box::BoxWindowWatch boxes(watcher, root, title, c.when_mapped, c.besides ? window : XCB_NONE);
        const xcb_atom_t net_wm_name = message_box::x_atom(maker, "_NET_WM_NAME");
        int box_at = -1;
        for (size_t i = 0; i < c.steps.size(); i++) {
            const Step& step = c.steps[i];
            if (step.kind == Step::Make) {
                const uint32_t override_redirect = c.override_redirect ? 1 : 0;
                xcb_create_window(maker, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 100, 0,
                                  XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                                  &override_redirect);
            }
            if (step.kind == Step::Map) xcb_map_window(maker, window);
            if (!step.name.empty()) {
                xcb_change_property(maker, XCB_PROP_MODE_REPLACE, window, net_wm_name,
                                    message_box::x_atom(maker, "UTF8_STRING"), 8,
                                    static_cast<uint32_t>(step.name.size()), step.name.data());
            }
            // Every event of the step has reached the watcher's connection
            // once both round trips are back.
            sync(maker);
            sync(watcher);
            while (xcb_generic_event_t* event = xcb_poll_for_queued_event(watcher)) {
                const xcb_window_t box = boxes.take(event);
                std::free(event);
                if (box == XCB_NONE || !made_by(maker, box)) continue;
                EXPECT_EQ(box, window);
                EXPECT_EQ(box_at, -1) << "the window was the box's twice";
                box_at = static_cast<int>(i);
            }
        }
        EXPECT_EQ(box_at, c.box_at);
        xcb_destroy_window(maker, window);
        sync(maker);
        sync(watcher);
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(watcher)) {
            const xcb_window_t box = boxes.take(event);
            EXPECT_FALSE(box != XCB_NONE && made_by(maker, box)) << "a window gone was the box's";
            std::free(event);
        }
    }
    xcb_disconnect(maker);
    xcb_disconnect(watcher);
}

}  // namespace
