#include "ncdu/export_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "scanner/scanner.h"

namespace vellora {
namespace {

constexpr size_t kBlock = size_t{1} << 16;
constexpr std::string_view kGzipMagic = "\x1f\x8b";
constexpr std::string_view kZstdMagic = "\x28\xb5\x2f\xfd";
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
// ncdu 2's binary export begins with these eight bytes.
constexpr std::string_view kNcduBinaryMagic = "\xbf" "ncduEX1";

class FdInput final : public ExportInput {
  public:
    FdInput(int fd, bool owned) : fd_(fd), owned_(owned) {}
    ~FdInput() override {
        if (owned_) ::close(fd_);
    }
    ssize_t read(unsigned char* buf, size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buf, size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = "IO error: " + os_error_text(errno);
            if (n > 0) consumed_ += static_cast<uint64_t>(n);
            return n;
        }
    }
    uint64_t consumed() const override { return consumed_; }

  private:
    int fd_;
    bool owned_;
    uint64_t consumed_ = 0;
};

// Hands out bytes already read (to look at the stream's start) before the rest.
class PrefixedInput final : public ExportInput {
  public:
    PrefixedInput(std::unique_ptr<ExportInput> inner, std::string prefix)
        : inner_(std::move(inner)), prefix_(std::move(prefix)) {}
    ssize_t read(unsigned char* buf, size_t size) override {
        if (pos_ < prefix_.size()) {
            const size_t n = std::min(size, prefix_.size() - pos_);
            std::memcpy(buf, prefix_.data() + pos_, n);
            pos_ += n;
            return static_cast<ssize_t>(n);
        }
        const ssize_t n = inner_->read(buf, size);
        if (n < 0) error_ = inner_->error();
        return n;
    }
    uint64_t consumed() const override { return inner_->consumed(); }

  private:
    std::unique_ptr<ExportInput> inner_;
    std::string prefix_;
    size_t pos_ = 0;
};

// Reads up to `size` bytes (fewer only at the end of the stream).
ssize_t read_head(ExportInput& in, std::string& head, size_t size) {
    head.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = in.read(reinterpret_cast<unsigned char*>(head.data() + got), size - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    head.resize(got);
    return static_cast<ssize_t>(got);
}

// A compressed stream: the compressed bytes come from `inner`.
class Decompressor : public ExportInput {
  public:
    explicit Decompressor(std::unique_ptr<ExportInput> inner) : inner_(std::move(inner)) {}
    uint64_t consumed() const override { return inner_->consumed(); }

  protected:
    // Refills the compressed block when it is used up; false at its end or
    // after a failure (error_ is then set).
    bool refill() {
        if (in_pos_ < in_.size()) return true;
        if (in_eof_) return false;
        in_.resize(kBlock);
        const ssize_t n = inner_->read(in_.data(), in_.size());
        if (n < 0) {
            error_ = inner_->error();
            in_.clear();
            return false;
        }
        in_.resize(static_cast<size_t>(n));
        in_pos_ = 0;
        in_eof_ = n == 0;
        return n > 0;
    }
    std::unique_ptr<ExportInput> inner_;
    std::vector<unsigned char> in_;
    size_t in_pos_ = 0;
    bool in_eof_ = false;
};

class GzipInput final : public Decompressor {
  public:
    explicit GzipInput(std::unique_ptr<ExportInput> inner) : Decompressor(std::move(inner)) {
        // 15 + 16: a gzip header, not a bare zlib stream.
        ok_ = inflateInit2(&z_, 15 + 16) == Z_OK;
        if (!ok_) error_ = "cannot start the gzip decompressor";
    }
    ~GzipInput() override {
        if (ok_) inflateEnd(&z_);
    }
    ssize_t read(unsigned char* buf, size_t size) override {
        if (!ok_) return -1;
        if (done_) return 0;
        const auto cap = static_cast<uInt>(std::min<size_t>(size, kBlock));
        z_.next_out = buf;
        z_.avail_out = cap;
        while (z_.avail_out == cap) {
            // At the end of the input, zlib may still hold output.
            const bool more = refill();
            if (!more && !error_.empty()) return -1;
            if (!more && member_ended_) {
                done_ = true;
                return 0;
            }
            z_.next_in = in_.data() + in_pos_;
            z_.avail_in = static_cast<uInt>(in_.size() - in_pos_);
            const int r = inflate(&z_, Z_NO_FLUSH);
            in_pos_ = in_.size() - z_.avail_in;
            if (r == Z_STREAM_END) {
                // Concatenated members (as `cat a.gz b.gz` makes) continue the stream.
                member_ended_ = true;
                inflateReset(&z_);
            } else if (r == Z_OK || (r == Z_BUF_ERROR && more)) {
                member_ended_ = false;
            } else if (r == Z_BUF_ERROR) {
                if (z_.avail_out == cap) return fail("the gzip stream is cut short");
            } else {
                return fail(std::string("the gzip stream is damaged: ") +
                            (z_.msg ? z_.msg : "inflate failed"));
            }
        }
        return static_cast<ssize_t>(cap - z_.avail_out);
    }

  private:
    ssize_t fail(std::string why) {
        error_ = std::move(why);
        return -1;
    }
    z_stream z_{};
    bool ok_ = false, done_ = false, member_ended_ = false;
};

class ZstdInput final : public Decompressor {
  public:
    explicit ZstdInput(std::unique_ptr<ExportInput> inner)
        : Decompressor(std::move(inner)), d_(ZSTD_createDCtx()) {
        if (!d_) error_ = "cannot start the zstd decompressor";
    }
    ~ZstdInput() override { ZSTD_freeDCtx(d_); }
    ssize_t read(unsigned char* buf, size_t size) override {
        if (!d_) return -1;
        ZSTD_outBuffer out{buf, size, 0};
        while (out.pos == 0) {
            // At the end of the input, the decoder may still hold output.
            const bool more = refill();
            if (!more && !error_.empty()) return -1;
            if (!more && frame_ended_) return 0;
            ZSTD_inBuffer in{in_.data(), in_.size(), in_pos_};
            const size_t r = ZSTD_decompressStream(d_, &out, &in);
            in_pos_ = in.pos;
            if (ZSTD_isError(r)) {
                error_ = std::string("the zstd stream is damaged: ") + ZSTD_getErrorName(r);
                return -1;
            }
            frame_ended_ = r == 0;
            if (!more && out.pos == 0 && !frame_ended_) {
                error_ = "the zstd stream is cut short";
                return -1;
            }
        }
        return static_cast<ssize_t>(out.pos);
    }

  private:
    ZSTD_DCtx* d_;
    bool frame_ended_ = false;
};

bool starts_with(const std::string& s, std::string_view p) { return s.starts_with(p); }

// Looks at the stream's first bytes: decompresses what is compressed, drops a
// byte-order mark and refuses ncdu's binary export by name.
OpenedExport recognise(std::unique_ptr<ExportInput> in, int depth = 0) {
    OpenedExport r;
    std::string head;
    if (read_head(*in, head, kNcduBinaryMagic.size()) < 0) {
        r.error = in->error();
        r.io_error = true;
        return r;
    }
    if (depth == 0 && (starts_with(head, kGzipMagic) || starts_with(head, kZstdMagic))) {
        const bool gzip = starts_with(head, kGzipMagic);
        auto whole = std::make_unique<PrefixedInput>(std::move(in), std::move(head));
        std::unique_ptr<ExportInput> plain;
        if (gzip)
            plain = std::make_unique<GzipInput>(std::move(whole));
        else
            plain = std::make_unique<ZstdInput>(std::move(whole));
        return recognise(std::move(plain), depth + 1);
    }
    if (starts_with(head, kNcduBinaryMagic)) {
        r.error =
            "it is ncdu's binary export (ncdu -O), which Vellora does not read; "
            "export with ncdu -o instead";
        return r;
    }
    if (starts_with(head, kByteOrderMark)) head.erase(0, kByteOrderMark.size());
    r.input = std::make_unique<PrefixedInput>(std::move(in), std::move(head));
    return r;
}

}  // namespace

OpenedExport open_export_fd(int fd) {
    return recognise(std::make_unique<FdInput>(fd, false));
}

OpenedExport open_export(const std::string& file) {
    if (file == kStandardInput) return open_export_fd(STDIN_FILENO);
    OpenedExport r;
    const auto fail = [&](int error) {
        r.error = "IO error: " + os_error_text(error);
        r.io_error = true;
        return std::move(r);
    };
    // O_NONBLOCK first, so that what is not a named pipe is looked at
    // without waiting on anything.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        r.error = "it is a folder";
        r.io_error = true;
        return r;
    }
    if (S_ISFIFO(st.st_mode)) {
        // A named pipe opened without waiting reads as empty until its
        // writer comes: it is opened again, waiting for the writer as any
        // reader of a pipe does ("vellora --cli p & ncdu -o p /").
        ::close(fd);
        do {
            fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return fail(errno);
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            ::close(fd);
            return fail(error);
        }
    }
    return recognise(std::make_unique<FdInput>(fd, true));
}

}  // namespace vellora
