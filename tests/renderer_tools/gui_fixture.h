// A GUI context with no window and no device: the font atlas is built on the
// CPU, the display has a fixed size, and input is scripted frame by frame.
// Every frame checks that its contents left the GUI's stacks as they found
// them.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace Orva::test {

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 2400.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        context = nullptr;
    }

    // One GUI frame; `contents` runs between NewFrame and Render.
    template <typename Contents>
    void frame(Contents&& contents) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = leftDown;
        io.MouseDown[1] = rightDown;
        ImGui::NewFrame();
        contents();
        expectBalanced();
        ImGui::Render();
    }

    // The stacks a frame's contents must leave as NewFrame made them: only
    // the implicit window open, with its own ID alone.
    void expectBalanced() {
        ImGuiContext& g = *GImGui;
        EXPECT_EQ(g.CurrentWindowStack.Size, 1) << "a window was left open";
        if (g.CurrentWindow != nullptr) {
            EXPECT_EQ(g.CurrentWindow->IDStack.Size, 1) << "an ID scope was left open";
        }
        EXPECT_EQ(g.BeginPopupStack.Size, 0) << "a popup was left open";
        EXPECT_EQ(g.GroupStack.Size, 0);
        EXPECT_EQ(g.CurrentTabBarStack.Size, 0) << "a tab bar was left open";
        EXPECT_EQ(g.ColorStack.Size, 0);
        EXPECT_EQ(g.StyleVarStack.Size, 0);
        EXPECT_EQ(g.FontStack.Size, 0);
        EXPECT_EQ(g.DisabledStackSize, 0) << "a disabled block was left open";
    }

    // Presses the item `id` through navigation: it acts in the next frame.
    static void activate(ImGuiID id, bool preferInput = false) {
        GImGui->NavNextActivateId = id;
        GImGui->NavNextActivateFlags = preferInput ? ImGuiActivateFlags_PreferInput : ImGuiActivateFlags_None;
    }
    // The id of an item at the base scope of the window named `window`.
    static ImGuiID itemId(const char* window, const char* label) {
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        EXPECT_NE(found, nullptr) << window;
        return found != nullptr ? found->GetID(label) : 0;
    }
    // The open combo's list, when one is open.
    static ImGuiWindow* comboPopup() { return ImGui::FindWindowByName("##Combo_00"); }

    ImGuiContext* context = nullptr;
    ImVec2 mouse{-1.0f, -1.0f};
    bool leftDown = false;
    bool rightDown = false;
};

}  // namespace Orva::test
