// Instrument link and acquisition.
#pragma once

void Gestion_parametre(int menuBar, int menuItem, void *callbackData, int panel);
int intervalle(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Alarmes(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int TimerCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
