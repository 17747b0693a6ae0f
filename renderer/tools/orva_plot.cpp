/*
 * Collects the lines of one plot between begin() and end(), and draws them all in end(). A begin()
 * that returns true drops the previous lines and pushes an ID, line() copies samples in, and end()
 * handles legend clicks, fits the axis, draws, and pops that ID. Series outlive the frame with
 * their colour and hidden state; lines refer to them by index.
 */
#include "orva_plot.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Orva {

namespace {

// Ten colours far enough apart to tell the lines of a full plot apart.
constexpr ImU32 kPalette[] = {
    IM_COL32(0, 114, 189, 255),   IM_COL32(217, 83, 25, 255),   IM_COL32(237, 177, 32, 255),
    IM_COL32(126, 47, 142, 255),  IM_COL32(119, 172, 48, 255),  IM_COL32(77, 190, 238, 255),
    IM_COL32(162, 20, 47, 255),   IM_COL32(255, 128, 192, 255), IM_COL32(128, 128, 128, 255),
    IM_COL32(255, 255, 255, 255),
};

constexpr float kAxisWidth = 48.0f;
constexpr float kPadding = 6.0f;
constexpr float kSwatch = 10.0f;
constexpr int kTickCount = 5;

}  // namespace

// The pointer goes into allSeries and stays valid until a new label is added, since that can move
// the vector's storage, or until reset().
const Plot::Series* Plot::find(const std::string& label) const {
    for (const Series& s : allSeries)
        if (s.label == label) return &s;
    return nullptr;
}

void Plot::setHidden(const std::string& label, bool hidden) {
    // A label not drawn yet keeps the choice for when it is.
    seriesFor(label.c_str(), LineNone).hidden = hidden;
}

// Lines outlive end() and are cleared by the next begin() that returns true, so this also answers
// between frames. A label not drawn since that clearing gives an empty vector.
std::vector<double> Plot::lastSamples(const std::string& label) const {
    for (const Line& l : lines)
        if (allSeries[l.series].label == label) return l.values;
    return {};
}

void Plot::reset() { *this = Plot(); }

// Looks a label up and creates its series on first use. The flags count only then: a later
// LineHiddenAtFirst does not hide a series that exists. The returned reference is good until the
// next creation.
Plot::Series& Plot::seriesFor(const char* label, uint32_t flags) {
    for (Series& s : allSeries)
        if (s.label == label) return s;
    Series created;
    created.label = label;
    created.hidden = (flags & LineHiddenAtFirst) != 0;
    // Colours follow creation order and wrap: the eleventh series has index 10, and 10 % 10 gives
    // the first colour again.
    created.color = kPalette[allSeries.size() % std::size(kPalette)];
    allSeries.push_back(std::move(created));
    return allSeries.back();
}

bool Plot::begin(const char* plotTitle, ImVec2 size) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const float width = size.x > 0.0f ? size.x : std::max(available.x, 1.0f);
    const float height = size.y > 0.0f ? size.y : DefaultHeight;
    const ImVec2 min = window->DC.CursorPos;
    const ImRect frame(min, ImVec2(min.x + width, min.y + height));
    const ImGuiID id = window->GetID(plotTitle);
    // The space is claimed before the visibility test, so a plot scrolled out of view still takes
    // its place in the layout. On that path the earlier lines stay as they were.
    ImGui::ItemSize(frame);
    if (!ImGui::ItemAdd(frame, id)) return false;
    title = plotTitle;
    frameMin = frame.Min;
    frameMax = frame.Max;
    lines.clear();
    open = true;
    // The legend entries' ids live under the plot's.
    ImGui::PushID(id);
    return true;
}

void Plot::setupAxisY(const char* label, double min, double max, bool fitToData) {
    axisLabel = label != nullptr ? label : "";
    fit = fitToData;
    if (axisSet) return;
    axisMin = min;
    axisMax = max;
    axisSet = true;
}

void Plot::line(const char* label, const double* values, int count, int offset, uint32_t flags) {
    if (!open) return;
    Series& s = seriesFor(label, flags);
    Line l;
    // An index rather than a pointer, because the next new label may reallocate allSeries.
    l.series = size_t(&s - allSeries.data());
    if (values != nullptr && count > 0) {
        // Brings the offset into 0 .. count - 1, negative ones too: with count 5, offset 7 gives
        // 2, and -1 gives (-1 + 5) % 5 = 4.
        const int start = ((offset % count) + count) % count;
        l.values.reserve(size_t(count));
        for (int i = 0; i < count; i++) l.values.push_back(values[(start + i) % count]);
    }
    lines.push_back(std::move(l));
}

void Plot::end() {
    if (!open) return;
    open = false;

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList* draw = window->DrawList;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float lineHeight = ImGui::GetTextLineHeight();
    const ImRect area(ImVec2(frameMin.x + kAxisWidth, frameMin.y + lineHeight + kPadding),
                      ImVec2(frameMax.x - kPadding, frameMax.y - kPadding));

    // The legend's clicks first: a line hidden in this frame is neither
    // fitted nor drawn. Its entries sit top left inside the area.
    struct Entry {
        size_t series;
        ImRect rect;
        bool hovered;
    };
    std::vector<Entry> entries;
    ImVec2 cursor(area.Min.x + kPadding, area.Min.y + kPadding);
    for (const Line& l : lines) {
        Series& s = allSeries[l.series];
        const ImVec2 textSize = ImGui::CalcTextSize(s.label.c_str(), nullptr, true);
        const ImRect rect(cursor, ImVec2(cursor.x + kSwatch + style.ItemInnerSpacing.x + textSize.x,
                                         cursor.y + std::max(kSwatch, textSize.y)));
        s.legendMin = rect.Min;
        s.legendMax = rect.Max;
        bool hovered = false;
        const ImGuiID id = window->GetID(s.label.c_str());
        if (ImGui::ItemAdd(rect, id)) {
            bool held = false;
            if (ImGui::ButtonBehavior(rect, id, &hovered, &held)) s.hidden = !s.hidden;
        }
        entries.push_back({l.series, rect, hovered});
        cursor.y = rect.Max.y + 2.0f;
    }

    if (fit) {
        double low = INFINITY, high = -INFINITY;
        for (const Line& l : lines) {
            if (allSeries[l.series].hidden) continue;
            for (double v : l.values) {
                if (!std::isfinite(v)) continue;
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        // Nothing shown keeps the axis where it was.
        if (low <= high) {
            // A flat line would give a span of zero, by which toY divides. Samples all at 3 get
            // the axis 2.5 to 3.5.
            if (high - low < 1e-9) {
                low -= 0.5;
                high += 0.5;
            }
            axisMin = low;
            axisMax = high;
        }
    }

    const ImU32 textColor = ImGui::GetColorU32(ImGuiCol_Text);
    const ImU32 disabledColor = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    const ImU32 gridColor = ImGui::GetColorU32(ImGuiCol_Border);
    draw->AddRectFilled(frameMin, frameMax, ImGui::GetColorU32(ImGuiCol_FrameBg), style.FrameRounding);
    const ImVec2 titleSize = ImGui::CalcTextSize(title.c_str(), nullptr, true);
    draw->AddText(ImVec2(frameMin.x + (frameMax.x - frameMin.x - titleSize.x) * 0.5f, frameMin.y + kPadding * 0.5f),
                  textColor, title.c_str(), ImGui::FindRenderedTextEnd(title.c_str()));
    // Too small for axes or lines. Clicks and the fit are already done, and the pushed ID must
    // still be popped.
    if (area.GetWidth() <= 1.0f || area.GetHeight() <= 1.0f) {
        ImGui::PopID();
        return;
    }
    draw->AddRect(area.Min, area.Max, gridColor);

    const double span = axisMax - axisMin;
    // Screen y grows downwards, so values are measured up from the bottom edge: on an axis of 0 to
    // 10, 2.5 lies a quarter of the height above it.
    const auto toY = [&](double v) { return float(area.Max.y - (v - axisMin) / span * area.GetHeight()); };
    for (int t = 0; t < kTickCount; t++) {
        const double v = axisMin + span * t / (kTickCount - 1);
        const float y = toY(v);
        char text[32];
        std::snprintf(text, sizeof(text), "%.3g", v);
        const ImVec2 textSize = ImGui::CalcTextSize(text);
        draw->AddLine(ImVec2(area.Min.x - 3.0f, y), ImVec2(area.Max.x, y), gridColor);
        draw->AddText(ImVec2(area.Min.x - 5.0f - textSize.x, y - textSize.y * 0.5f), textColor, text);
    }
    if (!axisLabel.empty())
        draw->AddText(ImVec2(frameMin.x + kPadding * 0.5f, frameMin.y + kPadding * 0.5f), textColor, axisLabel.c_str());

    // Without the fit, samples can lie beyond the axis limits; the clip keeps them inside the
    // area.
    draw->PushClipRect(area.Min, area.Max, true);
    std::vector<ImVec2> points;
    for (const Line& l : lines) {
        const Series& s = allSeries[l.series];
        if (s.hidden || l.values.empty()) continue;
        // The first sample sits on the left edge and the last on the right: 5 samples across 400
        // pixels are 100 apart. A lone sample has no gap to divide by and takes step 0.
        const float step = l.values.size() > 1 ? area.GetWidth() / float(l.values.size() - 1) : 0.0f;
        points.clear();
        const auto flush = [&] {
            // One point makes no segment, so a finite sample between two breaks is not drawn.
            if (points.size() > 1) draw->AddPolyline(points.data(), int(points.size()), s.color, 0, 1.5f);
            points.clear();
        };
        for (size_t i = 0; i < l.values.size(); i++) {
            // A sample that is not a number breaks the line.
            if (!std::isfinite(l.values[i])) {
                flush();
                continue;
            }
            points.emplace_back(area.Min.x + step * float(i), toY(l.values[i]));
        }
        flush();
    }

    // Drawn after the lines so that the legend stays readable on top of them. Hidden series keep a
    // greyed entry, since a click on it is how the user brings them back.
    for (const Entry& e : entries) {
        const Series& s = allSeries[e.series];
        if (e.hovered) draw->AddRectFilled(e.rect.Min, e.rect.Max, ImGui::GetColorU32(ImGuiCol_FrameBgHovered));
        const float swatchY = e.rect.Min.y + (e.rect.GetHeight() - kSwatch) * 0.5f;
        draw->AddRectFilled(ImVec2(e.rect.Min.x, swatchY), ImVec2(e.rect.Min.x + kSwatch, swatchY + kSwatch),
                            s.hidden ? disabledColor : s.color);
        draw->AddText(ImVec2(e.rect.Min.x + kSwatch + style.ItemInnerSpacing.x, e.rect.Min.y),
                      s.hidden ? disabledColor : textColor, s.label.c_str(),
                      ImGui::FindRenderedTextEnd(s.label.c_str()));
    }
    draw->PopClipRect();
    ImGui::PopID();
}

}  // namespace Orva
