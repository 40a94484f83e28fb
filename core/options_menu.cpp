// The Options menu: the Excel dialog, the save-on-exit mark and the user-interface language.
#include <cstdio>

#include "core/core.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "userint.h"
#include "utility.h"

namespace {

// The help file of each language, by LANGUE_*; Help opens the copy "zephirak.hlp".
const char *const help_files[NB_LANGUES] = {"Zepfr.hhh", "Zepgb.hhh", "Zepal.hhh", "Zepes.hhh", "Zepit.hhh"};
// The same languages for the texts of the standard dialogs (file choice, colours, buttons).
const char *const dialog_languages[NB_LANGUES] = {"fr", "en", "de", "es", "it"};

void copy_help_file(void) {
    char dir[MAX_PATHNAME_LEN];
    char source[sizeof dir + 16];
    char target[sizeof dir + 16];
    GetProjectDir(dir);
    std::snprintf(source, sizeof source, "%s/%s", dir, help_files[langue]);
    std::snprintf(target, sizeof target, "%s/zephirak.hlp", dir);
    // Neither result matters: without the source there is no help file until the next copy.
    CVI_DeleteFile(target);
    CVI_CopyFile(source, target);
}

}  // namespace

void Gestion_options(int menuBar, int menuItem, void *callbackData, int panel) {
    switch (menuItem) {
    case MENU_OPTIONS_EXCEL:
        traduc_excel();
        std::snprintf(feuille, sizeof feuille, "Zep%02d.xls", inc_feuille + 1);
        SetCtrlVal(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_FEUILLE, feuille);
        montrer_repertoire_excel();
        InstallPopup(Fen_princ[PANEL_EXCEL]);
        break;
    case MENU_OPTIONS_ENREGIST2: {
        int checked = 0;
        GetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, &checked);
        SetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, checked == 0 ? 1 : 0);
        break;
    }
    case MENU_OPTIONS_FRANCAIS:
    case MENU_OPTIONS_ANGLAIS:
    case MENU_OPTIONS_ALLEMAND:
    case MENU_OPTIONS_ESPAGNOL:
    case MENU_OPTIONS_ITALIEN:
        SetWaitCursor(1);
        SetMenuBarAttribute(menu, MENU_OPTIONS_FRANCAIS + langue, ATTR_CHECKED, 0);
        langue = menuItem - MENU_OPTIONS_FRANCAIS;
        SetMenuBarAttribute(menu, MENU_OPTIONS_FRANCAIS + langue, ATTR_CHECKED, 1);
        // Without the system's translations the standard dialogs stay in English: nothing to report.
        SetDialogLanguage(dialog_languages[langue]);
        changement_langue();
        copy_help_file();
        SetWaitCursor(0);
        break;
    default:
        break;
    }
    SetActivePanel(Fen_graph[fen_activ]);
}
