/*
 * Reads the GNOME "color-scheme" setting through GIO and turns its string into dark, light or no
 * preference. desktop_prefers_dark does the lookup and hands the string to dark_from_color_scheme.
 */
#include "gui/shell/system_theme.h"

#include <gio/gio.h>

namespace vellora {

std::optional<bool> desktop_prefers_dark() {
    static constexpr const char* kSchema = "org.gnome.desktop.interface";
    static constexpr const char* kKey = "color-scheme";
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (schema == nullptr) return std::nullopt;
    const bool has_key = g_settings_schema_has_key(schema, kKey);
    // The schema is released as soon as the key is checked; g_settings_new below opens it again by
    // name.
    g_settings_schema_unref(schema);
    if (!has_key) return std::nullopt;

    GSettings* settings = g_settings_new(kSchema);
    // GIO hands back a newly allocated copy, so it is freed below once mapped.
    gchar* value = g_settings_get_string(settings, kKey);
    const std::optional<bool> dark =
        value != nullptr ? dark_from_color_scheme(value) : std::nullopt;
    g_free(value);
    g_object_unref(settings);
    return dark;
}

std::optional<bool> dark_from_color_scheme(std::string_view value) {
    if (value == "prefer-dark") return true;
    if (value == "prefer-light") return false;
    // Any other value, "default" among them, states no preference.
    return std::nullopt;
}

}  // namespace vellora
