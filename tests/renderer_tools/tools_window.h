// The host window these tests draw the tools' windows in: each frame's text
// is captured, and the mouse starts far from the window, where a click lands
// in the 3D view.
#pragma once

#include <cstdio>

#include <zadove_test/headless_gui.h>

namespace tools_test {

using zadove::test::HeadlessGui;
using zadove::test::shows;

inline constexpr const char* kToolsWindow = "Tools";

struct ToolsGui : HeadlessGui {
    ToolsGui() : HeadlessGui({kToolsWindow, ImVec2(640.0f, 700.0f), ImGuiWindowFlags_NoSavedSettings, true}) {
        mouseAt(ImVec2(1100.0f, 400.0f));
    }
};

// Makes the preset `name` through the library's "New preset" button and the
// name prompt's OK, as a user would; `w` draws the window with frame().
template <typename Window>
void createThroughPrompt(Window& w, const char* name) {
    w.frame();
    HeadlessGui::activate(w.gui.id({"New preset"}));
    w.frame();
    std::snprintf(w.inspector.newPresetName, sizeof(w.inspector.newPresetName), "%s", name);
    HeadlessGui::activate(HeadlessGui::itemId("New preset name", {"OK"}));
    w.frame();
}

}  // namespace tools_test
