/*
 * Runs the light preset window in headless ImGui frames with a gizmo context beside it, and checks
 * the list's buttons, the light panel and the 3D shapes the two emit. A test fills the library,
 * draws the list, the panel or both, and reads back the map, the inspector's selection or the
 * shapes of the last frame. Gizmo::current() is shared state outside the test's own struct, and it
 * gets view data only when withView is set. The panel is drawn before the list, so a selection
 * made in the list reaches the panel one frame later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools_window.h"
#include "orva_gizmo.h"
#include "orva_preset_light_window.h"

namespace {

using Orva::PresetLights;
using Orva::PresetLightsLibrary;
using Orva::PresetLightsLibraryInspector;
using tools_test::HeadlessGui;
using tools_test::shows;
using tools_test::ToolsGui;
namespace Gizmo = Orva::Gizmo;
using Kind = Gizmo::Primitive::Kind;

// Row items are scoped by preset name inside the list's child window, so "New##light" of p and of
// q have different IDs. Activating (preset, preset) toggles that preset's header.
ImGuiID rowItem(const std::string& preset, const std::string& label) {
    return HeadlessGui::childItemId(tools_test::kToolsWindow, "##lightPresets", {preset, label});
}

// Looking down -z from the origin; 7.2 pixels span one unit at distance 100.
Gizmo::ViewData viewTowards(const Gizmo::Vector& target) {
    // The ray is normalized, so a target can be written as any point along it: {0, 0, -1} and {0,
    // 0, -100} give the same view. Only the ray follows the target; the view direction stays on
    // -z.
    Gizmo::ViewData view;
    view.cursorRay = {{0, 0, 0}, normalize(target)};
    view.viewOrigin = {0, 0, 0};
    view.viewDirection = {0, 0, -1};
    view.viewportHeight = 720.0f;
    view.projectionScaleY = 1.0f;
    return view;
}

// Copies the matching shapes in the order they were emitted, so tests can address them by index
// and keep them after another frame has been drawn.
std::vector<Gizmo::Primitive> shapes(Kind kind) {
    std::vector<Gizmo::Primitive> out;
    for (const Gizmo::Primitive& p : Gizmo::current().finishedPrimitives()) {
        if (p.kind == kind) out.push_back(p);
    }
    return out;
}

// view is passed on anew in each frame while withView is set, so a test moves the 3D cursor by
// assigning view between frames.
struct LightsWindow {
    ToolsGui gui;
    PresetLightsLibrary library;
    PresetLightsLibraryInspector inspector;
    bool withView = false;
    Gizmo::ViewData view;
    // Where the selection panel's first item, the Name field, begins.
    ImVec2 panelStart;

    // The parameters choose which half is drawn. library hides the member of the same name here,
    // hence this->library below.
    std::string frame(bool library = true, bool selection = true) {
        return gui.frame([&] {
            Gizmo::Context& gizmo = Gizmo::current();
            // The gizmo frame is started along with the ImGui frame, and the view is set before
            // the inspectors run, since they draw and pick with it.
            gizmo.frameWith(ImGui::GetCurrentContext());
            if (withView) gizmo.setViewData(view);
            panelStart = ImGui::GetCursorScreenPos();
            if (selection) inspector.inspectSelection(this->library);
            if (library) inspector.inspectLibrary(this->library, nullptr);
        });
    }
    // Clicks into the Name field and lets go.
    void focusNameField() {
        // The first frame only finds out where the panel starts; the click position is derived
        // from that. The frames after the click let the press and the release be processed.
        frame(false, true);
        gui.clickAt(ImVec2(panelStart.x + 20.0f, panelStart.y + 5.0f));
        frame(false, true);
        frame(false, true);
    }
    std::vector<std::string> lightNames(const std::string& preset) const {
        std::vector<std::string> names;
        for (const auto& [name, light] : library.presetMap.at(preset).lights) names.push_back(name);
        return names;
    }
};

TEST(PresetLightWindowTest, NewDuplicateAndDeleteNameAndSelectLights) {
    LightsWindow w;
    w.library.presetMap["p"];
    w.library.presetMap["q"];
    w.frame();
    // Opens p, whose buttons are used next.
    HeadlessGui::activate(rowItem("p", "p"));
    w.frame();
    // The second round shows that numbering goes on to point_02 and that the selection moves to
    // the newest light.
    for (int i = 0; i < 2; i++) {
        HeadlessGui::activate(rowItem("p", "New##light"));
        w.frame();
    }
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_01", "point_02"}));
    EXPECT_EQ(w.inspector.selectedPresetName, "p");
    EXPECT_EQ(w.inspector.selectedLightName, "point_02");
    // Without view data the new light stands at the origin.
    const interop::PointLight& made = w.library.presetMap.at("p").lights.at("point_02").description;
    EXPECT_EQ(made.position.x, 0.0f);
    EXPECT_EQ(made.position.z, 0.0f);
    EXPECT_EQ(made.pointRadius, 15.0f);

    // 7 differs from the default 15 checked above, so the duplicate's radius proves that it was
    // copied and not newly made.
    w.library.presetMap.at("p").lights.at("point_02").description.pointRadius = 7.0f;
    HeadlessGui::activate(rowItem("p", "Duplicate##light"));
    w.frame();
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_01", "point_02", "point_03"}));
    EXPECT_EQ(w.inspector.selectedLightName, "point_03");
    EXPECT_EQ(w.library.presetMap.at("p").lights.at("point_03").description.pointRadius, 7.0f);

    // The other preset's buttons are disabled while the selection is not its.
    HeadlessGui::activate(rowItem("q", "q"));
    w.frame();
    // The selected light belongs to p, so neither button of q may do anything: q stays empty and p
    // keeps its three lights.
    HeadlessGui::activate(rowItem("q", "Duplicate##light"));
    w.frame();
    HeadlessGui::activate(rowItem("q", "Delete##light"));
    w.frame();
    EXPECT_TRUE(w.library.presetMap.at("q").lights.empty());
    EXPECT_EQ(w.lightNames("p").size(), 3u);
    EXPECT_EQ(w.inspector.selectedLightName, "point_03");

    // Removes the selected point_03 and clears both names; the selection does not move on to a
    // neighbouring light.
    HeadlessGui::activate(rowItem("p", "Delete##light"));
    w.frame();
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_01", "point_02"}));
    EXPECT_EQ(w.inspector.selectedPresetName, "");
    EXPECT_EQ(w.inspector.selectedLightName, "");

    // A light's own row selects it; the header leaves the selection alone.
    HeadlessGui::activate(
        HeadlessGui::childItemId(tools_test::kToolsWindow, "##lightPresets", {"p", "point_01", "point_01"}));
    w.frame();
    EXPECT_EQ(w.inspector.selectedPresetName, "p");
    EXPECT_EQ(w.inspector.selectedLightName, "point_01");
    HeadlessGui::activate(rowItem("q", "q"));
    w.frame();
    EXPECT_EQ(w.inspector.selectedPresetName, "p");
}

TEST(PresetLightWindowTest, NewLightsStandBeforeTheGizmoView) {
    LightsWindow w;
    // Starting with only point_09 shows that the lowest free number is taken, point_01, and not
    // the one after the highest or after the count.
    w.library.presetMap["p"].lights["point_09"];
    w.withView = true;
    w.view = viewTowards({0, 0, -1});
    w.view.viewOrigin = {1, 2, 3};
    w.frame();
    HeadlessGui::activate(rowItem("p", "p"));
    w.frame();
    HeadlessGui::activate(rowItem("p", "New##light"));
    w.frame();
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_01", "point_09"}));
    const interop::PointLight& made = w.library.presetMap.at("p").lights.at("point_01").description;
    EXPECT_EQ(made.position.x, 1.0f);
    EXPECT_EQ(made.position.y, 2.0f);
    // The light is placed at the origin minus 150 times the view direction: 3 - 150 * (-1) = 153.
    // With no sideways component in the direction, x and y equal the origin's.
    EXPECT_EQ(made.position.z, 153.0f);
}

TEST(PresetLightWindowTest, MarkersShowTheLightsHueAndPickTheirLight) {
    LightsWindow w;
    PresetLights& p = w.library.presetMap["p"];
    // A black light has no hue to show, so its marker is expected in white. The red value of 2 is
    // above 1 and has to come out as 1.
    p.lights["black"].description.diffuseColor = {0, 0, 0};
    p.lights["black"].description.position = {0, 0, -100};
    p.lights["red"].description.diffuseColor = {2, 0, 0};
    p.lights["red"].description.position = {50, 0, -100};
    w.withView = true;
    w.view = viewTowards({0, 0, -100});
    w.frame();
    HeadlessGui::activate(rowItem("p", "p"));
    w.frame();
    // Markers are drawn only for an open preset, in light name order.
    const std::vector<Gizmo::Primitive> markers = shapes(Kind::FilledSphere);
    ASSERT_EQ(markers.size(), 2u);
    // Size is a hundredth of the distance from the view: 100 gives 1, and sqrt(50^2 + 100^2),
    // about 111.8, gives 1.118. Alpha is 1 for the marker under the cursor ray and 0.5 for the
    // other.
    const struct {
        float r, g, b, a, size;
    } expected[] = {{1, 1, 1, 1, 1.0f}, {1, 0, 0, 0.5f, 1.118034f}};  // the hovered black light, then red
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(markers[i].color.r, expected[i].r) << i;
        EXPECT_EQ(markers[i].color.g, expected[i].g) << i;
        EXPECT_EQ(markers[i].color.b, expected[i].b) << i;
        EXPECT_EQ(markers[i].color.a, expected[i].a) << i;
        EXPECT_TRUE(markers[i].sorted);
        EXPECT_FLOAT_EQ(markers[i].size, expected[i].size);
    }
    // Hovering alone selects nothing.
    EXPECT_TRUE(w.inspector.selectedLightName.empty());

    // A click on the marker selects its light; the panel drawn next shows
    // no gizmo once, then shows it again.
    w.gui.clickAt(ImVec2(1100.0f, 400.0f));
    w.frame(true, false);
    EXPECT_EQ(w.inspector.selectedPresetName, "p");
    EXPECT_EQ(w.inspector.selectedLightName, "black");
    EXPECT_TRUE(w.inspector.skipGizmoOnce);
    w.frame(false, true);
    EXPECT_TRUE(shapes(Kind::GizmoAxis).empty());
    // Only the gizmo's axes are left out for that frame; the light's three range spheres are drawn
    // regardless.
    EXPECT_EQ(shapes(Kind::WireSphere).size(), 3u);
    EXPECT_FALSE(w.inspector.skipGizmoOnce);
    w.frame(false, true);
    EXPECT_EQ(shapes(Kind::GizmoAxis).size(), 3u);
}

TEST(PresetLightWindowTest, WithoutViewDataNothingIsDrawnOrPicked) {
    LightsWindow w;
    w.library.presetMap["p"].lights["a"];
    w.inspector.selectedPresetName = "p";
    w.inspector.selectedLightName = "a";
    w.frame();
    HeadlessGui::activate(rowItem("p", "p"));
    w.frame();
    w.gui.clickAt(ImVec2(1100.0f, 400.0f));
    w.frame();
    EXPECT_TRUE(Gizmo::current().finishedPrimitives().empty());
    // The light is selected from the start, so the selected name could not reveal a pick. The flag
    // that a pick sets can.
    EXPECT_FALSE(w.inspector.skipGizmoOnce);
}

TEST(PresetLightWindowTest, SpotsAreDrawnForCosinesBelowOneAndConesBelowZero) {
    // One cosine below 1 is enough for the direction line and its end marker. Each negative cosine
    // adds a cone of 20 circles, so -0.9 twice gives 40 and 0.5 with -0.9 gives 20.
    const struct {
        float maximum, falloff;
        size_t lines, ends, circles;
    } cases[] = {
        {1.0f, 1.0f, 0, 0, 0},    {0.5f, 0.5f, 1, 1, 0},   {1.0f, 0.5f, 1, 1, 0},
        {-0.9f, -0.9f, 1, 1, 40}, {0.5f, -0.9f, 1, 1, 20},
    };
    for (const auto& c : cases) {
        LightsWindow w;
        PresetLights::Light& light = w.library.presetMap["p"].lights["a"];
        light = PresetLights::newLight({0, 0, 0}, {0, 0, 0});
        light.description.position = {0, 0, -100};
        // Ten units long on purpose: the length is not normalized away but scales the spacing and
        // the growth of the circles.
        light.description.spotDirection = {0, -10, 0};
        light.description.spotMaxCosine = c.maximum;
        light.description.spotFalloffCosine = c.falloff;
        w.inspector.selectedPresetName = "p";
        w.inspector.selectedLightName = "a";
        w.withView = true;
        // At the light's depth this ray is 100 units above it, well away from the light itself.
        w.view = viewTowards({0, 1, -1});
        // The list is left out, so its light markers, also filled spheres, do not mix with the
        // ends counted here.
        w.frame(false, true);
        const std::string what = std::to_string(c.maximum) + "/" + std::to_string(c.falloff);
        EXPECT_EQ(shapes(Kind::Line).size(), c.lines) << what;
        EXPECT_EQ(shapes(Kind::FilledSphere).size(), c.ends) << what;
        const std::vector<Gizmo::Primitive> circles = shapes(Kind::Circle);
        ASSERT_EQ(circles.size(), c.circles) << what;
        if (!circles.empty()) {
            // acos(0.9) is about 26 degrees: the radius grows by
            // tan(26 degrees) * |d| * 0.15 a circle, from 0 at the light.
            const float step = std::tan(std::acos(0.9f)) * 10.0f * 0.15f;
            EXPECT_FLOAT_EQ(circles[0].size, 0.0f);
            EXPECT_FLOAT_EQ(circles[1].size, step);
            EXPECT_FLOAT_EQ(circles[19].a.y, -100.0f * 0 - 10.0f * 0.15f * 19.0f);
            EXPECT_FLOAT_EQ(circles[19].a.z, -100.0f);
        }
        const std::vector<Gizmo::Primitive> spheres = shapes(Kind::WireSphere);
        ASSERT_EQ(spheres.size(), 3u) << what;
        // The defaults from newLight in drawing order: attenuation radius, point radius and shadow
        // offset, each fainter than the one before.
        const float radii[] = {500.0f, 15.0f, 5.0f}, alphas[] = {1.0f, 0.75f, 0.5f};
        for (size_t i = 0; i < 3; i++) {
            EXPECT_EQ(spheres[i].size, radii[i]) << what;
            EXPECT_EQ(spheres[i].color.a, alphas[i]) << what;
            EXPECT_EQ(spheres[i].detail, 64) << what;
        }
    }
}

TEST(PresetLightWindowTest, TheFalloffCosineStaysAtOrBelowTheMaximum) {
    LightsWindow w;
    PresetLights::Light& light = w.library.presetMap["p"].lights["a"];
    // The values start out of order, 0.5 over 0.2. Drawing the panel once, without any edit, has
    // to pull the falloff down to 0.2 and leave the maximum alone.
    light.description.spotFalloffCosine = 0.5f;
    light.description.spotMaxCosine = 0.2f;
    w.inspector.selectedPresetName = "p";
    w.inspector.selectedLightName = "a";
    w.frame(false, true);
    EXPECT_EQ(light.description.spotFalloffCosine, 0.2f);
    EXPECT_EQ(light.description.spotMaxCosine, 0.2f);
}

TEST(PresetLightWindowTest, TheNameFieldRenamesOnlyOnAnEditToAFreeName) {
    LightsWindow w;
    PresetLights& p = w.library.presetMap["p"];
    p.lights["point_01"].description.pointRadius = 3.0f;
    p.lights["point_02"];
    w.inspector.selectedPresetName = "p";
    w.inspector.selectedLightName = "point_01";
    w.focusNameField();
    // Focusing the field and letting go is no edit, so the names must be unchanged.
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_01", "point_02"}));
    w.gui.pressKey(ImGuiKey_A, true);  // select all
    w.frame(false, true);
    // With the whole text selected, one Backspace empties the field. The message has to last as
    // long as the field is empty, hence the second frame, and the light keeps its old name
    // meanwhile.
    w.gui.pressKey(ImGuiKey_Backspace);
    EXPECT_TRUE(shows(w.frame(false, true), "Please enter a valid name."));
    EXPECT_TRUE(shows(w.frame(false, true), "Please enter a valid name."));
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_01", "point_02"}));

    // The text arrives as one edit. Were it taken letter by letter, the free name "p" would
    // already have renamed the light.
    HeadlessGui::type("point_02");
    w.frame(false, true);
    const std::string text = w.frame(false, true);
    EXPECT_TRUE(shows(text, "That name is already being used.")) << text;
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_01", "point_02"}));
    EXPECT_EQ(w.inspector.selectedLightName, "point_01");

    // Each keystroke that leaves a free name renames.
    HeadlessGui::type("x");
    w.frame(false, true);
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_02", "point_02x"}));
    HeadlessGui::type("y");
    w.frame(false, true);
    EXPECT_EQ(w.lightNames("p"), (std::vector<std::string>{"point_02", "point_02xy"}));
    EXPECT_EQ(w.inspector.selectedLightName, "point_02xy");
    // The radius set at the start shows that the light moved to its new name with its values.
    EXPECT_EQ(p.lights.at("point_02xy").description.pointRadius, 3.0f);
}

TEST(PresetLightWindowTest, ALongNameKeepsItsFullTextUntilItIsEdited) {
    LightsWindow w;
    // One repeated letter, so the result is the same wherever in the text the click puts the
    // caret.
    const std::string longName(300, 'a');
    w.library.presetMap["p"].lights[longName];
    w.inspector.selectedPresetName = "p";
    w.inspector.selectedLightName = longName;
    // Shown cut in the field, focused without an edit: still the full name.
    w.focusNameField();
    EXPECT_EQ(w.lightNames("p"), std::vector<std::string>{longName});
    EXPECT_EQ(w.inspector.selectedLightName, longName);
    // The field holds the first 255 characters. Backspace removes one, and as this is an edit, the
    // light now takes the 254 that remain as its name.
    w.gui.pressKey(ImGuiKey_Backspace);
    w.frame(false, true);
    EXPECT_EQ(w.lightNames("p"), std::vector<std::string>{std::string(254, 'a')});
}

TEST(PresetLightWindowTest, PresetRowsRenameAndDeleteLikeEveryLibraryWindow) {
    LightsWindow w;
    // The disabled light serves as a mark: finding it under "c" later shows that the rename
    // carried the preset's contents along.
    w.library.presetMap["a"].lights["l"].enabled = false;
    w.library.presetMap["b"];
    w.frame();
    HeadlessGui::activate(rowItem("a", "Rename##preset"));
    w.frame();
    EXPECT_EQ(w.inspector.selectedPresetName, "a");
    EXPECT_STREQ(w.inspector.newPresetName, "a");
    // Writes the prompt's buffer directly instead of typing; OK takes the name from there.
    std::snprintf(w.inspector.newPresetName, sizeof(w.inspector.newPresetName), "c");
    HeadlessGui::activate(HeadlessGui::itemId("New preset name", {"OK"}));
    w.frame();
    ASSERT_EQ(w.library.presetMap.count("c"), 1u);
    EXPECT_EQ(w.library.presetMap.count("a"), 0u);
    EXPECT_FALSE(w.library.presetMap.at("c").lights.at("l").enabled);
    EXPECT_EQ(w.inspector.selectedPresetName, "c");

    HeadlessGui::activate(rowItem("b", "##enabled"));
    w.frame();
    EXPECT_FALSE(w.library.presetMap.at("b").enabled);
    HeadlessGui::activate(rowItem("b", "Delete##preset"));
    w.frame();
    // Deleting b must not touch the selection, which is on c.
    HeadlessGui::activate(HeadlessGui::itemId("Delete preset", {"OK##deletePopup"}));
    w.frame();
    w.frame();
    EXPECT_EQ(w.library.presetMap.count("b"), 0u);
    EXPECT_EQ(w.library.presetMap.size(), 1u);
    EXPECT_EQ(w.inspector.selectedPresetName, "c");
}

TEST(PresetLightWindowTest, ThePanelShowsEveryValueAndGroupBitsAsSigned) {
    LightsWindow w;
    PresetLights::Light& light = w.library.presetMap["p"].lights["a"];
    // A direction of +z from the origin puts the light at z = -150, the position expected in the
    // first row of text.
    light.description = PresetLights::newLight({0, 0, 0}, {0, 0, 1}).description;
    // With all 32 bits set the field has to read -1, and drawing it must not alter the stored
    // bits.
    light.description.groupBits = 0xFFFFFFFFu;
    w.inspector.selectedPresetName = "p";
    w.inspector.selectedLightName = "a";
    const std::string text = w.frame(false, true);
    for (const char* row : {"{ 0.000 } { 0.000 } { -150.000 } Position", "{ 0.000 } { -1.000 } { 0.000 } Direction",
                            "Diffuse color", "{ 500.000 } Attenuation radius", "{ 15.000 } Point radius",
                            "{ 1.000 } Spot maximum cosine", "{ 1.000 } Spot falloff cosine", "Specular color",
                            "{ 5.000 } Shadow offset", "Attenuation exponent", "Flicker intensity", "-1"}) {
        EXPECT_TRUE(shows(text, row)) << row << " in\n" << text;
    }
    EXPECT_EQ(light.description.groupBits, 0xFFFFFFFFu);
}

TEST(PresetLightWindowTest, TheGizmoMovesTheSelectedLight) {
    LightsWindow w;
    PresetLights::Light& light = w.library.presetMap["p"].lights["a"];
    light.description.position = {0, 0, -100};
    w.inspector.selectedPresetName = "p";
    w.inspector.selectedLightName = "a";
    w.withView = true;
    // The mouse stays off the window: only the 3D view sees it.
    const auto frameAt = [&](Gizmo::Vector target, bool down) {
        w.view = viewTowards(target);
        ImGui::GetIO().MouseDown[0] = down;
        w.frame(false, true);
    };
    // Pressing at y = 5 and dragging to y = 7 moves the light by the difference, from 0 to 2, and
    // not to the cursor. The release repeats the last target, so it adds no movement.
    frameAt({0, 5, -100}, true);  // grabs the y handle
    frameAt({0, 7, -100}, true);
    frameAt({0, 7, -100}, false);
    EXPECT_EQ(light.description.position.x, 0.0f);
    // The height comes out of ray arithmetic and gets a tolerance. The other two axes must not
    // change at all.
    EXPECT_NEAR(light.description.position.y, 2.0f, 1e-3f);
    EXPECT_EQ(light.description.position.z, -100.0f);
}

}  // namespace
