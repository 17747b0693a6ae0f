// A small line plot drawn with the GUI's own draw list: series of samples
// against their index, a legend whose entries hide and show their series,
// and a vertical axis that starts at the limits given once and then follows
// the data shown. One Plot object keeps one plot's state across frames.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Orva {

class Plot {
public:
    enum LineFlags : uint32_t {
        LineNone = 0,
        // The series starts hidden the first time it is drawn; the legend
        // shows it.
        LineHiddenAtFirst = 1,
    };

    struct Series {
        std::string label;
        bool hidden = false;
        ImU32 color = 0;
        // Where its legend entry was in the last frame it was drawn.
        ImVec2 legendMin{0.0f, 0.0f};
        ImVec2 legendMax{0.0f, 0.0f};
    };

    static constexpr float DefaultHeight = 300.0f;

    // Starts the plot as one item of the current window: a width of 0 or
    // less takes the width available, a height of 0 or less the default
    // height. False when the item is out of view: then nothing is drawn and
    // end() is not called.
    bool begin(const char* title, ImVec2 size = ImVec2(-1.0f, 0.0f));
    // The vertical axis: the limits hold from the first call on, the later
    // calls leave them; with `fitToData` the axis then spans the samples of
    // the shown lines at each end().
    void setupAxisY(const char* label, double min, double max, bool fitToData);
    // One line of `count` samples at x = 0 .. count - 1, read from `values`
    // beginning at index `offset` and wrapping around, so that a ring's
    // oldest sample comes first.
    void line(const char* label, const double* values, int count, int offset = 0, uint32_t flags = LineNone);
    // Fits the axis, draws the frame, the lines and the legend (whose
    // entries toggle their series when clicked).
    void end();

    double yMin() const { return axisMin; }
    double yMax() const { return axisMax; }
    const std::vector<Series>& series() const { return allSeries; }
    // Null for a label never drawn.
    const Series* find(const std::string& label) const;
    void setHidden(const std::string& label, bool hidden);
    // The samples of the line drawn last under `label`, oldest first.
    std::vector<double> lastSamples(const std::string& label) const;
    // Forgets every series and the axis, as for a new GUI context.
    void reset();

private:
    struct Line {
        size_t series = 0;
        std::vector<double> values;
    };

    Series& seriesFor(const char* label, uint32_t flags);

    std::vector<Series> allSeries;
    std::vector<Line> lines;
    std::string title;
    std::string axisLabel;
    double axisMin = 0.0;
    double axisMax = 1.0;
    bool axisSet = false;
    bool fit = false;
    bool open = false;
    ImVec2 frameMin{0.0f, 0.0f};
    ImVec2 frameMax{0.0f, 0.0f};
};

}  // namespace Orva
