// The runtime's RSP callback: which translated microcode runs a task.
#include "rsp/aspMain.h"

#include "didurarizod/os_types.h"

extern "C" int stub_rsp_run(uint8_t*, uint32_t) { return kAspExitListDone; }

zadove::rsp::RspUcodeFunc* get_rsp_microcode(const OSTask* task) {
    return task->type == didurarizod::kOsTaskAudio ? &aspMain : &stub_rsp_run;
}
