// The dialog layer opens GTK at its first use: a program linked with it has
// none of GTK's libraries loaded until a dialog (or NFD_Init) asks for one.
// This program links the layer alone, as the shell does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "file_dialog.h"

namespace {

bool gtk_is_loaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libgtk-3.so") != std::string::npos || line.find("/libgdk-3.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(FileDialogLoadingTest, GtkIsLoadedAtTheFirstUseAndNotBefore) {
    EXPECT_FALSE(gtk_is_loaded()) << "linked, or loaded before any use";
    NFD_ClearError();
    EXPECT_EQ(NFD_GetError(), nullptr);
    NFD_Quit();
    EXPECT_FALSE(gtk_is_loaded()) << "loaded by a call that shows nothing";

    // No accessibility bus or settings daemon on the virtual display.
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    const nfdresult_t result = NFD_Init();
    EXPECT_TRUE(gtk_is_loaded());
    if (display) {
        EXPECT_EQ(result, NFD_OKAY) << (NFD_GetError() != nullptr ? NFD_GetError() : "");
    } else {
        ASSERT_EQ(result, NFD_ERROR);
        ASSERT_NE(NFD_GetError(), nullptr);
        EXPECT_STREQ(NFD_GetError(), "GTK could not be initialised (is a display available?).");
    }
    NFD_Quit();
}

}  // namespace
