// Native open, save and folder dialogs over GTK 3, with the small C
// interface the shell and the renderer's tools call. Every dialog runs on
// one GTK thread of the layer's own, whichever thread asks; the call
// returns when the dialog has closed, and the last error is the caller's.
// A dialog takes no signal: a quit request sent while one is open is the
// program's own handler's, which answers it at any moment (the dialog's
// loop, held by a display that no longer answers, never holds it back),
// and a dialog open when the program ends goes with the process.
#pragma once

#include <cstddef>
#include <exception>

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

// What the program says when the dialogs' thread cannot be made (the
// limit of threads reached), set by the program before its first dialog:
// `what` names the thread, `instead` how the program goes on (the dialog
// is not shown, and its call fails). Null (the default): only the call's
// error says it.
typedef void (*nfd_thread_refused_t)(const char* what, const char* instead, const std::exception& error);
void NFD_SetThreadRefused(nfd_thread_refused_t refused);
// Called by the program before it starts any thread (it sets the
// environment): where no session bus is there for the desktop's settings
// service, GTK keeps the dialogs' own settings in memory for the run. A
// settings backend the user named is kept.
void NFD_PrepareProcess(void);

nfdresult_t NFD_Init(void);
void NFD_Quit(void);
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
