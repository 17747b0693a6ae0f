// The developer tools' window drawn over the presented frame: the GUI host.
#pragma once

#include "orva_gui_host.h"
