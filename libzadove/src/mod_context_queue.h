// The saving thread's queue, shared by the mod context's source files.
#pragma once

#include <concurrentqueue/blockingconcurrentqueue.h>

#include "zadove/mods.h"

namespace zadove::mods {

struct ModContext::SaveQueue {
    moodycamel::BlockingConcurrentQueue<ModConfigQueueItem> queue;
};

}  // namespace zadove::mods
