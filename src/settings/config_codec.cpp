/*
 * Turns settings text into a Config and back. parse_config checks for valid UTF-8 with no NUL
 * bytes, parses JSON through a callback that rejects repeated keys, and then reads each known
 * top-level key. A value of the wrong type makes the whole text invalid, while absent keys keep
 * their defaults. Numbers are narrowed to float by to_float, which refuses values beyond float
 * range. encode_config writes a fixed layout by hand, formatting floats through float_text. Its
 * output is built so that parse_config accepts it again: zero history_keep and non-finite floats
 * are replaced before writing.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/config.h"
#include "tree/utf8.h"

namespace vellora {

namespace {

using nlohmann::json;

// Beyond this decimal-point position a float is written with an exponent, as
// plain digits would only add zeros ("1e20" rather than 21 characters).
constexpr int kMaxPlainPointPosition = 13;
// With the point at this position or further left, exponent form is used: 1e-5 has its point at -4
// and is written "0.00001", while 1e-6 has it at -5 and becomes "1e-6".
constexpr int kMinPlainPointPosition = -5;

// Names are matched through theme_name, so the spelling exists in one place only.
std::optional<Theme> theme_from_name(std::string_view name) {
    for (Theme theme : {Theme::Light, Theme::Dark, Theme::System}) {
        if (theme_name(theme) == name) return theme;
    }
    return std::nullopt;
}

// A JSON number as a 32-bit float. Values that would round past the largest
// float do not fit the field and make the file invalid.
std::optional<float> to_float(const json& value) {
    if (!value.is_number()) return std::nullopt;
    // Integer JSON numbers are converted to double here as well, so "1200" and "1200.0" read
    // alike.
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    constexpr double kMax = std::numeric_limits<float>::max();
    // Half a unit in the last place above the largest float still rounds to it.
    const double limit = kMax + std::ldexp(1.0, 103);
    if (std::abs(number) >= limit) return std::nullopt;
    // Values between the largest float and the rounding limit are clamped to it with their sign
    // kept, for example -3.5e38 becomes -FLT_MAX.
    if (std::abs(number) > kMax) return static_cast<float>(std::copysign(kMax, number));
    return static_cast<float>(number);
}

std::optional<LegendSize> to_legend_size(const json& value) {
    // Both keys are required; any other keys in the object are ignored.
    if (!value.is_object() || !value.contains("width") || !value.contains("height")) {
        return std::nullopt;
    }
    const auto width = to_float(value["width"]);
    const auto height = to_float(value["height"]);
    if (!width || !height) return std::nullopt;
    return LegendSize{*width, *height};
}

std::optional<WindowState> to_window_state(const json& value) {
    if (!value.is_object()) return std::nullopt;
    WindowState state;
    // Pointers into state let one loop check and fill the four numeric fields; a missing or
    // non-numeric one rejects the whole object.
    for (auto [key, field] :
         {std::pair{"x", &state.x}, std::pair{"y", &state.y}, std::pair{"width", &state.width},
          std::pair{"height", &state.height}}) {
        if (!value.contains(key)) return std::nullopt;
        const auto number = to_float(value[key]);
        if (!number) return std::nullopt;
        *field = *number;
    }
    for (auto [key, field] :
         {std::pair{"fullscreen", &state.fullscreen}, std::pair{"maximized", &state.maximized}}) {
        // Both flags are required and must be JSON booleans; 0 or 1 is refused.
        if (!value.contains(key) || !value[key].is_boolean()) return std::nullopt;
        *field = value[key].get<bool>();
    }
    return state;
}

// Parses JSON and reports whether any object repeats a key: the JSON library
// would silently keep the last value, while the settings treat a repeat as a
// damaged file.
std::optional<json> parse_without_duplicate_keys(std::string_view text) {
    // One key set per open object, kept as a stack, so the same key in sibling or nested objects
    // is not a repeat.
    std::vector<std::unordered_set<std::string>> open_objects;
    bool duplicate = false;
    auto track = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                open_objects.emplace_back();
                break;
            case json::parse_event_t::object_end:
                if (!open_objects.empty()) open_objects.pop_back();
                break;
            case json::parse_event_t::key:
                if (!open_objects.empty() &&
                    !open_objects.back().insert(parsed.get<std::string>()).second) {
                    duplicate = true;
                }
                break;
            default:
                break;
        }
        // Returning true keeps every value; the callback only watches and never prunes.
        return true;
    };
    // Without exceptions, a syntax error or text after the top value yields a discarded value
    // instead of throwing.
    json root = json::parse(text.begin(), text.end(), track, /*allow_exceptions=*/false);
    if (duplicate || root.is_discarded()) return std::nullopt;
    return root;
}

void append_member(std::string& out, std::string_view indent, std::string_view key,
                   std::string_view value, bool last) {
    // The key is written without escaping and the value as already-encoded JSON, so callers pass
    // only fixed keys and finished values.
    out.append(indent).append("\"").append(key).append("\": ").append(value);
    out.append(last ? "\n" : ",\n");
}

}  // namespace

std::string_view theme_name(Theme theme) {
    switch (theme) {
        case Theme::Light:
            return "Light";
        case Theme::Dark:
            return "Dark";
        case Theme::System:
            // Any other value, including one outside the enumerators, is written as "System".
            break;
    }
    return "System";
}

std::string float_text(float value) {
    if (!std::isfinite(value)) return "null";
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+03".
    std::array<char, 32> buffer{};
    // Without a precision, to_chars gives the shortest digits that read back to the same float.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), result.ptr - buffer.data());
    const size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    int exponent = 0;
    // The '+' is skipped because from_chars does not accept one: "e+03" gives 3 and "e-07" gives
    // -7.
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);

    std::string out;
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits += c;
    }
    const int count = static_cast<int>(digits.size());
    // For example 1234.5 is "1.2345e+03": digits "12345", exponent 3, point 4, giving "1234.5".
    // For 1200.0, "1.2e+03" gives digits "12" with point 4, so two zeros and ".0" are added to
    // make "1200.0".
    const int point = exponent + 1;  // digits before the decimal point
    if (point > 0 && point <= kMaxPlainPointPosition) {
        if (count <= point) {
            out += digits;
            out.append(point - count, '0');
            out += ".0";
        } else {
            out.append(digits, 0, point).append(".").append(digits, point);
        }
    } else if (point <= 0 && point > kMinPlainPointPosition) {
        // For example 0.05 is "5e-02": point -1, so one zero follows "0.", giving "0.05".
        out.append("0.").append(-point, '0').append(digits);
    } else {
        // For example 1e20 has its point at 21, past the limit, and becomes "1e20"; to_string
        // writes the exponent without a '+' sign or leading zeros.
        out += digits[0];
        if (count > 1) out.append(".").append(digits, 1);
        out += 'e';
        out += std::to_string(exponent);
    }
    return out;
}

std::optional<Config> parse_config(std::string_view text) {
    // The JSON reader takes a NUL byte for the end of the input and would
    // ignore whatever follows it; JSON text never contains one.
    if (!is_valid_utf8(text) || text.find('\0') != std::string_view::npos) return std::nullopt;
    const std::optional<json> root = parse_without_duplicate_keys(text);
    // Only an object is a settings file; a bare array or number is rejected.
    if (!root || !root->is_object()) return std::nullopt;

    Config config;
    if (const auto it = root->find("theme"); it != root->end()) {
        if (!it->is_string()) return std::nullopt;
        const auto theme = theme_from_name(it->get_ref<const std::string&>());
        if (!theme) return std::nullopt;
        config.theme = *theme;
    }
    // A null language, which encode_config writes when language_name gives empty text, keeps the
    // default.
    if (const auto it = root->find("language"); it != root->end() && !it->is_null()) {
        if (!it->is_string()) return std::nullopt;
        const auto language = language_from_name(it->get_ref<const std::string&>());
        if (!language) return std::nullopt;
        config.language = *language;
    }
    if (const auto it = root->find("legend_size"); it != root->end()) {
        const auto legend = to_legend_size(*it);
        if (!legend) return std::nullopt;
        config.legend_size = *legend;
    }
    if (const auto it = root->find("window_state"); it != root->end()) {
        const auto window = to_window_state(*it);
        if (!window) return std::nullopt;
        config.window_state = *window;
    }
    if (const auto it = root->find("count_links"); it != root->end()) {
        if (!it->is_boolean()) return std::nullopt;
        config.count_links = it->get<bool>();
    }
    if (const auto it = root->find("exclude_patterns"); it != root->end()) {
        if (!it->is_array()) return std::nullopt;
        // Each entry must be a string; the patterns themselves are not checked here.
        for (const json& p : *it) {
            if (!p.is_string()) return std::nullopt;
            config.exclude_patterns.push_back(p.get<std::string>());
        }
    }
    for (const auto& [key, field] : {std::pair{"exclude_caches", &config.exclude_caches},
                                     std::pair{"exclude_kernfs", &config.exclude_kernfs},
                                     std::pair{"read_only", &config.read_only}}) {
        if (const auto it = root->find(key); it != root->end()) {
            if (!it->is_boolean()) return std::nullopt;
            *field = it->get<bool>();
        }
    }
    if (const auto it = root->find("history_keep"); it != root->end()) {
        // Negative numbers and numbers written with a fraction or exponent (such as 3.0) are not
        // unsigned integers and are refused, as is zero.
        if (!it->is_number_unsigned() || it->get<uint64_t>() == 0) return std::nullopt;
        config.history_keep = it->get<uint64_t>();
    }
    if (const auto it = root->find("duplicates_min_size"); it != root->end()) {
        // Unlike history_keep, zero is accepted here.
        if (!it->is_number_unsigned()) return std::nullopt;
        config.duplicates_min_size = it->get<uint64_t>();
    }
    return config;
}

namespace {

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + string.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

}  // namespace

std::string encode_config(const Config& config) {
    const std::string_view language = language_name(config.language);
    // quoted adds no escaping, which holds for the fixed language and theme names it is given.
    const std::string language_text = language.empty() ? std::string("null") : quoted(language);
    const LegendSize& legend = config.legend_size;
    const WindowState& window = config.window_state;
    auto boolean = [](bool value) { return value ? "true" : "false"; };
    // "null" would make the whole file invalid when read back.
    auto number = [](float value, float fallback) {
        // For example an infinite window width is written as the default 1200.0.
        return float_text(std::isfinite(value) ? value : fallback);
    };
    const LegendSize default_legend;
    const WindowState default_window;

    std::string out = "{\n";
    append_member(out, "  ", "theme", quoted(theme_name(config.theme)), false);
    append_member(out, "  ", "language", language_text, false);
    // parse_config refuses zero, so at least 1 is written to keep the file readable.
    append_member(out, "  ", "history_keep", std::to_string(std::max<uint64_t>(config.history_keep, 1)),
                  false);
    out += "  \"legend_size\": {\n";
    append_member(out, "    ", "width", number(legend.width, default_legend.width), false);
    append_member(out, "    ", "height", number(legend.height, default_legend.height), true);
    out += "  },\n";
    out += "  \"window_state\": {\n";
    append_member(out, "    ", "x", number(window.x, default_window.x), false);
    append_member(out, "    ", "y", number(window.y, default_window.y), false);
    append_member(out, "    ", "width", number(window.width, default_window.width), false);
    append_member(out, "    ", "height", number(window.height, default_window.height), false);
    append_member(out, "    ", "fullscreen", boolean(window.fullscreen), false);
    append_member(out, "    ", "maximized", boolean(window.maximized), true);
    out += "  },\n";
    append_member(out, "  ", "count_links", boolean(config.count_links), false);
    std::string patterns = "[";
    for (size_t i = 0; i < config.exclude_patterns.size(); ++i) {
        patterns += i == 0 ? "\n    " : ",\n    ";
        // The library escapes quotes and control characters, and the replace handler turns invalid
        // UTF-8 into U+FFFD, so the file stays valid UTF-8 that parse_config accepts.
        patterns += json(config.exclude_patterns[i]).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    // An empty list is written as "[]" on the key's own line.
    patterns += config.exclude_patterns.empty() ? "]" : "\n  ]";
    append_member(out, "  ", "exclude_patterns", patterns, false);
    append_member(out, "  ", "exclude_caches", boolean(config.exclude_caches), false);
    append_member(out, "  ", "exclude_kernfs", boolean(config.exclude_kernfs), false);
    append_member(out, "  ", "read_only", boolean(config.read_only), false);
    append_member(out, "  ", "duplicates_min_size", std::to_string(config.duplicates_min_size), true);
    // No line break follows the closing brace.
    out += "}";
    return out;
}

}  // namespace vellora
