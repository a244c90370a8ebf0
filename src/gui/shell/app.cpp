#include "gui/shell/app.h"

#include <imgui.h>

#include <cstdlib>

#include "gui/shell/app_actions.h"
#include "gui/shell/app_state.h"
#include "gui/base/context_store.h"
#include "gui/base/svg_raster.h"
#include "gui/drawing/flags.h"
#include "gui/drawing/icons.h"
#include "gui/platform/fonts.h"
#include "gui/shell/frame.h"
#include "gui/shell/frame_log.h"
#include "gui/platform/gl_textures.h"
#include "gui/shell/signals.h"
#include "gui/platform/window.h"

namespace vellora {

std::optional<std::string> start(const std::optional<std::string>& start_folder,
                                 const std::optional<std::string>& import_file,
                                 const std::optional<std::string>& remote_folder, bool read_only) {
    // Before any other thread exists (the GL driver starts some), so that only
    // the watcher ever receives SIGINT and SIGTERM. Until the window is open
    // they end the program at once: reading the settings and opening the
    // window must not make Ctrl+C wait.
    CloseSignals signals;

    Window window;
    // The window's icon is the program's logo.
    if (auto error = Window::open(window, load_config().window_state, rasterise_svg(logo_svg(), 64)))
        return error;
    // From here a signal closes the window in order (the loop sees it at its
    // first turn); until here it ends the program at once. The window shows
    // only now, so that whoever sees it can close it in order.
    signals.watch([] { Window::wake(); });
    window.show();

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Every area is placed by the frame itself: nothing to remember between runs.
    io.IniFilename = nullptr;
    ContextStore store;
    attach_store(&store);
    store.set(build_fonts(*io.Fonts));
    window.attach_toolkit();

    GlTextureFactory textures;
    {
        GtkFolderChooser chooser(Window::wake);
        Services services = default_services();
        services.textures = &textures;
        services.folder_chooser = &chooser;
        services.wake = [] { Window::wake(); };
        AppState app = create_app_state(start_folder, std::move(services));
        if (read_only) app.read_only = true;
        if (import_file) open_imported_scan(app, *import_file, Clock::now());
        if (remote_folder) open_remote_scan(app, *remote_folder, Clock::now());

        // Names in scripts the atlas lacks grow it beside the loop.
        FontGrowth font_growth([] { Window::wake(); });
        RepaintRequest repaint{RepaintRequest::Now, {}};
        FrameLog frame_log(std::getenv("VELLORA_FRAME_LOG"));
        while (!window.should_close()) {
            window.wait(repaint);
            frame_log.begin(app.active().current);
            if (signals.received()) window.request_close();
            // Only the welcome screen shows drags; elsewhere the X server is
            // not asked about them.
            const FrameInput input = window.begin_frame(!shows_results(app.active()));
            repaint = update_frame(app, input).repaint;
            frame_log.drawing();
            window.end_frame();
            frame_log.note(app.active().tree.size());
            if (font_growth.update()) {
                window.refresh_font_texture();
                repaint = RepaintRequest{RepaintRequest::Now, {}};
            }
        }
        // A second Ctrl+C while the settings are written ends the program.
        signals.stop_watching();
        on_exit(app);
        app.icon_cache.clear(textures);
        release_flag_textures(textures);
        if (app.logo_texture) textures.destroy(*app.logo_texture);
        // Leaving the scope closes a chooser that is still open; running scans
        // are cancelled and left to end on their own.
    }
    window.detach_toolkit();
    ImGui::DestroyContext();
    return std::nullopt;
}

}  // namespace vellora
