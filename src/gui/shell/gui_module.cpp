// The entry point of the window's module (see src/cli/gui_module.h).
#include "cli/gui_module.h"
#include "gui/shell/app.h"

namespace {

std::optional<std::string> start_window(const vellora::GuiStartRequest& request) {
    return vellora::start(request.start_folder, request.import_file, request.remote_folder,
                          request.read_only);
}

}  // namespace

// Named as kGuiEntryName says.
extern "C" __attribute__((visibility("default"))) vellora::GuiStart vellora_gui_entry() {
    return &start_window;
}
