// The frame-time plot: lines read from a ring's cursor, the axis set once
// and then fitted to what is shown, and legend entries that hide and show
// their lines under a scripted mouse.
#include <cmath>
#include <limits>
#include <vector>

#include <zadove_test/headless_gui.h>
#include "orva_plot.h"

namespace Orva::test {
namespace {

using zadove::test::HeadlessGui;

class PlotTest : public ::testing::Test {
protected:
    static inline const ImVec2 kAway{-1.0f, -1.0f};

    PlotTest() { HeadlessGui::mouseAt(kAway); }

    struct LineData {
        const char* label;
        std::vector<double> values;
        int offset = 0;
        uint32_t flags = Plot::LineNone;
    };

    // One frame with the plot alone in a window; whether it was in view.
    bool plotFrame(const std::vector<LineData>& lines, double min = 0.0, double max = 20.0) {
        bool shown = false;
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(600.0f, 500.0f));
            ImGui::Begin("Plots");
            shown = plot.begin("Frametimes");
            if (shown) {
                plot.setupAxisY("ms", min, max, true);
                for (const LineData& l : lines)
                    plot.line(l.label, l.values.data(), int(l.values.size()), l.offset, l.flags);
                plot.end();
            }
            ImGui::End();
        });
        return shown;
    }

    // Presses and releases the left button over the legend entry of `label`.
    void clickLegend(const std::vector<LineData>& lines, const char* label) {
        const Plot::Series* series = plot.find(label);
        ASSERT_NE(series, nullptr);
        const ImVec2 centre((series->legendMin.x + series->legendMax.x) * 0.5f,
                            (series->legendMin.y + series->legendMax.y) * 0.5f);
        HeadlessGui::mouseAt(centre);
        plotFrame(lines);
        gui.clickAt(centre);
        plotFrame(lines);
        plotFrame(lines);
        HeadlessGui::mouseAt(kAway);
    }

    HeadlessGui gui{HeadlessGui::Host(), ImVec2(1280.0f, 2400.0f)};
    Plot plot;
};

TEST_F(PlotTest, LinesStartAtTheCursorSoTheOldestSampleComesFirst) {
    struct Case {
        std::vector<double> ring;
        int cursor;
        std::vector<double> shown;
    };
    const Case cases[] = {
        {{10, 11, 12, 13}, 0, {10, 11, 12, 13}},
        {{10, 11, 12, 13}, 2, {12, 13, 10, 11}},
        {{10, 11, 12, 13}, 3, {13, 10, 11, 12}},
        // A cursor past the end wraps.
        {{10, 11, 12, 13}, 5, {11, 12, 13, 10}},
        {{7}, 0, {7}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(plotFrame({{"Present", c.ring, c.cursor}}));
        EXPECT_EQ(plot.lastSamples("Present"), c.shown) << "cursor " << c.cursor;
    }
}

TEST_F(PlotTest, TheAxisStartsAtTheLimitsGivenOnceAndThenFollowsTheShownLines) {
    const std::vector<double> a{3, 5, 4}, b{1, 9, 2};
    // Nothing shown: the limits given hold.
    ASSERT_TRUE(plotFrame({{"A", a, 0, Plot::LineHiddenAtFirst}}));
    EXPECT_EQ(plot.yMin(), 0.0);
    EXPECT_EQ(plot.yMax(), 20.0);

    struct Step {
        bool showA, showB;
        double min, max;
    };
    const Step steps[] = {
        {true, false, 3.0, 5.0},
        {true, true, 1.0, 9.0},
        {false, true, 1.0, 9.0},
        // All hidden again: the axis stays where the data took it, the
        // limits given at first are not applied again.
        {false, false, 1.0, 9.0},
        {true, false, 3.0, 5.0},
    };
    for (const Step& s : steps) {
        plot.setHidden("A", !s.showA);
        plot.setHidden("B", !s.showB);
        ASSERT_TRUE(plotFrame({{"A", a}, {"B", b}}, -100.0, 100.0));
        EXPECT_EQ(plot.yMin(), s.min) << s.showA << s.showB;
        EXPECT_EQ(plot.yMax(), s.max) << s.showA << s.showB;
    }
}

TEST_F(PlotTest, TheFitSkipsSamplesThatAreNotNumbersAndWidensAFlatLine) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(plotFrame({{"A", {2.0, nan, 6.0, inf, -inf}}}));
    EXPECT_EQ(plot.yMin(), 2.0);
    EXPECT_EQ(plot.yMax(), 6.0);
    ASSERT_TRUE(plotFrame({{"A", {4.0, 4.0, 4.0}}}));
    EXPECT_LT(plot.yMin(), 4.0);
    EXPECT_GT(plot.yMax(), 4.0);
    // Only samples that are not numbers: nothing to fit, the axis stays.
    ASSERT_TRUE(plotFrame({{"A", {nan, nan}}}));
    EXPECT_LT(plot.yMin(), 4.0);
    EXPECT_GT(plot.yMax(), 4.0);
}

TEST_F(PlotTest, ALegendClickHidesItsLineAndTheNextShowsItAgain) {
    const std::vector<LineData> lines{{"Present", {1, 2, 3}},
                                      {"Workload", {10, 20, 30}},
                                      {"Update Screen (API)", {50, 60}, 0, Plot::LineHiddenAtFirst}};
    ASSERT_TRUE(plotFrame(lines));
    EXPECT_FALSE(plot.find("Present")->hidden);
    EXPECT_FALSE(plot.find("Workload")->hidden);
    EXPECT_TRUE(plot.find("Update Screen (API)")->hidden);
    EXPECT_EQ(plot.yMax(), 30.0);

    clickLegend(lines, "Workload");
    EXPECT_TRUE(plot.find("Workload")->hidden);
    EXPECT_FALSE(plot.find("Present")->hidden);
    EXPECT_EQ(plot.yMax(), 3.0) << "a hidden line is left out of the fit";

    clickLegend(lines, "Update Screen (API)");
    EXPECT_FALSE(plot.find("Update Screen (API)")->hidden) << "a line hidden at first is shown on request";
    EXPECT_EQ(plot.yMax(), 60.0);

    clickLegend(lines, "Workload");
    EXPECT_FALSE(plot.find("Workload")->hidden);
    // Hidden at first only once: a line the user showed stays shown.
    ASSERT_TRUE(plotFrame(lines));
    EXPECT_FALSE(plot.find("Update Screen (API)")->hidden);
}

TEST_F(PlotTest, APlotOutOfViewDrawsNothingAndIsNotEnded) {
    bool shown = true;
    gui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 200.0f));
        ImGui::Begin("Short");
        // Far below the window's bottom edge, scrolled out of view.
        ImGui::Dummy(ImVec2(10.0f, 2000.0f));
        shown = plot.begin("Frametimes");
        if (shown) plot.end();
        ImGui::End();
    });
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace Orva::test
