// What the user does while a command holds the program for a serial exchange (the imports, the
// programme-memory listing, Run's first reading) is dropped: it never acts once the command has
// returned. The input goes the way the window system's does, through Qt's queue of window-system
// events, which keeps it while the windows are only repainted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <optional>
#include <string>

#include "core/core.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "support/app_probe.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "ui/cp1252.h"
#include "ui/ui_internal.h"
#include "userint.h"

using namespace fieldmeter;
using Async = QWindowSystemInterface::AsynchronousDelivery;

namespace {

QWidget *mainWindow() { return zui::panelOf(Fen_princ[PANEL_PRINC])->frame()->window(); }

void click(QWidget *w, QPoint at) {
    QWidget *top = w->window();
    const QPointF local = w->mapTo(top, at), global = w->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<Async>(top->windowHandle(), local, global, Qt::LeftButton,
                                                    Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Async>(top->windowHandle(), local, global, Qt::NoButton,
                                                    Qt::LeftButton, QEvent::MouseButtonRelease);
}

QToolButton *toolbarButton(int position) {
    const QString tip = zui::fromCp(zplat_test::toolbarToolTip(gToolbar, position).c_str());
    for (QToolButton *b : mainWindow()->findChildren<QToolButton *>())
        if (b->toolTip() == tip && b->isVisible()) return b;
    return nullptr;
}

void clickToolbarButton(int position) {
    QToolButton *b = toolbarButton(position);
    ASSERT_NE(b, nullptr) << position;
    click(b, b->rect().center());
}

// The File menu opened by a click on its title and by Alt+F.
void openFileMenu() {
    auto *bar = mainWindow()->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    click(bar, bar->actionGeometry(bar->actions().value(0)).center());
    QWindow *w = mainWindow()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, "f");
    QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyRelease, Qt::Key_F, Qt::AltModifier, "f");
}

// Control back in the event loop, as when the callback has returned.
void backToTheLoop() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool menuOpen() { return QApplication::activePopupWidget() != nullptr; }

void closeMenus() {
    while (QWidget *popup = QApplication::activePopupWidget()) popup->close();
}

// A run can start from the Run button: settings validated, Run and its button enabled.
void runPossible() {
    Mesure.intervalle_s = 2.0;
    NombrePointFin = 5;
    Roll = 0;
    Moyenne = 0;
    HeureFinFixee = FIN_DUREE;
    SetMenuBarAttribute(menu, MENU_FICHIER_LANCER, ATTR_DIMMED, 0);
    Toolbar_DimItem(gToolbar, BOUTON_LANCE, 0);
}

int timerEnabled() {
    int on = -1;
    GetCtrlAttribute(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, ATTR_ENABLED, &on);
    return on;
}

// A session of eight records and six manual measurements.
std::vector<std::string> smallMemory() {
    std::vector<Record> records;
    for (int k = 0; k < 8; ++k) records.push_back({1.0 + k, 2.0 + k, 0.5 + k});
    std::vector<std::string> m = sessionLines(10, 0, 1, records, Unit::VoltPerMetre, Filter::None);
    for (int k = 0; k < 6; ++k) m.push_back(recordLine(11, k, 1.5 + k, Unit::VoltPerMetre, Kind::Meas, Filter::None));
    return m;
}

struct State {
    int kind, running, timer, rows;
    bool operator==(const State &) const = default;
};
State state() { return {TypeDonnees, MesureEnCours, timerEnabled(), probe::dataRows()}; }
std::ostream &operator<<(std::ostream &os, const State &s) {
    return os << "kind " << s.kind << ", run " << s.running << ", timer " << s.timer << ", " << s.rows << " rows";
}

class HeldInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("held_input"), 0);
        ASSERT_TRUE(probe::connectMeter(sim));
        Mesure.port_com = 1;
        zplat_test::setClock(10, 0, 0);
        // Slow enough that the windows are repainted between the lines.
        sim.setByteRate(8000);
        mainWindow()->activateWindow();
        backToTheLoop();
        runPossible();
    }
    void TearDown() override {
        closeMenus();
        Gestion_fichier(menu, MENU_FICHIER_STOP, 0, 0);
        probe::releasePort();
        sim.stop();
        zplat_test::setClock(-1, 0, 0);
    }

    // Runs the command as the user chooses it; once `when` holds during it, the user clicks
    // Run and Stop and opens the File menu. What the pointer showed then is noted.
    void withInputDuring(int item, std::function<bool()> when) {
        injected = false;
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (injected || zui::callbackDepth() == 0 || !when()) return;
            injected = true;
            const QCursor *c = QApplication::overrideCursor();
            cursorThen = c ? c->shape() : Qt::ArrowCursor;
            clickToolbarButton(BOUTON_LANCE);
            clickToolbarButton(BOUTON_STOP);
            openFileMenu();
        });
        user.start();
        zplat_test::chooseMenuItem(menu, item);
        user.stop();
    }

    Simulator sim;
    bool injected = false;
    Qt::CursorShape cursorThen = Qt::ArrowCursor;
};

// The same clicks made outside any command act: the test's input does reach the program.
TEST_F(HeldInput, TimedTheSameInputActsWhenNoCommandHoldsTheProgram) {
    clickToolbarButton(BOUTON_LANCE);
    backToTheLoop();
    EXPECT_EQ(MesureEnCours, 1) << "Run clicked";
    openFileMenu();
    backToTheLoop();
    EXPECT_TRUE(menuOpen());
}

// A box that the command shows takes the user's answer; a key pressed during the exchange
// before it does not answer it.
TEST_F(HeldInput, TimedABoxShownDuringTheExchangeTakesTheAnswerGivenToIt) {
    zplat_test::setResponderActive(false);
    bool answered = false, forced = false;
    QTimer user, guard;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        auto *ok = box ? box->findChild<QPushButton *>() : nullptr;
        if (!ok || answered) return;
        answered = true;
        click(ok, ok->rect().center());
    });
    // Only so that the test ends if the box takes no input.
    guard.setSingleShot(true);
    guard.setInterval(3000);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        forced = true;
        if (QWidget *box = QApplication::activeModalWidget()) box->close();
    });
    {
        zui::CallbackScope callback;
        FlushInQ(1);
        QWindow *w = mainWindow()->windowHandle();
        QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
        user.start();
        guard.start();
        MessagePopup("Error", "The meter does not answer");
    }
    zplat_test::setResponderActive(true);
    EXPECT_TRUE(answered) << "the box stayed up until the user answered it";
    EXPECT_FALSE(forced) << "the click on OK reached the box";
}

// Every kind of blocking box shown during an exchange takes the key given to it: Esc closes it
// with its way out.
TEST_F(HeldInput, TimedEveryBlockingBoxShownDuringTheExchangeTakesItsEscape) {
    zplat_test::setResponderActive(false);
    char path[512] = "";
    const struct {
        const char *what;
        std::function<int()> show;
        int answer;  // what Esc gives
    } boxes[] = {
        {"message", [] { return MessagePopup("Error", "The meter does not answer"); }, 1},
        {"question", [] { return GenericMessagePopup("Quit", "Quit now?", "Yes", "No", "", nullptr, 0, 0, 1, 1, 2); }, 2},
        {"file", [&] { return FileSelectPopup("", "*.dat", "*.dat", "Open", VAL_OK_BUTTON, 0, 0, 1, 0, path); }, 0},
        {"folder", [&] { return DirSelectPopup("", "Folder", 1, 1, path, int(sizeof path)); }, 0},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.what);
        bool pressed = false, forced = false;
        QTimer user, guard;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || !box->windowHandle() || pressed) return;
            pressed = true;
            QWindow *w = box->windowHandle();
            QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        });
        // Only so that the test ends if the box takes no input.
        guard.setSingleShot(true);
        guard.setInterval(3000);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            forced = true;
            if (QWidget *box = QApplication::activeModalWidget()) box->close();
        });
        int answer = -1;
        {
            zui::CallbackScope callback;
            FlushInQ(1);
            user.start();
            guard.start();
            answer = b.show();
        }
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(forced) << "Esc reached the box";
        EXPECT_EQ(answer, b.answer);
    }
    zplat_test::setResponderActive(true);
}

struct Command {
    const char *name;
    int item;
    int kind;     // TypeDonnees once done
    int running;  // a run going once done
};

void PrintTo(const Command &c, std::ostream *os) { *os << c.name; }

class HeldInputCommands : public HeldInput, public ::testing::WithParamInterface<Command> {};

TEST_P(HeldInputCommands, TimedInputDuringTheExchangeIsDroppedAndNeverActsLater) {
    const Command &c = GetParam();
    sim.setMemory(smallMemory());
    sim.setProgramme(demoProgramme());
    // During the dump or the listing: once two rows are on show. During Run: once the run began.
    withInputDuring(c.item, [&] { return c.running ? MesureEnCours == 1 : probe::dataRows() >= 2; });
    ASSERT_TRUE(injected) << "the user acted during the command";
    EXPECT_EQ(cursorThen, Qt::WaitCursor) << "the wait cursor on every window";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and gone once the command is done";

    const State done = state();
    EXPECT_EQ(done.kind, c.kind);
    EXPECT_EQ(done.running, c.running);
    EXPECT_EQ(done.timer, c.running);
    EXPECT_GT(done.rows, 0);
    EXPECT_FALSE(menuOpen());

    backToTheLoop();
    EXPECT_EQ(state(), done) << "no run started or stopped afterwards";
    EXPECT_FALSE(menuOpen()) << "no menu opened afterwards";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HeldInputCommands,
    ::testing::Values(Command{"DataLogImport", MENU_FICHIER_MESPGM, DONNEES_PGM, 0},
                      Command{"ManualImport", MENU_FICHIER_MESMAN, DONNEES_MAN, 0},
                      Command{"ProgrammeMemory", MENU_PARAMETRE_MEMPGM, DONNEES_AUCUNE, 0},
                      Command{"RunsFirstReading", MENU_FICHIER_LANCER, DONNEES_SURV, 1}),
    [](const ::testing::TestParamInfo<Command> &i) { return std::string(i.param.name); });

// Input that is still queued when the exchange's callback returns goes too. A callback that
// does not call the serial layer, and a timer tick's, hold nothing: their input acts after them.
struct Callback {
    const char *name;
    bool serial;
    bool tick;
    bool dropped;
};

void PrintTo(const Callback &c, std::ostream *os) { *os << c.name; }

class HeldInputCallbacks : public HeldInput, public ::testing::WithParamInterface<Callback> {};

TEST_P(HeldInputCallbacks, TimedInputQueuedAtTheEndOfTheCallback) {
    const Callback &c = GetParam();
    struct Input {
        const char *name;
        void (*make)();
        std::function<bool()> acted;
    };
    const Input inputs[] = {
        {"Run clicked", [] { clickToolbarButton(BOUTON_LANCE); }, [] { return MesureEnCours == 1; }},
        {"File menu opened", openFileMenu, menuOpen},
    };
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.name);
        {
            std::optional<zui::TimerTickScope> tick;
            if (c.tick) tick.emplace();
            zui::CallbackScope callback;
            if (c.serial) FlushInQ(1);
            input.make();
        }
        backToTheLoop();
        EXPECT_EQ(input.acted(), !c.dropped);
        closeMenus();
        Gestion_fichier(menu, MENU_FICHIER_STOP, 0, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Callbacks, HeldInputCallbacks,
                         ::testing::Values(Callback{"SerialExchange", true, false, true},
                                           Callback{"NoSerialCall", false, false, false},
                                           Callback{"TimerTick", true, true, false}),
                         [](const ::testing::TestParamInfo<Callback> &i) { return std::string(i.param.name); });

// A tick of a run as its timer delivers it: Stop clicked as the tick begins, still in Qt's queue
// while the meter answers, is not taken in by the tick's exchange and stops the run afterwards.
TEST_F(HeldInput, TimedStopClickedAsATickOfTheTimerBeginsStopsTheRun) {
    Gestion_fichier(menu, MENU_FICHIER_LANCER, 0, 0);
    ASSERT_EQ(MesureEnCours, 1);
    sim.clearCommands();
    zplat_test::advanceClock(2);
    clickToolbarButton(BOUTON_STOP);
    ASSERT_EQ(zplat_test::timerTick(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER), 0);
    EXPECT_EQ(sim.commands().substr(0, 1), "?") << "the tick asked for a reading";
    EXPECT_EQ(probe::dataRows(), 2);
    EXPECT_EQ(MesureEnCours, 1) << "the click waits for the tick";
    backToTheLoop();
    EXPECT_EQ(MesureEnCours, 0) << "Stop clicked during the tick";
    EXPECT_EQ(timerEnabled(), 0);
}

}  // namespace
