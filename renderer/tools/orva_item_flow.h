// Items laid out as words are, for the developer tools' rows of buttons: each
// on the line of the one before while it fits there, else on a line of its
// own. A row cut at its window's edge leaves its last items out of reach,
// and the tools' windows are as narrow as the game window makes them.
#pragma once

#include <imgui.h>

namespace Orva {

class ItemFlow {
public:
    // `width`: the room a line has, the content region's width where the
    // row begins.
    explicit ItemFlow(float width) : width(width) {}

    // Takes the next item's place, `size` pixels wide; true when it goes on
    // the current line (the caller then calls ImGui::SameLine()).
    bool place(float size) {
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        const bool sameLine = used > 0.0f && used + spacing + size <= width;
        used = sameLine ? used + spacing + size : size;
        if (!sameLine) lineCount++;
        return sameLine;
    }
    // The same for a button labelled `label`.
    bool place(const char* label) { return place(buttonWidth(label)); }
    bool button(const char* label) {
        if (place(label)) ImGui::SameLine();
        return ImGui::Button(label);
    }
    // The next item starts a line.
    void breakLine() { used = 0.0f; }
    // The lines the items placed so far take, and their height when they
    // are as tall as buttons.
    int lines() const { return lineCount; }
    float height() const { return float(lineCount) * ImGui::GetFrameHeightWithSpacing(); }

    static float buttonWidth(const char* label) {
        return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    }
    static float checkboxWidth(const char* label) {
        const float text = ImGui::CalcTextSize(label, nullptr, true).x;
        return ImGui::GetFrameHeight() + (text > 0.0f ? ImGui::GetStyle().ItemInnerSpacing.x + text : 0.0f);
    }

private:
    float width;
    float used = 0.0f;
    int lineCount = 0;
};

}  // namespace Orva
