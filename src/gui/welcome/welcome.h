#pragma once

#include <optional>
#include <string>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

// The screen of an empty tab: the logo, the drop zone with the drive options
// and "Select Folder", and the recent scans. Draws at the cursor of the
// central panel and reports what the user did; the drive options themselves
// change the scan-mode fields of `app`. `files_hovered`: something is being
// dragged over the window.
std::optional<WelcomeAction> draw_welcome(AppState& app, bool files_hovered);

// The logo texture, rasterised at 128 px on first use.
std::optional<ImTextureID> logo_texture(AppState& app);

// The outline of the drop zone in its three states.
struct DropOutline {
    Colour colour;
    float width = 1;
    float dash = 6;
    float gap = 4;
    float phase = 0;
};
DropOutline drop_outline(const ThemePalette& p, bool files_hovered, bool pointer_inside,
                         double seconds);

// One dashed side of length `length`: the [from, to) pieces along it.
std::vector<std::pair<float, float>> dash_pieces(float length, float dash, float gap, float phase);

// What a click on a drive option does: changes the mode at once (and is
// announced), or asks for confirmation when it contradicts the detected type.
// Nothing when the option is already selected.
std::optional<WelcomeAction> choose_drive_type(AppState& app, DriveType chosen);

// The drive option shown as selected: the type the user chose or the one
// detected for the last folder; none before either, as a preselected type
// would claim a detection that never ran.
std::optional<DriveType> selected_drive_type(const AppState& app);

// Per-context settings of the welcome screen: the wall clock of the
// recent-scan times (tests fix it).
struct WelcomeView {
    std::function<Timestamp()> clock;
};
WelcomeView& welcome_view();

}  // namespace vellora
