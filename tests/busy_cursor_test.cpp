// The wait cursor says the program is working: an error box, which waits for the user, shows the
// ordinary pointer, and once the command that showed it has ended no wait cursor is left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "support/app_probe.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"

using namespace fieldmeter;

namespace {

std::string pointer() { return QApplication::overrideCursor() ? "wait cursor" : "pointer"; }

void write(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string linesThenFin(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += " 10:00:00 V/m\n";
    return text + "FIN\n";
}

struct Failure {
    const char *name;
    int code;
    // Sets the failure up in the program's directory and the meter; the command then runs.
    std::function<void(const std::string &home, Simulator &sim)> arrange;
    int item;
};

void PrintTo(const Failure &f, std::ostream *os) { *os << f.name; }

void opening(const std::string &home, const char *name) { zplat_test::queuePath(1, home + "/" + name); }

const Failure failures[] = {
    {"OpenEmptyFile", ERR_FORMAT_FICHIER,
     [](const std::string &home, Simulator &) {
         write(home + "/empty.dat", "");
         opening(home, "empty.dat");
     },
     MENU_FICHIER_OUVRIR},
    {"OpenGarbagePackedFile", ERR_FORMAT_FICHIER,
     [](const std::string &home, Simulator &) {
         write(home + "/bad.fmd", std::string(40, '\x7f'));
         opening(home, "bad.fmd");
     },
     MENU_FICHIER_OUVRIR},
    {"OpenFileOfTooManyLines", ERR_NOMBRE_POINTS,
     [](const std::string &home, Simulator &) {
         write(home + "/long.dat", linesThenFin(4002));
         opening(home, "long.dat");
     },
     MENU_FICHIER_OUVRIR},
    {"OpenFifo", ERR_FICHIER_INTROUVABLE,
     [](const std::string &home, Simulator &) {
         ASSERT_EQ(mkfifo((home + "/pipe.dat").c_str(), 0644), 0);
         opening(home, "pipe.dat");
     },
     MENU_FICHIER_OUVRIR},
    // A file that is there but cannot be read, even by root: the memory of the test's own process
    // reads nothing at offset 0.
    {"OpenUnreadableFile", ERR_OUVERTURE_FICHIER,
     [](const std::string &home, Simulator &) {
         ASSERT_EQ(symlink("/proc/self/mem", (home + "/mem.dat").c_str()), 0);
         opening(home, "mem.dat");
     },
     MENU_FICHIER_OUVRIR},
    {"DataLogSwitchMoved", ERR_POSITION_COMMUTATEUR,
     [](const std::string &, Simulator &sim) {
         sim.setMemory(demoMemory());
         sim.addFault(Fault::switchErrorInDump(3));
     },
     MENU_FICHIER_MESPGM},
    {"ManualSwitchMoved", ERR_POSITION_COMMUTATEUR,
     [](const std::string &, Simulator &sim) {
         sim.setMemory(demoMemory());
         sim.addFault(Fault::switchErrorInDump(3));
     },
     MENU_FICHIER_MESMAN},
    {"DataLogPortThatDoesNotOpen", ERR_TIME_OUT,
     [](const std::string &home, Simulator &) { setenv("ZEPHIRAK_COM1", (home + "/no-such-port").c_str(), 1); },
     MENU_FICHIER_MESPGM},
};

class BusyCursor : public ::testing::TestWithParam<Failure> {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("busy_cursor"), 0);
        char dir[MAX_PATHNAME_LEN];
        GetProjectDir(dir);
        home = dir;
        ASSERT_TRUE(probe::connectMeter(sim));
        Mesure.port_com = 1;
        zplat_test::clearPopups();
        zplat_test::setPopupStateProbe(pointer);
    }
    void TearDown() override {
        zplat_test::setPopupStateProbe({});
        probe::releasePort();
        sim.stop();
    }

    std::string home;
    Simulator sim;
};

TEST_P(BusyCursor, TheErrorBoxShowsThePointerAndNoWaitCursorIsLeftAfterIt) {
    const Failure &f = GetParam();
    testenv::HangGuard guard;
    f.arrange(home, sim);
    zplat_test::chooseMenuItem(menu, f.item);

    ASSERT_EQ(probe::errorBoxes(), std::vector<int>{f.code});
    EXPECT_EQ(zplat_test::popups().back().state, "pointer") << "as the box waits for the user";
    EXPECT_EQ(pointer(), "pointer") << "once the command has ended";
}

INSTANTIATE_TEST_SUITE_P(Failures, BusyCursor, ::testing::ValuesIn(failures),
                         [](const ::testing::TestParamInfo<Failure> &i) { return std::string(i.param.name); });

// A box in the middle of a command that goes on: the command's wait cursor comes back after it.
TEST(BusyCursorKept, AfterABoxTheCommandThatGoesOnKeepsItsWaitCursor) {
    ASSERT_EQ(probe::startProgram("busy_cursor_kept"), 0);
    zplat_test::setPopupStateProbe(pointer);
    SetWaitCursor(1);
    MessagePopup("Title", "Message");
    EXPECT_EQ(zplat_test::popups().back().state, "pointer");
    EXPECT_EQ(pointer(), "wait cursor");
    SetWaitCursor(0);
    EXPECT_EQ(pointer(), "pointer");
    zplat_test::setPopupStateProbe({});
}

}  // namespace
