// Native open, save and folder dialogs over GTK 3, with the small C
// interface the shell and the renderer's tools call. Every dialog runs on
// one GTK thread of the layer's own, whichever thread asks; the call
// returns when the dialog has closed, and the last error is the caller's.
#pragma once

#include <cstddef>

typedef char nfdnchar_t;
typedef unsigned int nfdfiltersize_t;

typedef enum {
    NFD_ERROR = 0,
    NFD_OKAY = 1,
    NFD_CANCEL = 2,
} nfdresult_t;

// name: what the dialog shows; spec: comma-separated extensions ("z64,v64").
typedef struct {
    const nfdnchar_t* name;
    const nfdnchar_t* spec;
} nfdnfilteritem_t;

nfdresult_t NFD_Init(void);
void NFD_Quit(void);
// By default a SIGTERM or SIGINT while a dialog is open closes it
// (NFD_CANCEL) and is then passed on to the program's own handlers, on the
// caller's thread. `leave`: the program's handler answers both itself, at
// any moment and on no thread a dialog may hold, so the dialogs opened from
// now on take neither; one open when the program ends goes with the process.
void NFD_LeaveQuitSignals(bool leave);
// The text of the last error, or null when there was none.
const char* NFD_GetError(void);
void NFD_ClearError(void);

// On NFD_OKAY *out_path holds a UTF-8 path to free with NFD_FreePathN.
nfdresult_t NFD_OpenDialogN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                            const nfdnchar_t* default_path);
// The same with a title of the caller's (what to choose and why).
nfdresult_t NFD_OpenDialogTitledN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                                  const nfdnchar_t* default_path, const char* title);
nfdresult_t NFD_SaveDialogN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                            const nfdnchar_t* default_path, const nfdnchar_t* default_name);
// On NFD_OKAY *out_path holds the chosen folder.
nfdresult_t NFD_PickFolderN(nfdnchar_t** out_path, const nfdnchar_t* default_path);
void NFD_FreePathN(nfdnchar_t* path);
