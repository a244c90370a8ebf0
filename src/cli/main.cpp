#include "cli/args.h"
#include "scanner/dir_open.h"

#ifdef VELLORA_HAVE_GUI
#include "gui/shell/app.h"
#endif

namespace {

std::optional<std::string> start_gui(const vellora::GuiStartRequest& request) {
#ifdef VELLORA_HAVE_GUI
    return vellora::start(request.start_folder, request.import_file);
#else
    (void)request;
    return std::string("the graphical mode is not part of this build yet");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Deep trees and many tabs need descriptors; the default soft limit is
    // often far below what the system allows.
    vellora::raise_open_file_limit();
    vellora::Args args;
    if (const auto status = vellora::parse_args(argc, argv, args)) return *status;
    return vellora::run_program(args, start_gui);
}
