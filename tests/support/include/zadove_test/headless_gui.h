// A Dear ImGui context for window tests, with no display and no device: the
// font atlas is built on the CPU, input is scripted between frames, and every
// frame checks that what ran inside it left the GUI's stacks as it found
// them. Items are worked through their ids, the way keyboard navigation
// activates them, so that a test does not depend on where an item lands.
//
// Header-only: it needs Dear ImGui, which the programs that draw windows
// already link through the renderer's libraries; the support library itself
// stays free of it.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zadove::test {

// The window a frame's body is drawn in. Without a name the body runs
// straight between NewFrame and Render and begins windows of its own.
struct GuiHostWindow {
    const char* name = nullptr;
    ImVec2 size{1280.0f, 720.0f};
    ImGuiWindowFlags flags = ImGuiWindowFlags_None;
    // The frame returns the text the body showed, from its start.
    bool captureText = false;
};

class HeadlessGui {
public:
    using Host = GuiHostWindow;

    explicit HeadlessGui(Host host = Host(), ImVec2 display = ImVec2(1280.0f, 720.0f)) : host_(host) {
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60.0f;
        // The shell's backend of this release fills the key array by SDL
        // scancode, so the keys the GUI reads are mapped the same way.
        const struct {
            ImGuiKey key;
            int scancode;
        } keys[] = {
            {ImGuiKey_A, 4},          {ImGuiKey_Enter, 40},     {ImGuiKey_Escape, 41},  {ImGuiKey_Backspace, 42},
            {ImGuiKey_Tab, 43},       {ImGuiKey_Space, 44},     {ImGuiKey_Delete, 76},  {ImGuiKey_RightArrow, 79},
            {ImGuiKey_LeftArrow, 80}, {ImGuiKey_DownArrow, 81}, {ImGuiKey_UpArrow, 82},
        };
        for (const auto& k : keys) io.KeyMap[k.key] = k.scancode;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessGui() {
        endCapture();
        ImGui::DestroyContext(context_);
    }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    ImGuiContext* context() const { return context_; }
    const Host& host() const { return host_; }
    // The host window, once a frame has begun it.
    ImGuiWindow* hostWindow() const { return host_.name != nullptr ? ImGui::FindWindowByName(host_.name) : nullptr; }

    // One frame; returns what the body showed when its text is captured
    // (from the host's start, or from where the body called captureText()).
    // The log ends with the first popup or window other than a child that
    // ends inside the body. A folded host window draws no body.
    template <typename Body>
    std::string frame(Body&& body) {
        ImGui::NewFrame();
        bool open = true;
        if (host_.name != nullptr) {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(host_.size);
            open = ImGui::Begin(host_.name, nullptr, host_.flags);
        }
        std::string text;
        if (open) {
            const Stacks before = stacks();
            if (host_.captureText) captureText();
            body();
            text = endCapture();
            expectUnchanged(before, stacks());
        }
        if (host_.name != nullptr) ImGui::End();
        ImGui::Render();
        releaseTaps();
        return text;
    }

    // Starts logging the text drawn from here to the end of the frame's body.
    void captureText() {
        if (log_ != nullptr) return;
        log_ = open_memstream(&logData_, &logSize_);
        ImGui::LogBegin(ImGuiLogType_File, -1);
        GImGui->LogFile = log_;
    }

    // What a frame's body must leave as it found it.
    struct Stacks {
        ImGuiWindow* window;
        int windows, ids, popups, groups, colors, styleVars, fonts, tabBars, disabled, treeDepth;
        float indent;
    };
    static Stacks stacks() {
        ImGuiContext& g = *GImGui;
        ImGuiWindow* window = g.CurrentWindow;
        return {window,
                g.CurrentWindowStack.Size,
                window->IDStack.Size,
                g.BeginPopupStack.Size,
                g.GroupStack.Size,
                g.ColorStack.Size,
                g.StyleVarStack.Size,
                g.FontStack.Size,
                g.CurrentTabBarStack.Size,
                g.DisabledStackSize,
                window->DC.TreeDepth,
                window->DC.Indent.x};
    }
    static void expectUnchanged(const Stacks& before, const Stacks& after) {
        EXPECT_EQ(after.window, before.window) << "the frame ended in another window";
        const struct {
            int Stacks::*depth;
            const char* what;
        } depths[] = {
            {&Stacks::windows, "windows, children or popups"},
            {&Stacks::ids, "ID scopes"},
            {&Stacks::popups, "popups"},
            {&Stacks::groups, "groups"},
            {&Stacks::colors, "pushed colours"},
            {&Stacks::styleVars, "pushed style values"},
            {&Stacks::fonts, "pushed fonts"},
            {&Stacks::tabBars, "tab bars"},
            {&Stacks::disabled, "disabled blocks"},
            {&Stacks::treeDepth, "tree nodes"},
        };
        for (const auto& d : depths) EXPECT_EQ(after.*d.depth, before.*d.depth) << d.what << " left unbalanced";
        EXPECT_EQ(after.indent, before.indent) << "an indent left in place";
    }

    // Ids as the items hash them: each label of `path` scopes the next.
    static ImGuiID idIn(ImGuiID seed, std::initializer_list<std::string_view> path) {
        for (std::string_view label : path) seed = ImHashStr(label.data(), label.size(), seed);
        return seed;
    }
    static ImGuiID idIn(const ImGuiWindow* window, std::initializer_list<std::string_view> path) {
        EXPECT_NE(window, nullptr) << "no such window";
        return window != nullptr ? idIn(window->ID, path) : 0;
    }
    // An item at the base scope of a window, popup or modal of that name.
    static ImGuiID itemId(const char* window, std::initializer_list<std::string_view> path) {
        EXPECT_NE(ImGui::FindWindowByName(window), nullptr) << "no window " << window;
        return idIn(ImHashStr(window), path);
    }
    // An item in a child region begun at the base scope of `window`.
    static ImGuiID childItemId(const char* window, const char* child, std::initializer_list<std::string_view> path) {
        char name[256];
        ImFormatString(name, sizeof(name), "%s/%s_%08X", window, child, ImHashStr(child, 0, ImHashStr(window)));
        return idIn(ImHashStr(name), path);
    }
    // The same at the host window.
    ImGuiID id(std::initializer_list<std::string_view> path) const { return itemId(host_.name, path); }
    ImGuiID childId(const char* child, std::initializer_list<std::string_view> path) const {
        return childItemId(host_.name, child, path);
    }

    // The first window whose name holds `fragment` (children are named
    // "parent/child_id"), or among the windows drawn last frame only.
    static ImGuiWindow* findWindow(std::string_view fragment, bool activeOnly = false) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string_view(window->Name).find(fragment) != std::string_view::npos &&
                (!activeOnly || window->Active))
                return window;
        }
        return nullptr;
    }
    // The open combo's list, when one is open.
    static ImGuiWindow* comboPopup() { return ImGui::FindWindowByName("##Combo_00"); }

    // The item is pressed (or toggled, or opened) in the next frame; a drag
    // field given `textInput` takes typed text, as Enter on it would.
    static void activate(ImGuiID item, bool textInput = false) {
        ImGui::ActivateItem(item);
        GImGui->NavNextActivateFlags = textInput ? ImGuiActivateFlags_PreferInput : ImGuiActivateFlags_None;
    }

    // The mouse stays where it is put, with its left button as given.
    static void mouseAt(ImVec2 position, bool leftDown = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = position;
        io.MouseDown[0] = leftDown;
    }
    // The left button goes down over a point for the next frame only.
    void clickAt(ImVec2 position) {
        mouseAt(position, true);
        tappedMouse_ = true;
    }

    static void type(const char* utf8) { ImGui::GetIO().AddInputCharactersUTF8(utf8); }
    // The index of the key array a key is read from.
    static int keyIndex(ImGuiKey key) { return ImGui::GetIO().KeyMap[key]; }
    // Held until released: key repeat runs as it would.
    static void holdKey(int index, bool down = true) { ImGui::GetIO().KeysDown[index] = down; }
    // Down for the next frame only, with Ctrl if asked.
    void pressKey(ImGuiKey key, bool ctrl = false) {
        holdKey(keyIndex(key));
        tappedKeys_.push_back(keyIndex(key));
        if (ctrl) {
            ImGui::GetIO().KeyCtrl = true;
            tappedCtrl_ = true;
        }
    }

private:
    std::string endCapture() {
        if (log_ == nullptr) return {};
        // An ending window may have finished the log, and closed the stream.
        if (GImGui->LogEnabled && GImGui->LogFile == log_) ImGui::LogFinish();
        std::string text(logData_, logSize_);
        std::free(logData_);
        log_ = nullptr;
        logData_ = nullptr;
        logSize_ = 0;
        return text;
    }

    void releaseTaps() {
        ImGuiIO& io = ImGui::GetIO();
        if (tappedMouse_) io.MouseDown[0] = false;
        for (int index : tappedKeys_) io.KeysDown[index] = false;
        if (tappedCtrl_) io.KeyCtrl = false;
        tappedMouse_ = tappedCtrl_ = false;
        tappedKeys_.clear();
    }

    Host host_;
    ImGuiContext* context_ = nullptr;
    FILE* log_ = nullptr;
    char* logData_ = nullptr;
    size_t logSize_ = 0;
    bool tappedMouse_ = false, tappedCtrl_ = false;
    std::vector<int> tappedKeys_;
};

inline bool shows(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace zadove::test
