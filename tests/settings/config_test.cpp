#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "settings/config.h"

namespace vellora {
namespace {

const char* const kDefaultFile = R"({
  "theme": "System",
  "language": null,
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
  }
})";

TEST(ConfigCodec, DefaultsEncodeByteForByte) {
    EXPECT_EQ(encode_config(Config{}), kDefaultFile);
    EXPECT_EQ(parse_config(kDefaultFile), Config{});
}

TEST(ConfigCodec, EveryFieldRoundTrips) {
    Config config;
    config.theme = Theme::Dark;
    config.language = Language::Polish;
    config.legend_size = {123.25f, 0.1f};
    config.window_state = {-35.5f, 1e-7f, 3.4028235e38f, 16777217.0f, true, true};
    const std::string text = encode_config(config);
    EXPECT_EQ(parse_config(text), config) << text;

    for (Theme theme : {Theme::Light, Theme::Dark, Theme::System}) {
        config.theme = theme;
        EXPECT_EQ(parse_config(encode_config(config)), config);
    }
    for (Language language : kLanguages) {
        config.language = language;
        EXPECT_EQ(parse_config(encode_config(config)), config);
    }
}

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
    std::mt19937 random(12345);
    Config config;
    int checked = 0;
    while (checked < 20000) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        ++checked;
        const std::string text = float_text(value);
        ASSERT_EQ(std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr)),
                  std::bit_cast<uint32_t>(value))
            << text;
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

TEST(ConfigCodec, NonFiniteValuesAreWrittenAsNull) {
    Config config;
    config.legend_size.width = std::numeric_limits<float>::infinity();
    const std::string text = encode_config(config);
    EXPECT_NE(text.find("\"width\": null,"), std::string::npos) << text;
    // Null is no float: the file written this way reads back as the defaults.
    EXPECT_EQ(parse_config(text), std::nullopt);
}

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
    Config wide;
    wide.window_state.width = 1000.0f;
    Config negative;
    negative.window_state.x = -250.5f;
    Config dutch;
    dutch.language = Language::Dutch;
    Config legend;
    legend.legend_size = {150.0f, 3e38f};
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
        {"unknown key inside an object",
         R"({"legend_size": {"width": 150, "depth": 9, "height": 3e38}})", legend},
        {"same key in different objects",
         R"({"legend_size": {"width": 150, "height": 3e38}, "x": {"width": 1}})", legend},
    };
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
    const size_t depth = 30000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(parse_config(R"({"theme": "Dark", "deep": )" + arrays + "}"),
              with_theme(Theme::Dark));
    std::string objects;
    for (size_t i = 0; i < depth; ++i) objects += R"({"a":)";
    objects += "1" + std::string(depth, '}');
    EXPECT_EQ(parse_config(R"({"deep": )" + objects + "}"), Config{});
    EXPECT_EQ(parse_config(std::string(depth, '[')), std::nullopt);
}

TEST(ConfigCodec, UnknownKeysAreDroppedOnTheNextWrite) {
    const auto config = parse_config(R"({"theme": "Light", "plugins": {"a": 1}})");
    ASSERT_TRUE(config);
    const std::string text = encode_config(*config);
    EXPECT_EQ(text.find("plugins"), std::string::npos);
    EXPECT_NE(text.find(R"("theme": "Light",)"), std::string::npos);
}

}  // namespace
}  // namespace vellora
