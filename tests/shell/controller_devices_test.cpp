// Controller enumeration, choice and sampling on SDL's virtual game
// controllers.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "controller_devices.h"
#include "input_sample.h"
#include "launcher.h"

namespace {

// Attaches SDL virtual game controllers and checks how they are listed, named, chosen and read,
// then how the chosen one feeds a console port. SDL is started once for the whole suite, while
// each test attaches its own devices and TearDown removes them, so device and player numbers start
// afresh. Some tests drive input::Controllers directly; others go through the fixture's player,
// which shares the settings with the test. Input set on a virtual device has to pass through SDL's
// update calls before a state or sample can show it.
class ControllerDevicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void TearDown() override {
        // The player lets go of its controller (-1 is no controller) before the devices vanish.
        // Indexes close up after each detach, so index 0 is the next device until the count is
        // zero.
        player.devices().activate(-1);
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    }
    // A virtual game controller; SDL gives it a standard mapping.
    static int attach(const char* name) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    TavikSettings settings;
    // Declared after the settings it is built from, since members are initialised in order;
    // select_controller writes its choice back into them.
    input::Input player{settings};
    // Virtual devices come with player numbers; real ones may have none.
    static void clear_player_index(int index) {
        SDL_Joystick* j = SDL_JoystickOpen(index);
        SDL_JoystickSetPlayerIndex(j, -1);
        SDL_JoystickClose(j);
    }
};

TEST_F(ControllerDevicesTest, IdenticalControllersGetOrdinalsAndNumberedLabels) {
    clear_player_index(attach("Pad"));
    clear_player_index(attach("Pad"));
    input::Controllers c;
    c.refresh("");
    ASSERT_EQ(c.devices().size(), 2u);
    const std::string& a = c.devices()[0].id;
    const std::string& b = c.devices()[1].id;
    EXPECT_EQ(a.substr(a.size() - 10), "/ordinal/0");
    EXPECT_EQ(b.substr(b.size() - 10), "/ordinal/1");
    // The first 32 characters, as long as an SDL GUID in hex, match for both, so only the suffix
    // tells the two apart.
    EXPECT_EQ(a.substr(0, 32), b.substr(0, 32));
    EXPECT_EQ(c.devices()[0].label, "Pad (1)");
    EXPECT_EQ(c.devices()[1].label, "Pad (2)");
    EXPECT_EQ(c.id(), c.devices()[0].instance_id) << "automatic choice takes the first";
}

TEST_F(ControllerDevicesTest, PlayerNumberIdentifiesADeviceWithoutSerialOrPath) {
    attach("Pad");
    input::Controllers c;
    c.refresh("");
    ASSERT_EQ(c.devices().size(), 1u);
    EXPECT_EQ(c.devices()[0].id.substr(32), "/player/0");
    EXPECT_EQ(c.devices()[0].label, "Pad");
}

TEST_F(ControllerDevicesTest, AutomaticChoiceKeepsTheActiveControllerAndAMissingChoiceGivesNone) {
    attach("First");
    input::Controllers c;
    c.refresh("");
    const int32_t first = c.id();
    // Without this, two failed choices of -1 would compare equal below.
    ASSERT_GE(first, 0);
    attach("Second");
    c.refresh("");
    EXPECT_EQ(c.id(), first);

    // An id that matches nothing does not fall back to the automatic choice, though two
    // controllers are attached.
    settings.controller = "not-connected";
    player.open_controller();
    EXPECT_EQ(player.current_controller_id(), -1);
    input::ControllerState s = player.current_controller_state();
    EXPECT_EQ(s.axes[0], 0.0f);
    EXPECT_FALSE(s.buttons[0]);
}

TEST_F(ControllerDevicesTest, StateReadsAxesAndButtons) {
    int index = attach("Pad");
    input::Controllers c;
    c.refresh("");
    // SDL finds only opened joysticks this way, so a non-null result also shows that refresh
    // opened the device.
    SDL_Joystick* j = SDL_JoystickFromInstanceID(c.id());
    ASSERT_NE(j, nullptr);
    // The lowest raw value must give exactly -1.0: -32768 / 32768 does, while -32768 / 32767 would
    // overshoot.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    // The virtual setters only store values; the update applies them to the open joystick.
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    input::ControllerState s = c.state();
    EXPECT_EQ(s.axes[0], -1.0f);
    EXPECT_TRUE(s.buttons[SDL_CONTROLLER_BUTTON_A]);
    (void)index;
}

// A choice made in the overlay opens at the next sample; a held game gets
// no input, a running one the chosen controller's.
TEST_F(ControllerDevicesTest, AChosenControllerOpensAtTheNextSampleAndFeedsTheConsole) {
    attach("First");
    attach("Second");
    input_bindings_reset_defaults(settings.bindings);
    player.open_controller();
    const std::vector<input::ControllerDevice> devices = player.controllers();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(player.current_controller_id(), devices[0].instance_id);

    player.select_controller(devices[1].id);
    EXPECT_EQ(settings.controller, devices[1].id);
    EXPECT_EQ(player.current_controller_id(), devices[0].instance_id) << "not before the sample";
    const auto sampled = [&](bool held) {
        player.sample(held);
        // Non-zero starting values, so that a zero must have been written by get.
        uint16_t buttons = 0xFFFF;
        float x = 1.0f, y = 1.0f;
        EXPECT_TRUE(player.get(0, &buttons, &x, &y));
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
        return buttons;
    };
    // Even a held sample makes the switch, which the lookup of the second joystick below relies
    // on.
    EXPECT_EQ(sampled(true), 0);
    EXPECT_EQ(player.current_controller_id(), devices[1].instance_id);

    SDL_Joystick* second = SDL_JoystickFromInstanceID(devices[1].instance_id);
    ASSERT_NE(second, nullptr);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    EXPECT_EQ(sampled(false), input::action_bits[input::A]);
    // The button is still down here, so the zero comes from the hold alone.
    EXPECT_EQ(sampled(true), 0) << "a held game gets nothing";
    uint16_t buttons = 0;
    float x = 0.0f, y = 0.0f;
    EXPECT_FALSE(player.get(1, &buttons, &x, &y)) << "port 0 is the only one";
}

TEST(HexTest, BytesAsLowerCaseDigits) {
    EXPECT_EQ(hex("AB"), "4142");
    EXPECT_EQ(hex(""), "");
    EXPECT_EQ(hex(nullptr), "");
    // 0xff must not be sign-extended to ffffffff, and 0x01 keeps its leading zero.
    EXPECT_EQ(hex("\xff\x01"), "ff01");
}

}  // namespace
