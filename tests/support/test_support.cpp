/*
 * Provides the test helpers: a temporary folder that deletes itself, a tmpfs mount that records
 * why it could not be made, and a runner that starts a program without a shell and captures its
 * status and output. TmpfsMount builds its mount point inside its own TempDir, so its destructor
 * body detaches the mount before that member's destructor removes the folder. run_process sends
 * the child's standard streams into unlinked temporary files and reads them back once the child
 * has exited.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vellora::test {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vellora-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, hence the writable buffer; on failure the constructor
    // throws, so no object ever owns a folder that was not made.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back permissions a test may have taken away so removal works.
    for (auto it = fs::recursive_directory_iterator(
             path_, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Only real folders get owner permissions back; fs::permissions follows symlinks, so a
        // link could otherwise change a target outside this folder.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The iterator lists only what lies below the root, so the root is handled on its own.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // Every call takes an error_code, so the destructor never throws.
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& rel, size_t size) const {
    const fs::path p = fs::path(path_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    const std::string chunk(4096, 'x');
    // Writes whole 4096-byte chunks and then the rest: 10000 bytes are 4096 + 4096 + 1808; a size
    // of 0 leaves an empty file.
    for (size_t left = size; left > 0;) {
        const size_t n = std::min(left, chunk.size());
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    return p.string();
}

std::string TempDir::dir(const std::string& rel) const {
    const fs::path p = fs::path(path_) / rel;
    fs::create_directories(p);
    return p.string();
}

namespace {
std::string slurp(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}
}  // namespace

RunResult run_process(const std::vector<std::string>& argv, const std::string& cwd) {
    char out_tmpl[] = "/tmp/vellora-out-XXXXXX";
    char err_tmpl[] = "/tmp/vellora-err-XXXXXX";
    // The files are unlinked at once; the open descriptors keep them alive until they are closed.
    const int out_fd = ::mkstemp(out_tmpl), err_fd = ::mkstemp(err_tmpl);
    ::unlink(out_tmpl);
    ::unlink(err_tmpl);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        const int null_fd = ::open("/dev/null", O_RDONLY);
        ::dup2(null_fd, 0);
        // A failed chdir exits with 126 and a failed execv with 127, so the parent can tell these
        // apart from the program's own codes.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        std::vector<char*> args;
        // execv does not search PATH, so argv[0] must be a path to the program.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult r;
    // A child killed by a signal reads as 128 plus its number: SIGKILL (9) gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::lseek(out_fd, 0, SEEK_SET);
    ::lseek(err_fd, 0, SEEK_SET);
    // The child shares these file offsets, so they stand at the end of its output until the lseek
    // calls above rewind them.
    r.out = slurp(out_fd);
    r.err = slurp(err_fd);
    ::close(out_fd);
    ::close(err_fd);
    return r;
}

// dir_ is declared before path_, so the folder exists when path_ is built from it.
TmpfsMount::TmpfsMount() : path_(dir_.path() + "/mnt") {
    std::filesystem::create_directory(path_);
    if (::geteuid() != 0) {
        why_ = "needs root to mount a tmpfs";
    } else if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64m") != 0) {
        why_ = std::string("this machine refuses to mount a tmpfs: ") + std::strerror(errno);
    } else {
        mounted_ = true;
    }
}

TmpfsMount::~TmpfsMount() {
    // MNT_DETACH lets the unmount go through even while the mount is still busy.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

std::string TmpfsMount::file(const std::string& rel, size_t size) const {
    const std::string p = path_ + "/" + rel;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
    return p;
}

}  // namespace vellora::test
