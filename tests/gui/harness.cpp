/*
 * Drives the app without a window. Harness points HOME and the XDG folders at a temporary folder,
 * creates its own toolkit context over a font atlas shared by every harness, and builds AppState
 * with fake textures, a fake chooser and optional fake scans. Tests advance it with frame(),
 * either directly or through click, type, press and press_enter; each advances a synthetic clock
 * and runs update_frame between NewFrame and Render. The draw-list queries read the last rendered
 * frame, so they belong after a frame. The destructor frees the app before the context, then
 * restores the environment in reverse order.
 */
#include "gui/harness.h"

#include <cstdlib>
#include <fstream>

#include "gui/platform/fonts.h"

namespace vellora::test {
namespace {

// Building the atlas with FreeType takes a moment; every harness shares one.
ImFontAtlas& shared_atlas(FontSet*& fonts) {
    // Function-local statics are built on the first call and live for the whole process, so later
    // harnesses reuse the same atlas and FontSet.
    static ImFontAtlas atlas;
    static FontSet set = build_fonts(atlas);
    fonts = &set;
    return atlas;
}

// Records the previous value, or its absence, before overwriting, so the destructor can restore
// it. Entries are kept in call order.
void set_env(std::vector<std::pair<std::string, std::optional<std::string>>>& saved,
             const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
}

// Toolkit key slots for the keys the harness can press.
constexpr int kKeyBase = 256;
// The toolkit's Enter: the program itself has no Enter shortcut.
constexpr int kEnterSlot = 400;

// Each Key maps to 256 plus its enum value; a Key whose value is 3 lands in slot 259.
int key_slot(Key key) {
    return kKeyBase + static_cast<int>(key);
}

}  // namespace

// Ids are the running count (1, 2, 3, …) cast to a handle, so none is null and each is distinct.
// The last image is kept for tests to inspect.
ImTextureID FakeTextures::create(const RgbaImage& image) {
    last_image = image;
    return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(++created));
}

void FakeTextures::destroy(ImTextureID) {
    ++destroyed;
}

// A new open replaces any promise still pending, so only the latest request can be answered.
FolderPromise FakeChooser::open() {
    ++opened;
    pending_.emplace();
    return FolderPromise(pending_->get_future());
}

// Does nothing when no open is pending. The promise is dropped after answering, so a second answer
// is ignored.
void FakeChooser::answer(FolderChoice choice) {
    if (pending_) pending_->set_value(std::move(choice));
    pending_.reset();
}

// The environment is redirected before anything reads settings. The given config text is written
// before create_app_state, so the app reads it at start.
Harness::Harness(HarnessOptions options) {
    set_env(saved_env_, "XDG_CONFIG_HOME", home_.dir("config"));
    set_env(saved_env_, "XDG_DATA_HOME", home_.dir("data"));
    set_env(saved_env_, "XDG_CACHE_HOME", home_.dir("cache"));
    set_env(saved_env_, "XDG_STATE_HOME", home_.dir("state"));
    set_env(saved_env_, "HOME", home_.path());
    set_env(saved_env_, "GSETTINGS_BACKEND", "memory");
    if (options.config_text) {
        home_.dir("config/vellora");
        std::ofstream(config_path()) << *options.config_text;
    }

    FontSet* fonts = nullptr;
    ImFontAtlas& atlas = shared_atlas(fonts);
    context_ = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // With no ini file name, the toolkit neither reads nor writes layout files.
    io.IniFilename = nullptr;
    io.DisplaySize = options.display_size;
    io.DeltaTime = 1.0f / 60;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.KeyMap[ImGuiKey_Escape] = key_slot(Key::Escape);
    io.KeyMap[ImGuiKey_Backspace] = key_slot(Key::Backspace);
    // Enter gets its own slot, and only press_enter sets it.
    io.KeyMap[ImGuiKey_Enter] = kEnterSlot;
    attach_store(&store_);
    store_.set(*fonts);

    // The clock starts from real time and then moves only by frame steps and advance().
    now_ = Clock::now();
    Services services = default_services();
    services.textures = &textures_;
    services.folder_chooser = &chooser_;
    const DriveType detected = options.detected_drive;
    // The lambdas capture the option values, not the options object, which ends with the
    // constructor.
    services.detect_drive = [detected](const std::string&) { return detected; };
    const std::optional<bool> dark = options.desktop_dark;
    services.desktop_prefers_dark = [dark] { return dark; };
    if (options.fake_scans) {
        // Each fake scan gets a new channel and an id counting up from 1001. The channel is
        // recorded in fake_scans_ so the test can fill it, while the app reads the same channel
        // through a QueueReceiver.
        services.start_scan = [this](const std::string& path, DriveType drive) {
            auto channel = std::make_shared<QueueReceiver::Channel>();
            const uint64_t id = ++next_scan_id_;
            fake_scans_.push_back({channel, id, path, drive});
            return StartedScan{std::make_unique<QueueReceiver>(channel), id};
        };
    }
    app_ = std::make_unique<AppState>(create_app_state(options.start_folder, services, now_));
}

// The app is freed while its context still exists. The context is made current first in case
// another harness was current. Restoring in reverse gives a variable set twice its oldest value.
Harness::~Harness() {
    app_.reset();
    ImGui::SetCurrentContext(context_);
    ImGui::DestroyContext(context_);
    for (auto it = saved_env_.rbegin(); it != saved_env_.rend(); ++it) {
        if (it->second) {
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            ::unsetenv(it->first.c_str());
        }
    }
}

std::string Harness::config_path() const {
    return home_.path() + "/config/vellora/config.json";
}

std::string Harness::history_dir() const {
    return home_.path() + "/data/vellora/history";
}

// DeltaTime has a floor of 0.0001 s, so a zero step never hands the toolkit a zero delta. Held
// modifiers are ORed in, but each key press overwrites Ctrl and Shift with its own. Pressed keys
// and both modifiers are cleared after Render, so a press lasts exactly one frame.
FrameOutput Harness::frame(FrameInput input, Clock::duration step) {
    ImGui::SetCurrentContext(context_);
    now_ += step;
    input.now = now_;
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = std::max(1e-4f, static_cast<float>(Seconds(step).count()));
    io.KeyCtrl = io.KeyCtrl || held_ctrl_;
    io.KeyShift = io.KeyShift || held_shift_;
    for (const KeyPress& k : input.keys) {
        io.KeysDown[key_slot(k.key)] = true;
        io.KeyCtrl = k.ctrl;
        io.KeyShift = k.shift;
    }
    ImGui::NewFrame();
    const FrameOutput out = update_frame(*app_, input);
    ImGui::Render();
    for (const KeyPress& k : input.keys) io.KeysDown[key_slot(k.key)] = false;
    io.KeyCtrl = false;
    io.KeyShift = false;
    return out;
}

// Sets the pointer only; callers run the frame afterwards.
void Harness::set_pointer(ImVec2 pos, int button, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pos;
    io.MouseDown[button] = down;
}

void Harness::move_to(ImVec2 pos) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = pos;
    frame();
}

void Harness::hold_modifiers(bool ctrl, bool shift) {
    held_ctrl_ = ctrl;
    held_shift_ = shift;
}

// Release, press and release happen at the same point over three frames. In the first frame the
// pointer arrives with the button up, so it is already over the item when the press comes.
void Harness::click(ImVec2 pos, int button) {
    ImGui::SetCurrentContext(context_);
    set_pointer(pos, button, false);
    frame();
    set_pointer(pos, button, true);
    frame();
    set_pointer(pos, button, false);
    frame();
}

FrameOutput Harness::press(Key key, bool ctrl, bool shift, bool alt) {
    FrameInput input;
    input.keys.push_back(KeyPress{key, ctrl, shift, alt});
    return frame(std::move(input));
}

// The queued characters go to whichever widget has the focus in this frame.
void Harness::type(const char* text) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
}

// The key stays down for one whole frame and is released in the next, as press_enter's declaration
// describes.
void Harness::press_enter() {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[kEnterSlot] = true;
    frame();
    io.KeysDown[kEnterSlot] = false;
    frame();
}

FrameOutput Harness::drop(std::vector<std::string> paths) {
    FrameInput input;
    input.dropped_paths = std::move(paths);
    return frame(std::move(input));
}

namespace {

// Visits the vertices of every draw list in the last rendered frame. It visits none if no frame
// has rendered yet.
template <typename F>
void for_each_vertex(F&& f) {
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        for (const ImDrawVert& v : list->VtxBuffer) f(v);
    }
}

}  // namespace

bool Harness::drew_colour(ImU32 colour) const {
    return colour_bounds(colour).has_value();
}

// The box starts as the point of the first matching vertex and grows with each later one.
std::optional<ImRect> Harness::colour_bounds(ImU32 colour) const {
    ImGui::SetCurrentContext(context_);
    std::optional<ImRect> bounds;
    for_each_vertex([&](const ImDrawVert& v) {
        if (v.col != colour) return;
        if (!bounds) {
            bounds = ImRect(v.pos, v.pos);
        } else {
            bounds->Add(v.pos);
        }
    });
    return bounds;
}

// Same as above but limited to one window. Adding the first vertex twice leaves the box unchanged.
std::optional<ImRect> Harness::colour_bounds(const char* window, ImU32 colour) const {
    std::optional<ImRect> bounds;
    for (const ImDrawVert& v : window_vertices(window)) {
        if (v.col != colour) continue;
        if (!bounds) bounds = ImRect(v.pos, v.pos);
        bounds->Add(v.pos);
    }
    return bounds;
}

bool Harness::drew_texture(ImTextureID texture) const {
    ImGui::SetCurrentContext(context_);
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return false;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
            // Only commands with elements count, so an empty command that names the texture does
            // not.
            if (cmd.TextureId == texture && cmd.ElemCount > 0) return true;
        }
    }
    return false;
}

std::vector<ImDrawVert> Harness::window_vertices(const char* name) const {
    ImGui::SetCurrentContext(context_);
    std::vector<ImDrawVert> out;
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    // Returns an empty result for an unknown window or one not drawn this frame.
    if (window == nullptr || !window->Active) return out;
    for (const ImDrawVert& v : window->DrawList->VtxBuffer) out.push_back(v);
    return out;
}

HarnessOptions fake_scans() {
    HarnessOptions options;
    options.fake_scans = true;
    return options;
}

std::vector<std::string> toast_texts(const AppState& app) {
    std::vector<std::string> out;
    for (const Toast& t : app.toasts.items) out.push_back(t.message);
    return out;
}

// The root folder is node 0. Files get ids 1 to files and sizes of 1000 times their id, so three
// files give 1000, 2000 and 3000 (6000 together). The closing dir_finished reports the file count,
// and scan_finished comes last.
std::vector<ScanMessage> small_scan_messages(uint64_t scan_id, const std::string& root_name,
                                             size_t files) {
    std::vector<ScanMessage> out;
    out.push_back(ScanMessage::dir_started(scan_id, 0, NO_PARENT, root_name));
    for (size_t i = 0; i < files; ++i) {
        out.push_back(ScanMessage::file_scanned(scan_id, i + 1, 0, 1000 * (i + 1), 4096,
                                                std::nullopt, "file" + std::to_string(i) + ".txt"));
    }
    out.push_back(ScanMessage::dir_finished(scan_id, 0, files));
    out.push_back(ScanMessage::scan_finished(scan_id));
    return out;
}

}  // namespace vellora::test
