// Spreadsheet export.
#pragma once

#include "excel.h"

int lancer_excel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int exporter_excel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// Closes the link to Excel: saves and closes the held workbook, then quits Excel.
int Fermeture_Excel(void);

// The link to the running Excel; 0 when none.
extern CAObjHandle ExcelAppHandle;
extern CAObjHandle ExcelWorkbooksHandle;
extern CAObjHandle ExcelWorkbookHandle;
extern CAObjHandle ExcelSheetsHandle;
extern CAObjHandle ExcelWorksheetHandle;
extern CAObjHandle ExcelRangeHandle;

// Releases *handle and sets it to 0; nothing when there is no handle.
void ClearObjHandle(CAObjHandle *handle);
// The working directory excel_tra in control 6 of the Excel dialog, as text.
void montrer_repertoire_excel(void);
// Takes the workbook collection again and opens the template "zep.xl" of the program's
// directory as the held workbook.
void OuvertureModeleExcel(void);

// Sheet layouts: each writes row 1 from column 2 and one row per datum below it through
// ExcelRangeHandle, showing its progress in the pop-up Fen_princ[PANEL_PROGRESS].
void EcritureExcelMes_Surv(void);
void EcritureExcelMes_Pgm(void);
void EcritureExcelMes_Man(void);
