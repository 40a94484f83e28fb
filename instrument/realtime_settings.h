// Setup menu commands: programme memory, real-time curve settings, alarm settings.
#pragma once

// 0 when text is a clock time "hh:mm:ss" (two digits each, 00:00:00 to 23:59:59), else
// ERR_FIN_ENREGISTREMENT.
int VerifValidite(const char *text);

// Setup > Programme memory: clears the windows and lists the instrument's programme memory.
void memoire_programme(int panel);
// Setup > Real-time curve: the settings dialog, its end time set to the present time.
void configuration_temps_reel(void);
// Setup > Alarm: the alarm dialog.
void configuration_alarme(void);
