/*
 * Checks the settings codec and window geometry clamping. encode_config writes a Config as JSON
 * text with a fixed layout, and parse_config reads text back into an optional that is empty on any
 * fault. float_text formats each float field, and clamp_window_state fits a stored WindowState to
 * fixed limits or to given monitor areas. The tests pin the exact default text, bit-for-bit float
 * round trips, defaults written in place of non-finite values, which files are accepted or refused
 * whole, deep nesting, and that unknown keys are not kept.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "settings/config.h"

namespace vellora {
namespace {

// The exact text encode_config must give for a default Config: two-space indents, fields in this
// order, a null language and no newline after the closing brace.
const char* const kDefaultFile = R"({
  "theme": "System",
  "language": null,
  "history_keep": 60,
  "legend_size": {
    "width": 200.0,
    "height": 400.0
  },
  "window_state": {
    "x": 100.0,
    "y": 100.0,
    "width": 1200.0,
    "height": 800.0,
    "fullscreen": false,
    "maximized": false
  },
  "count_links": false,
  "exclude_patterns": [],
  "exclude_caches": false,
  "exclude_kernfs": false,
  "read_only": false,
  "duplicates_min_size": 4096
})";

TEST(ConfigCodec, DefaultsEncodeByteForByte) {
    // Both directions are pinned: writing the defaults gives this text byte for byte, and reading
    // this text gives the defaults.
    EXPECT_EQ(encode_config(Config{}), kDefaultFile);
    EXPECT_EQ(parse_config(kDefaultFile), Config{});
}

TEST(ConfigCodec, EveryFieldRoundTrips) {
    Config config;
    config.theme = Theme::Dark;
    config.language = Language::Polish;
    // 0.1f has no exact binary form, so this checks that the written text still reads back to the
    // same float.
    config.legend_size = {123.25f, 0.1f};
    // Fields are x, y, width, height, fullscreen, maximized; the values include the largest float,
    // a tiny positive one, and 16777217.0f, which as a float is 16777216.
    config.window_state = {-35.5f, 1e-7f, 3.4028235e38f, 16777217.0f, true, true};
    config.count_links = true;
    config.history_keep = 7;
    // A space, slashes and embedded double quotes check that strings are escaped on writing and
    // unescaped on reading.
    config.exclude_patterns = {"node_modules", "/home/u/vm images/", "!keep \"this\""};
    config.exclude_caches = true;
    config.exclude_kernfs = true;
    config.read_only = true;
    config.duplicates_min_size = 1;
    const std::string text = encode_config(config);
    EXPECT_EQ(parse_config(text), config) << text;

    // Every theme and every language in kLanguages must survive a round trip, not only the values
    // set above.
    for (Theme theme : {Theme::Light, Theme::Dark, Theme::System}) {
        config.theme = theme;
        EXPECT_EQ(parse_config(encode_config(config)), config);
    }
    for (Language language : kLanguages) {
        config.language = language;
        EXPECT_EQ(parse_config(encode_config(config)), config);
    }
}

// The cases show the rules: integral values keep a trailing .0, negative zero keeps its sign, the
// shortest text that reads back is used, plain notation runs from 1e-5 up to 1e12 and exponent
// form without plus sign or leading zeros is used outside that range, and infinities and NaN
// become null.
TEST(ConfigCodec, FloatText) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1200.0f, "1200.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-50.0f, "-50.0"},
        {0.1f, "0.1"},
        {-35.5f, "-35.5"},
        {123456.79f, "123456.79"},
        {16777216.0f, "16777216.0"},
        {1e12f, "1000000000000.0"},  // 999999995904, but "1e12" reads back to it
        {1e13f, "1e13"},
        {1e20f, "1e20"},
        {1.5e-7f, "1.5e-7"},
        {0.00123f, "0.00123"},
        {1e-5f, "0.00001"},
        {1e-6f, "1e-6"},
        {std::numeric_limits<float>::max(), "3.4028235e38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(float_text(c.value), c.text);
}

// Any finite float comes back bit for bit, both through the C library and
// through the settings reader (which reads numbers as doubles first).
TEST(ConfigCodec, FloatTextReadsBackToTheSameFloat) {
    // A fixed seed keeps the 20000 checked values the same on every run.
    std::mt19937 random(12345);
    Config config;
    int checked = 0;
    while (checked < 20000) {
        // Reinterpreting random 32-bit patterns as floats reaches negative values, subnormals and
        // every exponent; NaN and infinity patterns are skipped and not counted.
        const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        ++checked;
        const std::string text = float_text(value);
        // Comparing bit patterns rather than values tells -0.0 from 0.0, which compare equal as
        // floats.
        ASSERT_EQ(std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr)),
                  std::bit_cast<uint32_t>(value))
            << text;
        // Every tenth value, 2000 in all, also goes through a full encode and parse as
        // window_state.x, so the reader's path is checked without paying for it on each value.
        if (checked % 10 == 0) {
            config.window_state.x = value;
            const auto parsed = parse_config(encode_config(config));
            ASSERT_TRUE(parsed) << text;
            ASSERT_EQ(std::bit_cast<uint32_t>(parsed->window_state.x),
                      std::bit_cast<uint32_t>(value))
                << text;
        }
    }
}

// The reader refuses null, so a value that is not finite is written as that
// field's default: the file stays readable and keeps the other settings.
TEST(ConfigCodec, NonFiniteValuesAreWrittenAsTheirDefaults) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    Config config;
    config.theme = Theme::Dark;
    config.legend_size = {kInf, 250.0f};
    config.window_state = {kNan, -kInf, kNan, 640.0f, false, true};
    const std::string text = encode_config(config);
    // The automatic language is the only null.
    EXPECT_EQ(text.find("null"), text.rfind("null")) << text;
    const std::optional<Config> back = parse_config(text);
    ASSERT_TRUE(back) << text;
    // Only the non-finite fields change, to the values in kDefaultFile: legend width 200, x and y
    // 100, width 1200; the finite height 640, the theme and both flags are kept.
    Config expected = config;
    expected.legend_size.width = 200.0f;
    expected.window_state.x = 100.0f;
    expected.window_state.y = 100.0f;
    expected.window_state.width = 1200.0f;
    EXPECT_EQ(*back, expected);
}

// With no monitors the cases show fixed bounds: coordinates kept within -16384..16384, width at
// least 400 and height at least 300, both at most 16384, flags kept, and a state whose numbers are
// all NaN comes back as the default WindowState.
TEST(WindowGeometry, ClampedWithoutMonitors) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        WindowState in;
        WindowState out;
    };
    const Case cases[] = {
        {"ordinary", {-20, 35, 1000, 700, false, false}, {-20, 35, 1000, 700, false, false}},
        {"too large for any window system",
         {0, 0, 32767, 1e30f, false, true},
         {0, 0, 16384, 16384, false, true}},
        {"far away", {-1e9f, 1e9f, 800, 600, true, false}, {-16384, 16384, 800, 600, true, false}},
        {"below the minimum", {5, 5, 10, -3, false, false}, {5, 5, 400, 300, false, false}},
        {"not finite", {kNan, kNan, kNan, kNan, false, false}, WindowState{}},
    };
    for (const Case& c : cases) EXPECT_EQ(clamp_window_state(c.in), c.out) << c.what;
}

// Together the two monitors span x 0..4480 and y 0..1440; windows that overlap a monitor enough
// stay put, even partly off the left edge or across both, and others are moved back onto the
// monitors.
TEST(WindowGeometry, ClampedToTheMonitors) {
    // A 1920x1080 monitor with a 2560x1440 one to its right.
    const std::vector<MonitorArea> monitors = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
    struct Case {
        const char* what;
        WindowState in;
        WindowState out;
    };
    // Worked values: the default is centred at ((1920-1200)/2, (1080-800)/2) = (360, 140); 4480 is
    // the second monitor's right edge, 1920 plus 2560; 1440-600 puts a 600-tall window's bottom on
    // that monitor's bottom edge; an oversized window shrinks to the largest monitor, 2560x1440.
    const Case cases[] = {
        {"inside the first", {200, 100, 1200, 800}, {200, 100, 1200, 800}},
        {"nothing stored yet: centred on the first", {}, {360, 140, 1200, 800}},
        {"across both", {1500, 200, 1200, 800}, {1500, 200, 1200, 800}},
        {"partly off the left edge", {-1000, 50, 1200, 800}, {-1000, 50, 1200, 800}},
        {"larger than the largest", {0, 0, 32767, 32767}, {0, 0, 2560, 1440}},
        {"far right", {1e9f, 100, 1200, 800}, {4480 - 1200, 100, 1200, 800}},
        {"far up and left", {-1e9f, -1e9f, 800, 600}, {0, 0, 800, 600}},
        {"a corner on the second", {1910, 1075, 800, 600}, {1910, 1075, 800, 600}},
        {"only a sliver shows", {1915, 1435, 800, 600}, {1920, 1440 - 600, 800, 600}},
        {"below the second", {2000, 5000, 800, 600}, {2000, 1440 - 600, 800, 600}},
        {"maximized keeps its flag", {9000, 9000, 500, 400, false, true},
         {4480 - 500, 1440 - 400, 500, 400, false, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(clamp_window_state(c.in, monitors), c.out) << c.what;
    // The default geometry on a 1280x800 laptop screen fits inside it.
    const std::vector<MonitorArea> laptop = {{0, 0, 1280, 800}};
    // The expected 1152x720 is nine tenths of the 1280x800 screen, centred at ((1280-1152)/2,
    // (800-720)/2) = (64, 40).
    EXPECT_EQ(clamp_window_state({}, laptop), (WindowState{64, 40, 1152, 720}));
}

// Builds a default Config with only the theme changed, as the expected result of a parse.
Config with_theme(Theme theme) {
    Config config;
    config.theme = theme;
    return config;
}

TEST(ConfigCodec, AcceptedFiles) {
    struct Case {
        const char* what;
        std::string text;
        Config expected;
    };
    // Each expected Config is a default with one field changed, because a field missing from the
    // file keeps its default.
    Config wide;
    wide.window_state.width = 1000.0f;
    Config negative;
    negative.window_state.x = -250.5f;
    Config dutch;
    dutch.language = Language::Dutch;
    Config legend;
    legend.legend_size = {150.0f, 3e38f};
    // Completes window_state for the cases below, since a window_state missing any field is
    // refused, as the missing-maximized case further down shows.
    const char* window_tail =
        R"("y": 100, "height": 800, "fullscreen": false, "maximized": false}})";
    const Case cases[] = {
        {"empty object", "{}", Config{}},
        {"only the theme", R"({"theme": "Dark"})", with_theme(Theme::Dark)},
        {"white space around", " \n\t{\"theme\": \"Light\"}\r\n ", with_theme(Theme::Light)},
        {"unknown top-level key", R"({"zoom": [1, {"a": 2}], "theme": "Dark"})",
         with_theme(Theme::Dark)},
        {"integer width",
         std::string(R"({"window_state": {"x": 100, "width": 1000, )") + window_tail, wide},
        {"negative x",
         std::string(R"({"window_state": {"x": -250.5, "width": 1200.0, )") + window_tail,
         negative},
        {"language by name", R"({"language": "Dutch"})", dutch},
        {"language null", R"({"language": null})", Config{}},
        {"history kept", R"({"history_keep": 5})", [] {
             Config c;
             c.history_keep = 5;
             return c;
         }()},
        {"unknown key inside an object",
         R"({"legend_size": {"width": 150, "depth": 9, "height": 3e38}})", legend},
        {"same key in different objects",
         R"({"legend_size": {"width": 150, "height": 3e38}, "x": {"width": 1}})", legend},
    };
    // Accepted here: surrounding white space, integers where floats are stored, unknown keys with
    // any value at any level, the same key in different objects, and 3e38, which still fits a
    // float.
    for (const Case& c : cases) {
        EXPECT_EQ(parse_config(c.text), c.expected) << c.what;
    }
}

TEST(ConfigCodec, AnyFaultMakesTheWholeFileInvalid) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string window_without_maximized =
        R"({"window_state": {"x": 1, "y": 2, "width": 3, "height": 4, "fullscreen": true}})";
    // Any single fault, even inside a key the reader ignores, makes parse_config return nullopt
    // rather than a partial Config: trailing text, comments, duplicate keys at any depth, wrong
    // case, numbers or null for names, history_keep below 1, numbers outside float range,
    // incomplete objects, wrong types, invalid UTF-8 and any NUL byte.
    const Case cases[] = {
        {"empty text", ""},
        {"not an object", "[]"},
        {"a string", R"("theme")"},
        {"broken JSON", R"({"theme": "Dark")"},
        {"trailing text", R"({"theme": "Dark"} x)"},
        {"second object", R"({"theme": "Dark"}{})"},
        {"comment", "// settings\n{}"},
        {"duplicate top-level key", R"({"theme": "Dark", "theme": "Light"})"},
        {"duplicate unknown key", R"({"a": 1, "a": 1})"},
        {"duplicate nested key", R"({"legend_size": {"width": 1, "width": 2, "height": 3}})"},
        {"duplicate key deep inside an unknown value", R"({"extra": [{"k": 1, "k": 2}]})"},
        {"theme in lower case", R"({"theme": "dark"})"},
        {"theme as number", R"({"theme": 1})"},
        {"theme null", R"({"theme": null})"},
        {"language in lower case", R"({"language": "german"})"},
        {"language Auto", R"({"language": "Auto"})"},
        {"language as index", R"({"language": 2})"},
        {"history_keep zero", R"({"history_keep": 0})"},
        {"history_keep negative", R"({"history_keep": -3})"},
        {"history_keep as text", R"({"history_keep": "5"})"},
        {"legend null", R"({"legend_size": null})"},
        {"legend without height", R"({"legend_size": {"width": 200}})"},
        {"width as text", R"({"legend_size": {"width": "200", "height": 400}})"},
        {"width null", R"({"legend_size": {"width": null, "height": 400}})"},
        {"width beyond float", R"({"legend_size": {"width": 1e39, "height": 400}})"},
        {"width far beyond double", R"({"legend_size": {"width": 1e400, "height": 400}})"},
        {"window without maximized", window_without_maximized},
        {"fullscreen as number",
         R"({"window_state": {"x": 1, "y": 2, "width": 3, "height": 4, "fullscreen": 0,
             "maximized": false}})"},
        {"window as array", R"({"window_state": [1, 2, 3, 4, false, false]})"},
        {"count_links as number", R"({"count_links": 1})"},
        {"count_links null", R"({"count_links": null})"},
        {"duplicates_min_size negative", R"({"duplicates_min_size": -1})"},
        {"duplicates_min_size as text", R"({"duplicates_min_size": "4096"})"},
        {"invalid UTF-8 in a string", "{\"name\": \"\xc3\x28\"}"},
        {"invalid UTF-8 outside strings", "{\xff}"},
        {"NUL byte", std::string("{}\0", 3)},
        {"text after a NUL byte", std::string("{\"theme\": \"Dark\"}\0garbage", 25)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_config(c.text), std::nullopt) << c.what;
    }
}

// Nesting as deep as a file the reader accepts can hold must neither exhaust
// the stack while reading nor while freeing.
TEST(ConfigCodec, DeeplyNestedValuesAreHandled) {
    // 30000 levels of arrays, then of objects, sit under an ignored key; the first file still
    // yields its theme and the second the defaults.
    const size_t depth = 30000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(parse_config(R"({"theme": "Dark", "deep": )" + arrays + "}"),
              with_theme(Theme::Dark));
    std::string objects;
    for (size_t i = 0; i < depth; ++i) objects += R"({"a":)";
    objects += "1" + std::string(depth, '}');
    EXPECT_EQ(parse_config(R"({"deep": )" + objects + "}"), Config{});
    // The same depth left unclosed is refused.
    EXPECT_EQ(parse_config(std::string(depth, '[')), std::nullopt);
}

TEST(ConfigCodec, UnknownKeysAreDroppedOnTheNextWrite) {
    // plugins has no field in Config, so reading skips it and writing has nothing to emit for it.
    const auto config = parse_config(R"({"theme": "Light", "plugins": {"a": 1}})");
    ASSERT_TRUE(config);
    const std::string text = encode_config(*config);
    EXPECT_EQ(text.find("plugins"), std::string::npos);
    // The trailing comma shows the theme is written as a middle line in the same layout as
    // kDefaultFile.
    EXPECT_NE(text.find(R"("theme": "Light",)"), std::string::npos);
}

}  // namespace
}  // namespace vellora
