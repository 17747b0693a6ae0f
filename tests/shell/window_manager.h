// Whether a window manager runs on the X display SDL uses, for the tests
// whose windows behave differently under one.
#pragma once

namespace shell_test {

// True when the display's root names a window manager (an EWMH one sets
// _NET_SUPPORTING_WM_CHECK); false without one or without an X display.
bool window_manager_runs();

}  // namespace shell_test
