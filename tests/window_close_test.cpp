// Windows closed through the window system (the close box, Alt+F4, a delete request): every
// pop-up ends as its own way out ends it, and the main window's close box is File > Exit.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>

#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "support/test_env.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

namespace {

int dimmedMenus() {
    int n = 0;
    for (int m : {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS, MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE})
        n += probe::menuDimmed(m) != 0;
    return n;
}

// The path of the window manager's close request: QWidget::close() on the panel's window.
void closeWindow(int panel) { zui::panelOf(panel)->frame()->window()->close(); }

bool onShow(int panel) {
    const zui::Panel *p = zui::panelOf(panel);
    return p && p->visible() && p->frame()->isVisible();
}

// The Quit question of File > Exit, when it was the last box shown.
bool quitAsked() {
    const auto &shown = zplat_test::popups();
    return !shown.empty() && shown.back().kind == "generic" && shown.back().title == quitter[langue] &&
           shown.back().message == confir1[langue];
}

class WindowClose : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("windowclose"), 0);
        zplat_test::clearPopups();
    }
};

struct PopupCase {
    const char *name;
    int slot;  // where Fen_princ holds the pop-up
    bool discarded;  // its way out discards it; the others are hidden for the next time
    std::function<void()> open;
};

TEST_F(WindowClose, EveryPopupEndsAsItsWayOutAndLeavesTheMenusUsable) {
    const PopupCase cases[] = {
        {"About", PANEL_PRES, true, [] { Gestion_aide(menu, MENU_AIDE_APROPOS, 0, 0); }},
        {"Colours", PANEL_COULEUR, true, [] { Gestion_affichage(menu, MENU_AFFICHAGE_COULEUR, 0, 0); }},
        {"Real-time curve", PANEL_INTERVALLE, false, [] { Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, 0); }},
        {"Alarm", PANEL_ALARME, false, [] { Gestion_parametre(menu, MENU_PARAMETRE_ALARME, 0, 0); }},
        {"Excel", PANEL_EXCEL, false, [] { Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, 0); }},
        {"Print", PANEL_PRINT, true,
         [] {
             zplat_test::chooseMenuItem(menu, Fen_menu[Data]);
             NombreMesure = 1;
             Gestion_fichier(menu, MENU_FICHIER_IMPRIMER, 0, 0);
         }},
    };
    for (const PopupCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        const int popup = Fen_princ[c.slot];
        ASSERT_TRUE(onShow(popup));

        closeWindow(popup);
        EXPECT_FALSE(onShow(popup));
        EXPECT_EQ(zui::panelOf(popup) == nullptr, c.discarded);
        EXPECT_EQ(dimmedMenus(), 0);
        zplat_test::chooseMenuItem(menu, MENU_FICHIER_QUITTER);
        EXPECT_TRUE(quitAsked()) << "File > Exit answers";
        zplat_test::clearPopups();
    }
}

TEST_F(WindowClose, MainWindowCloseBoxIsFileExit) {
    const int main = Fen_princ[PANEL_PRINC];
    // While Exit cannot be chosen (a run, or a modal box with the menus dimmed) nothing happens.
    SetMenuBarAttribute(menu, MENU_FICHIER_QUITTER, ATTR_DIMMED, 1);
    closeWindow(main);
    SetMenuBarAttribute(menu, MENU_FICHIER_QUITTER, ATTR_DIMMED, 0);
    ctrl_menu(1);
    closeWindow(main);
    ctrl_menu(0);
    EXPECT_TRUE(zplat_test::popups().empty());

    // Answered No, the program goes on; the settings were written before the question.
    SetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, 1);
    std::remove(rep_ini);
    closeWindow(main);
    EXPECT_TRUE(quitAsked());
    EXPECT_TRUE(onShow(main));
    EXPECT_EQ(testenv::readFile(rep_ini).substr(0, 2), "1\n");

    // Answered Yes, the quit closes the dialogs.
    zplat_test::queueButton(1);
    closeWindow(main);
    EXPECT_TRUE(quitAsked());
    EXPECT_EQ(zui::panelOf(Fen_princ[PANEL_INTERVALLE]), nullptr);
    EXPECT_EQ(zui::panelOf(Fen_princ[PANEL_EXCEL]), nullptr);
}

}  // namespace
