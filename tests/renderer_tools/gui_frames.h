// A headless GUI context for window tests: fonts built on the CPU, frames
// of one host window "Tools", input scripted between frames, and the text
// that each frame showed. Every frame checks that the window's scopes and
// the GUI's stacks end as they began.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <initializer_list>
#include <string>

namespace gui_test {

class GuiFrames {
public:
    static constexpr const char* WindowName = "Tools";
    static constexpr float WindowWidth = 640.0f, WindowHeight = 700.0f;

    GuiFrames() {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.KeyMap[ImGuiKey_Backspace] = 8;
        io.KeyMap[ImGuiKey_A] = 'A';
        io.Fonts->Build();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        // Far from every window: clicks there land in the 3D view.
        io.MousePos = ImVec2(1100.0f, 400.0f);
    }
    ~GuiFrames() { ImGui::DestroyContext(context); }
    GuiFrames(const GuiFrames&) = delete;
    GuiFrames& operator=(const GuiFrames&) = delete;

    // Draws one frame; returns the text it showed, one item a line.
    template <typename Draw>
    std::string frame(Draw&& draw) {
        ImGui::NewFrame();
        ImGuiContext& g = *GImGui;
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(WindowWidth, WindowHeight));
        ImGui::Begin(WindowName, nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGuiWindow* window = g.CurrentWindow;
        const int idStack = window->IDStack.Size, windows = g.CurrentWindowStack.Size;
        const int colors = g.ColorStack.Size, styles = g.StyleVarStack.Size, groups = g.GroupStack.Size;
        ImGui::LogToBuffer();
        draw();
        const std::string text = g.LogBuffer.c_str();
        ImGui::LogFinish();
        EXPECT_EQ(window->IDStack.Size, idStack) << "identifier scopes left open";
        EXPECT_EQ(g.CurrentWindowStack.Size, windows) << "windows or popups left open";
        EXPECT_EQ(g.BeginPopupStack.Size, 0) << "popups left open";
        EXPECT_EQ(g.ColorStack.Size, colors);
        EXPECT_EQ(g.StyleVarStack.Size, styles);
        EXPECT_EQ(g.GroupStack.Size, groups);
        EXPECT_EQ(g.DisabledStackSize, 0) << "disabled blocks left open";
        ImGui::End();
        ImGui::Render();
        ImGuiIO& io = ImGui::GetIO();
        // A click lasts one frame; typed characters are consumed.
        io.MouseDown[0] = false;
        for (bool& down : io.KeysDown) down = false;
        io.KeyCtrl = false;
        return text;
    }

    // The identifier of an item: `path` is the labels of the scopes from
    // the host window in, the item's label last.
    static ImGuiID id(std::initializer_list<std::string> path) { return idFrom(ImHashStr(WindowName), path); }
    // The same inside a child region of the host window.
    static ImGuiID childId(const char* child, std::initializer_list<std::string> path) {
        const ImGuiID childItem = ImHashStr(child, 0, ImHashStr(WindowName));
        char name[256];
        ImFormatString(name, sizeof(name), "%s/%s_%08X", WindowName, child, childItem);
        return idFrom(ImHashStr(name), path);
    }
    // The same inside a popup or modal window of its own name.
    static ImGuiID windowId(const char* window, std::initializer_list<std::string> path) {
        return idFrom(ImHashStr(window), path);
    }

    // The item is pressed (or toggled) in the next frame.
    static void activate(ImGuiID item) { ImGui::ActivateItem(item); }

    // A left click at a point of the screen in the next frame.
    static void clickAt(float x, float y) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = true;
    }

    static void type(const char* text) { ImGui::GetIO().AddInputCharactersUTF8(text); }
    // Select all, then erase, in the next frame.
    static void selectAll() {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        io.KeysDown['A'] = true;
    }
    static void backspace() { ImGui::GetIO().KeysDown[8] = true; }

private:
    static ImGuiID idFrom(ImGuiID seed, std::initializer_list<std::string> path) {
        for (const std::string& label : path) seed = ImHashStr(label.data(), label.size(), seed);
        return seed;
    }

    ImGuiContext* context = nullptr;
};

inline bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace gui_test
