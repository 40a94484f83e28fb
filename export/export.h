// Spreadsheet export.
#pragma once

int lancer_excel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int exporter_excel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// Closes the link to Excel: saves and closes the held workbook, then quits Excel.
int Fermeture_Excel(void);
