// Line and reply layouts of the simulated meter, and the demo memory.
#include "fieldmeter_sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fieldmeter {

namespace {

// The value right-aligned in `width` characters, with as many decimals (2, 1, 0) as fit.
std::string fixedWidth(double value, int width) {
    char buf[64];
    // Tries 2, then 1, then 0 decimals. %* pads short results with spaces, so only a result longer
    // than width is rejected. For 1234.5 in width 6, "1234.50" is 7 characters and fails, while
    // "1234.5" is 6 and is returned.
    for (int decimals = 2; decimals >= 0; --decimals) {
        // snprintf returns the untruncated length, so the comparison still holds when a huge value
        // overflows the 64-byte buffer.
        int n = std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
        if (n == width)
            return buf;
    }
    // Too large for the field: the largest figure it holds.
    return std::string(static_cast<size_t>(width), '9');
}

// Keeps each %02d field to exactly two characters, so the heads built with it keep their fixed
// widths. Out-of-range times show as 00 or 99.
int twoDigits(int v) {
    return std::clamp(v, 0, 99);
}

// The suffix goes after the unit; None adds nothing.
const char *filterSuffix(Filter f) {
    switch (f) {
    case Filter::Smooth: return " SMOOTH";
    case Filter::Peak: return " PEAK";
    case Filter::None: break;
    }
    return "";
}

}  // namespace

std::string unitText(Unit unit) {
    switch (unit) {
    case Unit::VoltPerMetre: return "V/m";
    case Unit::AmperePerMetre: return "A/m";
    case Unit::MicrowattPerSquareCm: return "\xB5W/cm\xB2";
    }
    return "";
}

std::string recordLine(int hour, int minute, double value, Unit unit, Kind kind, Filter filter) {
    // Indexed by the Kind value cast to int, so this order must follow the order of Kind's
    // enumerators.
    static const char *const kinds[] = {"AVG ", "MAX ", "MIN ", "MEAS"};
    char head[32];
    // Stored records start with 'D' and a single measurement with a space. The head is 8
    // characters and is then padded to 19, so the kind always starts at column 19.
    std::snprintf(head, sizeof head, "%c  %02d:%02d", kind == Kind::Meas ? ' ' : 'D',
                  twoDigits(hour), twoDigits(minute));
    std::string s = head;
    s.resize(19, ' ');
    s += kinds[static_cast<int>(kind)];
    s += ' ';
    // The value sits in a 6-character field between single spaces, so the unit also starts at a
    // fixed column.
    s += fixedWidth(value, 6);
    s += ' ';
    s += unitText(unit);
    s += filterSuffix(filter);
    return s;
}

std::vector<std::string> sessionLines(int startHour, int startMinute, int intervalMinutes,
                                      const std::vector<Record> &records, Unit unit,
                                      Filter filter) {
    std::vector<std::string> lines;
    // An interval of zero or less is taken as one minute, which also keeps the divisions below
    // from dividing by zero.
    const int interval = std::max(intervalMinutes, 1);
    const int start = startHour * 60 + startMinute;
    // Walks the records from last to first, so the last record's lines come out first. Each record
    // gives three lines in the order AVG, MAX, MIN.
    for (size_t k = records.size(); k-- > 0;) {
        const Record &r = records[k];
        const int begin = start + static_cast<int>(k) * interval;
        // The MAX and MIN times fall one third and two thirds into the record's interval, wrapped
        // at midnight. For start 09:00, interval 15 and record 0: begin is 540, MAX is at 545
        // (09:05) and MIN at 550 (09:10).
        const int tMax = (begin + interval / 3) % (24 * 60);
        const int tMin = (begin + 2 * interval / 3) % (24 * 60);
        // The AVG line carries the interval length as its HH:MM, not a clock time: 00:15 in the
        // example above.
        lines.push_back(recordLine(interval / 60, interval % 60, r.avg, unit, Kind::Avg, filter));
        lines.push_back(recordLine(tMax / 60, tMax % 60, r.max, unit, Kind::Max, filter));
        lines.push_back(recordLine(tMin / 60, tMin % 60, r.min, unit, Kind::Min, filter));
    }
    return lines;
}

std::string readingReply(const Reading &r) {
    std::string s;
    // A negative leadByte adds no leading byte.
    if (r.leadByte >= 0)
        s += static_cast<char>(r.leadByte);
    // A switch error replaces the whole reply: only the optional lead byte, ER1 and the closing
    // 0x04.
    if (r.switchError)
        return s + "ER1\x04";
    char head[32];
    // Three spaces and HH:MM:SS make an 11-character head; when busy, the first two spaces become
    // DT.
    std::snprintf(head, sizeof head, "   %02d:%02d:%02d", twoDigits(r.hour), twoDigits(r.minute),
                  twoDigits(r.second));
    std::string body = head;
    if (r.busy) {
        body[0] = 'D';
        body[1] = 'T';
    }
    // The body is padded to 25 characters, then the value takes an 8-character field followed
    // directly by the unit with no space. These unit bytes are written here, not taken from
    // unitText, and the third differs from unitText's.
    body.resize(25, ' ');
    body += fixedWidth(r.value, 8);
    switch (r.unit) {
    case Unit::VoltPerMetre: body += "V/m"; break;
    case Unit::AmperePerMetre: body += "A/m"; break;
    case Unit::MicrowattPerSquareCm: body += "uW/cm\xB2"; break;
    }
    body += filterSuffix(r.filter);
    return s + body + '\x04';
}

std::string statusReply(const Status &st) {
    char buf[80];
    // The reply opens with LF. Each field takes 12 characters, or 12 spaces when left out, as long
    // as its number fits in six digits.
    std::string s = "\n";
    if (st.withBat) {
        std::snprintf(buf, sizeof buf, "BAT = %6d", st.battery);
        s += buf;
    } else {
        s.append(12, ' ');
    }
    s += "  ";
    if (st.withCapt) {
        std::snprintf(buf, sizeof buf, "CAPT: %6d", st.probe);
        s += buf;
    } else {
        s.append(12, ' ');
    }
    // Pads or cuts to 68 characters before CR LF, so a reply is 70 bytes.
    s.resize(68, ' ');
    return s + "\r\n";
}

std::string noiseBytes(std::size_t n, std::uint32_t seed) {
    // A zero seed would keep this xorshift state at zero forever, so a fixed nonzero start
    // replaces it. The same seed always gives the same bytes.
    std::uint32_t x = seed ? seed : 0x9E3779B9u;
    std::string s;
    while (s.size() < n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const unsigned char c = static_cast<unsigned char>(x >> 24);
        // Skips 0x04, LF and CR, which end a reply or a line, and the 0x11/0x13 pair that the
        // serving loop reads as flow control. Noise therefore cannot end a line early; the loop
        // draws again until n bytes are kept.
        if (c == 0x04 || c == '\n' || c == '\r' || c == 0x11 || c == 0x13)
            continue;
        s += static_cast<char>(c);
    }
    return s;
}

std::vector<std::string> demoMemory() {
    // Each record's MAX is 1.35 times and its MIN 0.7 times its average, which swings by swing *
    // sin(0.7 k) around base.
    auto session = [](int count, double base, double swing) {
        std::vector<Record> rs;
        for (int k = 0; k < count; ++k) {
            const double avg = base + swing * std::sin(0.7 * k);
            rs.push_back({avg, avg * 1.35, avg * 0.7});
        }
        return rs;
    };
    std::vector<std::string> m;
    auto add = [&m](const std::vector<std::string> &lines) {
        m.insert(m.end(), lines.begin(), lines.end());
    };
    // The three sessions follow the three programme entries below: 8 x 15 minutes from 09:00 to
    // 11:00, 12 x 5 from 14:30 to 15:30, and 6 x 30 from 22:00 to 01:00, whose later times wrap
    // past midnight.
    add(sessionLines(9, 0, 15, session(8, 2.5, 0.8), Unit::VoltPerMetre, Filter::Smooth));
    add(sessionLines(14, 30, 5, session(12, 0.05, 0.02), Unit::AmperePerMetre, Filter::None));
    add(sessionLines(22, 0, 30, session(6, 120.0, 40.0), Unit::MicrowattPerSquareCm,
                     Filter::Peak));
    // Single measurements follow the sessions, each as one MEAS line.
    m.push_back(recordLine(8, 12, 1.84, Unit::VoltPerMetre, Kind::Meas, Filter::None));
    m.push_back(recordLine(8, 47, 3.1, Unit::VoltPerMetre, Kind::Meas, Filter::Smooth));
    m.push_back(recordLine(11, 5, 0.07, Unit::AmperePerMetre, Kind::Meas, Filter::Peak));
    m.push_back(recordLine(16, 20, 250.5, Unit::MicrowattPerSquareCm, Kind::Meas, Filter::None));
    return m;
}

std::vector<std::string> demoProgramme() {
    return {
        "H  PROGRAMME MEMORY",
        "S  01  START 09:00   STOP 11:00",
        "L  01  INTERVAL 00:15  SMOOTH",
        "D  01  MON TUE WED THU FRI",
        "S  02  START 14:30   STOP 15:30",
        "L  02  INTERVAL 00:05",
        "D  02  MON WED FRI",
        "S  03  START 22:00   STOP 01:00",
        "L  03  INTERVAL 00:30  PEAK",
        "D  03  SAT SUN",
        "   04  FREE",
        "   05  FREE",
    };
}

}  // namespace fieldmeter
