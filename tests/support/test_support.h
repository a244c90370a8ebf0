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

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell) and collects its output.
RunResult run_process(const std::vector<std::string>& argv, const std::string& cwd = {});

}  // namespace vellora::test
