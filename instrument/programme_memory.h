// The instrument's programme memory ("*"): twelve text lines listed as they come.
#pragma once

// Lists the lines in the Data list, rows 0 to 11. Returns 0, or ERR_TIME_OUT when a line does
// not come or holds nothing but its last character, or when a read fails (the meter unplugged;
// the port is then closed and Port_Serie_Ouvert 0). The rows listed so far stay.
int Recu_Mem_Programme(void);
