// What a front's steps share: a failure that ends the run with a message,
// and an owned file descriptor.
#pragma once

#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace front_support {

// Ends the run: the message is shown as the tool's own ("cjpeg: ...") and the
// front ends with a non-zero status.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text of an errno value, for a message.
inline std::string errorText(int error) { return std::strerror(error); }

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd &operator=(Fd &&other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

}  // namespace front_support
