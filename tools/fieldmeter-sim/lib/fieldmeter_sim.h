// Field-meter simulator: answers the meter's four one-byte commands on a pseudo-terminal, from a
// record memory, a current reading, a status and a programme memory held here, with faults
// injected on request. Text is CP1252 bytes ("\xB5W/cm\xB2" is the microwatt unit).
//
// Replies (every line of "!" and "*" ends with CR LF):
//   "!"  each record-memory line, then an empty line (CR LF alone) that ends the dump.
//   "?"  lead byte (LF by default) + reading body + EOT; see readingReply().
//   "&"  70 bytes; see statusReply().
//   "*"  each programme line; the LF of one line is the first byte the next read sees.
// A new command abandons what is left of the reply in progress, so after a silence a new "!"
// starts the dump again from the first line; only the rest of a line that a SilenceInside fault
// cut is sent before it. XOFF (0x13) from the program pauses the output until XON (0x11); other
// bytes are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fieldmeter {

enum class Unit { VoltPerMetre, AmperePerMetre, MicrowattPerSquareCm };
enum class Kind { Avg, Max, Min, Meas };
enum class Filter { None, Smooth, Peak };

// Real 1200 baud with 8N1 framing: 10 bits a byte.
constexpr double kRealByteRate = 120.0;

// ---- record-memory lines ----------------------------------------------------------------------
// Columns (from 0):
//   0      'D' on a data-log line, a blank on a manual line
//   3-4    hours, 5 ':', 6-7 minutes (two digits each)
//   19-22  the kind, "AVG ", "MAX ", "MIN " or "MEAS"
//   24-29  the value, right-aligned in 6 characters
//   31     the unit ("V/m", "A/m", "\xB5W/cm\xB2"), then " SMOOTH" / " PEAK" if filtered
// e.g. "D  00:15           AVG   12.34 V/m SMOOTH". At most 44 bytes, so a line and its CR
// always fit a 50-byte read.
std::string unitText(Unit unit);
std::string recordLine(int hour, int minute, double value, Unit unit, Kind kind, Filter filter);

struct Record {
    double avg, max, min;
};

// One recording session as the meter stores it: newest record first, three lines a record
// (AVG, MAX, MIN). The AVG line carries the averaging interval as hh:mm; the MAX and MIN lines
// carry the time of day within the record's interval (a third and two thirds into it).
// records[0] is the oldest; the session starts at startHour:startMinute.
std::vector<std::string> sessionLines(int startHour, int startMinute, int intervalMinutes,
                                      const std::vector<Record> &records, Unit unit,
                                      Filter filter);

// ---- current reading and status -----------------------------------------------------------
struct Reading {
    int hour = 12, minute = 0, second = 0;
    double value = 1.0;
    Unit unit = Unit::VoltPerMetre;
    Filter filter = Filter::None;
    bool switchError = false;  // reply is lead byte + "ER1" + EOT
    bool busy = false;         // "DT" at body columns 0-1 (busy with automatic measurements)
    int leadByte = '\n';       // byte sent before the body; -1 sends none
};

// Body columns (after the lead byte): 0-2 blank, 3-10 "hh:mm:ss", 25-32 the value right-aligned
// in 8 characters, 33 the unit ('V' "V/m", 'A' "A/m", 'u' "uW/cm\xB2"), then " SMOOTH" /
// " PEAK". Ends with EOT (4). At most 48 bytes with EOT.
std::string readingReply(const Reading &reading);

struct Status {
    int battery = 85;       // below 10 is a low battery
    int probe = 1;          // 255: antenna probe
    bool withBat = true;    // false: the "BAT" field is left out
    bool withCapt = true;   // false: the "CAPT" field is left out
};

// 70 bytes: "\nBAT = %6d  CAPT: %6d" then blanks, ending "\r\n". The battery figure starts 6 bytes
// after "BAT", the probe code 6 bytes after "CAPT"; both lie in the first 30 bytes, so they
// arrive within a 0.5 s read even at 1200 baud. A missing field is replaced by blanks.
std::string statusReply(const Status &status);

// n bytes from a fixed-seed generator, never XON, XOFF, CR, LF or EOT: noise that stays inside
// the line it is put into.
std::string noiseBytes(std::size_t n, std::uint32_t seed = 1);

// ---- faults ---------------------------------------------------------------------------------
// A reply is a list of lines: the memory lines and the end line for "!" (the end line's index
// is the memory size), the programme lines for "*", one line for "?" and for "&". A fault hits
// the next `times` replies to its command (-1: every reply from now on) and is then dropped.
// line -1 hits every line but the end line of a dump. The text of a "?" line includes its lead
// byte and ends before the EOT; a "&" line is the 70 bytes and has no line end.
// A fault with `after` set lets that many replies to its command go by untouched first.
//   no answer to one request / ever:   noAnswer(c) / noAnswer(c, -1)
//   dump (or programme) stops at line k and stays silent:   silenceFrom(c, k)
//   dump stops n bytes before the end of line k and stays silent; the next reply to c that
//   sends anything starts with those n bytes:   silenceInside(c, k, n)
//   the meter is unplugged after line k:   hangUpAt(c, k)
struct Fault {
    enum Type {
        NoAnswer,      // nothing at all is sent
        SilenceFrom,   // lines before `line` are sent, then nothing
        SilenceInside, // lines before `line` are sent, then `line` but for its last `length`
                       // bytes (its line end counted; at least one byte of the line is sent and
                       // one is kept), then nothing. The bytes kept are owed: the next reply to
                       // the command that is not a NoAnswer sends them first
        Replace,       // line's text becomes `bytes` (its line end is kept)
        Cut,           // line's text is cut to `length` bytes (its line end is kept)
        Lengthen,      // line's text is padded with '-' to `length` bytes
        InsertBefore,  // `bytes` are sent before the line
        HangUpAt,      // lines before `line` are sent; once the program has read them the
                       // simulator closes its side of the terminal, which hangs up
    };
    char command = '!';
    Type type = NoAnswer;
    int line = 0;
    int length = 0;
    std::string bytes;
    int times = 1;
    int after = 0;

    static Fault noAnswer(char command, int times = 1);
    static Fault silenceFrom(char command, int line, int times = 1);
    static Fault silenceInside(char command, int line, int rest, int times = 1);
    static Fault replace(char command, int line, std::string text, int times = 1);
    static Fault switchErrorInDump(int line, int times = 1);  // "ER2" as line `line`
    static Fault strayByte(char command, int line, char byte, int times = 1);
    static Fault noise(char command, int line, std::size_t n, std::uint32_t seed = 1,
                       int times = 1);
    static Fault cut(char command, int line, int length, int times = 1);
    static Fault lengthen(char command, int line, int length, int times = 1);
    static Fault hangUpAt(char command, int line);
    Fault &afterReplies(int n) {
        after = n;
        return *this;
    }
};

// A raw reply with its timing: the meter waits before given bytes, and may hang up part-way.
struct TimedReply {
    std::string bytes;
    // (offset, seconds): before it sends bytes[offset] (offset = the size: after the last byte),
    // the meter waits that long. A new command ends the wait with the rest of the reply.
    std::vector<std::pair<std::size_t, double>> pauses;
    // Once bytes[0, hangUpAt) are sent and read, the simulator closes its side of the terminal,
    // as hangUpAt() does; -1: no hang-up.
    long hangUpAt = -1;
};

// ---- the simulator ----------------------------------------------------------------------------
// All setters may be called while it runs; a reply uses the state at the moment its command
// arrived.
class Simulator {
public:
    Simulator();
    ~Simulator();  // stops
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // Opens the pseudo-terminal and serves it from a background thread. False, with a reason
    // in *error, when the terminal cannot be made. After a hang-up, stop() then start() puts
    // the meter back on a new terminal (a new path()).
    bool start(std::string *error = nullptr);
    // Closes the terminal: a program that still has it open sees the line hang up.
    void stop();
    bool running() const;
    // The terminal the program opens (e.g. ZEPHIRAK_COM1=path); empty before start().
    std::string path() const;
    // A descriptor on the program's side of the terminal, held here: its settings and its input
    // queue are the ones the program sees. The program holds the device exclusively, so a test
    // that is not root could not open a second one while the program has the port.
    int terminal() const;

    void setMemory(std::vector<std::string> lines);
    void addLine(const std::string &line);
    void addLines(const std::vector<std::string> &lines);
    void clearMemory();
    std::vector<std::string> memory() const;

    void setReading(const Reading &reading);
    Reading reading() const;
    void setStatus(const Status &status);
    Status status() const;
    void setProgramme(std::vector<std::string> lines);  // normally 12 lines
    std::vector<std::string> programme() const;

    void addFault(const Fault &fault);
    void clearFaults();  // the bytes a SilenceInside left owed go too

    // Raw replies: the next commands of this kind are answered with these bytes as they stand,
    // one string each, the last one for every later command too; no fault applies to them. An
    // empty list goes back to the replies made from the state above.
    void setRawReplies(char command, std::vector<std::string> replies);
    // The same with pauses and a hang-up in them.
    void setTimedReplies(char command, std::vector<TimedReply> replies);

    // Output pacing in bytes per second; 0 (the default) sends as fast as the terminal takes it.
    void setByteRate(double bytesPerSecond);

    // Every command byte received ("!", "?", "&", "*"), in order.
    std::string commands() const;
    void clearCommands();

    // The bytes a command would be answered with now, faults aside.
    std::string replyTo(char command) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The built-in demo: three data-log sessions and a few manual measurements; twelve programme
// lines.
std::vector<std::string> demoMemory();
std::vector<std::string> demoProgramme();

}  // namespace fieldmeter
