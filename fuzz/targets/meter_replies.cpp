// What the meter sends, taken through the serial line from a simulated meter on a
// pseudo-terminal. The first byte chooses the exchange, the rest is the meter's side:
//   0  File > Import the datalog > Programmed measurements: the reply to "!"
//   1  File > Import the datalog > Manual measurements: the reply to "!"
//   2  Setup > Programme memory: the reply to "*"
//   3  a real-time run: File > Run, then timer ticks. The second byte sets the run (bit 0 an
//      interval above 5 s, bit 1 the 6-minute mean, bit 2 continuous monitoring, bits 4-6 the
//      ticks); the rest, cut at each EOT, is the replies to "?" and "&" in turn.
// Each reply ends with what stops the exchange without a time-out (an end line, the carriage
// returns of the twelve lines, an EOT) and with XON, so that an XOFF in it holds nothing up.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/fuzz_program.h"
#include "testing.h"
#include "userint.h"

namespace {

fieldmeter::Simulator &meter() {
    static fieldmeter::Simulator *sim = [] {
        fuzzprog::start();
        auto *s = new fieldmeter::Simulator;
        s->start();
        setenv("ZEPHIRAK_COM1", s->path().c_str(), 1);
        Mesure.port_com = 1;
        return s;
    }();
    return *sim;
}

const char XON = 0x11;

void realtimeRun(const std::string &bytes) {
    const unsigned char flags = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    std::vector<std::string> readings, statuses;
    size_t at = 1, k = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\x04', at);
        std::string chunk = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (k++ % 2 == 0) {
            readings.push_back(chunk + '\x04' + XON);
        } else {
            chunk.resize(70, ' ');
            statuses.push_back(chunk + XON);
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    meter().setRawReplies('?', readings);
    meter().setRawReplies('&', statuses);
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
    meter();
    const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
    case 1:
        meter().setRawReplies('!', {bytes + "\n\r\n" + XON});
        Gestion_fichier(menu, data[0] % 4 == 0 ? MENU_FICHIER_MESPGM : MENU_FICHIER_MESMAN, 0, 0);
        break;
    case 2:
        meter().setRawReplies('*', {bytes + std::string(12, '\r') + XON});
        Gestion_parametre(menu, MENU_PARAMETRE_MEMPGM, 0, 0);
        break;
    case 3: realtimeRun(bytes); break;
    }
    fuzzprog::settle();
    return 0;
}
