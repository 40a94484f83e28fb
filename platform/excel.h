// Spreadsheet automation of the run-time layer: an in-process stand-in for the spreadsheet
// application, reached through object handles as an automation server would be.
//
// The application object holds open workbooks. A workbook is an Office Open XML file read into
// memory; its first sheet's cells are kept by row and column, and saving writes a complete
// workbook (the template's other parts as they were, sheet 1 rewritten). Texts are CP1252 bytes
// and stored as UTF-8; paths are bytes with '/' separators.
//
// Handles are positive ints, never reused in a run; 0 is no object. A call on 0, on a discarded
// handle or on an object that is gone (a closed workbook, a quitted application) fails with a
// negative result and sets its out handle to 0.
#pragma once

#include <string>

typedef int CAObjHandle;

// What a failing call says about its failure; callers may pass none.
struct CAErrorInfo {
    int code;
    char description[256];
};

// Type codes of property values.
enum { CAVT_LONG = 103, CAVT_BOOL = 111, CAVT_OBJHANDLE = 116 };

// Automation values: a number, a text, a truth value, or an omitted optional argument.
struct CAVariant {
    enum Kind { Omitted, Integer, Real, Boolean, Text };
    Kind kind = Omitted;
    long number = 0;  // Integer, Boolean (0 false)
    double real = 0.0;
    std::string text;  // CP1252
};
CAVariant CA_VariantInt(int value);
CAVariant CA_VariantDouble(double value);
CAVariant CA_VariantBool(int value);
CAVariant CA_DefaultValueVariant(void);
// Makes *variant the text; 0 on success.
int CA_VariantSetCString(CAVariant *variant, const char *text);

// Property ids.
enum {
    Excel_AppSheets = 485,
    Excel_AppVisible = 558,
    Excel_WorksheetVisible = 558,
    Excel_AppWorkbooks = 572,
};
enum { ExcelConst_xlNoChange = 1 };

// Results.
enum {
    CA_OK = 0,
    CA_ERR_INVALID_HANDLE = -1,
    CA_ERR_WRONG_OBJECT = -2,
    CA_ERR_BAD_ARGUMENT = -3,
    CA_ERR_UNKNOWN_PROPERTY = -4,
    CA_ERR_FILE_OPEN = -5,
    CA_ERR_FILE_WRITE = -6,
    CA_ERR_SERVER = -7,
};

// Starts a new application (serverName null: this machine). 0 on success.
int Excel_NewApp(const char *serverName, int supportMultithreading, long locale, long reserved,
                 CAObjHandle *application);
int Excel_AppQuit(CAObjHandle application, CAErrorInfo *errorInfo);
// Visible (bool or long) of the application or of a sheet.
int Excel_SetProperty(CAObjHandle object, CAErrorInfo *errorInfo, int property, int type, int value);
// Workbooks and Sheets of the application, as object handles (type CAVT_OBJHANDLE).
int Excel_GetProperty(CAObjHandle object, CAErrorInfo *errorInfo, int property, int type, CAObjHandle *value);

// Opens a workbook file; the opened workbook becomes the active one.
int Excel_WorkbooksOpen(CAObjHandle workbooks, CAErrorInfo *errorInfo, const char *filename,
                        CAVariant updateLinks, CAVariant readOnly, CAVariant format, CAVariant password,
                        CAVariant writeResPassword, CAVariant ignoreReadOnlyRecommended, CAVariant origin,
                        CAVariant delimiter, CAVariant editable, CAVariant notify, CAVariant converter,
                        CAVariant addToMru, CAObjHandle *workbook);
// Closes the workbook; with saveChanges true it is saved first (under filename when given).
int Excel_WorkbookClose(CAObjHandle workbook, CAErrorInfo *errorInfo, CAVariant saveChanges, CAVariant filename,
                        CAVariant routeWorkbook);
// Saves the workbook under its own name.
int Excel_WorkbookSave(CAObjHandle workbook, CAErrorInfo *errorInfo);
// Writes the workbook under filename, which it then is. The format is always Office Open XML.
int Excel_WorkbookSaveAs(CAObjHandle workbook, CAErrorInfo *errorInfo, CAVariant filename, CAVariant fileFormat,
                         CAVariant password, CAVariant writeResPassword, CAVariant readOnlyRecommended,
                         CAVariant createBackup, long accessMode, CAVariant conflictResolution, CAVariant addToMru,
                         CAVariant textCodepage, CAVariant textVisualLayout);

// Sheet `index` (from 1) of a Sheets collection.
int Excel_SheetsItem(CAObjHandle sheets, CAErrorInfo *errorInfo, CAVariant index, CAObjHandle *sheet);
// The range "A1:J5" (or one cell "B2") of a sheet; cell2, when given, is its other corner.
int Excel_WorksheetRange(CAObjHandle sheet, CAErrorInfo *errorInfo, CAVariant cell1, CAVariant cell2,
                         CAObjHandle *range);
// Sets the cell at row and column (from 1) relative to the range's first cell. A number is
// stored as a number, a text as a text; the empty text empties the cell.
int Excel_RangeSetItem(CAObjHandle range, CAErrorInfo *errorInfo, CAVariant row, CAVariant column, CAVariant value);

// Releases a handle (the object lives on while other handles or its owner hold it).
int CA_DiscardObjHandle(CAObjHandle handle);
