// What each graph command leaves in the Display window, the Data list's selection and the
// legend's read-outs: zoom, the scroll bar, the session steps and the moves of cursor 1, on a
// data log and on a replayed real-time file that passes midnight. After each command the three
// show the point cursor 1 sits on; the rows themselves are the reference.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "support/test_env.h"
#include "testing.h"
#include "ui/graph_control.h"
#include "ui/scrollbar_control.h"
#include "userint.h"

using namespace fieldmeter;

namespace {

std::string display(int control) { return probe::ctrlText(Fen_graph[Afficheur], control); }
int shown(int control) { return probe::ctrlVisible(Fen_graph[Afficheur], control); }

int selectedRow() {
    int r = -2;
    GetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, &r);
    return r;
}

std::string readout(int n) { return probe::ctrlText(Fen_graph[Graph], InfoGraph.textes_legende[n]); }

zui::GraphWidget *graphView() {
    return dynamic_cast<zui::GraphControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_GRAPH))->view();
}

QWidget *barView() {
    return dynamic_cast<zui::ScrollBarControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR))->view();
}

void key(QWidget *w, int k) {
    QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

void mouse(QEvent::Type type, QPointF at) {
    QWidget *w = graphView();
    QMouseEvent ev(type, at, w->mapToGlobal(at), Qt::LeftButton,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Drags cursor 1 from where it stands to point `point` of `curve`, through the point before it.
void drag(int curve, int point) {
    double x = 0, y = 0;
    GetGraphCursor(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, &x, &y);
    mouse(QEvent::MouseButtonPress, graphView()->toPixel(x, y));
    for (int i : {point - 1, point})
        mouse(QEvent::MouseMove, graphView()->toPixel(pointX[curve][i], pointY[curve][i]));
    mouse(QEvent::MouseButtonRelease, graphView()->toPixel(pointX[curve][point], pointY[curve][point]));
}

// The real-time curve is drawn against the reading's position.
void dragReading(int point) {
    double x = 0, y = 0;
    GetGraphCursor(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, &x, &y);
    mouse(QEvent::MouseButtonPress, graphView()->toPixel(x, y));
    const QPointF at = graphView()->toPixel(point, pointY[COURBE_TEMPS_REEL][point]);
    mouse(QEvent::MouseMove, at);
    mouse(QEvent::MouseButtonRelease, at);
}

int seconds(const std::string &hms) {
    int h = -1, m = -1, s = -1;
    if (std::sscanf(hms.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
    return h * 3600 + m * 60 + s;
}

std::string oneDecimal(double v, const char *unit) {
    char t[64];
    std::snprintf(t, sizeof t, "%.1f %s", v, unit);
    return t;
}

struct Command {
    const char *name;
    std::function<void()> run;
    bool refreshes;         // rewrites the Display window and the selection from cursor 1
    int curve = -1, point = -1;  // where cursor 1 ends, -1 for wherever the command leaves it
};

class GraphCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("graph_commands"), 0);
        Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
        QApplication::processEvents();
    }
    void TearDown() override { TypeDonnees = DONNEES_AUCUNE; }

    void choose(int item) { zplat_test::chooseMenuItem(menu, item); }

    // What a command must not find already right: a foreign row selected and old texts shown.
    void unsettle() {
        const int afficheur = Fen_graph[Afficheur];
        SetCtrlVal(afficheur, PANEL_AFFICHEUR_VALEUR, "old");
        SetCtrlVal(afficheur, PANEL_AFFICHEUR_HEURE, "old");
        SetCtrlVal(afficheur, PANEL_AFFICHEUR_UNITE, "old");
        for (int s : {PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_AVG2, PANEL_AFFICHEUR_MAX, PANEL_AFFICHEUR_MIN})
            SetCtrlAttribute(afficheur, s, ATTR_VISIBLE, 1);
        int rows = 0;
        GetNumListItems(Fen_graph[Data], PANEL_DATA_LISTE, &rows);
        SetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, rows - 1);
        for (int n : {0, 1}) SetCtrlVal(Fen_graph[Graph], InfoGraph.textes_legende[n], "old");
    }

    // Runs each command in turn and checks what it leaves, with `inStep` reading the rows.
    void walk(const std::vector<Command> &commands, const std::function<void(int curve, int point)> &inStep) {
        for (const Command &c : commands) {
            SCOPED_TRACE(c.name);
            int plot = -1, point = -1;
            GetGraphCursorIndex(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, &plot, &point);
            const int before = point, beforePlot = plot;
            if (c.refreshes) unsettle();
            c.run();
            QApplication::processEvents();
            GetGraphCursorIndex(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, &plot, &point);
            int curve = -1;
            for (int k = 0; k < 4; ++k)
                if (plot == Mesure.traces[k]) curve = k;
            ASSERT_NE(curve, -1) << "cursor 1 sits on a curve";
            if (c.curve >= 0) EXPECT_EQ(std::make_pair(curve, point), std::make_pair(c.curve, c.point));
            if (!c.refreshes) EXPECT_EQ(std::make_pair(plot, point), std::make_pair(beforePlot, before));
            inStep(curve, point);
        }
    }
};

// Every command on a data log of two sessions, the Display window and the read-outs taken from
// the selected row's own text: its time, value and kind.
TEST_F(GraphCommands, OnASessionEveryCommandLeavesTheDisplayAndTheRowWithCursorOne) {
    std::vector<std::string> lines;
    auto session = [&](int hour, int interval, int count, double base) {
        std::vector<Record> records;
        for (int k = 0; k < count; ++k) records.push_back({base + k, base + 50.0 + 2 * k, base - 5.0 + 0.5 * k});
        for (const std::string &l : sessionLines(hour, 10, interval, records, Unit::VoltPerMetre, Filter::None))
            lines.push_back(l);
    };
    // Newest session first, as the meter sends them: the second runs through midnight.
    session(23, 10, 12, 60.0);
    session(8, 15, 14, 20.0);
    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);
    for (size_t i = 0; i < lines.size(); ++i) std::snprintf(MeasAuto[i], LONGUEUR_LIGNE, "%s", lines[i].c_str());
    NombreMesure = int(lines.size());
    TypeDonnees = DONNEES_PGM;
    TraitementDatalog();
    ComptageSessions();
    AutorisationLegende(0);
    AffichageSession();
    ASSERT_EQ(NombreSession, 2);
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);

    const std::vector<Command> commands = {
        {"zoom in", [&] { choose(MENU_AFFICHAGE_ZOOMPLUS); }, true},
        {"zoom out", [&] { choose(MENU_AFFICHAGE_ZOOMMOINS); }, true},
        {"cursor dragged", [] { drag(COURBE_MAX, 3); }, true, COURBE_MAX, 3},
        {"cursor stepped right", [] { key(graphView(), Qt::Key_Right); }, true, COURBE_MAX, 4},
        {"cursor stepped left", [] { key(graphView(), Qt::Key_Left); }, true, COURBE_MAX, 3},
        {"scroll bar stepped", [] { key(barView(), Qt::Key_Right); }, false},
        {"scroll bar paged", [] { key(barView(), Qt::Key_PageDown); }, false},
        {"scroll bar to its end", [] { key(barView(), Qt::Key_End); }, false},
        {"scroll bar home", [] { key(barView(), Qt::Key_Home); }, false},
        {"next session", [&] { choose(MENU_AFFICHAGE_SESSIONPLUS); }, true},
        {"cursor dragged in session 2", [] { drag(COURBE_MIN, 2); }, true, COURBE_MIN, 2},
        {"zoom in on session 2", [&] { choose(MENU_AFFICHAGE_ZOOMPLUS); }, true},
        {"cursor stepped on", [] { key(graphView(), Qt::Key_Right); }, true, COURBE_MIN, 3},
        {"previous session", [&] { choose(MENU_AFFICHAGE_SESSIONMOINS); }, true},
        {"zoom out in session 1", [&] { choose(MENU_AFFICHAGE_ZOOMMOINS); }, true},
    };
    walk(commands, [](int curve, int point) {
        ASSERT_LE(curve, COURBE_MIN);
        const int row = selectedRow();
        EXPECT_EQ(row, 3 * point + curve);
        // "N°  1 " then the meter's line: hh:mm at 9, the kind at 25, the value at 30.
        const std::string text = probe::dataRow(row);
        ASSERT_GT(text.size(), 36u);
        const std::string time = text.substr(9, 5), kind = text.substr(25, 3);
        const double value = std::atof(text.substr(30, 6).c_str());
        static const char *const kinds[3] = {"AVG", "MAX", "MIN"};
        EXPECT_EQ(kind, kinds[curve]);
        EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), time);
        EXPECT_EQ(std::atof(display(PANEL_AFFICHEUR_VALEUR).c_str()), value);
        EXPECT_EQ(display(PANEL_AFFICHEUR_UNITE), "V/m");
        EXPECT_EQ(shown(PANEL_AFFICHEUR_AVG), kind == "AVG");
        EXPECT_EQ(shown(PANEL_AFFICHEUR_MAX), kind == "MAX");
        EXPECT_EQ(shown(PANEL_AFFICHEUR_MIN), kind == "MIN");
        // The AVG line holds the averaging interval; MAX and MIN hold the time of day that
        // the cursor's X reads.
        if (kind != "AVG") EXPECT_EQ(readout(0), "X = " + time);
        EXPECT_EQ(readout(1), "Y = " + oneDecimal(value, "V/m"));
    });
}

// The zoom, the scroll bar and the cursor moves on a replayed run that passes midnight: the
// Display window and the read-outs give the selected row's own time of day.
TEST_F(GraphCommands, OnAReplayPastMidnightEveryCommandShowsTheRowsTimeOfDay) {
    std::string file;
    for (int i = 0; i < 60; ++i) {
        const int t = (23 * 3600 + 58 * 60 + 5 * i) % 86400;
        char line[64];
        std::snprintf(line, sizeof line, " %02d:%02d:%02d  %5.1f            V/m\n", t / 3600, t / 60 % 60, t % 60,
                      10.0 + i);
        file += line;
    }
    const std::string path = std::string(std::getenv("ZEPHIRAK_HOME")) + "/nuit blanche \xC3\xA9t\xC3\xA9.dat";
    testenv::writeFile(path, file + "FIN\n");
    char p[MAX_PATHNAME_LEN];
    std::snprintf(p, sizeof p, "%s", path.c_str());
    ouverture_fichier(p);
    ASSERT_EQ(TypeDonnees, DONNEES_SURV);
    ASSERT_EQ(Mesure.intervalle_s, 5.0);
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);

    const int R = COURBE_TEMPS_REEL;
    const std::vector<Command> commands = {
        {"cursor dragged past midnight", [] { dragReading(30); }, true, R, 30},
        {"zoom in", [&] { choose(MENU_AFFICHAGE_ZOOMPLUS); }, true},
        {"zoom out", [&] { choose(MENU_AFFICHAGE_ZOOMMOINS); }, true},
        {"cursor stepped right", [] { key(graphView(), Qt::Key_Right); }, true, R, 31},
        {"cursor stepped left twice", [] { key(graphView(), Qt::Key_Left), key(graphView(), Qt::Key_Left); },
         true, R, 29},
        {"cursor dragged before midnight", [] { dragReading(20); }, true, R, 20},
        {"scroll bar stepped", [] { key(barView(), Qt::Key_Right); }, false},
        {"scroll bar paged", [] { key(barView(), Qt::Key_PageDown); }, false},
        {"zoom out again", [&] { choose(MENU_AFFICHAGE_ZOOMMOINS); }, true},
    };
    walk(commands, [](int curve, int point) {
        ASSERT_EQ(curve, COURBE_TEMPS_REEL);
        EXPECT_EQ(selectedRow(), point);
        // "N°  1 " then the saved line: the time at 7, the value at 16.
        const std::string text = probe::dataRow(point);
        const std::string time = text.substr(7, 8);
        const double value = std::atof(text.substr(16, 8).c_str());
        EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), time);
        EXPECT_EQ(std::atof(display(PANEL_AFFICHEUR_VALEUR).c_str()), value);
        EXPECT_EQ(seconds(readout(0).substr(4)), seconds(time)) << readout(0);
        EXPECT_EQ(readout(1), "Y = " + oneDecimal(value, "V/m"));
    });
}

}  // namespace
