// The instrument's programme memory ("*"): twelve text lines listed as they come.
#pragma once

// Lists the lines in the Data list, rows 0 to 11. Returns 0, or ERR_TIME_OUT when a line does
// not come or holds nothing but its last character.
int Recu_Mem_Programme(void);
