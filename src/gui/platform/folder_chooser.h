#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "i18n/i18n.h"

namespace vellora {

// The chosen folder, or absent when the user cancelled.
using FolderChoice = std::optional<std::string>;

// A one-shot result of the folder chooser, polled without blocking.
class FolderPromise {
  public:
    FolderPromise() = default;
    explicit FolderPromise(std::future<FolderChoice> future) : future_(std::move(future)) {}
    // The result once it is there; consumes it.
    std::optional<FolderChoice> poll();
    bool valid() const { return future_.valid(); }

  private:
    std::future<FolderChoice> future_;
};

// Opens a folder chooser somewhere and hands back its future result.
class FolderChooser {
  public:
    virtual ~FolderChooser() = default;
    virtual FolderPromise open() = 0;
    // The language of the chooser's title and buttons from the next open on.
    void set_language(Language language) { language_ = language; }

  protected:
    Language language_ = Language::English;
};

// The desktop's native chooser (GTK). GTK must only ever be used from one
// thread, so every dialog runs on one dedicated thread, "folder_dialog",
// started on first use. `wake` is called from that thread when a result is
// ready, so an idle window can draw a frame to pick it up.
class GtkFolderChooser : public FolderChooser {
  public:
    explicit GtkFolderChooser(std::function<void()> wake);
    // Closes an open dialog (its result becomes a cancel) and ends the thread.
    ~GtkFolderChooser() override;
    FolderPromise open() override;

    struct Shared;  // state shared with the GTK thread

  private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool gtk_failed_ = false;  // no display GTK could open: every request cancels
};

}  // namespace vellora
