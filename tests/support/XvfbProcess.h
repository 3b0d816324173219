#pragma once

#include "common/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

namespace korvex::test {

/// A private virtual X server for the display tests and the capture benchmark; not part of the host.
///
/// The server picks a free display number itself (-displayfd) and reports it once it accepts connections, so
/// parallel test processes never race for a number and nothing polls for readiness. It is ended when this object
/// goes, and by the kernel if this process dies first.
class XvfbProcess {
public:
    static Result<std::unique_ptr<XvfbProcess>> start(std::uint32_t width, std::uint32_t height);
    ~XvfbProcess();

    XvfbProcess(const XvfbProcess&) = delete;
    XvfbProcess& operator=(const XvfbProcess&) = delete;

    /// ":N"
    const std::string& display() const { return m_display; }

private:
    XvfbProcess(pid_t pid, std::string display) : m_pid(pid), m_display(std::move(display)) {}

    pid_t m_pid;
    std::string m_display;
};

} // namespace korvex::test
