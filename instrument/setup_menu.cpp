// Setup menu: the serial port, the programme memory, and the real-time and alarm settings.
#include "core/zephirak.h"
#include "instrument/instrument.h"
#include "instrument/realtime_settings.h"
#include "rs232.h"
#include "userint.h"

namespace {

// The new port is not opened here: the next exchange opens it.
void choix_port(int menuBar, int port) {
    const int item = port == 1 ? MENU_PARAMETRE_COM1 : MENU_PARAMETRE_COM2;
    const int autre = port == 1 ? MENU_PARAMETRE_COM2 : MENU_PARAMETRE_COM1;
    SetMenuBarAttribute(menuBar, item, ATTR_CHECKED, 1);
    SetMenuBarAttribute(menuBar, autre, ATTR_CHECKED, 0);
    if (Port_Serie_Ouvert == 1 && Mesure.port_com != port) {
        CloseCom(Mesure.port_com);
        Port_Serie_Ouvert = 0;
    }
    Mesure.port_com = port;
}

}  // namespace

void Gestion_parametre(int menuBar, int menuItem, void *callbackData, int panel) {
    switch (menuItem) {
    case MENU_PARAMETRE_COM1: choix_port(menuBar, 1); break;
    case MENU_PARAMETRE_COM2: choix_port(menuBar, 2); break;
    case MENU_PARAMETRE_MEMPGM: memoire_programme(panel); break;
    case MENU_PARAMETRE_COURBETPS: configuration_temps_reel(); break;
    case MENU_PARAMETRE_ALARME: configuration_alarme(); break;
    default: break;
    }
    SetActivePanel(Fen_graph[fen_activ]);
}
