#pragma once

#include <string>
#include <vector>

namespace vellora::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Creates a file (and its missing parent folders) with `size` bytes.
    std::string file(const std::string& rel, size_t size = 0) const;
    std::string dir(const std::string& rel) const;

  private:
    std::string path_;
};

// A tmpfs mounted for the test in a temporary folder: a filesystem of its
// own, whatever the temporary folder lies on. Tests skip with why() when the
// machine refuses the mount.
class TmpfsMount {
  public:
    TmpfsMount();
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::string& path() const { return path_; }
    // Creates a file of `size` bytes below the mount (and its folders).
    std::string file(const std::string& rel, size_t size) const;

  private:
    TempDir dir_;
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell) and collects its output.
RunResult run_process(const std::vector<std::string>& argv, const std::string& cwd = {});

}  // namespace vellora::test
