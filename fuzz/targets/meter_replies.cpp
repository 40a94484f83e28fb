// What the meter sends, taken through the serial line from a simulated meter on a
// pseudo-terminal. The first byte chooses the exchange, the rest is the meter's side:
//   0  File > Import the datalog > Programmed measurements: the replies to "!"
//   1  File > Import the datalog > Manual measurements: the replies to "!"
//   2  Setup > Programme memory: the replies to "*"
//   3  a real-time run: File > Run, then timer ticks. The second byte sets the run (bit 0 an
//      interval above 5 s, bit 1 the 6-minute mean, bit 2 continuous monitoring, bits 4-6 the
//      ticks); the rest, cut at each EOT, is the replies to "?" and "&" in turn.
// Each reply ends with what stops the exchange without a time-out (an end line, the carriage
// returns of the twelve lines, an EOT, the 70 bytes of a status) and with XON, so that an XOFF
// in it holds nothing up. The byte 0xFF starts an escape that times the reply:
//   0xFF 'p' n  the meter pauses for n % 32 eighths of a read's time-out before the next byte
//   0xFF 'h'    the line hangs up here, once the program has read what came before
//   0xFF 'n'    this reply has no end: nothing is added after it
//   0xFF 'r'    this reply ends here; what follows answers the next request of its kind
//   0xFF 0xFF   the byte 0xFF; 0xFF before any other byte is 0xFF and then that byte
// A request after the last reply of its kind gets that last reply again. The read time-outs
// are cut to a fiftieth, so that an input reaches them quickly; each input starts on a meter
// and a port of its own.
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/constants.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "support/fuzz_program.h"
#include "testing.h"
#include "userint.h"

namespace {

const char XON = 0x11;
const char EOT = 0x04;
const unsigned char ESCAPE = 0xFF;
const double TIME_SCALE = 0.02;
const double READ_TIME_OUT = 0.5 * TIME_SCALE;

fieldmeter::Simulator *sim = nullptr;
std::string link;  // the port's device: a link to the meter's terminal of the moment

// A meter on a new terminal, the port closed: nothing of the input before reaches this one.
fieldmeter::Simulator &freshMeter() {
    if (!sim) {
        link = fuzzprog::start() + "/meter";
        setenv("ZEPHIRAK_COM1", link.c_str(), 1);
        Mesure.port_com = 1;
        zplat_test::setSerialTimeScale(TIME_SCALE);
    }
    CloseCom(1);
    Port_Serie_Ouvert = 0;
    delete sim;
    sim = new fieldmeter::Simulator;
    sim->start();
    unlink(link.c_str());
    (void)!symlink(sim->path().c_str(), link.c_str());
    return *sim;
}

struct Reply {
    fieldmeter::TimedReply timed;
    bool ended = true;
};

// The meter's side cut into replies at each 0xFF 'r' (and at each EOT when atEot), its escapes
// read.
std::vector<Reply> cut(const std::string &bytes, bool atEot) {
    std::vector<Reply> out(1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        Reply &r = out.back();
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (atEot && c == EOT) {
            out.emplace_back();
            continue;
        }
        if (c != ESCAPE || i + 1 == bytes.size()) {
            r.timed.bytes += char(c);
            continue;
        }
        const unsigned char e = static_cast<unsigned char>(bytes[++i]);
        switch (e) {
        case 'p': {
            const int eighths = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[++i]) % 32 : 8;
            r.timed.pauses.push_back({r.timed.bytes.size(), eighths * READ_TIME_OUT / 8});
            break;
        }
        case 'h':
            if (r.timed.hangUpAt < 0) r.timed.hangUpAt = static_cast<long>(r.timed.bytes.size());
            break;
        case 'n': r.ended = false; break;
        case 'r': out.emplace_back(); break;
        default:
            r.timed.bytes += char(ESCAPE);
            if (e != ESCAPE) --i;
            break;
        }
    }
    // A separator at the very end starts no reply.
    const Reply &last = out.back();
    if (out.size() > 1 && last.timed.bytes.empty() && last.timed.pauses.empty() && last.timed.hangUpAt < 0 &&
        last.ended)
        out.pop_back();
    return out;
}

// The replies of one kind, each closed by `end` when it has its end, and XON.
std::vector<fieldmeter::TimedReply> closed(const std::vector<Reply> &replies, const std::string &end) {
    std::vector<fieldmeter::TimedReply> out;
    for (const Reply &r : replies) {
        out.push_back(r.timed);
        if (r.ended) out.back().bytes += end;
        out.back().bytes += XON;
    }
    return out;
}

void realtimeRun(fieldmeter::Simulator &meter, const std::string &bytes) {
    const unsigned char flags = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    std::vector<Reply> readings, statuses;
    // Without replies in the input, the meter answers with its own reading and status.
    const std::vector<Reply> replies = bytes.size() > 1 ? cut(bytes.substr(1), true) : std::vector<Reply>{};
    for (size_t k = 0; k < replies.size(); ++k) {
        if (k % 2 == 0) {
            readings.push_back(replies[k]);
        } else {
            statuses.push_back(replies[k]);
            if (statuses.back().ended) statuses.back().timed.bytes.resize(70, ' ');
            statuses.back().ended = false;
        }
    }
    meter.setTimedReplies('?', closed(readings, std::string(1, EOT)));
    meter.setTimedReplies('&', closed(statuses, ""));
    zplat_test::setClock(23, 59, 50);
    Mesure.intervalle_s = (flags & 1) ? 6.0 : 2.0;
    Moyenne = (flags >> 1) & 1;
    Roll = (flags >> 2) & 1;
    const int ticks = (flags >> 4) & 7;
    NombrePointFin = ticks > 0 ? ticks : 1;
    HeureFinFixee = FIN_DUREE;
    Gestion_fichier(menu, MENU_FICHIER_LANCER, 0, 0);
    for (int i = 0; i < ticks && MesureEnCours; ++i) {
        zplat_test::advanceClock(int(Mesure.intervalle_s));
        TimerCallback(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, EVENT_TIMER_TICK, 0, 0, 0);
    }
    if (MesureEnCours) Gestion_fichier(menu, MENU_FICHIER_STOP, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    fieldmeter::Simulator &meter = freshMeter();
    const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
    case 1:
        meter.setTimedReplies('!', closed(cut(bytes, false), "\n\r\n"));
        Gestion_fichier(menu, data[0] % 4 == 0 ? MENU_FICHIER_MESPGM : MENU_FICHIER_MESMAN, 0, 0);
        break;
    case 2:
        meter.setTimedReplies('*', closed(cut(bytes, false), std::string(12, '\r')));
        Gestion_parametre(menu, MENU_PARAMETRE_MEMPGM, 0, 0);
        break;
    case 3: realtimeRun(meter, bytes); break;
    }
    fuzzprog::settle();
    return 0;
}
