// The language switch: the menu bar's texts in the current language, and the main window's
// toolbar built anew with its descriptions (tooltips and lookup keys) in that language.
#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "toolbar.h"
#include "userint.h"

namespace {

// Pairs a menu bar id with its translated text. redim_order reuses it to pair a menu item with the
// description that names its toolbar button.
struct MenuText {
    int id;
    const TexteTraduit *text;
};

// The titles are set through ATTR_MENU_NAME; the Help menu has no title entry here.
const MenuText menu_titles[] = {
    {MENU_FICHIER, &barre_fichier},   {MENU_PARAMETRE, &barre_parametre}, {MENU_EDITION, &barre_edition},
    {MENU_OPTIONS, &barre_options},   {MENU_AFFICHAGE, &barre_affichag},  {MENU_FENETRE, &barre_fenetre},
};

// The items are renamed through ATTR_ITEM_NAME. The language, COM port and Excel items are not
// listed, so this pass leaves their text as it is.
const MenuText item_names[] = {
    {MENU_FICHIER_NOUVEAU, &item_nouveau},
    {MENU_FICHIER_OUVRIR, &item_ouvrir},
    {MENU_FICHIER_ENREGIST, &item_enregist},
    {MENU_FICHIER_LANCER, &item_lancer},
    {MENU_FICHIER_STOP, &item_stop},
    {MENU_FICHIER_IMPORTER, &item_Importer},
    {MENU_FICHIER_MESPGM, &item_Mespgm},
    {MENU_FICHIER_MESMAN, &item_Mesman},
    {MENU_FICHIER_IMPRIMER, &item_imprimer},
    {MENU_FICHIER_QUITTER, &item_quitter},
    {MENU_PARAMETRE_CONNEXCHP, &item_ConnexChp},
    {MENU_PARAMETRE_MEMPGM, &item_MemPGM},
    {MENU_PARAMETRE_COURBETPS, &item_CourbeTps},
    {MENU_PARAMETRE_ALARME, &item_alarme},
    {MENU_EDITION_COPGRA, &item_copgra},
    {MENU_EDITION_RENGRA, &item_rengra},
    {MENU_OPTIONS_LANGUE, &item_langue},
    {MENU_OPTIONS_ENREGIST2, &item_enregist2},
    {MENU_AFFICHAGE_RETICULE, &item_reticule},
    {MENU_AFFICHAGE_CURSEUR, &item_curseur},
    {MENU_AFFICHAGE_LEGENDE, &item_legende},
    {MENU_AFFICHAGE_COULEUR, &item_couleur},
    {MENU_AFFICHAGE_ZOOMPLUS, &item_zoomplus},
    {MENU_AFFICHAGE_ZOOMMOINS, &item_zoommoins},
    {MENU_AFFICHAGE_SESSIONPLUS, &item_sessionplus},
    {MENU_AFFICHAGE_SESSIONMOINS, &item_sessionmoins},
    {MENU_FENETRE_CASCADE, &item_cascade},
    {MENU_FENETRE_MOSAIQUE, &item_mosaique},
    {MENU_AIDE_CONTENU, &item_contenu},
    {MENU_AIDE_INDEX, &item_index},
    {MENU_AIDE_APROPOS, &item_aproposd},
};

// The 24 items in their order; a null description is a separator. The positions are the ones
// the other subsystems dim by (1 open ... 24 help).
struct ToolbarEntry {
    // The tooltip in the current language; the redim lookups also find the button by this same
    // text.
    const TexteTraduit *description;
    // The menu item the button fires through TOOLBAR_CALLBACK_MENU_ITEM.
    int menuItem;
    // When the image cannot be loaded, the toolbar-icon error is shown and the loop goes on to the
    // next item.
    const char *picture;
};

// There are 8 separators and 16 buttons; the 16 buttons match the 16 entries of redim_order.
const ToolbarEntry toolbar_items[] = {
    {&ouvrir, MENU_FICHIER_OUVRIR, "toolbar/open.bmp"},
    {&enregist, MENU_FICHIER_ENREGIST, "toolbar/save.bmp"},
    {&lance, MENU_FICHIER_LANCER, "toolbar/start.bmp"},
    {&stop, MENU_FICHIER_STOP, "toolbar/stop.bmp"},
    {&imprimer, MENU_FICHIER_IMPRIMER, "toolbar/print.bmp"},
    {nullptr, 0, nullptr},
    {nullptr, 0, nullptr},
    {&inserer, MENU_OPTIONS_EXCEL, "toolbar/excel.bmp"},
    {nullptr, 0, nullptr},
    {nullptr, 0, nullptr},
    {&reticule, MENU_AFFICHAGE_RETICULE, "toolbar/grati.bmp"},
    {&curseur, MENU_AFFICHAGE_CURSEUR, "toolbar/curseur.bmp"},
    {&legende, MENU_AFFICHAGE_LEGENDE, "toolbar/legend.bmp"},
    {nullptr, 0, nullptr},
    {&zoommoins, MENU_AFFICHAGE_ZOOMMOINS, "toolbar/zmoins.bmp"},
    {&zoomplus, MENU_AFFICHAGE_ZOOMPLUS, "toolbar/zplus.bmp"},
    {nullptr, 0, nullptr},
    {&sessionmoins, MENU_AFFICHAGE_SESSIONMOINS, "toolbar/Sesmoins.bmp"},
    {&sessionplus, MENU_AFFICHAGE_SESSIONPLUS, "toolbar/Sesplus.bmp"},
    {nullptr, 0, nullptr},
    {&cascade, MENU_FENETRE_CASCADE, "toolbar/cascade.bmp"},
    {&mosaique, MENU_FENETRE_MOSAIQUE, "toolbar/tile.bmp"},
    {nullptr, 0, nullptr},
    {&aide, MENU_AIDE_CONTENU, "toolbar/help.bmp"},
};

// The buttons re-dimmed after a build, in the order of their menu items.
const MenuText redim_order[] = {
    {MENU_FICHIER_OUVRIR, &ouvrir},
    {MENU_FICHIER_ENREGIST, &enregist},
    {MENU_FICHIER_LANCER, &lance},
    {MENU_FICHIER_STOP, &stop},
    {MENU_FICHIER_IMPRIMER, &imprimer},
    {MENU_OPTIONS_EXCEL, &inserer},
    {MENU_AFFICHAGE_RETICULE, &reticule},
    {MENU_AFFICHAGE_CURSEUR, &curseur},
    {MENU_AFFICHAGE_LEGENDE, &legende},
    {MENU_AFFICHAGE_ZOOMMOINS, &zoommoins},
    {MENU_AFFICHAGE_ZOOMPLUS, &zoomplus},
    {MENU_AFFICHAGE_SESSIONMOINS, &sessionmoins},
    {MENU_AFFICHAGE_SESSIONPLUS, &sessionplus},
    {MENU_FENETRE_CASCADE, &cascade},
    {MENU_FENETRE_MOSAIQUE, &mosaique},
    {MENU_AIDE_CONTENU, &aide},
};

}  // namespace

// Rebuilds the toolbar rather than relabelling it, so the dimming of the discarded toolbar is lost
// with it. The dim state is therefore read back from the menu bar, which the rebuild does not
// touch, and each dimmed item's button is dimmed again by looking it up under its new-language
// description.
void changement_langue(void) {
    for (const MenuText &m : menu_titles) SetMenuBarAttribute(menu, m.id, ATTR_MENU_NAME, (*m.text)[langue]);
    for (const MenuText &m : item_names) SetMenuBarAttribute(menu, m.id, ATTR_ITEM_NAME, (*m.text)[langue]);

    Toolbar_Discard(gToolbar);
    gToolbar = 0;
    // The toolbar hangs on the main window and its menu bar, so both must be loaded before the
    // first language switch.
    Toolbar_New(Fen_princ[PANEL_PRINC], menu, "", 0, 0, 1, 1, &gToolbar);

    for (const ToolbarEntry &e : toolbar_items) {
        if (!e.description) {
            // Separators carry no description, so the redim lookups can never land on them.
            Toolbar_InsertItem(gToolbar, 0, TOOLBAR_ITEM_SEPARATOR, 1, nullptr, TOOLBAR_CALLBACK_NONE, 0, nullptr,
                               nullptr, nullptr);
            continue;
        }
        int r = Toolbar_InsertItem(gToolbar, 0, TOOLBAR_ITEM_COMMAND_BUTTON, 1, (*e.description)[langue],
                                   TOOLBAR_CALLBACK_MENU_ITEM, e.menuItem, nullptr, nullptr, e.picture);
        // Only a picture failure is reported, once for each failing button; other results pass
        // silently.
        if (r == TOOLBAR_ERR_PICTURE) Popup_erreur(ERR_ICONE_BARRE);
    }

    Toolbar_SetAttribute(gToolbar, TOOLBAR_ATTR_STYLE, 1);
    Toolbar_Display(gToolbar);

    // Example: during a run Start's menu item reads dimmed, so lance's text in the new language
    // gives Start's position and that button is dimmed. An item that is not dimmed is skipped.
    for (const MenuText &m : redim_order) {
        int dimmed = 0;
        GetMenuBarAttribute(menu, m.id, ATTR_DIMMED, &dimmed);
        if (!dimmed) continue;
        int position = -1;
        Toolbar_GetIndexFromDescription(gToolbar, (*m.text)[langue], &position);
        // A failed lookup gives -1, which the toolbar reads as its first item: dim nothing then.
        if (position > 0) Toolbar_DimItem(gToolbar, position, 1);
    }
}
