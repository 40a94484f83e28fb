// The Excel dialog's Run, Browse and Quit, and the link to the running Excel.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "userint.h"
#include "utility.h"

// The six handles stay held between calls. A value of 0 stands for none, which ClearObjHandle and
// the callers of these handles rely on.
CAObjHandle ExcelAppHandle;
CAObjHandle ExcelWorkbooksHandle;
CAObjHandle ExcelWorkbookHandle;
CAObjHandle ExcelSheetsHandle;
CAObjHandle ExcelWorksheetHandle;
CAObjHandle ExcelRangeHandle;

// A null pointer or a handle already 0 is skipped. Zeroing the handle after the discard makes a
// second call on it do nothing, so release paths may overlap.
void ClearObjHandle(CAObjHandle *handle) {
    if (handle && *handle != 0) {
        CA_DiscardObjHandle(*handle);
        *handle = 0;
    }
}

void OuvertureModeleExcel(void) {
    char dir[MAX_PATHNAME_LEN];
    // The 16 extra bytes leave room for "/zep.xl" and its terminator after any path that fits in
    // dir. snprintf truncates rather than overruns.
    char modele[sizeof dir + 16];
    CAErrorInfo info;
    GetProjectDir(dir);
    std::snprintf(modele, sizeof modele, "%s/zep.xl", dir);
    // The handles replaced here refer to a closed workbook: let them go.
    ClearObjHandle(&ExcelWorkbookHandle);
    ClearObjHandle(&ExcelWorkbooksHandle);
    Excel_GetProperty(ExcelAppHandle, &info, Excel_AppWorkbooks, CAVT_OBJHANDLE, &ExcelWorkbooksHandle);
    Excel_WorkbooksOpen(ExcelWorkbooksHandle, &info, modele, CA_DefaultValueVariant(), CA_DefaultValueVariant(),
                        CA_DefaultValueVariant(), CA_DefaultValueVariant(), CA_DefaultValueVariant(),
                        CA_DefaultValueVariant(), CA_DefaultValueVariant(), CA_DefaultValueVariant(),
                        CA_DefaultValueVariant(), CA_DefaultValueVariant(), CA_DefaultValueVariant(),
                        CA_DefaultValueVariant(), &ExcelWorkbookHandle);
}

void montrer_repertoire_excel(void) {
    char texte[sizeof excel_tra];
    PathToText(excel_tra, texte, sizeof texte);
    SetCtrlVal(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, texte);
}

// The working directory as control 6 holds it. Text left as shown keeps the path it shows,
// even one that text cannot write; only text the user typed is made a path.
static bool lire_repertoire_excel(int p) {
    char texte[sizeof excel_tra];
    char montre[sizeof excel_tra];
    GetCtrlVal(p, PANEL_EXCEL_TRAVAIL, texte);
    PathToText(excel_tra, montre, sizeof montre);
    // If the control still shows the text made from excel_tra, nothing is converted, so a path
    // that PathToText cannot render exactly is kept as it is.
    if (std::strcmp(texte, montre) == 0) return true;
    char chemin[sizeof excel_tra];
    // A failed conversion returns false and leaves excel_tra as it was.
    if (TextToPath(texte, chemin, sizeof chemin) != 0) return false;
    std::memcpy(excel_tra, chemin, sizeof chemin);
    return true;
}

static void demarrer_excel(int p) {
    char dir[MAX_PATHNAME_LEN];
    // The short-circuit tries SetDir only on a path that was read. SetDir serves here as the test
    // that the directory can be entered; the next two lines make the program's directory current
    // again.
    if (!lire_repertoire_excel(p) || SetDir(excel_tra) != 0) {
        Popup_erreur(ERR_REPERTOIRE_TRAVAIL);
        return;
    }
    GetProjectDir(dir);
    SetDir(dir);

    SetCtrlVal(p, PANEL_EXCEL_MESSAGE, messag_lanc[langue]);
    // On failure, flag_excel and the controls stay as they were, so Run stays enabled for another
    // try.
    if (Excel_NewApp(NULL, 0, 0, 0, &ExcelAppHandle) != 0) {
        Popup_erreur(ERR_LANCEMENT_EXCEL);
        return;
    }
    // -1 is the COM boolean true.
    Excel_SetProperty(ExcelAppHandle, NULL, Excel_AppVisible, CAVT_BOOL, -1);
    MakeApplicationActive();
    OuvertureModeleExcel();
    SetCtrlVal(p, PANEL_EXCEL_MESSAGE, messag_pret[langue]);
    // From here on, Run, the path field and Browse are dimmed and only Export is enabled, so a
    // second press cannot start another Excel over ExcelAppHandle.
    flag_excel = 1;
    SetCtrlAttribute(p, PANEL_EXCEL_LANCER, ATTR_DIMMED, 1);
    SetCtrlAttribute(p, PANEL_EXCEL_TRAVAIL, ATTR_DIMMED, 1);
    SetCtrlAttribute(p, PANEL_EXCEL_PARCOURIR, ATTR_DIMMED, 1);
    SetCtrlAttribute(p, PANEL_EXCEL_EXPORTER, ATTR_DIMMED, 0);
    SetActiveCtrl(p, PANEL_EXCEL_EXPORTER);
}

int lancer_excel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_COMMIT) return 0;
    int p = Fen_princ[PANEL_EXCEL];
    switch (control) {
    case PANEL_EXCEL_LANCER:
        demarrer_excel(p);
        break;
    case PANEL_EXCEL_PARCOURIR: {
        // Chosen into a buffer of its own, so that a cancelled pop-up leaves excel_tra alone.
        char choisi[sizeof excel_tra] = "";
        // DirSelectPopup returns 1 only for a chosen directory. Cancel and any other value except
        // VAL_PATH_TOO_LONG fall through with nothing changed.
        const int choix = DirSelectPopup("", "", 1, 1, choisi);
        if (choix == 1) {
            std::snprintf(excel_tra, sizeof excel_tra, "%s", choisi);
            montrer_repertoire_excel();
        } else if (choix == VAL_PATH_TOO_LONG) {
            Popup_erreur(ERR_REPERTOIRE_TRAVAIL);
        }
        break;
    }
    case PANEL_EXCEL_QUITTER:
        // Quit only removes the pop-up; a running Excel and its handles stay held.
        RemovePopup(1);
        break;
    default:
        break;
    }
    return 0;
}

int Fermeture_Excel(void) {
    CAErrorInfo info;
    // The range, worksheet and sheets handles are released before the workbook is saved and
    // closed. The workbook, collection and application handles are released only after Excel has
    // been told to quit.
    ClearObjHandle(&ExcelRangeHandle);
    ClearObjHandle(&ExcelWorksheetHandle);
    ClearObjHandle(&ExcelSheetsHandle);
    Excel_WorkbookSave(ExcelWorkbookHandle, &info);
    if (Excel_WorkbookClose(ExcelWorkbookHandle, NULL, CA_VariantBool(0), CA_DefaultValueVariant(),
                            CA_VariantBool(0)) >= 0)
        Popup_erreur(ERR_FERMETURE_EXCEL);
    Excel_AppQuit(ExcelAppHandle, &info);
    ClearObjHandle(&ExcelWorkbookHandle);
    ClearObjHandle(&ExcelWorkbooksHandle);
    ClearObjHandle(&ExcelAppHandle);
    // The function returns 0 whatever the calls above report.
    return 0;
}
