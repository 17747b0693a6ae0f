// A Dear ImGui context with no backend: fonts built on the CPU, the mouse
// and keys set by the test, one host window per frame, and a check that
// whatever ran inside left the GUI's stacks as it found them.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <functional>

namespace zadove::test {

struct HeadlessGui {
    ImGuiContext* context = nullptr;

    HeadlessGui() {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessGui() { ImGui::DestroyContext(context); }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    struct Stacks {
        int windows, ids, groups, colors, styleVars, popups, treeDepth;
        float indent;
        bool operator==(const Stacks&) const = default;
    };

    static Stacks stacks() {
        ImGuiContext& g = *GImGui;
        ImGuiWindow* window = g.CurrentWindow;
        return {g.CurrentWindowStack.Size, window->IDStack.Size,   g.GroupStack.Size,    g.ColorStack.Size,
                g.StyleVarStack.Size,      g.BeginPopupStack.Size, window->DC.TreeDepth, window->DC.Indent.x};
    }

    // One GUI frame with the body drawn inside the host window.
    void frame(const std::function<void()>& body) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 720.0f));
        ImGui::Begin("Game editor");
        const Stacks before = stacks();
        body();
        EXPECT_TRUE(stacks() == before) << "the GUI's stacks changed inside the frame";
        ImGui::End();
        ImGui::Render();
    }

    static void mouseAt(ImVec2 position, bool leftDown = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = position;
        io.MouseDown[0] = leftDown;
    }

    // Presses the left button over a point on one frame and releases it on
    // the next, as a click is seen.
    void click(ImVec2 position, const std::function<void()>& body) {
        mouseAt(position, true);
        frame(body);
        mouseAt(position, false);
        frame(body);
    }

    static ImGuiWindow* windowNamed(const char* fragment) {
        for (ImGuiWindow* window : GImGui->Windows)
            if (std::strstr(window->Name, fragment) != nullptr) return window;
        return nullptr;
    }

    // The middle of line `line` of a window laid out in rows of one item.
    static ImVec2 lineCentre(ImGuiWindow* window, int line, float lineHeight) {
        const ImVec2 start = window->DC.CursorStartPos;
        return ImVec2(start.x + 4.0f, start.y + float(line) * lineHeight + lineHeight * 0.5f - 1.0f);
    }
};

}  // namespace zadove::test
