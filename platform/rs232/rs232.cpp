// Serial ports on POSIX termios. The descriptor stays non-blocking; every read and write waits
// with poll() against one deadline for the whole call, so a time-out bounds the call and not
// the gap between two bytes.
//
// Input goes through a buffer of the port's own: one read() takes whatever has arrived, and the
// reads of the library hand it out up to their terminator or count, leaving the rest for the
// next read. Once a read has seen its line trickle in at a slow rate, it waits a few character
// times before it asks again, so that it wakes up once for several bytes rather than once per byte.
#include "rs232.h"
#include "../ui/waiting.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zplat_test {
extern double g_serialTimeScale;
}
namespace zui {
void serialExchangeUnderWay();
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultTimeout = 0.5;
constexpr size_t kInputBlock = 4096;
// A read that brought fewer bytes than this means the line is trickling in.
constexpr int kTrickleBytes = 4;
// The pause between two reads of a trickling line, in character times (50 ms at 1200 baud).
constexpr double kPauseCharacters = 6.0;

struct ComPort {
    int fd = -1;
    double timeout = kDefaultTimeout;
    Clock::duration pause{};
    // Received and not yet handed out: in[head, tail).
    unsigned char in[kInputBlock];
    size_t head = 0, tail = 0;
};

ComPort g_ports[RS232_MAX_PORT + 1];
int g_lastError = RS232_NO_ERROR;

int fail(int code) {
    g_lastError = code;
    return code;
}

int succeed(int result = 0) {
    g_lastError = RS232_NO_ERROR;
    return result;
}

// Sets the error and returns nullptr when the port cannot be used.
ComPort *openPort(int port) {
    // The user interface drops input while a callback waits on the line.
    zui::serialExchangeUnderWay();
    if (port < 1 || port > RS232_MAX_PORT) {
        fail(RS232_ERR_INVALID_PORT);
        return nullptr;
    }
    if (g_ports[port].fd < 0) {
        fail(RS232_ERR_PORT_NOT_OPEN);
        return nullptr;
    }
    return &g_ports[port];
}

bool speedFor(long baud, speed_t *out) {
    static const struct { long baud; speed_t speed; } table[] = {
        {50, B50},       {75, B75},       {110, B110},     {134, B134},       {150, B150},
        {200, B200},     {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},
        {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const auto &e : table) {
        if (e.baud == baud) {
            *out = e.speed;
            return true;
        }
    }
    return false;
}

std::string deviceFor(int port, const char *deviceName) {
    char var[32];
    std::snprintf(var, sizeof var, "ZEPHIRAK_COM%d", port);
    const char *env = std::getenv(var);
    if (env && *env)
        return env;
    if (deviceName && *deviceName)
        return deviceName;
    return "/dev/ttyS" + std::to_string(port - 1);
}

Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(seconds * zplat_test::g_serialTimeScale));
}

enum WaitResult { WAIT_READY, WAIT_TIMEOUT, WAIT_FAILED };

// Waits until fd is ready for `events` or the deadline passes.
WaitResult waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        int ms = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        pollfd p{fd, events, 0};
        int r = poll(&p, 1, ms);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return WAIT_FAILED;
        }
        if (r == 0)
            return WAIT_TIMEOUT;
        if (p.revents & events)
            return WAIT_READY;
        return WAIT_FAILED;  // hang-up or error without data
    }
}

// Reads at least one byte before the deadline. Returns the count, 0 on time-out, or an error.
int readSome(int fd, void *buf, size_t len, Clock::time_point deadline) {
    bool waited = false;
    for (;;) {
        ssize_t n = ::read(fd, buf, len);
        if (n > 0)
            return static_cast<int>(n);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return RS232_ERR_IO;  // e.g. EIO once the other end of a pseudo-terminal is gone
        // Nothing there. A descriptor that polls readable and still gives nothing has hung up.
        if (n == 0 && waited)
            return RS232_ERR_IO;
        WaitResult w = waitFor(fd, POLLIN, deadline);
        if (w == WAIT_TIMEOUT)
            return 0;
        if (w == WAIT_FAILED)
            return RS232_ERR_IO;
        waited = n == 0;
    }
}

void dropInput(ComPort &p) { p.head = p.tail = 0; }

// Refills the empty input buffer with what arrives before the deadline: the count, 0 on
// time-out, or an error. After a read that brought only a trickle, waits a little first.
int fillInput(ComPort &p, Clock::time_point deadline, bool trickling) {
    // The line is slower than the program: what the callback has listed so far is shown now.
    zui::drawBeforeWaiting();
    if (trickling)
        std::this_thread::sleep_until(std::min(deadline, Clock::now() + p.pause));
    dropInput(p);
    int n = readSome(p.fd, p.in, sizeof p.in, deadline);
    if (n > 0)
        p.tail = static_cast<size_t>(n);
    return n;
}

void closeFd(ComPort &p) {
    if (p.fd >= 0) {
        // Output still held back by an XOFF would make close() wait for it (up to 30 s on a
        // UART); the port is closed after a time-out or at quit, when it is worth nothing.
        tcflush(p.fd, TCOFLUSH);
        // A terminal that outlives us (a pseudo-terminal whose other side stays open) would
        // keep refusing others.
        ioctl(p.fd, TIOCNXCL);
        ::close(p.fd);
    }
    p.fd = -1;
    p.timeout = kDefaultTimeout;
    dropInput(p);
}

}  // namespace

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int /*inputQueueSize*/, int /*outputQueueSize*/) {
    if (port < 1 || port > RS232_MAX_PORT)
        return fail(RS232_ERR_INVALID_PORT);
    ComPort &p = g_ports[port];
    closeFd(p);

    speed_t speed;
    if (!speedFor(baudRate, &speed) || parity < 0 || parity > 2 || dataBits < 5 ||
        dataBits > 8 || stopBits < 1 || stopBits > 2)
        return fail(RS232_ERR_INVALID_PARAMETER);

    const std::string path = deviceFor(port, deviceName);
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == EBUSY ? RS232_ERR_IN_USE : RS232_ERR_CANNOT_OPEN);
    // The meter answers whoever asks: a second program on the line would send its commands into
    // our replies and take half their bytes. The device is ours alone while it is open. The lock
    // also stops root, whom exclusive mode lets through, and goes with the descriptor at close
    // or at death. It is taken first, so that only its holder ever sets exclusive mode. A device
    // that takes no locks at all is not refused for it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return fail(RS232_ERR_IN_USE);
    }

    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return fail(RS232_ERR_CANNOT_CONFIGURE);
    }
    cfmakeraw(&t);
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[dataBits - 5] | CLOCAL | CREAD;
    if (parity == 1)
        t.c_cflag |= PARENB | PARODD;
    else if (parity == 2)
        t.c_cflag |= PARENB;
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;
    // With O_NONBLOCK, VMIN 1 makes an empty queue read as EAGAIN rather than as end of file.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        return fail(RS232_ERR_CANNOT_CONFIGURE);
    }
    // Bytes that reached the device while nobody had it open are not part of this session.
    tcflush(fd, TCIOFLUSH);
    ioctl(fd, TIOCEXCL);

    p.fd = fd;
    p.timeout = kDefaultTimeout;
    const int bits = 1 + dataBits + (parity ? 1 : 0) + stopBits;
    p.pause = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kPauseCharacters * bits / static_cast<double>(baudRate)));
    return succeed();
}

int CloseCom(int port) {
    ComPort *p = openPort(port);
    if (!p)
        return g_lastError;
    closeFd(*p);
    return succeed();
}

int SetXMode(int port, int mode) {
    ComPort *p = openPort(port);
    if (!p)
        return g_lastError;
    termios t{};
    if (tcgetattr(p->fd, &t) != 0)
        return fail(RS232_ERR_IO);
    if (mode)
        t.c_iflag |= IXON | IXOFF;
    else
        t.c_iflag &= ~(IXON | IXOFF);
    t.c_iflag &= ~IXANY;
    if (tcsetattr(p->fd, TCSANOW, &t) != 0)
        return fail(RS232_ERR_CANNOT_CONFIGURE);
    return succeed();
}

int SetComTime(int port, double timeoutSeconds) {
    ComPort *p = openPort(port);
    if (!p)
        return g_lastError;
    if (!(timeoutSeconds >= 0.0) || !std::isfinite(timeoutSeconds))
        return fail(RS232_ERR_INVALID_PARAMETER);
    p->timeout = timeoutSeconds;
    return succeed();
}

int FlushInQ(int port) {
    ComPort *p = openPort(port);
    if (!p)
        return g_lastError;
    dropInput(*p);
    if (tcflush(p->fd, TCIFLUSH) != 0)
        return fail(RS232_ERR_IO);
    return succeed();
}

int FlushOutQ(int port) {
    ComPort *p = openPort(port);
    if (!p)
        return g_lastError;
    if (tcflush(p->fd, TCOFLUSH) != 0)
        return fail(RS232_ERR_IO);
    return succeed();
}

int ComWrtByte(int port, int byte) {
    ComPort *p = openPort(port);
    if (!p)
        return g_lastError;
    const unsigned char c = static_cast<unsigned char>(byte & 0xFF);
    const auto deadline = deadlineAfter(p->timeout);
    for (;;) {
        ssize_t n = ::write(p->fd, &c, 1);
        if (n == 1)
            return succeed(c);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitResult w = waitFor(p->fd, POLLOUT, deadline);
            if (w == WAIT_TIMEOUT)
                return fail(RS232_ERR_TIMEOUT);
            if (w == WAIT_FAILED)
                return fail(RS232_ERR_IO);
            continue;
        }
        return fail(RS232_ERR_IO);
    }
}

int ComRdTerm(int port, char *buffer, int maxCount, int terminationByte) {
    ComPort *p = openPort(port);
    if (!p)
        return g_lastError;
    if (!buffer || maxCount < 0 || terminationByte < 0 || terminationByte > 255)
        return fail(RS232_ERR_INVALID_PARAMETER);
    const auto deadline = deadlineAfter(p->timeout);
    int count = 0;
    bool trickling = false;
    for (;;) {
        // Up to the terminator or maxCount; what follows stays in the buffer.
        const size_t room = static_cast<size_t>(maxCount - count);
        const size_t avail = std::min(p->tail - p->head, room);
        const unsigned char *from = p->in + p->head;
        const void *term = std::memchr(from, terminationByte, avail);
        const size_t take = term ? static_cast<size_t>(static_cast<const unsigned char *>(term) - from) : avail;
        std::memcpy(buffer + count, from, take);
        count += static_cast<int>(take);
        p->head += take;
        if (term) {
            ++p->head;
            return succeed(count);
        }
        if (count == maxCount)
            return succeed(count);
        int n = fillInput(*p, deadline, trickling);
        if (n == 0) {
            g_lastError = RS232_ERR_TIMEOUT;
            return count;
        }
        if (n < 0)
            return fail(n);
        trickling = trickling || n < kTrickleBytes;
    }
}

int ComRd(int port, char *buffer, int count) {
    ComPort *p = openPort(port);
    if (!p)
        return g_lastError;
    if (!buffer || count < 0)
        return fail(RS232_ERR_INVALID_PARAMETER);
    const auto deadline = deadlineAfter(p->timeout);
    int got = 0;
    bool trickling = false;
    for (;;) {
        const size_t take = std::min(p->tail - p->head, static_cast<size_t>(count - got));
        std::memcpy(buffer + got, p->in + p->head, take);
        got += static_cast<int>(take);
        p->head += take;
        if (got == count)
            return succeed(got);
        int n = fillInput(*p, deadline, trickling);
        if (n == 0) {
            g_lastError = RS232_ERR_TIMEOUT;
            return got;
        }
        if (n < 0)
            return fail(n);
        trickling = trickling || n < kTrickleBytes;
    }
}

int ReturnRS232Err(void) {
    return g_lastError;
}
