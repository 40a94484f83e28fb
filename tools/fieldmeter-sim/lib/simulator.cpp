// The simulator's pseudo-terminal and its serving thread.
#include "fieldmeter_sim.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace fieldmeter {

// The other factories start from this one and then change the type and fields. A fault changes
// only the replies to its own command.
Fault Fault::noAnswer(char command, int times) {
    Fault f;
    f.command = command;
    f.type = NoAnswer;
    f.times = times;
    return f;
}

Fault Fault::silenceFrom(char command, int line, int times) {
    Fault f = noAnswer(command, times);
    f.type = SilenceFrom;
    f.line = line;
    return f;
}

// rest is how many bytes of line `line`, its line end included, are held back. applyFault clamps
// it so that at least one byte stays on each side.
Fault Fault::silenceInside(char command, int line, int rest, int times) {
    Fault f = silenceFrom(command, line, times);
    f.type = SilenceInside;
    f.length = rest;
    return f;
}

Fault Fault::replace(char command, int line, std::string text, int times) {
    Fault f = noAnswer(command, times);
    f.type = Replace;
    f.line = line;
    f.bytes = std::move(text);
    return f;
}

// Replaces the text of one dump line with ER2; the line end stays.
Fault Fault::switchErrorInDump(int line, int times) {
    return replace('!', line, "ER2", times);
}

// Both this and noise put their bytes in front of the line's text; a negative line puts them
// before every line.
Fault Fault::strayByte(char command, int line, char byte, int times) {
    Fault f = noAnswer(command, times);
    f.type = InsertBefore;
    f.line = line;
    f.bytes = std::string(1, byte);
    return f;
}

Fault Fault::noise(char command, int line, std::size_t n, std::uint32_t seed, int times) {
    Fault f = noAnswer(command, times);
    f.type = InsertBefore;
    f.line = line;
    f.bytes = noiseBytes(n, seed);
    return f;
}

Fault Fault::cut(char command, int line, int length, int times) {
    Fault f = noAnswer(command, times);
    f.type = Cut;
    f.line = line;
    f.length = length;
    return f;
}

Fault Fault::lengthen(char command, int line, int length, int times) {
    Fault f = cut(command, line, length, times);
    f.type = Lengthen;
    return f;
}

// Ends the reply before line `line`, as silenceFrom does, and the terminal hangs up once the rest
// has been sent. It acts once.
Fault Fault::hangUpAt(char command, int line) {
    Fault f = silenceFrom(command, line, 1);
    f.type = HangUpAt;
    return f;
}

namespace {

using Clock = std::chrono::steady_clock;

// The longest the serving loop waits before it wakes, and also the period of the exclusive-mode
// check.
constexpr int kCheckEveryMs = 100;
constexpr auto kCheckEvery = std::chrono::milliseconds(kCheckEveryMs);

// One line of a reply. Faults change text, while end (CR LF, the EOT or nothing) is kept apart so
// that a cut or a lengthening leaves it whole.
struct Line {
    std::string text;
    std::string end;
};

// Raw mode with VMIN 1 and VTIME 0 turns off echo and line editing, and a read returns as soon as
// one byte is there.
bool makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// *owed receives the bytes a SilenceInside keeps back.
void applyFault(const Fault &f, char command, std::vector<Line> &lines, std::string *owed) {
    // NoAnswer drops the whole reply, and answer then leaves the owed bytes untouched.
    if (f.type == Fault::NoAnswer) {
        lines.clear();
        return;
    }
    if (f.type == Fault::SilenceInside) {
        // A line out of range, or one of fewer than two bytes, is left as it is.
        if (f.line < 0 || static_cast<size_t>(f.line) >= lines.size())
            return;
        Line &l = lines[static_cast<size_t>(f.line)];
        const std::string whole = l.text + l.end;
        if (whole.size() < 2)
            return;
        // Clamped to 1..size-1, so at least one byte is sent and one is held. For "ABCDEF\r\n" (8
        // bytes) and rest 3, owed becomes "F\r\n" and "ABCDE" is sent.
        const size_t rest = std::min(static_cast<size_t>(std::max(f.length, 1)), whole.size() - 1);
        *owed = whole.substr(whole.size() - rest);
        l.text = whole.substr(0, whole.size() - rest);
        l.end.clear();
        // The lines after the cut one are dropped, so the meter stays silent from there on.
        lines.resize(static_cast<size_t>(f.line) + 1);
        return;
    }
    if (f.type == Fault::SilenceFrom || f.type == Fault::HangUpAt) {
        // Keeps only the lines before `line`; with line out of range the reply is unchanged.
        if (f.line >= 0 && static_cast<size_t>(f.line) < lines.size())
            lines.resize(static_cast<size_t>(f.line));
        return;
    }
    size_t first = 0, last = 0;  // [first, last)
    // A negative line means every line. A line out of range leaves first equal to last, so nothing
    // changes.
    if (f.line < 0) {
        last = lines.size();
        if (command == '!' && last > 0)
            --last;  // never the end line of a dump
    } else if (static_cast<size_t>(f.line) < lines.size()) {
        first = static_cast<size_t>(f.line);
        last = first + 1;
    }
    for (size_t i = first; i < last; ++i) {
        std::string &t = lines[i].text;
        switch (f.type) {
        case Fault::Replace: t = f.bytes; break;
        case Fault::Cut:
            // Only text is cut or padded, so the line end survives. A negative length does
            // nothing.
            if (f.length >= 0 && t.size() > static_cast<size_t>(f.length))
                t.resize(static_cast<size_t>(f.length));
            break;
        case Fault::Lengthen:
            if (f.length >= 0 && t.size() < static_cast<size_t>(f.length))
                t.resize(static_cast<size_t>(f.length), '-');
            break;
        case Fault::InsertBefore: t = f.bytes + t; break;
        case Fault::NoAnswer:
        case Fault::SilenceFrom:
        case Fault::SilenceInside:
        case Fault::HangUpAt: break;
        }
    }
}

// The concatenation is the exact byte stream sent as one reply.
std::string join(const std::vector<Line> &lines) {
    std::string s;
    for (const Line &l : lines)
        s += l.text + l.end;
    return s;
}

// Only these bytes start a reply; serve drops any other byte except the two flow-control bytes.
bool isCommand(char c) {
    return c == '!' || c == '?' || c == '&' || c == '*';
}

}  // namespace

// The state from memory to commands is guarded by m and shared between the serving thread and the
// public methods. start sets the descriptors, and stop or hangUp closes them.
struct Simulator::Impl {
    mutable std::mutex m;
    std::vector<std::string> memory;
    std::vector<std::string> programme;
    Reading reading;
    Status status;
    std::vector<Fault> faults;
    // Canned replies per command, used instead of reply() and the faults.
    std::map<char, std::vector<TimedReply>> raw;
    std::map<char, std::string> owed;  // the rest of a line a SilenceInside cut, per command
    double byteRate = 0.0;
    // Every command byte answered, in order, whether the reply was canned or built.
    std::string commands;

    int master = -1;
    int slaveHold = -1;  // keeps the slave side alive while the program has it closed
    // A pipe: stop writes one byte to its write end to wake poll in serve.
    int wake[2] = {-1, -1};
    std::string path;
    std::thread thread;
    std::atomic<bool> quit{false};

    // Builds the reply without faults. The memory dump ends with an empty line, the programme has
    // no end line, the reading ends in its EOT, and the status has no separate line end.
    std::vector<Line> reply(char command) const {  // under m
        std::vector<Line> lines;
        switch (command) {
        case '!':
            for (const std::string &l : memory)
                lines.push_back({l, "\r\n"});
            lines.push_back({"", "\r\n"});
            break;
        case '*':
            for (const std::string &l : programme)
                lines.push_back({l, "\r\n"});
            break;
        case '?': {
            std::string r = readingReply(reading);
            r.pop_back();  // the EOT is the line end, so a cut or a lengthening keeps it
            lines.push_back({r, "\x04"});
            break;
        }
        // statusReply already ends in CR LF, which is kept as text, so a cut can remove it.
        case '&': lines.push_back({statusReply(status), ""}); break;
        }
        return lines;
    }

    TimedReply answer(char command) {
        std::lock_guard<std::mutex> lock(m);
        // Logged first, so canned and faulted replies are recorded too.
        commands += command;
        auto r = raw.find(command);
        // Canned replies are used in turn, and the last one stays and repeats for every later
        // command. They bypass the faults and the owed bytes.
        if (r != raw.end() && !r->second.empty()) {
            TimedReply reply = r->second.front();
            if (r->second.size() > 1) r->second.erase(r->second.begin());
            return reply;
        }
        TimedReply timed;
        std::vector<Line> lines = reply(command);
        std::string owedNow;
        bool silent = false;
        // Faults for this command act in the order added, each on the lines the earlier ones left.
        for (auto it = faults.begin(); it != faults.end();) {
            if (it->command != command) {
                ++it;
                continue;
            }
            // A positive after skips that many replies before the fault starts to act.
            if (it->after > 0) {
                --it->after;
                ++it;
                continue;
            }
            // Zero marks a hang-up; below, it becomes the end of the reply once the bytes are
            // known.
            if (it->type == Fault::HangUpAt) timed.hangUpAt = 0;  // at the end, set below
            if (it->type == Fault::NoAnswer) silent = true;
            applyFault(*it, command, lines, &owedNow);
            // A positive times counts down and removes the fault at zero; a negative one never
            // runs out.
            if (it->times > 0 && --it->times == 0)
                it = faults.erase(it);
            else
                ++it;
        }
        timed.bytes = join(lines);
        // The meter ends the line it was cut inside before it answers anew.
        if (!silent) {
            std::string &due = owed[command];
            timed.bytes = due + timed.bytes;
            due = owedNow;
        }
        // Counted after the owed bytes are added, so the hang-up comes after the very last byte.
        if (timed.hangUpAt == 0) timed.hangUpAt = static_cast<long>(timed.bytes.size());
        return timed;
    }

    void closeAll() {
        // Each descriptor is set to -1 after closing, so a second call closes nothing twice.
        for (int *fd : {&master, &slaveHold, &wake[0], &wake[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        path.clear();
    }

    // Waits (at most a few seconds) until the program has read all that was sent, then closes
    // both sides held here: the program's end of the terminal hangs up.
    void hangUp() {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the terminal passes it on
        // Polls FIONREAD on the held slave every 5 ms for bytes the program has not read yet. It
        // stops at three seconds, on quit, or when the ioctl fails.
        const auto limit = Clock::now() + std::chrono::seconds(3);
        int waiting = 0;
        while (!quit.load() && Clock::now() < limit && ioctl(slaveHold, FIONREAD, &waiting) == 0 &&
               waiting > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The wake pipe stays open until stop closes it with closeAll.
        for (int *fd : {&master, &slaveHold}) {
            ::close(*fd);
            *fd = -1;
        }
    }

    // A program killed while it had the port open leaves the terminal in exclusive mode, and the
    // terminal lives on here: nobody but root could open it again. The program sets that mode
    // only while it holds the lock on the device, so a mode without a lock is such a leftover.
    void clearLeftExclusiveMode() {
        int exclusive = 0;
        // If the terminal is not exclusive or the query fails, there is nothing to do.
        if (ioctl(slaveHold, TIOCGEXCL, &exclusive) != 0 || !exclusive)
            return;
        // Taken without blocking: if the program holds the lock, the mode is its own and stays.
        if (flock(slaveHold, LOCK_EX | LOCK_NB) != 0)
            return;
        // Clears the mode, then gives back the lock taken only for this check.
        ioctl(slaveHold, TIOCNXCL);
        flock(slaveHold, LOCK_UN);
    }

    // Runs on the serving thread until quit, a poll error, a wake-pipe event or a hang-up. out is
    // the reply being sent, pos is the offset of its next byte, and due is the earliest time that
    // byte may go.
    void serve() {
        TimedReply out;
        size_t pos = 0;
        size_t nextPause = 0;  // out.pauses[nextPause] is the next one to come
        bool xoff = false;
        Clock::time_point due = Clock::now();
        Clock::time_point nextCheck = Clock::now();
        char buf[256];
        while (!quit.load()) {
            // poll wakes at least every 100 ms, so this check runs at about that rate.
            if (Clock::now() >= nextCheck) {
                clearLeftExclusiveMode();
                nextCheck = Clock::now() + kCheckEvery;
            }
            // The hang-up comes once every byte before it has gone, and serving then ends.
            if (out.hangUpAt >= 0 && pos >= static_cast<size_t>(out.hangUpAt)) {
                hangUp();
                return;
            }
            // The pauses due before the next byte start now: nothing goes out until they end.
            while (nextPause < out.pauses.size() && out.pauses[nextPause].first <= pos) {
                // A pause starts from now or from the end of an earlier pause, whichever is later,
                // so pauses at the same offset add up.
                due = std::max(due, Clock::now()) +
                      std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(out.pauses[nextPause].second));
                ++nextPause;
            }
            // Where the next pause or the hang-up falls: a burst stops there.
            auto stopAt = [&] {
                size_t stop = out.bytes.size();
                if (nextPause < out.pauses.size())
                    stop = std::min(stop, out.pauses[nextPause].first);
                if (out.hangUpAt >= 0)
                    stop = std::min(stop, static_cast<size_t>(out.hangUpAt));
                return stop;
            };
            double rate;
            {
                std::lock_guard<std::mutex> lock(m);
                // Read afresh each round, so setByteRate takes effect in the middle of a reply.
                rate = byteRate;
            }
            // XOFF holds back output, but commands are still read.
            const bool pending = pos < stopAt() && !xoff;
            // At 120 bytes per second the period is about 8.3 ms; a rate of zero means no pacing.
            const auto period = rate > 0 ? std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(1.0 / rate))
                                         : Clock::duration::zero();
            int timeout = -1;
            bool wantOut = pending;
            if (pending) {
                const auto now = Clock::now();
                if (now < due) {
                    wantOut = false;
                    timeout = static_cast<int>(
                        std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
                }
            }
            // poll waits at most 100 ms even with nothing to send, so quit and the exclusive-mode
            // check are seen. When a byte is due sooner, poll wakes then, rounded up so it never
            // wakes early.
            if (timeout < 0 || timeout > kCheckEveryMs)
                timeout = kCheckEveryMs;
            pollfd p[2] = {{master, static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0},
                           {wake[0], POLLIN, 0}};
            int r = poll(p, 2, timeout);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Any event on the wake pipe ends serving.
            if (p[1].revents)
                break;
            if (p[0].revents & POLLIN) {
                // The master is non-blocking: with nothing to read, n is negative and the loop
                // below does nothing.
                ssize_t n = ::read(master, buf, sizeof buf);
                for (ssize_t i = 0; i < n; ++i) {
                    const char c = buf[i];
                    // 0x13 holds output and 0x11 releases it. Other bytes that are not commands
                    // are dropped.
                    if (c == 0x13) {
                        xoff = true;
                    } else if (c == 0x11) {
                        xoff = false;
                    } else if (isCommand(c)) {
                        // The meter drops what it was sending and answers the new command.
                        out = answer(c);
                        // The stable sort by offset keeps pauses at the same offset in the order
                        // given.
                        std::stable_sort(out.pauses.begin(), out.pauses.end(),
                                         [](const auto &a, const auto &b) { return a.first < b.first; });
                        pos = 0;
                        nextPause = 0;
                        due = Clock::now();
                    }
                }
            } else if (p[0].revents & (POLLHUP | POLLERR)) {
                // Should not happen while the slave is held open; do not spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // A command read just now may have brought a new reply: its own pauses and end.
            const size_t stop = stopAt();
            if ((p[0].revents & POLLOUT) && pos < stop && !xoff && Clock::now() >= due) {
                // When paced, one byte goes at a time. Unpaced, everything up to the next pause or
                // hang-up goes at once, and a short write leaves the rest for later rounds.
                const size_t len = rate > 0 ? 1 : stop - pos;
                ssize_t n = ::write(master, out.bytes.data() + pos, len);
                if (n > 0) {
                    pos += static_cast<size_t>(n);
                    if (rate > 0) {
                        const auto now = Clock::now();
                        // Each byte is due one period after the previous one, which holds the rate
                        // steady.
                        due += period;
                        if (due + period < now)
                            due = now;  // held up by the reader: no catching up in a burst
                    }
                }
            }
        }
    }
};

Simulator::Simulator() : d(std::make_unique<Impl>()) {}

Simulator::~Simulator() {
    stop();
}

// Returns true at once if the thread is already running. On any failure the message names the step
// and errno's text, and everything opened so far is closed again.
bool Simulator::start(std::string *error) {
    if (d->thread.joinable())
        return true;
    // failWith must run right after the failing call, while errno still holds its error.
    auto failWith = [&](const char *what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        d->closeAll();
        return false;
    };
    d->master = posix_openpt(O_RDWR | O_NOCTTY);
    if (d->master < 0)
        return failWith("posix_openpt");
    if (grantpt(d->master) != 0 || unlockpt(d->master) != 0)
        return failWith("grantpt/unlockpt");
    char name[256];
    if (ptsname_r(d->master, name, sizeof name) != 0)
        return failWith("ptsname");
    fcntl(d->master, F_SETFD, FD_CLOEXEC);
    // The master is non-blocking, so reads and writes never hold up the poll loop.
    fcntl(d->master, F_SETFL, fcntl(d->master, F_GETFL) | O_NONBLOCK);
    if (!makeRaw(d->master))
        return failWith("raw mode on the master");
    // Opening the slave here keeps the terminal alive. It also gives hangUp and
    // clearLeftExclusiveMode a descriptor on the program's side.
    d->slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d->slaveHold < 0)
        return failWith(name);
    // Until the program sets its own mode, the slave must not echo the replies back to us.
    if (!makeRaw(d->slaveHold))
        return failWith("raw mode on the slave");
    if (pipe2(d->wake, O_CLOEXEC) != 0)
        return failWith("pipe");
    d->path = name;
    // Reset before the thread starts, so that a new thread after an earlier stop does not end at
    // once.
    d->quit = false;
    // The thread uses this Simulator, so it must be joined before the object goes away; the
    // destructor does that through stop.
    d->thread = std::thread([this] { d->serve(); });
    return true;
}

// Sets quit and wakes poll through the pipe, so the thread sees quit without waiting out its
// timeout. It then joins the thread and closes everything. Does nothing when not started.
void Simulator::stop() {
    if (!d->thread.joinable())
        return;
    d->quit = true;
    const char c = 0;
    (void)!::write(d->wake[1], &c, 1);
    d->thread.join();
    d->closeAll();
}

bool Simulator::running() const {
    return d->thread.joinable();
}

std::string Simulator::path() const {
    return d->path;
}

// The held slave descriptor: -1 before start, after stop and after a hang-up.
int Simulator::terminal() const {
    return d->slaveHold;
}

void Simulator::setMemory(std::vector<std::string> lines) {
    std::lock_guard<std::mutex> lock(d->m);
    d->memory = std::move(lines);
}

void Simulator::addLine(const std::string &line) {
    std::lock_guard<std::mutex> lock(d->m);
    d->memory.push_back(line);
}

void Simulator::addLines(const std::vector<std::string> &lines) {
    std::lock_guard<std::mutex> lock(d->m);
    d->memory.insert(d->memory.end(), lines.begin(), lines.end());
}

void Simulator::clearMemory() {
    std::lock_guard<std::mutex> lock(d->m);
    d->memory.clear();
}

std::vector<std::string> Simulator::memory() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->memory;
}

void Simulator::setReading(const Reading &reading) {
    std::lock_guard<std::mutex> lock(d->m);
    d->reading = reading;
}

Reading Simulator::reading() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->reading;
}

void Simulator::setStatus(const Status &status) {
    std::lock_guard<std::mutex> lock(d->m);
    d->status = status;
}

Status Simulator::status() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->status;
}

void Simulator::setProgramme(std::vector<std::string> lines) {
    std::lock_guard<std::mutex> lock(d->m);
    d->programme = std::move(lines);
}

std::vector<std::string> Simulator::programme() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->programme;
}

// A fault with times zero would never act, so it is not added.
void Simulator::addFault(const Fault &fault) {
    if (fault.times == 0)
        return;
    std::lock_guard<std::mutex> lock(d->m);
    d->faults.push_back(fault);
}

void Simulator::clearFaults() {
    std::lock_guard<std::mutex> lock(d->m);
    d->faults.clear();
    // The owed bytes go too, so the next reply starts without a carried tail.
    d->owed.clear();
}

// Each string becomes a reply with only its bytes set; the other TimedReply fields keep their
// defaults.
void Simulator::setRawReplies(char command, std::vector<std::string> replies) {
    std::vector<TimedReply> timed;
    for (std::string &r : replies) {
        timed.emplace_back();
        timed.back().bytes = std::move(r);
    }
    setTimedReplies(command, std::move(timed));
}

void Simulator::setTimedReplies(char command, std::vector<TimedReply> replies) {
    std::lock_guard<std::mutex> lock(d->m);
    d->raw[command] = std::move(replies);
}

void Simulator::setByteRate(double bytesPerSecond) {
    std::lock_guard<std::mutex> lock(d->m);
    // Zero or less turns pacing off, so replies go out in bursts.
    d->byteRate = bytesPerSecond > 0 ? bytesPerSecond : 0.0;
}

std::string Simulator::commands() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->commands;
}

void Simulator::clearCommands() {
    std::lock_guard<std::mutex> lock(d->m);
    d->commands.clear();
}

std::string Simulator::replyTo(char command) const {
    std::lock_guard<std::mutex> lock(d->m);
    // The reply before any canned replies, faults and owed bytes; it is not logged in commands.
    return join(d->reply(command));
}

}  // namespace fieldmeter
