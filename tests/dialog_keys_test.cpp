// The keyboard in the dialogs: each opening starts on the first field, or on the control the
// program gave the focus to while the dialog was hidden; Esc does what the close box
// does, Enter presses the dialog's validating button once the field being typed in has taken its
// value, and Enter on a button that has the focus presses that button. The keys go where the
// window system sends them: to the focused widget, and on to its window when the widget leaves
// them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <functional>
#include <string>

#include "core/core.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

namespace {

QWidget *windowOf(int panel) { return zui::panelOf(panel)->frame()->window(); }

// The control of the panel that has the focus in its window (0 none).
int focusedControl(int panel) {
    for (QWidget *w = windowOf(panel)->focusWidget(); w; w = w->parentWidget()) {
        const QVariant id = w->property("zcontrol");
        if (id.isValid()) return id.toInt();
    }
    return 0;
}

void key(int panel, int code, const QString &text = QString()) {
    QWidget *window = windowOf(panel);
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    // The press may have closed the dialog.
    if (zui::panelOf(panel) && windowOf(panel)->isVisible()) {
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
}

void type(int panel, const std::string &text) {
    for (char c : text) key(panel, QChar(c).toUpper().unicode(), QString(QChar(c)));
}

bool shown(int panel) {
    const zui::Panel *p = zui::panelOf(panel);
    return p && p->visible() && p->frame()->isVisible();
}

int dimmedMenus() {
    int n = 0;
    for (int m : {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS, MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE})
        n += probe::menuDimmed(m) != 0;
    return n;
}

double numeric(int panel, int control) {
    double v = -1;
    GetCtrlVal(panel, control, &v);
    return v;
}

class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("dialog_keys"), 0);
        zplat_test::clearPopups();
        zplat_test::clearQueues();
    }
    void TearDown() override { RemovePopup(1); }
};

struct DialogCase {
    const char *name;
    int slot;             // where Fen_princ holds the dialog
    std::function<void()> open;
    int firstField;       // the first control that takes the focus
    int elsewhere;        // a field further on
};

const DialogCase kDialogs[] = {
    {"Real-time curve", PANEL_INTERVALLE, [] { Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, 0); },
     PANEL_INTERVALLE_INTERVAL, PANEL_INTERVALLE_DUREE},
    {"Alarm", PANEL_ALARME, [] { Gestion_parametre(menu, MENU_PARAMETRE_ALARME, 0, 0); }, PANEL_ALARME_HAUT,
     PANEL_ALARME_BIP},
    {"Colours", PANEL_COULEUR, [] { Gestion_affichage(menu, MENU_AFFICHAGE_COULEUR, 0, 0); }, PANEL_COULEUR_LISTE,
     PANEL_COULEUR_DEFAUT},
    {"Excel", PANEL_EXCEL, [] { Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, 0); }, PANEL_EXCEL_TRAVAIL,
     PANEL_EXCEL_FEUILLE},
};

// Esc leaves each dialog as its close box does, with nothing validated, and the next opening
// starts on the first field again wherever the focus was left.
TEST_F(DialogKeys, EscIsTheCloseBoxAndEachOpeningStartsOnTheFirstField) {
    for (const DialogCase &c : kDialogs) {
        SCOPED_TRACE(c.name);
        for (int opening = 0; opening < 2; ++opening) {
            c.open();
            const int dialog = Fen_princ[c.slot];
            ASSERT_TRUE(shown(dialog));
            EXPECT_EQ(focusedControl(dialog), c.firstField) << "opening " << opening;
            SetActiveCtrl(dialog, c.elsewhere);
            ASSERT_EQ(focusedControl(dialog), c.elsewhere);
            key(dialog, Qt::Key_Escape);
            EXPECT_FALSE(shown(dialog));
            EXPECT_EQ(dimmedMenus(), 0);
        }
    }
    EXPECT_EQ(HeureFinFixee, FIN_AUCUNE);
    EXPECT_EQ(InfoGraph.mode_alarme, ALARME_AUCUNE);
    EXPECT_EQ(flag_excel, 0);
    EXPECT_TRUE(zplat_test::popups().empty());
}

// A value typed over the first field and Enter: the dialog validates with the typed value.
TEST_F(DialogKeys, EnterValidatesWithTheValueBeingTyped) {
    Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, 0);
    const int realTime = Fen_princ[PANEL_INTERVALLE];
    type(realTime, "3");
    key(realTime, Qt::Key_Return);
    EXPECT_FALSE(shown(realTime));
    EXPECT_EQ(HeureFinFixee, FIN_DUREE);
    EXPECT_DOUBLE_EQ(Mesure.intervalle_s, 3.0);
    EXPECT_EQ(NombrePointFin, 200);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_LANCER), 0);

    // A field that has had the focus given to it, and the keypad's Enter.
    Gestion_parametre(menu, MENU_PARAMETRE_ALARME, 0, 0);
    const int alarm = Fen_princ[PANEL_ALARME];
    key(alarm, Qt::Key_Space);  // the first field: the high alarm's box
    ASSERT_EQ(numeric(alarm, PANEL_ALARME_HAUT), 1);
    SetActiveCtrl(alarm, PANEL_ALARME_SEUIL_HAUT);
    key(alarm, Qt::Key_End);
    for (int i = 0; i < 8; ++i) key(alarm, Qt::Key_Backspace);
    type(alarm, "42.5");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(windowOf(alarm)->focusWidget(), &enter);
    EXPECT_FALSE(shown(alarm));
    EXPECT_EQ(InfoGraph.mode_alarme, ALARME_HAUTE);
    EXPECT_DOUBLE_EQ(InfoGraph.seuil_haut, 42.5);
    EXPECT_EQ(dimmedMenus(), 0);
}

// In the colour list, Enter is the dialog's OK: the working colours are committed.
TEST_F(DialogKeys, EnterInTheColourListIsOk) {
    Gestion_affichage(menu, MENU_AFFICHAGE_COULEUR, 0, 0);
    const int dialog = Fen_princ[PANEL_COULEUR];
    ASSERT_EQ(focusedControl(dialog), PANEL_COULEUR_LISTE);
    key(dialog, Qt::Key_Down);
    zplat_test::queueColour(0x123456);
    qobject_cast<QAbstractButton *>(zui::controlOf(dialog, PANEL_COULEUR_VALEUR)->widget())->click();
    ASSERT_EQ(colo[COULEUR_MAX], 0x123456);
    SetActiveCtrl(dialog, PANEL_COULEUR_LISTE);
    key(dialog, Qt::Key_Return);
    EXPECT_EQ(zui::panelOf(dialog), nullptr);
    EXPECT_EQ(color[COULEUR_MAX], 0x123456);
    EXPECT_EQ(dimmedMenus(), 0);
}

// Enter on a button that has the focus presses that button, not the dialog's validating one; the
// Excel dialog has none, so Enter in one of its fields leaves the dialog as it is.
TEST_F(DialogKeys, EnterOnAFocusedButtonPressesItAndExcelHasNoValidatingButton) {
    Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, 0);
    const int realTime = Fen_princ[PANEL_INTERVALLE];
    SetActiveCtrl(realTime, PANEL_INTERVALLE_QUITTER);
    key(realTime, Qt::Key_Return);
    EXPECT_FALSE(shown(realTime));
    EXPECT_EQ(HeureFinFixee, FIN_AUCUNE) << "Quit, not OK";

    Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, 0);  // working directory: the program's own
    const int excel = Fen_princ[PANEL_EXCEL];
    SetActiveCtrl(excel, PANEL_EXCEL_FEUILLE);
    type(excel, "x");
    key(excel, Qt::Key_Return);
    EXPECT_TRUE(shown(excel));
    EXPECT_EQ(flag_excel, 0);
    EXPECT_TRUE(zplat_test::popups().empty());

    SetActiveCtrl(excel, PANEL_EXCEL_LANCER);
    key(excel, Qt::Key_Return);
    EXPECT_EQ(flag_excel, 1);
    EXPECT_EQ(focusedControl(excel), PANEL_EXCEL_EXPORTER) << "Run hands the focus to Export";
    SetActiveCtrl(excel, PANEL_EXCEL_QUITTER);
    key(excel, Qt::Key_Return);
    EXPECT_FALSE(shown(excel));

    // Reopened with Excel running, the first field that takes the focus is the sheet name.
    Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, 0);
    EXPECT_EQ(focusedControl(excel), PANEL_EXCEL_FEUILLE);
}

// An export gives Quit the focus while the Excel dialog is hidden: the next opening starts there,
// and Enter and Esc close the dialog from it. The opening after that, with no focus given, starts
// on the first field; Run's focus on Export is given while the dialog shows.
TEST_F(DialogKeys, TheExcelDialogReopensAfterAnExportOnQuit) {
    TypeDonnees = DONNEES_SURV;  // no readings: the headings alone
    NombreMesure = 0;
    Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, 0);
    const int excel = Fen_princ[PANEL_EXCEL];
    SetActiveCtrl(excel, PANEL_EXCEL_LANCER);
    key(excel, Qt::Key_Return);
    ASSERT_EQ(flag_excel, 1);
    for (int closing : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(closing == Qt::Key_Return ? "Enter" : "Esc");
        const int exported = inc_feuille;
        ASSERT_TRUE(shown(excel));
        SetActiveCtrl(excel, PANEL_EXCEL_EXPORTER);
        key(excel, Qt::Key_Return);
        ASSERT_EQ(inc_feuille, exported + 1);
        ASSERT_FALSE(shown(excel));

        Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, 0);
        EXPECT_EQ(focusedControl(excel), PANEL_EXCEL_QUITTER);
        key(excel, closing);
        EXPECT_FALSE(shown(excel));
        EXPECT_EQ(dimmedMenus(), 0);

        Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, 0);
        EXPECT_EQ(focusedControl(excel), PANEL_EXCEL_FEUILLE);
    }
    EXPECT_TRUE(zplat_test::popups().empty());
}

// Outside a dialog the two keys are no command: Esc in the main window does not quit, whether a
// child window has the focus or none has.
TEST_F(DialogKeys, TheMainWindowIgnoresEscAndEnter) {
    const int main = Fen_princ[PANEL_PRINC];
    for (QWidget *target : {windowOf(main)->focusWidget(), windowOf(main)}) {
        if (!target) continue;
        for (int code : {Qt::Key_Escape, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        }
    }
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_TRUE(shown(main));
}

}  // namespace
