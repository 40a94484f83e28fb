// The Excel dialog's Export: the data on show into sheet 1 of a fresh copy of the template,
// saved in the working directory.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "instrument/instrument.h"
#include "userint.h"
#include "utility.h"

// Data rows of the layout that TypeDonnees chooses.
static int nombre_lignes(void) {
    switch (TypeDonnees) {
    case DONNEES_SURV:
        return NombreMesure;
    case DONNEES_PGM:
        if (NumeroSession < 1 || NumeroSession >= NB_ENREGISTREMENTS) return 0;
        return IndexSession[NumeroSession] - IndexSession[NumeroSession - 1];
    case DONNEES_MAN:
        return NombreMesureManuel;
    default:
        return 0;
    }
}

// The link is closed after a failed export: the dialog is back as before Run, so that another
// working directory can be chosen and Run starts a new link.
static void lien_perdu(int p) {
    Fermeture_Excel();
    Popup_erreur(ERR_ECRITURE_EXCEL);
    SetCtrlAttribute(p, PANEL_EXCEL_LANCER, ATTR_DIMMED, 0);
    SetCtrlAttribute(p, PANEL_EXCEL_TRAVAIL, ATTR_DIMMED, 0);
    SetCtrlAttribute(p, PANEL_EXCEL_PARCOURIR, ATTR_DIMMED, 0);
    SetCtrlAttribute(p, PANEL_EXCEL_EXPORTER, ATTR_DIMMED, 1);
}

static void fin_progression(void) {
    SetWaitCursor(0);
    DiscardPanel(Fen_princ[PANEL_PROGRESS]);
    Fen_princ[PANEL_PROGRESS] = 0;
}

static void fermer_dialogue(int p) {
    RemovePopup(1);
    fin_progression();
    SetCtrlAttribute(p, PANEL_EXCEL_EXPORTER, ATTR_DIMMED, 0);
    SetCtrlAttribute(p, PANEL_EXCEL_QUITTER, ATTR_DIMMED, 0);
    SetActiveCtrl(p, PANEL_EXCEL_QUITTER);
}

int exporter_excel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_COMMIT) return 0;
    int p = Fen_princ[PANEL_EXCEL];
    CAErrorInfo info;

    if (TypeDonnees != DONNEES_SURV && TypeDonnees != DONNEES_PGM && TypeDonnees != DONNEES_MAN) {
        Popup_erreur(ERR_TYPE_FICHIER);
        return 0;
    }

    // The name is typed text; the file gets it as the file system spells it.
    GetCtrlVal(panel, PANEL_EXCEL_FEUILLE, feuille);
    char nom_fichier[4 * sizeof feuille];
    char cible[sizeof excel_tra + sizeof nom_fichier + 1];
    if (TextToPath(feuille, nom_fichier, sizeof nom_fichier) != 0 ||
        std::snprintf(cible, sizeof cible, "%s/%s", excel_tra, nom_fichier) >= MAX_PATHNAME_LEN) {
        Popup_erreur(ERR_NOM_FICHIER);
        return 0;
    }

    // An existing file is replaced only with the user's leave. It stays until the new workbook
    // is written over it, so that an export that fails does not lose it.
    long taille = 0;
    if (GetFileInfo(cible, &taille) != 0) {
        int reponse = GenericMessagePopup(titre_feuille[langue], messag_ecras[langue], cmdOui[langue][1],
                                          cmdOui[langue][0], "", NULL, 0, 0, 1, 1, 2);
        if (reponse != 1) return 0;
    }

    if (Excel_WorkbookClose(ExcelWorkbookHandle, NULL, CA_VariantBool(0), CA_DefaultValueVariant(),
                            CA_VariantBool(0)) < 0) {
        lien_perdu(p);
        return 0;
    }
    SetCtrlAttribute(p, PANEL_EXCEL_EXPORTER, ATTR_DIMMED, 1);
    SetCtrlAttribute(p, PANEL_EXCEL_QUITTER, ATTR_DIMMED, 1);

    OuvertureModeleExcel();
    ClearObjHandle(&ExcelSheetsHandle);
    ClearObjHandle(&ExcelWorksheetHandle);
    ClearObjHandle(&ExcelRangeHandle);
    Excel_GetProperty(ExcelAppHandle, &info, Excel_AppSheets, CAVT_OBJHANDLE, &ExcelSheetsHandle);
    Excel_SheetsItem(ExcelSheetsHandle, &info, CA_VariantInt(1), &ExcelWorksheetHandle);
    Excel_SetProperty(ExcelWorksheetHandle, &info, Excel_WorksheetVisible, CAVT_LONG, -1);

    char adresse[32];
    CAVariant cellule;
    std::snprintf(adresse, sizeof adresse, "A1:J%i", nombre_lignes() + 1);
    CA_VariantSetCString(&cellule, adresse);
    Excel_WorksheetRange(ExcelWorksheetHandle, &info, cellule, CA_DefaultValueVariant(), &ExcelRangeHandle);

    SetWaitCursor(1);
    Fen_princ[PANEL_PROGRESS] = LoadPanel(0, "ZEPHIRAK.UIR", PANEL_PROGRESS);
    InstallPopup(Fen_princ[PANEL_PROGRESS]);

    CAVariant entete;
    CA_VariantSetCString(&entete, "N\xB0");
    Excel_RangeSetItem(ExcelRangeHandle, &info, CA_VariantInt(1), CA_VariantInt(1), entete);
    switch (TypeDonnees) {
    case DONNEES_SURV: EcritureExcelMes_Surv(); break;
    case DONNEES_PGM: EcritureExcelMes_Pgm(); break;
    case DONNEES_MAN: EcritureExcelMes_Man(); break;
    }

    CAVariant nom;
    CA_VariantSetCString(&nom, cible);
    int ecrit = Excel_WorkbookSaveAs(ExcelWorkbookHandle, NULL, nom, CA_DefaultValueVariant(),
                                     CA_DefaultValueVariant(), CA_DefaultValueVariant(), CA_DefaultValueVariant(),
                                     CA_DefaultValueVariant(), ExcelConst_xlNoChange, CA_DefaultValueVariant(),
                                     CA_DefaultValueVariant(), CA_DefaultValueVariant(), CA_DefaultValueVariant());
    if (ecrit < 0) {
        // Not written (the folder read-only or gone). The workbook held is the template with
        // these rows: closed unsaved first, so that closing the link puts none of them into it.
        // The dialog stays, as after a failed close, for another folder.
        Excel_WorkbookClose(ExcelWorkbookHandle, NULL, CA_VariantBool(0), CA_DefaultValueVariant(),
                            CA_VariantBool(0));
        fin_progression();
        SetCtrlAttribute(p, PANEL_EXCEL_QUITTER, ATTR_DIMMED, 0);
        lien_perdu(p);
        return 0;
    }

    SetCtrlVal(p, PANEL_EXCEL_MESSAGE, messag_fin[langue]);
    fermer_dialogue(p);
    inc_feuille++;
    std::snprintf(feuille, sizeof feuille, "Zep%02d.xls", inc_feuille + 1);
    SetCtrlVal(p, PANEL_EXCEL_FEUILLE, feuille);
    return 0;
}
