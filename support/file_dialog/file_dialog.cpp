#include "file_dialog.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

thread_local std::string last_error;
bool initialised = false;

void set_error(const char* text) { last_error = text; }

// Dialog closing is only seen by the window system after the loop runs.
void drain_events() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// While a dialog runs, nothing reads the program's own quit requests, so a
// SIGTERM or SIGINT closes the dialog itself; once it is closed, the
// program's handlers are put back and the signal is raised again for them.
struct QuitSignals {
    explicit QuitSignals(GtkWidget* dialog) {
        for (size_t i = 0; i < 2; i++) {
            sigaction(kSignals[i], nullptr, &previous[i]);
            sources[i] = g_unix_signal_add(kSignals[i], i == 0 ? &QuitSignals::on_term : &QuitSignals::on_int, this);
        }
        this->dialog = dialog;
    }
    ~QuitSignals() {
        for (size_t i = 0; i < 2; i++) {
            g_source_remove(sources[i]);
            sigaction(kSignals[i], &previous[i], nullptr);
        }
        if (received != 0) raise(received);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    static gboolean on_term(gpointer data) { return static_cast<QuitSignals*>(data)->close_for(SIGTERM); }
    static gboolean on_int(gpointer data) { return static_cast<QuitSignals*>(data)->close_for(SIGINT); }
    gboolean close_for(int signal) {
        if (received == 0) received = signal;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        return G_SOURCE_CONTINUE;
    }

    static constexpr int kSignals[2] = {SIGTERM, SIGINT};
    struct sigaction previous[2];
    guint sources[2];
    GtkWidget* dialog = nullptr;
    int received = 0;
};

// GTK's patterns are case-sensitive; dumps come with either case.
std::string case_blind_pattern(const std::string& ext) {
    std::string p = "*.";
    for (char c : ext) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            p += '[';
            p += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            p += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            p += ']';
        } else {
            p += c;
        }
    }
    return p;
}

void add_filters(GtkFileChooser* chooser, const nfdnfilteritem_t* filters, nfdfiltersize_t count) {
    for (nfdfiltersize_t i = 0; i < count; i++) {
        GtkFileFilter* filter = gtk_file_filter_new();
        std::string label = filters[i].name ? filters[i].name : "";
        std::string spec = filters[i].spec ? filters[i].spec : "";
        label += " (";
        size_t start = 0;
        bool first = true;
        while (start <= spec.size()) {
            size_t comma = spec.find(',', start);
            std::string ext = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!ext.empty()) {
                gtk_file_filter_add_pattern(filter, case_blind_pattern(ext).c_str());
                label += (first ? "*." : ", *.") + ext;
                first = false;
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        label += ")";
        gtk_file_filter_set_name(filter, label.c_str());
        gtk_file_chooser_add_filter(chooser, filter);
    }
    if (count > 0) {
        GtkFileFilter* all = gtk_file_filter_new();
        gtk_file_filter_set_name(all, "All files");
        gtk_file_filter_add_pattern(all, "*");
        gtk_file_chooser_add_filter(chooser, all);
    }
}

nfdresult_t run_dialog(GtkFileChooserAction action, const char* title, const char* accept, nfdnchar_t** out_path,
                       const nfdnfilteritem_t* filters, nfdfiltersize_t count, const nfdnchar_t* default_path,
                       const nfdnchar_t* default_name) {
    if (!initialised) {
        set_error("The file dialog was not initialised.");
        return NFD_ERROR;
    }
    if (out_path == nullptr) {
        set_error("No place for the chosen path was given.");
        return NFD_ERROR;
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, accept,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    add_filters(chooser, filters, count);
    if (default_path != nullptr) gtk_file_chooser_set_current_folder(chooser, default_path);
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (default_name != nullptr) gtk_file_chooser_set_current_name(chooser, default_name);
    }
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);

    nfdresult_t result = NFD_CANCEL;
    QuitSignals quit_signals(dialog);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT && quit_signals.received == 0) {
        gchar* name = gtk_file_chooser_get_filename(chooser);
        if (name != nullptr) {
            size_t n = std::strlen(name);
            *out_path = new nfdnchar_t[n + 1];
            std::memcpy(*out_path, name, n + 1);
            g_free(name);
            result = NFD_OKAY;
        } else {
            set_error("The chosen file has no local path.");
            result = NFD_ERROR;
        }
    }
    gtk_widget_destroy(dialog);
    drain_events();
    if (quit_signals.received != 0) set_error("The dialog was closed by a request to quit.");
    return result;
}

}  // namespace

nfdresult_t NFD_Init(void) {
    if (initialised) return NFD_OKAY;
    if (!gtk_init_check(nullptr, nullptr)) {
        set_error("GTK could not be initialised (is a display available?).");
        return NFD_ERROR;
    }
    initialised = true;
    return NFD_OKAY;
}

// GTK cannot be shut down and started again in one process, so the layer
// stays ready after its first successful start.
void NFD_Quit(void) { drain_events(); }

const char* NFD_GetError(void) { return last_error.empty() ? nullptr : last_error.c_str(); }

void NFD_ClearError(void) { last_error.clear(); }

nfdresult_t NFD_OpenDialogN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                            const nfdnchar_t* default_path) {
    return NFD_OpenDialogTitledN(out_path, filters, count, default_path, "Open File");
}

nfdresult_t NFD_OpenDialogTitledN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                                  const nfdnchar_t* default_path, const char* title) {
    return run_dialog(GTK_FILE_CHOOSER_ACTION_OPEN, title != nullptr ? title : "Open File", "_Open", out_path, filters,
                      count, default_path, nullptr);
}

nfdresult_t NFD_SaveDialogN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                            const nfdnchar_t* default_path, const nfdnchar_t* default_name) {
    return run_dialog(GTK_FILE_CHOOSER_ACTION_SAVE, "Save File", "_Save", out_path, filters, count, default_path,
                      default_name);
}

void NFD_FreePathN(nfdnchar_t* path) { delete[] path; }
