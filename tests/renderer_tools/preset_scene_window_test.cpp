/*
 * Draws the scene preset inspector in a headless GUI and checks both the text its frames show and
 * the values its controls write into the library. SceneWindow holds the GUI, the library and the
 * inspector that the tests share. A test queues an activation by item ID, draws a frame so that it
 * takes effect, and then reads the returned text or the preset itself. A preset has to be selected
 * in the list before its panel can be looked at, which takes one frame more.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools_window.h"
#include "orva_preset_scene_window.h"

namespace {

using Orva::PresetScene;
using tools_test::HeadlessGui;
using tools_test::shows;
using tools_test::ToolsGui;

struct SceneWindow {
    ToolsGui gui;
    Orva::PresetSceneLibrary library;
    Orva::PresetSceneLibraryInspector inspector;

    // The panel is drawn before the list, so a row selected in this frame gets its panel in the
    // next one. That is why a test that selects a row draws once for the selection and once more
    // for the text.
    std::string frame() {
        return gui.frame([&] {
            inspector.inspectSelection(library);
            inspector.inspectLibrary(library, nullptr);
        });
    }
};

TEST(PresetSceneWindowTest, TheAmbientEstimateChoosesWhichAmbientValuesShow) {
    SceneWindow w;
    PresetScene& scene = w.library.presetMap["a"];
    scene.ambientBaseColor = {0.25f, 0.5f, 0.75f};
    scene.ambientLightIntensity = 0.125f;
    // The name stands twice: first as the ID scope of the row, then as the label of the header
    // inside it.
    HeadlessGui::activate(w.gui.childId("##scenePresets", {"a", "a"}));
    w.frame();
    ASSERT_EQ(w.inspector.selectedPresetName, "a");
    std::string text = w.frame();
    EXPECT_TRUE(shows(text, "Ambient Intensity"));
    EXPECT_FALSE(shows(text, "Ambient Base Color"));
    EXPECT_FALSE(shows(text, "Ambient No GI Color"));
    for (const char* label : {"Eye Light Diffuse Color", "Eye Light Specular Color", "GI Diffuse Strength",
                              "GI Background Strength", "Exposure", "White Point", "Black Level",
                              "Eye Adaption Minimum", "Eye Adaption Range", "Eye Adaption Update Time"}) {
        EXPECT_TRUE(shows(text, label)) << label;
    }

    HeadlessGui::activate(w.gui.id({"a", "Estimate Ambient"}));
    text = w.frame();
    EXPECT_FALSE(scene.estimateAmbientLight);
    // The same frame already shows the colours.
    EXPECT_FALSE(shows(text, "Ambient Intensity"));
    EXPECT_TRUE(shows(text, "Ambient Base Color"));
    EXPECT_TRUE(shows(text, "Ambient No GI Color"));
    EXPECT_TRUE(shows(text, "{ 0.250 } { 0.500 } { 0.750 } Ambient Base Color")) << text;
    // Hiding a value must not reset it: 0.125 is still there while the colours are shown, and the
    // colours are still there after switching back.
    EXPECT_EQ(scene.ambientLightIntensity, 0.125f);
    HeadlessGui::activate(w.gui.id({"a", "Estimate Ambient"}));
    w.frame();
    EXPECT_TRUE(shows(w.frame(), "{ 0.125 } Ambient Intensity"));
    EXPECT_EQ(scene.ambientBaseColor.y, 0.5f);
}

TEST(PresetSceneWindowTest, ThePanelNeedsASelectedPreset) {
    SceneWindow w;
    w.library.presetMap["a"];
    EXPECT_FALSE(shows(w.frame(), "Exposure"));
    // A selected name without an entry in the map must draw no panel either.
    w.inspector.selectedPresetName = "gone";
    EXPECT_FALSE(shows(w.frame(), "Exposure"));
}

TEST(PresetSceneWindowTest, NewPresetsHoldTheConstructorDefaults) {
    SceneWindow w;
    tools_test::createThroughPrompt(w, "fresh");
    ASSERT_EQ(w.library.presetMap.count("fresh"), 1u);
    const PresetScene& made = w.library.presetMap.at("fresh");
    // The numbers are compared with a constructed preset, not with literals, so the test keeps
    // holding when a default is changed.
    const PresetScene constructed;
    EXPECT_TRUE(made.enabled);
    EXPECT_TRUE(made.estimateAmbientLight);
    EXPECT_EQ(made.ambientBaseColor.x, constructed.ambientBaseColor.x);
    EXPECT_EQ(made.tonemapExposure, constructed.tonemapExposure);
    EXPECT_EQ(made.lumaUpdateTime, constructed.lumaUpdateTime);
}

}  // namespace
