// The alarm dialog: the two boxes, the thresholds and their lines across the graph, the beep box.
#include <gtest/gtest.h>

#include <vector>

#include "core/zephirak.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "ui/graph_control.h"
#include "userint.h"

namespace {

// The graph control of the graph window; dynamic_cast gives null when that control is of another
// type.
zui::GraphControl *graph() {
    return dynamic_cast<zui::GraphControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_GRAPH));
}

// y of every line on the graph, in drawing order.
std::vector<double> lines() {
    std::vector<double> ys;
    // Every plot must be a horizontal black line from x 0 to x 4000; only its height is kept, in
    // the order plots() gives.
    for (const auto &[handle, p] : graph()->plots()) {
        EXPECT_EQ(p.x, (std::vector<double>{0.0, 4000.0}));
        EXPECT_EQ(p.y[0], p.y[1]);
        EXPECT_EQ(p.colour, VAL_BLACK);
        ys.push_back(p.y[0]);
    }
    return ys;
}

double lineAt(int handle) {
    // A handle without a plot gives -1, which none of the thresholds these tests expect equals.
    const zui::GraphPlot *p = graph()->plot(handle);
    return p ? p->y[0] : -1.0;
}

class Alarm : public ::testing::Test {
protected:
    int panel = 0;

    // Each test starts the program as "alarm" and opens the alarm panel through the same handler
    // as the parameters menu, then requires the panel to be shown.
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("alarm"), 0);
        panel = Fen_princ[PANEL_ALARME];
        Gestion_parametre(menu, MENU_PARAMETRE_ALARME, 0, 0);
        ASSERT_EQ(visible(), 1);
    }

    int visible() {
        int v = -1;
        GetPanelAttribute(panel, ATTR_VISIBLE, &v);
        return v;
    }
    int dimmed(int control) {
        int d = -1;
        GetCtrlAttribute(panel, control, ATTR_DIMMED, &d);
        return d;
    }
    // Sends a commit event straight to the panel's callback Alarmes, as a press of the control
    // would.
    void commit(int control) { Alarmes(panel, control, EVENT_COMMIT, 0, 0, 0); }
    // Sets a box as the user's click does, which commits it.
    void box(int control, int on) {
        SetCtrlVal(panel, control, on);
        commit(control);
    }
    // The thresholds are set before the boxes, because each box commits at once; the beep box is
    // set without a commit, so only validation reads it.
    void settings(int low, double lowValue, int high, double highValue, int beep = 0) {
        SetCtrlVal(panel, PANEL_ALARME_SEUIL_BAS, lowValue);
        SetCtrlVal(panel, PANEL_ALARME_SEUIL_HAUT, highValue);
        box(PANEL_ALARME_BAS, low);
        box(PANEL_ALARME_HAUT, high);
        SetCtrlVal(panel, PANEL_ALARME_BIP, beep);
    }
};

// Each box combination is tried from each earlier mode, so the mode must depend only on the boxes.
// The expected lines are the thresholds of the checked boxes, with the low one first.
TEST_F(Alarm, ModeComesFromTheTwoBoxesWhateverItWas) {
    struct Case {
        int low, high, mode;
        std::vector<double> lines;
    } cases[] = {
        {0, 0, ALARME_AUCUNE, {}},
        {1, 0, ALARME_BASSE, {10.0}},
        {1, 1, ALARME_BASSE_HAUTE, {10.0, 40.0}},
        {0, 1, ALARME_HAUTE, {40.0}},
    };
    for (int before : {ALARME_AUCUNE, ALARME_BASSE, ALARME_BASSE_HAUTE, ALARME_HAUTE}) {
        for (const Case &c : cases) {
            InfoGraph.mode_alarme = before;
            settings(c.low, 10.0, c.high, 40.0);
            commit(PANEL_ALARME_VALIDER);
            EXPECT_EQ(InfoGraph.mode_alarme, c.mode) << before << " " << c.low << c.high;
            // The lines of the last validation are gone; only these are drawn.
            EXPECT_EQ(lines(), c.lines) << before << " " << c.low << c.high;
        }
    }
}

// The high field holds 20 but its box is off, so 33 stays; 50 is not exchanged with 20 since only
// the low threshold is on. Validation stores the beep box and hides the panel.
TEST_F(Alarm, LowOnlyLeavesTheHighThresholdAsItWas) {
    InfoGraph.seuil_haut = 33.0;
    settings(1, 50.0, 0, 20.0, 1);
    commit(PANEL_ALARME_VALIDER);
    EXPECT_EQ(InfoGraph.mode_alarme, ALARME_BASSE);
    EXPECT_EQ(InfoGraph.seuil_bas, 50.0);
    EXPECT_EQ(InfoGraph.seuil_haut, 33.0);
    EXPECT_EQ(lines(), std::vector<double>{50.0});
    EXPECT_EQ(lineAt(InfoGraph.trace_seuil_bas), 50.0);
    EXPECT_EQ(InfoGraph.bip, 1);
    EXPECT_EQ(visible(), 0);
}

// 80 and 20 are exchanged to 20 and 80, while 30/30 and 5/60 stay. Each validation must leave
// exactly two lines on distinct handles, each at its own threshold.
TEST_F(Alarm, ThresholdsTheWrongWayRoundAreExchangedWithTheirLines) {
    struct Case {
        double low, high, lowAfter, highAfter;
    } cases[] = {{80.0, 20.0, 20.0, 80.0}, {30.0, 30.0, 30.0, 30.0}, {5.0, 60.0, 5.0, 60.0}};
    for (const Case &c : cases) {
        settings(1, c.low, 1, c.high);
        commit(PANEL_ALARME_VALIDER);
        EXPECT_EQ(InfoGraph.mode_alarme, ALARME_BASSE_HAUTE);
        EXPECT_EQ(InfoGraph.seuil_bas, c.lowAfter);
        EXPECT_EQ(InfoGraph.seuil_haut, c.highAfter);
        EXPECT_EQ(lineAt(InfoGraph.trace_seuil_bas), c.lowAfter);
        EXPECT_EQ(lineAt(InfoGraph.trace_seuil_haut), c.highAfter);
        EXPECT_NE(InfoGraph.trace_seuil_bas, InfoGraph.trace_seuil_haut);
        EXPECT_EQ(graph()->plots().size(), 2u);
    }
    // Equal values keep their handles: the low one is the line drawn first.
    settings(1, 30.0, 1, 30.0);
    commit(PANEL_ALARME_VALIDER);
    EXPECT_LT(InfoGraph.trace_seuil_bas, InfoGraph.trace_seuil_haut);
}

// The low field starts dimmed. A committed box dims or undims its field at once, but no line is
// drawn and the mode stays ALARME_AUCUNE until validation.
TEST_F(Alarm, BoxesEnableTheirFieldAtOnceAndOnlyValidationDraws) {
    EXPECT_EQ(dimmed(PANEL_ALARME_SEUIL_BAS), 1);
    box(PANEL_ALARME_BAS, 1);
    EXPECT_EQ(dimmed(PANEL_ALARME_SEUIL_BAS), 0);
    EXPECT_EQ(dimmed(PANEL_ALARME_SEUIL_HAUT), 1);
    box(PANEL_ALARME_HAUT, 1);
    EXPECT_EQ(dimmed(PANEL_ALARME_SEUIL_HAUT), 0);
    box(PANEL_ALARME_HAUT, 0);
    EXPECT_EQ(dimmed(PANEL_ALARME_SEUIL_HAUT), 1);
    EXPECT_TRUE(graph()->plots().empty());
    EXPECT_EQ(InfoGraph.mode_alarme, ALARME_AUCUNE);
    // Other events and controls do nothing.
    SetCtrlVal(panel, PANEL_ALARME_BAS, 0);
    // A value change without a commit leaves the field undimmed, even though the box now reads 0.
    Alarmes(panel, PANEL_ALARME_BAS, EVENT_VAL_CHANGED, 0, 0, 0);
    EXPECT_EQ(dimmed(PANEL_ALARME_SEUIL_BAS), 0);
    // A commit of the beep box neither validates nor closes the panel.
    commit(PANEL_ALARME_BIP);
    EXPECT_EQ(visible(), 1);
}

// The panel is opened a second time with other settings and then quit. The earlier mode,
// thresholds, beep and line handles must stay, and the two earlier lines must still be drawn.
TEST_F(Alarm, QuitKeepsTheEarlierSettingsAndLines) {
    settings(1, 10.0, 1, 40.0, 1);
    commit(PANEL_ALARME_VALIDER);
    const int low = InfoGraph.trace_seuil_bas, high = InfoGraph.trace_seuil_haut;

    Gestion_parametre(menu, MENU_PARAMETRE_ALARME, 0, 0);
    settings(0, 70.0, 0, 90.0, 0);
    commit(PANEL_ALARME_QUITTER);
    EXPECT_EQ(visible(), 0);
    EXPECT_EQ(InfoGraph.mode_alarme, ALARME_BASSE_HAUTE);
    EXPECT_EQ(InfoGraph.seuil_bas, 10.0);
    EXPECT_EQ(InfoGraph.seuil_haut, 40.0);
    EXPECT_EQ(InfoGraph.bip, 1);
    EXPECT_EQ(InfoGraph.trace_seuil_bas, low);
    EXPECT_EQ(InfoGraph.trace_seuil_haut, high);
    EXPECT_EQ(lines(), (std::vector<double>{10.0, 40.0}));
}

}  // namespace
