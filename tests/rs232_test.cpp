// The serial library against the simulated meter, through a real pseudo-terminal.
#include "rs232.h"

#include "fieldmeter_sim.h"
#include "instrument/instrument.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace fieldmeter;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A fresh serial device comes cooked; leave the terminal so before the library opens it.
void cookTerminal(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(0, tcgetattr(fd, &t));
    t.c_iflag |= ICRNL | ISTRIP | IXON;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ISIG;
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB;
    cfsetspeed(&t, B9600);
    ASSERT_EQ(0, tcsetattr(fd, TCSANOW, &t));
    ::close(fd);
}

class Rs232Test : public ::testing::Test {
protected:
    Simulator sim;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim.start(&error)) << error;
        setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
        setenv("ZEPHIRAK_COM2", "/nonexistent/zephirak-tty", 1);
        cookTerminal(sim.path());
        // The port is opened by the program's own routine, so that its settings are what is tested.
        testenv::initLayer();
        ASSERT_EQ(0, Init_RS232(1));
    }

    void TearDown() override {
        CloseCom(1);
        CloseCom(2);
        sim.stop();
        unsetenv("ZEPHIRAK_COM1");
        unsetenv("ZEPHIRAK_COM2");
    }

    void send(char command) {
        ASSERT_EQ(0, FlushInQ(1));
        ASSERT_EQ(static_cast<unsigned char>(command), ComWrtByte(1, command));
    }

    // One ComRdTerm; err receives ReturnRS232Err() right after it.
    std::string readTerm(int terminator, int *err, int maxCount = 50) {
        char buf[512];
        int n = ComRdTerm(1, buf, maxCount, terminator);
        *err = ReturnRS232Err();
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }

    // Reads dump lines up to the end line; each line keeps its CR.
    std::vector<std::string> readDump() {
        std::vector<std::string> lines;
        for (int i = 0; i < 5000; ++i) {
            int err;
            std::string line = readTerm('\n', &err);
            EXPECT_EQ(0, err) << "line " << i;
            if (err != 0 || line.size() <= 1)
                break;
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(Rs232Test, ReadingArrivesUpToEotWithoutTerminatorOrZero) {
    Reading r;
    r.value = 12.5;
    r.unit = Unit::AmperePerMetre;
    r.filter = Filter::Peak;
    sim.setReading(r);
    send('?');

    char buf[64];
    std::memset(buf, '#', sizeof buf);
    int n = ComRdTerm(1, buf, 50, 4);
    ASSERT_EQ(0, ReturnRS232Err());
    std::string reply = sim.replyTo('?');
    ASSERT_EQ(static_cast<int>(reply.size()) - 1, n);
    EXPECT_EQ(reply.substr(0, reply.size() - 1), std::string(buf, static_cast<size_t>(n)));
    EXPECT_EQ('#', buf[n]) << "terminator or zero byte stored";

    // Columns the reading is read from, counted after the leading byte.
    ASSERT_EQ('\n', buf[0]);
    std::string body(buf + 1, static_cast<size_t>(n - 1));
    EXPECT_DOUBLE_EQ(12.5, std::atof(body.substr(25, 8).c_str()));
    EXPECT_EQ('A', body[33]);
    EXPECT_NE(std::string::npos, body.find("PEAK"));
    EXPECT_EQ(std::string::npos, body.find("DT"));
    EXPECT_EQ("?", sim.commands());
}

TEST_F(Rs232Test, LineIsEightBitClean) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        if (c != 0x04 && c != 0x11 && c != 0x13)
            all += static_cast<char>(c);
    sim.addFault(Fault::replace('?', 0, all));
    send('?');
    int err;
    EXPECT_EQ(all, readTerm(4, &err, 300));
    EXPECT_EQ(0, err);
}

TEST_F(Rs232Test, XonXoffBytesAreDataOnlyWithoutXMode) {
    const std::string body = sim.replyTo('?').substr(0, sim.replyTo('?').size() - 1);
    int err;
    sim.addFault(Fault::replace('?', 0, "\x13\x11" + body));
    send('?');
    EXPECT_EQ(body, readTerm(4, &err));

    ASSERT_EQ(0, SetXMode(1, 0));
    sim.addFault(Fault::replace('?', 0, "\x13\x11" + body));
    send('?');
    EXPECT_EQ("\x13\x11" + body, readTerm(4, &err));
}

TEST_F(Rs232Test, PortIsSetUpRawAt1200Baud8N1WithXonXoff) {
    const int fd = sim.terminal();
    termios t{};
    ASSERT_EQ(0, tcgetattr(fd, &t));
    EXPECT_EQ(B1200, cfgetospeed(&t));
    EXPECT_EQ(B1200, cfgetispeed(&t));
    EXPECT_EQ(static_cast<tcflag_t>(CS8), t.c_cflag & CSIZE);
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB));
    EXPECT_TRUE((t.c_iflag & IXON) && (t.c_iflag & IXOFF));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP));
    EXPECT_FALSE(t.c_oflag & OPOST);

    ASSERT_EQ(0, SetXMode(1, 0));
    ASSERT_EQ(0, tcgetattr(fd, &t));
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
}

TEST_F(Rs232Test, TimedSilentMeterTimesOutAfterHalfASecond) {
    sim.addFault(Fault::noAnswer('?'));
    send('?');
    auto t0 = Clock::now();
    int err;
    EXPECT_EQ("", readTerm(4, &err));
    double elapsed = secondsSince(t0);
    EXPECT_EQ(RS232_ERR_TIMEOUT, err);
    EXPECT_GE(elapsed, 0.45);
    EXPECT_LT(elapsed, 0.8);

    // The next exchange is answered and clears the error.
    send('?');
    EXPECT_FALSE(readTerm(4, &err).empty());
    EXPECT_EQ(0, err);
}

TEST_F(Rs232Test, CountedReadEndedByTimeOutKeepsWhatArrived) {
    ASSERT_EQ(0, SetComTime(1, 0.1));
    send('&');
    char buf[128];
    EXPECT_EQ(70, ComRd(1, buf, 100));
    EXPECT_EQ(RS232_ERR_TIMEOUT, ReturnRS232Err());
}

TEST_F(Rs232Test, TimedFlushInQDropsWhatHasArrived) {
    // The simulator's descriptor on the terminal sees the same input queue: wait until it is filled.
    ASSERT_EQ('?', ComWrtByte(1, '?'));
    pollfd p{sim.terminal(), POLLIN, 0};
    ASSERT_EQ(1, poll(&p, 1, 2000));
    ASSERT_EQ(0, FlushInQ(1));
    ASSERT_EQ(0, SetComTime(1, 0.1));
    int err;
    EXPECT_EQ("", readTerm(4, &err));
    EXPECT_EQ(RS232_ERR_TIMEOUT, err);
}

// ---- what has arrived and is not yet read -------------------------------------------------

// Waits until the whole reply to the last command sits in the terminal's input queue.
void waitForReply(const Simulator &sim, size_t bytes) {
    for (int i = 0; i < 200; ++i) {
        int queued = 0;
        ASSERT_EQ(0, ioctl(sim.terminal(), FIONREAD, &queued));
        if (static_cast<size_t>(queued) >= bytes)
            break;
        ::usleep(5000);
    }
}

TEST_F(Rs232Test, TimedReadsTakeWhatArrivedInOrderWhateverTheirKind) {
    const std::vector<std::string> memory = {
        recordLine(0, 15, 1.0, Unit::VoltPerMetre, Kind::Avg, Filter::None),
        recordLine(9, 5, 2.0, Unit::VoltPerMetre, Kind::Max, Filter::Smooth),
        recordLine(9, 10, 0.5, Unit::MicrowattPerSquareCm, Kind::Meas, Filter::Peak),
    };
    sim.setMemory(memory);
    send('!');
    waitForReply(sim, sim.replyTo('!').size());
    int err;
    EXPECT_EQ(memory[0] + "\r", readTerm('\n', &err));
    // A counted read goes on right after the terminator the line read stopped at...
    char buf[16];
    ASSERT_EQ(10, ComRd(1, buf, 10));
    EXPECT_EQ(memory[1].substr(0, 10), std::string(buf, 10));
    // ... a line read after it, at the byte that follows ...
    EXPECT_EQ(memory[1].substr(10) + "\r", readTerm('\n', &err));
    // ... and a line exactly as long as the read stops before its terminator, which the next read
    // takes as an empty line.
    const int length = int(memory[2].size() + 1);
    EXPECT_EQ(memory[2] + "\r", readTerm('\n', &err, length));
    EXPECT_EQ(0, err);
    EXPECT_EQ("", readTerm('\n', &err));
    EXPECT_EQ(0, err);
    EXPECT_EQ("\r", readTerm('\n', &err));
    ASSERT_EQ(0, SetComTime(1, 0.1));
    EXPECT_EQ("", readTerm('\n', &err));
    EXPECT_EQ(RS232_ERR_TIMEOUT, err);
}

TEST_F(Rs232Test, TimedFlushingOrReopeningDropsWhatArrivedBeyondTheLastRead) {
    sim.setMemory(demoMemory());
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"FlushInQ", [] { ASSERT_EQ(0, FlushInQ(1)); }},
        {"CloseCom and open again", [] {
             ASSERT_EQ(0, CloseCom(1));
             ASSERT_EQ(0, Init_RS232(1));
         }},
    };
    for (const auto &[name, drop] : ways) {
        SCOPED_TRACE(name);
        send('!');
        waitForReply(sim, sim.replyTo('!').size());
        int err;
        EXPECT_EQ(demoMemory()[0] + "\r", readTerm('\n', &err));
        drop();
        ASSERT_EQ(0, SetComTime(1, 0.1));
        EXPECT_EQ("", readTerm('\n', &err));
        EXPECT_EQ(RS232_ERR_TIMEOUT, err);
    }
}

TEST_F(Rs232Test, TimedLinesPacedAt1200BaudAreReadWholeWhileTheyTrickleIn) {
    const std::vector<std::string> memory = {
        recordLine(0, 15, 1.0, Unit::VoltPerMetre, Kind::Avg, Filter::None),
        recordLine(9, 10, 0.5, Unit::MicrowattPerSquareCm, Kind::Meas, Filter::Peak),
    };
    sim.setMemory(memory);
    sim.setByteRate(kRealByteRate);
    send('!');
    int err;
    for (const std::string &line : memory) {
        EXPECT_EQ(line + "\r", readTerm('\n', &err));
        EXPECT_EQ(0, err);
    }
    EXPECT_EQ("\r", readTerm('\n', &err));
    EXPECT_EQ(0, err);
}

TEST_F(Rs232Test, TimedClosedOrUnopenedPortFailsAtOnceWithoutTimeOut) {
    // Port 2 names a device that does not exist: the open fails and leaves it closed.
    EXPECT_LT(Init_RS232(2), 0);
    ASSERT_EQ(0, CloseCom(1));

    char buf[64];
    struct Call {
        const char *name;
        int (*run)(int port, char *buf);
    };
    const Call calls[] = {
        {"ComRdTerm", [](int p, char *b) { return ComRdTerm(p, b, 50, 10); }},
        {"ComRd", [](int p, char *b) { return ComRd(p, b, 70); }},
        {"ComWrtByte", [](int p, char *) { return ComWrtByte(p, '!'); }},
        {"FlushInQ", [](int p, char *) { return FlushInQ(p); }},
        {"SetComTime", [](int p, char *) { return SetComTime(p, 0.5); }},
        {"SetXMode", [](int p, char *) { return SetXMode(p, 1); }},
        {"CloseCom", [](int p, char *) { return CloseCom(p); }},
    };
    for (int port : {1, 2, 0, 5}) {
        for (const Call &c : calls) {
            SCOPED_TRACE(std::string(c.name) + " on port " + std::to_string(port));
            auto t0 = Clock::now();
            int r = c.run(port, buf);
            EXPECT_LT(r, 0);
            EXPECT_EQ(r, ReturnRS232Err());
            EXPECT_NE(RS232_ERR_TIMEOUT, r);
            EXPECT_LT(secondsSince(t0), 0.05);
        }
    }

    // Opening again brings the port back.
    ASSERT_EQ(0, Init_RS232(1));
    send('?');
    int err;
    EXPECT_FALSE(readTerm(4, &err).empty());
    EXPECT_EQ(0, err);
}

// The meter unplugged in the middle of a reply: its end of the terminal hangs up. Every read and
// write fails at once with an I/O error, never a time-out, so the caller can tell it from both.
TEST_F(Rs232Test, TimedAHungUpLineFailsEveryCallAtOnceWithAnIoError) {
    sim.setMemory(demoMemory());
    sim.addFault(Fault::hangUpAt('!', 3));
    send('!');
    for (int i = 0; i < 3; ++i) {
        int err;
        EXPECT_FALSE(readTerm('\n', &err).empty());
        EXPECT_EQ(0, err);
    }
    char buf[80];
    struct Call {
        const char *name;
        int (*run)(char *buf);
    };
    const Call calls[] = {
        {"ComRdTerm", [](char *b) { return ComRdTerm(1, b, 50, 10); }},
        {"ComRd", [](char *b) { return ComRd(1, b, 70); }},
        {"ComWrtByte", [](char *) { return ComWrtByte(1, '!'); }},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.name);
        auto t0 = Clock::now();
        EXPECT_EQ(RS232_ERR_IO, c.run(buf));
        EXPECT_EQ(RS232_ERR_IO, ReturnRS232Err());
        EXPECT_LT(secondsSince(t0), 0.3) << "no time-out on a line that is gone";
    }
    // Closing the dead port works, and a port opened on the meter's new terminal reads again.
    EXPECT_EQ(0, CloseCom(1));
    sim.stop();
    ASSERT_TRUE(sim.start());
    setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
    ASSERT_EQ(0, Init_RS232(1));
    send('?');
    int err;
    EXPECT_FALSE(readTerm(4, &err).empty());
    EXPECT_EQ(0, err);
}

// ---- one program on the meter at a time ------------------------------------------------------

// Another process opens the meter's device as the program does (its port 3 names it) and gives
// OpenComConfig's result. With dieHoldingIt it ends with the port still open.
int openInAnotherProcess(bool dieHoldingIt = false) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int r = OpenComConfig(3, "", 1200, 0, 8, 1, 512, 512);
        if (r == 0 && !dieHoldingIt) CloseCom(3);
        _exit(-r);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1;
    return -WEXITSTATUS(status);
}

int exclusiveMode(const Simulator &sim) {
    int on = -1;
    ioctl(sim.terminal(), TIOCGEXCL, &on);
    return on;
}

// The tests run as root, whom the terminal's exclusive mode lets through: the lock on the device
// must refuse them all the same.
TEST_F(Rs232Test, TimedWhileThePortIsOpenTheDeviceIsRefusedToEveryOtherOpener) {
    setenv("ZEPHIRAK_COM2", sim.path().c_str(), 1);
    setenv("ZEPHIRAK_COM3", sim.path().c_str(), 1);
    EXPECT_EQ(RS232_ERR_IN_USE, openInAnotherProcess());
    EXPECT_EQ(RS232_ERR_IN_USE, OpenComConfig(2, "", 1200, 0, 8, 1, 512, 512));
    EXPECT_EQ(RS232_ERR_IN_USE, ReturnRS232Err());
    EXPECT_EQ(RS232_ERR_PORT_NOT_OPEN, FlushInQ(2));
    EXPECT_EQ(1, exclusiveMode(sim));

    // The port that has the device goes on working.
    send('?');
    int err;
    EXPECT_EQ(sim.replyTo('?').size() - 1, readTerm(4, &err).size());
    EXPECT_EQ(0, err);

    // Closed, the device is free again, exclusive mode and all.
    ASSERT_EQ(0, CloseCom(1));
    EXPECT_EQ(0, exclusiveMode(sim));
    EXPECT_EQ(0, openInAnotherProcess());

    // A program that dies with the port open frees the device too; the exclusive mode it leaves
    // on the meter's terminal, which outlives it, is cleared by the meter.
    EXPECT_EQ(0, openInAnotherProcess(true));
    for (int i = 0; i < 400 && exclusiveMode(sim) != 0; ++i) ::usleep(5000);
    EXPECT_EQ(0, exclusiveMode(sim));
    ASSERT_EQ(0, Init_RS232(1));
    send('?');
    EXPECT_EQ(sim.replyTo('?').size() - 1, readTerm(4, &err).size());
    unsetenv("ZEPHIRAK_COM3");
}

// A user who is not root, opening the device the plain way (no lock, as a terminal program or
// a shell does) or as the program does: refused by the terminal's exclusive mode while the port
// is open, let in once it is closed. -errno of the open, or OpenComConfig's result.
int openAsAnotherUser(const std::string &path, bool asTheProgram) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        int r = 0;
        if (asTheProgram) {
            r = OpenComConfig(3, "", 1200, 0, 8, 1, 512, 512);
            if (r == 0) CloseCom(3);
        } else {
            const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            r = fd < 0 ? -errno : 0;
        }
        _exit(-r);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1;
    return -WEXITSTATUS(status);
}

TEST_F(Rs232Test, AnotherUserIsRefusedTheDeviceWhileThePortIsOpen) {
    setenv("ZEPHIRAK_COM3", sim.path().c_str(), 1);
    // Others may open the terminal, as the group of a serial device may.
    struct stat was {};
    ASSERT_EQ(0, stat(sim.path().c_str(), &was));
    ASSERT_EQ(0, chmod(sim.path().c_str(), 0666));
    EXPECT_EQ(-EBUSY, openAsAnotherUser(sim.path(), false));
    EXPECT_EQ(RS232_ERR_IN_USE, openAsAnotherUser(sim.path(), true));
    ASSERT_EQ(0, CloseCom(1));
    EXPECT_EQ(0, openAsAnotherUser(sim.path(), false));
    EXPECT_EQ(0, openAsAnotherUser(sim.path(), true));
    chmod(sim.path().c_str(), was.st_mode & 07777);
    unsetenv("ZEPHIRAK_COM3");
}

TEST_F(Rs232Test, OpeningAnOpenPortLeavesItUsable) {
    ASSERT_EQ(0, Init_RS232(1));
    send('?');
    int err;
    EXPECT_EQ(sim.replyTo('?').size() - 1, readTerm(4, &err).size());
    EXPECT_EQ(0, err);
}

TEST_F(Rs232Test, RecordMemoryDumpReadLineByLine) {
    sim.setMemory(demoMemory());
    send('!');
    std::vector<std::string> lines = readDump();
    const std::vector<std::string> memory = demoMemory();
    ASSERT_EQ(memory.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(memory[i] + "\r", lines[i]) << "line " << i;
}

TEST(RecordLineLayout, ColumnsOfTheMeterLines) {
    struct Case {
        int hour, minute;
        double value;
        Unit unit;
        Kind kind;
        Filter filter;
        const char *expected;
    };
    const Case cases[] = {
        {0, 15, 12.34, Unit::VoltPerMetre, Kind::Avg, Filter::Smooth,
         "D  00:15           AVG   12.34 V/m SMOOTH"},
        {7, 5, 0.5, Unit::AmperePerMetre, Kind::Min, Filter::None,
         "D  07:05           MIN    0.50 A/m"},
        {23, 59, 1234.5, Unit::MicrowattPerSquareCm, Kind::Meas, Filter::Peak,
         "   23:59           MEAS 1234.5 \xB5W/cm\xB2 PEAK"},
        {10, 0, 250000, Unit::MicrowattPerSquareCm, Kind::Max, Filter::Peak,
         "D  10:00           MAX  250000 \xB5W/cm\xB2 PEAK"},
    };
    for (const Case &c : cases) {
        std::string line = recordLine(c.hour, c.minute, c.value, c.unit, c.kind, c.filter);
        EXPECT_EQ(c.expected, line);
        EXPECT_LE(line.size(), 48u) << "line and CR must fit a 50-byte read";
    }
    EXPECT_EQ(std::string("\xB5W/cm\xB2"), unitText(Unit::MicrowattPerSquareCm));
}

TEST(RecordLineLayout, SessionIsStoredNewestFirstWithIntervalOnAvgLines) {
    const std::vector<Record> records = {{1, 2, 0.5}, {3, 4, 2.5}};
    std::vector<std::string> lines =
        sessionLines(9, 0, 15, records, Unit::VoltPerMetre, Filter::None);
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ(recordLine(0, 15, 3, Unit::VoltPerMetre, Kind::Avg, Filter::None), lines[0]);
    EXPECT_EQ(recordLine(9, 20, 4, Unit::VoltPerMetre, Kind::Max, Filter::None), lines[1]);
    EXPECT_EQ(recordLine(9, 25, 2.5, Unit::VoltPerMetre, Kind::Min, Filter::None), lines[2]);
    EXPECT_EQ(recordLine(0, 15, 1, Unit::VoltPerMetre, Kind::Avg, Filter::None), lines[3]);
    EXPECT_EQ(recordLine(9, 5, 2, Unit::VoltPerMetre, Kind::Max, Filter::None), lines[4]);
    EXPECT_EQ(recordLine(9, 10, 0.5, Unit::VoltPerMetre, Kind::Min, Filter::None), lines[5]);
}

TEST_F(Rs232Test, DumpFaults) {
    const std::vector<std::string> memory = {
        recordLine(0, 15, 1.0, Unit::VoltPerMetre, Kind::Avg, Filter::None),
        recordLine(9, 5, 2.0, Unit::VoltPerMetre, Kind::Max, Filter::None),
        recordLine(9, 10, 0.5, Unit::VoltPerMetre, Kind::Min, Filter::None),
        recordLine(10, 30, 3.0, Unit::VoltPerMetre, Kind::Meas, Filter::Smooth),
    };
    sim.setMemory(memory);
    struct Case {
        const char *name;
        Fault fault;
        int line;
        std::string expected;
    };
    const Case cases[] = {
        {"ER2", Fault::switchErrorInDump(2), 2, "ER2"},
        {"stray byte", Fault::strayByte('!', 1, '>'), 1, ">" + memory[1]},
        {"cut short", Fault::cut('!', 3, 10), 3, memory[3].substr(0, 10)},
        {"noise", Fault::noise('!', 0, 8, 7), 0, noiseBytes(8, 7) + memory[0]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.addFault(c.fault);
        send('!');
        std::vector<std::string> expected;
        for (const std::string &l : memory)
            expected.push_back(l + "\r");
        expected[static_cast<size_t>(c.line)] = c.expected + "\r";
        EXPECT_EQ(expected, readDump());
        // The fault hit one dump only.
        send('!');
        EXPECT_EQ(memory.size(), readDump().size());
    }
}

TEST_F(Rs232Test, OverlongLineIsCutAtMaxCountAndItsRestReadNext) {
    sim.setMemory({recordLine(0, 15, 1.0, Unit::VoltPerMetre, Kind::Avg, Filter::None),
                   recordLine(9, 5, 2.0, Unit::VoltPerMetre, Kind::Max, Filter::None)});
    sim.addFault(Fault::lengthen('!', 0, 70));
    send('!');
    const std::string first = sim.memory()[0] + std::string(70 - sim.memory()[0].size(), '-');
    int err;
    EXPECT_EQ(first.substr(0, 50), readTerm('\n', &err));
    EXPECT_EQ(0, err);
    EXPECT_EQ(first.substr(50) + "\r", readTerm('\n', &err));
    EXPECT_EQ(sim.memory()[1] + "\r", readTerm('\n', &err));
    EXPECT_EQ("\r", readTerm('\n', &err));
}

TEST_F(Rs232Test, SilenceInADumpThenANewDumpStartsFromTheBeginning) {
    sim.setMemory(demoMemory());
    sim.addFault(Fault::silenceFrom('!', 2));
    ASSERT_EQ(0, SetComTime(1, 0.2));
    send('!');
    int err;
    EXPECT_EQ(demoMemory()[0] + "\r", readTerm('\n', &err));
    EXPECT_EQ(demoMemory()[1] + "\r", readTerm('\n', &err));
    EXPECT_EQ("", readTerm('\n', &err));
    EXPECT_EQ(RS232_ERR_TIMEOUT, err);

    // The program's restart: close, reopen, "!" again.
    ASSERT_EQ(0, CloseCom(1));
    ASSERT_EQ(0, Init_RS232(1));
    ASSERT_EQ('!', ComWrtByte(1, '!'));
    EXPECT_EQ(demoMemory().size(), readDump().size());
    EXPECT_EQ("!!", sim.commands());
}

// A dump cut inside a line: the meter stays silent, and the next "!" it answers gets the rest of
// that line first, then the whole memory; the one after that, the memory alone.
TEST_F(Rs232Test, SilenceInsideALineThenTheRestOfItBeforeTheNewDump) {
    const std::vector<std::string> memory = demoMemory();
    const std::string line2 = memory[2] + "\r\n";
    sim.setMemory(memory);
    ASSERT_EQ(0, SetComTime(1, 0.2));
    struct Case {
        const char *name;
        int line, rest;
        bool silentOnce;  // the first restart gets no answer
        std::string sent, owed;
    };
    const Case cases[] = {
        {"12 bytes left", 2, 12, false, line2.substr(0, line2.size() - 12), line2.substr(line2.size() - 12)},
        {"its line feed left, then no answer", 2, 1, true, memory[2] + "\r", "\n"},
        {"more than the line: its first byte sent", 0, 1000, false, memory[0].substr(0, 1),
         memory[0].substr(1) + "\r\n"},
        {"inside the end line", int(memory.size()), 1, false, "\r", "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearFaults();
        sim.addFault(Fault::silenceInside('!', c.line, c.rest));
        if (c.silentOnce) sim.addFault(Fault::noAnswer('!').afterReplies(1));
        send('!');
        int err;
        for (int i = 0; i < c.line; ++i) EXPECT_EQ(memory[size_t(i)] + "\r", readTerm('\n', &err));
        std::string partial;
        char buf[64];
        const int n = ComRdTerm(1, buf, 50, '\n');
        EXPECT_EQ(RS232_ERR_TIMEOUT, ReturnRS232Err());
        if (n > 0) partial.assign(buf, size_t(n));
        EXPECT_EQ(c.sent, partial);
        if (c.silentOnce) {
            send('!');
            EXPECT_EQ("", readTerm('\n', &err));
            EXPECT_EQ(RS232_ERR_TIMEOUT, err);
        }
        send('!');
        EXPECT_EQ(c.owed.substr(0, c.owed.size() - 1), readTerm('\n', &err));
        EXPECT_EQ(0, err);
        EXPECT_EQ(memory.size(), readDump().size());
        send('!');
        EXPECT_EQ(memory[0] + "\r", readTerm('\n', &err)) << "the rest is sent once";
        // Read to its end: nothing of this dump is left on the line for the next case.
        EXPECT_EQ(memory.size() - 1, readDump().size());
    }

    // Clearing the faults drops a rest still owed.
    sim.addFault(Fault::silenceInside('!', 0, 5));
    send('!');
    int err;
    EXPECT_EQ(memory[0].substr(0, memory[0].size() - 3), readTerm('\n', &err));
    EXPECT_EQ(RS232_ERR_TIMEOUT, err);
    sim.clearFaults();
    send('!');
    EXPECT_EQ(memory[0] + "\r", readTerm('\n', &err));
}

// Raw replies with their timing: the meter stops before the byte a pause names, and hangs up
// once the program has read the bytes before the hang-up.
TEST_F(Rs232Test, RawRepliesPauseAndHangUpAtTheirByte) {
    ASSERT_EQ(0, SetComTime(1, 0.1));
    TimedReply paused;
    paused.bytes = "ab\x04" "cd\x04";
    paused.pauses = {{4, 0.4}, {6, 0.4}};  // inside "cd", and before the last EOT
    sim.setTimedReplies('?', {paused});
    send('?');
    int err;
    EXPECT_EQ("ab", readTerm(4, &err));
    EXPECT_EQ(0, err);
    EXPECT_EQ("c", readTerm(4, &err));
    EXPECT_EQ(RS232_ERR_TIMEOUT, err);
    ASSERT_EQ(0, SetComTime(1, 2.0));
    EXPECT_EQ("d", readTerm(4, &err));
    EXPECT_EQ(0, err);

    TimedReply gone;
    gone.bytes = "one\ntwo\nthree\n";
    gone.hangUpAt = 6;
    sim.setTimedReplies('!', {gone});
    send('!');
    EXPECT_EQ("one", readTerm('\n', &err));
    EXPECT_EQ("tw", readTerm('\n', &err, 2));
    EXPECT_EQ(0, err);
    EXPECT_EQ("", readTerm('\n', &err));
    EXPECT_EQ(RS232_ERR_IO, err);
    EXPECT_EQ("?!", sim.commands());
}

TEST_F(Rs232Test, ProgrammeMemoryLinesEndedByCarriageReturn) {
    sim.setProgramme(demoProgramme());
    send('*');
    for (size_t i = 0; i < 12; ++i) {
        int err;
        EXPECT_EQ((i ? "\n" : "") + demoProgramme()[i], readTerm('\r', &err)) << "line " << i;
        EXPECT_EQ(0, err);
    }
}

TEST_F(Rs232Test, StatusFieldsAtTheirOffsets) {
    struct Case {
        Status status;
        bool bat, capt;
    };
    const Case cases[] = {
        {{9, 255, true, true}, true, true},
        {{85, 1, false, true}, false, true},
        {{85, 1, true, false}, true, false},
    };
    for (const Case &c : cases) {
        sim.setStatus(c.status);
        ASSERT_EQ('&', ComWrtByte(1, '&'));
        char buf[71] = {};
        ASSERT_EQ(70, ComRd(1, buf, 70));
        EXPECT_EQ(0, ReturnRS232Err());
        const char *bat = std::strstr(buf, "BAT");
        const char *capt = std::strstr(buf, "CAPT");
        ASSERT_EQ(c.bat, bat != nullptr);
        ASSERT_EQ(c.capt, capt != nullptr);
        if (bat) {
            EXPECT_EQ(c.status.battery, std::atoi(std::string(bat + 6, 6).c_str()));
        }
        if (capt) {
            EXPECT_EQ(c.status.probe, std::atoi(std::string(capt + 6, 6).c_str()));
        }
    }
}

TEST_F(Rs232Test, TimedPacedAt1200BaudAndTimeOutBoundsTheWholeRead) {
    sim.setByteRate(kRealByteRate);
    send('?');
    const size_t bytes = sim.replyTo('?').size();
    auto t0 = Clock::now();
    int err;
    EXPECT_EQ(bytes - 1, readTerm(4, &err).size());
    EXPECT_EQ(0, err);
    const double expected = static_cast<double>(bytes - 1) / kRealByteRate;
    EXPECT_GT(secondsSince(t0), 0.85 * expected);
    EXPECT_LT(secondsSince(t0), expected + 0.1);

    // 70 status bytes need 0.58 s: the 0.5 s time-out ends the read with what came,
    // which still holds both fields.
    ASSERT_EQ('&', ComWrtByte(1, '&'));
    char buf[71] = {};
    t0 = Clock::now();
    int n = ComRd(1, buf, 70);
    EXPECT_EQ(RS232_ERR_TIMEOUT, ReturnRS232Err());
    EXPECT_NEAR(0.5, secondsSince(t0), 0.06);
    EXPECT_GT(n, 50);
    EXPECT_LT(n, 67);
    EXPECT_NE(nullptr, std::strstr(buf, "BAT"));
    EXPECT_NE(nullptr, std::strstr(buf, "CAPT"));
}

}  // namespace
