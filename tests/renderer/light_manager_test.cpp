/*
 * Fills RSP light slots by hand and checks how they are gathered into weighted directional entries
 * and an ambient sum, from which one sun and one ambient colour are estimated. A test writes a
 * slot with setLight, passes its index to a process call and then reads the manager's entries or
 * estimates. The slot must be written first, because the manager finds the light through the
 * state. What accumulates lives in the manager, apart from the state, until reset.
 */
#include <gtest/gtest.h>

#include "orva_light_manager.h"
#include "zadove_test/renderer_fixture.h"

namespace {

using Orva::LightManager;

class LightManagerTest : public zadove::test::RendererTest {
protected:
    // One RSP light as the game loads it: colour bytes R, G, B, then the
    // point-light marker; the direction's signed bytes at offsets 8-10.
    void setLight(uint32_t index, uint8_t r, uint8_t g, uint8_t b, int8_t x, int8_t y, int8_t z, uint8_t marker = 0) {
        Orva::RSP::Light& light = rsp().lights[index];
        light.words[0] = (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | marker;
        light.words[1] = light.words[0];
        // Going through uint8_t prevents sign extension: -127 becomes 0x81, whereas widening it
        // directly gives 0xFFFFFF81, whose high bits would overwrite the components beside it.
        light.words[2] = (uint32_t(uint8_t(x)) << 24) | (uint32_t(uint8_t(y)) << 16) | (uint32_t(uint8_t(z)) << 8);
        light.words[3] = 0;
    }

    LightManager manager;
};

TEST_F(LightManagerTest, TheSameLightAccumulatesIntoOneEntryKeepingItsColour) {
    setLight(0, 255, 0, 0, 0, 127, 0);
    for (int i = 0; i < 3; i++) manager.processLight(state.get(), 0, false);
    ASSERT_EQ(manager.directionals.size(), 1u);
    EXPECT_FLOAT_EQ(manager.directionals[0].weight, 3.0f);
    // Full red is 1.0, times the first argument 2.0; the weight of 3 picks the sun but does not
    // brighten it. The position is the unit direction times the second argument.
    const interop::PointLight sun = manager.estimatedSunLight(2.0f, 1000.0f);
    EXPECT_FLOAT_EQ(sun.diffuseColor.x, 2.0f);
    EXPECT_FLOAT_EQ(sun.diffuseColor.y, 0.0f);
    EXPECT_FLOAT_EQ(sun.specularColor.x, 1.0f);
    EXPECT_FLOAT_EQ(sun.position.y, 1000.0f);
    EXPECT_FLOAT_EQ(sun.spotDirection.y, 1.0f);
    EXPECT_FLOAT_EQ(sun.pointRadius, 10.0f);
    EXPECT_FLOAT_EQ(sun.attenuationRadius, 1e11f);
    EXPECT_FLOAT_EQ(sun.spotFalloffCosine, 1.0f);
    EXPECT_FLOAT_EQ(sun.spotMaxCosine, 1.0f);
    EXPECT_FLOAT_EQ(sun.attenuationExponent, 1.0f);
    EXPECT_EQ(sun.groupBits, 1u);
}

TEST_F(LightManagerTest, TheStrongestDirectionIsTheSunAndTheFirstWinsATie) {
    setLight(0, 0, 255, 0, 127, 0, 0);
    setLight(1, 0, 0, 255, 0, 0, 127);
    // White must outweigh a single full channel to take over. A weight taken from the brightest
    // channel alone would tie, and slot 0 would stay the sun.
    setLight(2, 255, 255, 255, -127, 0, 0);
    manager.processLight(state.get(), 0, false);
    manager.processLight(state.get(), 1, false);
    EXPECT_FLOAT_EQ(manager.estimatedSunLight(1.0f, 1.0f).spotDirection.x, 1.0f);
    manager.processLight(state.get(), 2, false);
    const interop::PointLight sun = manager.estimatedSunLight(1.0f, 100.0f);
    EXPECT_FLOAT_EQ(sun.spotDirection.x, -1.0f);
    EXPECT_FLOAT_EQ(sun.position.x, -100.0f);
}

TEST_F(LightManagerTest, WithoutALitCallTheDefaultSunShines) {
    // A black light adds an entry of weight 0, which never becomes the sun.
    setLight(0, 0, 0, 0, 0, 127, 0);
    manager.processLight(state.get(), 0, false);
    EXPECT_EQ(manager.directionals.size(), 1u);
    // Both an untouched manager and one holding only the black entry fall back. The direction
    // (0.5, 1) comes back unnormalised, but the position uses its unit form: 10 * 0.5 / 1.118 =
    // 4.472.
    for (const LightManager& m : {LightManager(), manager}) {
        const interop::PointLight sun = m.estimatedSunLight(2.0f, 10.0f);
        EXPECT_FLOAT_EQ(sun.spotDirection.x, 0.5f);
        EXPECT_FLOAT_EQ(sun.spotDirection.y, 1.0f);
        EXPECT_FLOAT_EQ(sun.position.x, 4.472136f);
        EXPECT_FLOAT_EQ(sun.position.y, 8.944272f);
        EXPECT_FLOAT_EQ(sun.diffuseColor.x, 1.6f);
        EXPECT_FLOAT_EQ(sun.diffuseColor.y, 1.4f);
        EXPECT_FLOAT_EQ(sun.diffuseColor.z, 1.2f);
    }
}

TEST_F(LightManagerTest, PointLightingSkipsMarkedLightsOnly) {
    setLight(0, 255, 0, 0, 0, 127, 0, 8);
    manager.processLight(state.get(), 0, true);
    EXPECT_TRUE(manager.directionals.empty());
    // Without point lighting the marker means nothing.
    manager.processLight(state.get(), 0, false);
    EXPECT_EQ(manager.directionals.size(), 1u);
    setLight(1, 255, 0, 0, 127, 0, 0, 0);
    manager.processLight(state.get(), 1, true);
    EXPECT_EQ(manager.directionals.size(), 2u);
    manager.processPointLight(state.get(), 0);
    EXPECT_EQ(manager.directionals.size(), 2u);
}

TEST_F(LightManagerTest, AmbientIsTheAverageAndBlackWhenNoneWasSeen) {
    // With a count of 0 the average has no divisor, so black has to be a case of its own.
    EXPECT_FLOAT_EQ(manager.estimatedAmbientLight(1.0f).x, 0.0f);
    EXPECT_FLOAT_EQ(manager.estimatedAmbientLight(1.0f).y, 0.0f);
    setLight(2, 255, 0, 51, 0, 0, 0);
    setLight(3, 0, 0, 153, 0, 0, 0);
    manager.processAmbientLight(state.get(), 2);
    manager.processAmbientLight(state.get(), 3);
    EXPECT_EQ(manager.ambientCount, 2);
    // Blue averages to (51 + 153) / 255 / 2 = 0.4, and the scale of 2.0 makes it 0.8.
    const hlslpp::float3 ambient = manager.estimatedAmbientLight(2.0f);
    EXPECT_FLOAT_EQ(ambient.x, 1.0f);
    EXPECT_FLOAT_EQ(ambient.y, 0.0f);
    EXPECT_FLOAT_EQ(ambient.z, 0.8f);
    manager.reset();
    EXPECT_EQ(manager.ambientCount, 0);
    EXPECT_TRUE(manager.directionals.empty());
}

TEST_F(LightManagerTest, LightIndicesPastTheTableAreIgnored) {
    manager.processLight(state.get(), 8, false);
    manager.processAmbientLight(state.get(), 200);
    EXPECT_TRUE(manager.directionals.empty());
    EXPECT_EQ(manager.ambientCount, 0);
}

}  // namespace
