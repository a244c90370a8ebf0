#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/config.h"
#include "settings/config_scoped_env.h"
#include "history/xdg.h"
#include "support/test_support.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

std::string passwd_home() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_dir : "";
}

class ConfigFile : public ::testing::Test {
  protected:
    test::TempDir temp;
    std::string config_root = temp.path() + "/config";
    std::string folder = config_root + "/vellora";
    std::string file = folder + "/config.json";
    ScopedEnv config_env{"XDG_CONFIG_HOME", config_root};
    ScopedEnv data_env{"XDG_DATA_HOME", temp.path() + "/data"};
    ScopedEnv home_env{"HOME", temp.path() + "/home"};
    ScopedEnv gsettings_env{"GSETTINGS_BACKEND", "memory"};

    static Config sample() {
        Config config;
        config.theme = Theme::Light;
        config.language = Language::Russian;
        config.legend_size = {180.5f, 420.0f};
        config.window_state = {-12.0f, 30.25f, 1000.0f, 700.0f, false, true};
        return config;
    }
};

TEST_F(ConfigFile, MissingFileGivesDefaultsAndCreatesNothing) {
    EXPECT_EQ(load_config(), Config{});
    EXPECT_FALSE(fs::exists(config_root));
}

TEST_F(ConfigFile, SaveCreatesFoldersAndLoadReadsItBack) {
    const mode_t old_mask = umask(022);
    const auto error = save_config(sample());
    umask(old_mask);
    ASSERT_FALSE(error) << error->text();

    EXPECT_EQ(read_file(file), encode_config(sample()));
    EXPECT_EQ(load_config(), sample());
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"config.json"});
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(ConfigFile, SaveReplacesALongerFileCompletely) {
    write_file(file, std::string(5000, ' ') + "{}");
    ASSERT_FALSE(save_config(Config{}));
    EXPECT_EQ(read_file(file), encode_config(Config{}));
}

TEST_F(ConfigFile, UnreadableOrInvalidFilesGiveDefaultsAndStayAsTheyAre) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"lower-case language", R"({"language": "german"})"},
        {"not UTF-8", "{\"theme\": \"Dark\xff\"}"},
        {"truncated", R"({"theme": "Dark", "window_state": {"x": 1)"},
        // A valid file, but far larger than a settings file can be.
        {"oversized", R"({"theme": "Dark", "pad": ")" + std::string(70000, 'x') + "\"}"},
    };
    for (const Case& c : cases) {
        write_file(file, c.text);
        EXPECT_EQ(load_config(), Config{}) << c.what;
        EXPECT_EQ(read_file(file), c.text) << c.what;
    }
    fs::remove(file);
    fs::create_directories(file);  // a folder where the file belongs
    EXPECT_EQ(load_config(), Config{});
}

TEST_F(ConfigFile, ValidFileIsRead) {
    write_file(file, R"({"theme": "Dark"})");
    Config expected;
    expected.theme = Theme::Dark;
    EXPECT_EQ(load_config(), expected);
}

// A write that fails half-way (here: the file-size limit, as on a full disk)
// leaves the previous settings file whole and no temporary file behind.
TEST_F(ConfigFile, FailedWriteKeepsThePreviousFile) {
    ASSERT_FALSE(save_config(sample()));
    const std::string before = read_file(file);

    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = save_config(Config{});
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->text().rfind("IO error: ", 0), 0u) << error->text();
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"config.json"});
    EXPECT_EQ(load_config(), sample());
}

TEST_F(ConfigFile, FailedRenameRemovesTheTemporaryFile) {
    write_file(file + "/keep", "x");  // config.json is a non-empty folder
    const auto error = save_config(sample());
    ASSERT_TRUE(error);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"config.json"});
    EXPECT_EQ(read_file(file + "/keep"), "x");
}

TEST_F(ConfigFile, FolderThatCannotBeCreatedIsAnError) {
    write_file(config_root, "a file, not a folder");
    const auto error = save_config(sample());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text().rfind("IO error: ", 0), 0u) << error->text();
    EXPECT_EQ(read_file(config_root), "a file, not a folder");
}

TEST_F(ConfigFile, StandardFolders) {
    const std::string home_dir = temp.path() + "/home";
    struct Case {
        const char* what;
        const char* xdg_config;
        const char* xdg_data;
        std::optional<std::string> home;
        std::string config;
        std::string data;
    };
    const Case cases[] = {
        {"absolute XDG folders", "/x/conf", "/x/share", home_dir, "/x/conf", "/x/share"},
        {"relative XDG folders are ignored", "conf", "rel/share", home_dir, home_dir + "/.config",
         home_dir + "/.local/share"},
        {"empty XDG folders", "", "", home_dir, home_dir + "/.config", home_dir + "/.local/share"},
        {"unset XDG folders", nullptr, nullptr, home_dir, home_dir + "/.config",
         home_dir + "/.local/share"},
        {"home with trailing slash", nullptr, nullptr, home_dir + "/", home_dir + "/.config",
         home_dir + "/.local/share"},
        {"empty HOME uses the password entry", nullptr, nullptr, "", passwd_home() + "/.config",
         passwd_home() + "/.local/share"},
        {"unset HOME uses the password entry", nullptr, nullptr, std::nullopt,
         passwd_home() + "/.config", passwd_home() + "/.local/share"},
    };
    for (const Case& c : cases) {
        ScopedEnv config_var("XDG_CONFIG_HOME", c.xdg_config);
        ScopedEnv data_var("XDG_DATA_HOME", c.xdg_data);
        ScopedEnv home_var("HOME", c.home ? c.home->c_str() : nullptr);
        EXPECT_EQ(config_home(), c.config) << c.what;
        EXPECT_EQ(data_home(), c.data) << c.what;
        EXPECT_EQ(config_file_path(), c.config + "/vellora/config.json") << c.what;
    }
}

}  // namespace
}  // namespace vellora
