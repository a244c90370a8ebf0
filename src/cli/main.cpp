#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>

#include "cli/args.h"
#include "cli/gui_module.h"
#include "scanner/dir_open.h"

namespace {

#ifdef VELLORA_HAVE_GUI
// The module's path: where the package installs it relative to the
// executable, else beside the executable (a build folder). Found from the
// executable's own location only, never from the working folder or the
// environment.
std::optional<std::filesystem::path> gui_module_path() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    for (const char* rel : {VELLORA_GUI_MODULE_INSTALLED, VELLORA_GUI_MODULE}) {
        const auto p = exe.parent_path() / rel;
        if (std::filesystem::is_regular_file(p, ec)) return p.lexically_normal();
    }
    return std::nullopt;
}
#endif

std::optional<std::string> start_gui(const vellora::GuiStartRequest& request) {
#ifdef VELLORA_HAVE_GUI
    const auto path = gui_module_path();
    // A server has only the command-line package; say where the window comes from.
    if (!path)
        return std::string("the graphical mode's module (" VELLORA_GUI_MODULE
                           ") is not installed (Debian: the package vellora); --cli works "
                           "without it");
    // Loaded for the rest of the process: the window's threads may outlive
    // the call, so it is never unloaded.
    void* module = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return "could not load the graphical mode: " + std::string(::dlerror());
    const auto entry = reinterpret_cast<vellora::GuiEntry>(::dlsym(module, vellora::kGuiEntryName));
    if (!entry) return std::string("the graphical mode's module has no entry point");
    return entry()(request);
#else
    (void)request;
    return std::string("the graphical mode is not part of this build");
#endif
}

// Running out of memory (a limit set with ulimit -v, say) ends the program
// with a message and status 1, in whichever thread it happens, instead of an
// abort. Writes without allocating.
void out_of_memory() {
    static constexpr char kText[] = "Error: Out of memory\n";
    (void)!::write(STDERR_FILENO, kText, sizeof kText - 1);
    std::_Exit(1);
}

// Any other failure that no one handled (a thread that could not be started
// under a small process limit) ends the same way, with what it was.
void unhandled_failure() {
    const char* what = "unknown failure";
    try {
        if (const auto e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        out_of_memory();
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "Error: %s\n", what);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(out_of_memory);
    std::set_terminate(unhandled_failure);
    // Deep trees and many tabs need descriptors; the default soft limit is
    // often far below what the system allows.
    vellora::raise_open_file_limit();
    vellora::Args args;
    if (const auto status = vellora::parse_args(argc, argv, args)) return *status;
    return vellora::run_program(args, start_gui);
}
