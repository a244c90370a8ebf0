/*
 * Applies the shell's tab, theme, language and excludes actions to AppState, keeping the palette,
 * the saved config and the toasts in step. match_colours rebuilds the palette only when the
 * effective darkness changes, and both change_theme and refresh_system_theme go through it.
 * Closing a tab stops its scan and the readers of the trees that move before the vector is
 * changed. target_tab opens a new tab only when the active one has content and the limit allows.
 */
#include "gui/shell/app_actions.h"
#include "gui/chrome/header.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

// Swaps in the colour set that matches the theme and the desktop preference.
void match_colours(AppState& app) {
    const ThemePalette& p = app.palette;
    // System follows the desktop flag; any other theme but Dark gives light colours.
    const bool dark = p.theme == Theme::Dark || (p.theme == Theme::System && p.system_dark);
    if (dark != p.is_dark) {
        ThemePalette next = make_palette(dark);
        // The fresh palette takes over the user's theme choice and the desktop flag, so the swap
        // keeps both.
        next.theme = p.theme;
        next.system_dark = p.system_dark;
        app.palette = next;
    }
    // The palette is applied and cached icons dropped on every call, swapped or not; the cache is
    // cleared only when a texture service exists.
    apply_palette(app.palette);
    if (app.services.textures) app.icon_cache.clear(*app.services.textures);
}

}  // namespace

void change_theme(AppState& app, Theme theme, Instant now) {
    // Set before match_colours, which reads it to pick the colours.
    app.palette.theme = theme;
    match_colours(app);
    app.config.theme = theme;
    // Without save_config the choice changes only the in-memory config.
    if (app.services.save_config) app.services.save_config(app.config);
    add_toast(app.toasts, fill(tr().toast_theme, theme_display_name(theme)), ToastKind::Info, now);
}

void change_language(AppState& app, Language language, Instant now) {
    set_language(language_holder(), language);
    app.config.language = language;
    if (app.services.save_config) app.services.save_config(app.config);
    add_toast(app.toasts,
              std::string(tr().language_label) + ": " + std::string(native_language_name(language)),
              ToastKind::Info, now);
}

void refresh_system_theme(AppState& app) {
    if (!app.services.desktop_prefers_dark) return;
    // No stated preference counts as dark.
    const bool system_dark = app.services.desktop_prefers_dark().value_or(true);
    // Example: theme Dark and the desktop flips to light: the flag is stored, but the colours
    // stay, since only System follows it.
    if (system_dark == app.palette.system_dark) return;
    app.palette.system_dark = system_dark;
    if (app.palette.theme == Theme::System) match_colours(app);
}

void apply_tab_action(AppState& app, const TabAction& action, Instant now) {
    if (const auto* select = std::get_if<tab_action::Select>(&action)) {
        // An out-of-range index leaves the active tab as it was.
        if (select->index < app.tabs.size()) app.active_tab = select->index;
    } else if (std::holds_alternative<tab_action::NewTab>(action)) {
        if (app.tabs.size() < MAX_TABS) {
            app.tabs.emplace_back();
            app.active_tab = app.tabs.size() - 1;
        } else {
            // Ctrl+T at the limit: say why nothing opens.
            add_toast(app.toasts, tr().tabs_limit, ToastKind::Info, now);
        }
    } else if (const auto* close = std::get_if<tab_action::Close>(&action)) {
        const size_t i = close->index;
        if (i >= app.tabs.size()) return;
        stop_scan(app.tabs[i]);
        // The last tab is never removed: it is emptied in place, so at least one tab remains.
        if (app.tabs.size() == 1) {
            before_tree_edit(app.tabs[0]);
            app.tabs[0] = Tab();
            app.active_tab = 0;
            return;
        }
        // Read before the erase. Example: three tabs, active 2, close 0: active becomes 1; active
        // 1, close 2: active stays 1.
        const bool active_was_last = app.active_tab == app.tabs.size() - 1;
        // The tabs after it move: searches reading their trees stop first.
        for (size_t k = i; k < app.tabs.size(); ++k) before_tree_edit(app.tabs[k]);
        app.tabs.erase(app.tabs.begin() + static_cast<ptrdiff_t>(i));
        if (active_was_last) {
            app.active_tab = app.tabs.size() - 1;
        } else if (i < app.active_tab) {
            --app.active_tab;
        }
    } else if (const auto* theme = std::get_if<tab_action::SetTheme>(&action)) {
        change_theme(app, theme->theme, now);
    } else if (const auto* language = std::get_if<tab_action::SetLanguage>(&action)) {
        change_language(app, language->language, now);
    } else if (std::holds_alternative<tab_action::EditExcludes>(action)) {
        // A second request keeps the editor already open.
        if (!app.excludes_editor) app.excludes_editor.emplace();
    }
}

Tab& target_tab(AppState& app) {
    // An empty active tab is reused; at the limit the non-empty active tab is returned.
    if (!tab_is_empty(app.active()) && app.tabs.size() < MAX_TABS) {
        app.tabs.emplace_back();
        app.active_tab = app.tabs.size() - 1;
    }
    return app.active();
}

}  // namespace vellora
