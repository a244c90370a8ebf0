#include "gui/platform/folder_chooser.h"

#include <pthread.h>

#include <chrono>

#include <gtk/gtk.h>

#include "i18n/i18n.h"

namespace vellora {

std::optional<FolderChoice> FolderPromise::poll() {
    if (!future_.valid()) return std::nullopt;
    if (future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return future_.get();
}

// State shared with the GTK thread. The GLib main context is the only channel
// between the threads: requests are posted to it with g_main_context_invoke,
// which is safe to call from any thread.
struct GtkFolderChooser::Shared {
    std::function<void()> wake;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::promise<bool> ready;  // whether GTK could start
    // Only touched on the GTK thread:
    GtkWidget* dialog = nullptr;
    std::promise<FolderChoice> pending;
    bool has_pending = false;
};

namespace {

using Shared = GtkFolderChooser::Shared;

void finish(Shared& shared, FolderChoice choice) {
    if (shared.dialog != nullptr) {
        gtk_widget_destroy(shared.dialog);
        shared.dialog = nullptr;
    }
    if (shared.has_pending) {
        shared.has_pending = false;
        shared.pending.set_value(std::move(choice));
        if (shared.wake) shared.wake();
    }
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
    auto& shared = *static_cast<Shared*>(data);
    FolderChoice choice;
    // Every response but accept (cancel, close, Escape) is a cancel.
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            choice = std::string(name);
            g_free(name);
        }
    }
    finish(shared, std::move(choice));
}

struct OpenRequest {
    Shared* shared;
    std::promise<FolderChoice> promise;
    Language language;
};

// The chooser's words in the interface's language. Where that is also the
// language of the process's locale, GTK's own translations give them (GTK
// set the locale up at its start), so they match the rest of the dialog;
// otherwise, or where GTK has none, our own tables do.
struct ChooserWords {
    std::string title, cancel, accept;
};
ChooserWords chooser_words(Language language) {
    const Translations& t = translations_for(language);
    ChooserWords words{t.select_folder, t.chooser_cancel, t.chooser_accept};
    if (language != detect_system_language()) return words;
    auto gtk_word = [](const char* english, std::string& word) {
        const char* translated = g_dgettext("gtk30", english);
        if (translated != nullptr && std::string_view(translated) != english) word = translated;
    };
    gtk_word("_Cancel", words.cancel);
    gtk_word("_Open", words.accept);
    return words;
}

gboolean open_dialog(gpointer data) {
    auto* request = static_cast<OpenRequest*>(data);
    Shared& shared = *request->shared;
    // A second request while a dialog is open replaces the first one's result
    // with a cancel; the dialog itself stays.
    if (shared.has_pending) shared.pending.set_value(std::nullopt);
    shared.pending = std::move(request->promise);
    shared.has_pending = true;
    if (shared.dialog == nullptr) {
        const ChooserWords words = chooser_words(request->language);
        shared.dialog = gtk_file_chooser_dialog_new(
            words.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
            words.cancel.c_str(), GTK_RESPONSE_CANCEL, words.accept.c_str(), GTK_RESPONSE_ACCEPT,
            nullptr);
        g_signal_connect(shared.dialog, "response", G_CALLBACK(on_response), &shared);
        gtk_widget_show(shared.dialog);
    }
    gtk_window_present(GTK_WINDOW(shared.dialog));
    return G_SOURCE_REMOVE;
}

void free_request(gpointer data) {
    delete static_cast<OpenRequest*>(data);
}

gboolean shut_down(gpointer data) {
    auto& shared = *static_cast<Shared*>(data);
    finish(shared, std::nullopt);
    g_main_loop_quit(shared.loop);
    return G_SOURCE_REMOVE;
}

void run_gtk_thread(std::shared_ptr<Shared> shared) {
    pthread_setname_np(pthread_self(), "folder_dialog");
    g_main_context_push_thread_default(shared->context);
    const bool ok = gtk_init_check(nullptr, nullptr);
    shared->ready.set_value(ok);
    if (ok) g_main_loop_run(shared->loop);
    g_main_context_pop_thread_default(shared->context);
}

}  // namespace

GtkFolderChooser::GtkFolderChooser(std::function<void()> wake)
    : shared_(std::make_shared<Shared>()) {
    shared_->wake = std::move(wake);
}

GtkFolderChooser::~GtkFolderChooser() {
    if (thread_.joinable()) {
        g_main_context_invoke(shared_->context, shut_down, shared_.get());
        thread_.join();
    }
    if (shared_->loop != nullptr) g_main_loop_unref(shared_->loop);
    if (shared_->context != nullptr) g_main_context_unref(shared_->context);
}

FolderPromise GtkFolderChooser::open() {
    std::promise<FolderChoice> promise;
    FolderPromise result(promise.get_future());
    if (gtk_failed_) {
        promise.set_value(std::nullopt);
        return result;
    }
    if (!thread_.joinable()) {
        // GTK's own default context: its dialogs attach their sources there.
        shared_->context = g_main_context_ref(g_main_context_default());
        shared_->loop = g_main_loop_new(shared_->context, FALSE);
        auto started = shared_->ready.get_future();
        thread_ = std::thread(run_gtk_thread, shared_);
        if (!started.get()) {
            thread_.join();
            gtk_failed_ = true;
            promise.set_value(std::nullopt);
            return result;
        }
    }
    g_main_context_invoke_full(shared_->context, G_PRIORITY_DEFAULT, open_dialog,
                               new OpenRequest{shared_.get(), std::move(promise), language_}, free_request);
    return result;
}

}  // namespace vellora
