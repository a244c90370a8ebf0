#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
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

std::vector<std::string> names_in_sorted(const std::string& folder) {
    std::vector<std::string> names = names_in(folder);
    std::sort(names.begin(), names.end());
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

// The first write over a file that is not valid settings keeps that file as
// config.json.invalid, replacing an older copy, and says so on standard error
// once per run.
TEST_F(ConfigFile, InvalidFileIsKeptBeforeItIsWrittenOver) {
    const std::string kept = file + ".invalid";
    const std::string texts[] = {
        R"({"theme": "Dark", "language": "german"})",
        "{\"theme\": \"Dark\xff\"}",
        R"({"theme": "Dark", "pad": ")" + std::string(70000, 'x') + "\"}",
    };
    testing::internal::CaptureStderr();
    for (const std::string& text : texts) {
        write_file(file, text);
        EXPECT_EQ(load_config(), Config{});
        ASSERT_FALSE(save_config(sample()));
        EXPECT_EQ(read_file(kept), text);
        EXPECT_EQ(read_file(file), encode_config(sample()));
        // Once the file is valid again, later writes leave the copy alone.
        ASSERT_FALSE(save_config(Config{}));
        EXPECT_EQ(read_file(kept), text);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line =
        "The settings file " + file + " was not valid; it was kept as " + kept + "\n";
    EXPECT_EQ(err, line);
    EXPECT_EQ(names_in_sorted(folder), (std::vector<std::string>{"config.json", "config.json.invalid"}));
}

// A valid file, a missing one and something that holds no settings (a FIFO)
// leave no copy.
TEST_F(ConfigFile, NothingIsKeptWhenNothingIsLost) {
    write_file(file, R"({"theme": "Dark"})");
    ASSERT_FALSE(save_config(sample()));
    fs::remove(file);
    ASSERT_FALSE(save_config(sample()));
    fs::remove(file);
    // A FIFO in its place means "keep no settings": it stays a FIFO, and no
    // temporary file is left beside it.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    (void)save_config(sample());
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"config.json"});
}

// People keep config.json in a dotfiles folder and link it in: it stays a
// link, and the file it leads to holds the new settings.
TEST_F(ConfigFile, LinkedFileStaysALink) {
    const std::string dotfiles = temp.path() + "/dotfiles";
    write_file(dotfiles + "/vellora.json", R"({"theme": "Dark"})");
    fs::create_directories(folder);
    // A relative link to a relative link: each is followed from its own folder.
    fs::create_symlink("../../dotfiles/link.json", file);
    fs::create_symlink("vellora.json", dotfiles + "/link.json");
    Config dark;
    dark.theme = Theme::Dark;
    EXPECT_EQ(load_config(), dark);

    ASSERT_FALSE(save_config(sample()));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_symlink(dotfiles + "/link.json"));
    EXPECT_EQ(read_file(dotfiles + "/vellora.json"), encode_config(sample()));
    EXPECT_EQ(names_in_sorted(dotfiles), (std::vector<std::string>{"link.json", "vellora.json"}));
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"config.json"});
    EXPECT_EQ(load_config(), sample());

    // A link whose target is gone: the target is created, the link kept.
    fs::remove(dotfiles + "/vellora.json");
    ASSERT_FALSE(save_config(sample()));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(read_file(dotfiles + "/vellora.json"), encode_config(sample()));

    // A loop of links is an error, and nothing is written.
    fs::remove(dotfiles + "/vellora.json");
    fs::create_symlink("link.json", dotfiles + "/vellora.json");
    EXPECT_TRUE(save_config(sample()));
}

// A FIFO in place of the settings file has no writer: opening it to read would
// wait forever and the window would never open.
TEST_F(ConfigFile, FifoInPlaceOfTheFileDoesNotHang) {
    fs::create_directories(folder);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    auto loaded = std::async(std::launch::async, [] { return load_config(); });
    const bool done = loaded.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done) {
        // Free the stuck reader so that the test can end.
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    ASSERT_TRUE(done) << "reading a FIFO as the settings file hangs";
    EXPECT_EQ(loaded.get(), Config{});
}

// A stored geometry no window system can open comes back within bounds.
TEST_F(ConfigFile, HugeGeometryIsClampedWhenRead) {
    write_file(file, R"({"window_state": {"x": -1e9, "y": 1e9, "width": 32767,)"
                     R"( "height": 1e38, "fullscreen": false, "maximized": true}})");
    const WindowState state = load_config().window_state;
    EXPECT_EQ(state, (WindowState{-16384, 16384, 16384, 16384, false, true}));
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

namespace vellora {
namespace {

// Settings linked to a device or a FIFO (config.json -> /dev/null is a common
// way to keep none) are neither read nor written: the node stays what it was,
// even for root, and no temporary file is left beside it.
TEST_F(ConfigFile, ADeviceOrFifoAsTheSettingsFileIsLeftAsItIs) {
    struct Node {
        const char* what;
        mode_t type;
        dev_t device;
    };
    const Node nodes[] = {{"fifo", S_IFIFO, 0}, {"device like /dev/null", S_IFCHR, makedev(1, 3)}};
    for (const Node& n : nodes) {
        for (const bool linked : {true, false}) {
            SCOPED_TRACE(std::string(n.what) + (linked ? " behind a link" : ""));
            fs::remove_all(folder);
            fs::create_directories(folder);
            const std::string node = linked ? temp.path() + "/node" : file;
            fs::remove(node);
            if (::mknod(node.c_str(), n.type | 0600, n.device) != 0) {
                GTEST_SKIP() << "cannot make a " << n.what << " here: " << std::strerror(errno);
            }
            if (linked) fs::create_symlink(node, file);
            EXPECT_EQ(load_config(), Config{});
            EXPECT_FALSE(save_config(sample()));
            struct stat st {};
            ASSERT_EQ(::lstat(node.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & S_IFMT, n.type);
            EXPECT_EQ(st.st_rdev, n.device);
            EXPECT_EQ(fs::is_symlink(file), linked);
            EXPECT_EQ(names_in(folder), std::vector<std::string>{"config.json"});
            EXPECT_EQ(load_config(), Config{});
        }
    }
}

}  // namespace
}  // namespace vellora
