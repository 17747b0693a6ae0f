// The display of a test's own keeps what a client left on it once the last
// client has gone, and so answers whoever comes next: a server that resets
// then drops a client that comes meanwhile (the program, started as the
// test's look at its windows ends), which finds no display.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <string>

#include "zadove_test/files.h"
#include "zadove_test/private_display.h"

namespace {

using namespace std::chrono_literals;

TEST(PrivateDisplay, KeepsTheRootWindowsMarkOnceItsLastClientHasGone) {
    if (!zadove::test::on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb for a display of its own";
    zadove::test::TempDir folder;
    const zadove::test::PrivateDisplay display(folder / "xvfb.log");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start:\n"
                                         << zadove::test::read_text_file(folder / "xvfb.log");

    const char mark[] = "kept";
    Display* first = XOpenDisplay(display.name().c_str());
    ASSERT_NE(first, nullptr);
    XChangeProperty(first, DefaultRootWindow(first), XInternAtom(first, "ZADOVE_DISPLAY_MARK", False), XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(mark), int(std::strlen(mark)));
    XCloseDisplay(first);
    // The next client comes once the server has let the first go.
    ASSERT_TRUE(zadove::test::wait_until([&] { return display.clients() == 0; }, 60s));

    Display* next = XOpenDisplay(display.name().c_str());
    ASSERT_NE(next, nullptr);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(next, "ZADOVE_DISPLAY_MARK", True);
    std::string read;
    if (name != None &&
        XGetWindowProperty(next, DefaultRootWindow(next), name, 0, 16, False, XA_STRING, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        read.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    XCloseDisplay(next);
    EXPECT_EQ(read, mark) << "the server reset once its last client had gone";
}

}  // namespace
