// Texts longer than the buffer they are copied into: every call of the run-time layer that writes
// into a caller's buffer stays within it and says when it cut the text, and the callers that
// cannot use a cut text refuse it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "formatio.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"
#include "utility.h"

namespace {

// A small buffer with guard bytes after it: a copy past its end changes them.
struct Guarded {
    char text[16];
    char guard[32];
    Guarded() {
        std::memset(text, '?', sizeof text);
        std::memset(guard, 0x5A, sizeof guard);
    }
    bool guardIntact() const {
        for (char c : guard)
            if (c != 0x5A) return false;
        return true;
    }
};

const std::string kLong(600, 'x');
const std::string kCut(sizeof Guarded::text - 1, 'x');

struct LayerCall {
    const char *name;
    // Puts `text` where the call reads it from, then reads it into the buffer.
    std::function<int(const std::string &text, Guarded &)> read;
};

void PrintTo(const LayerCall &c, std::ostream *os) { *os << c.name; }

class LongTexts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("long_texts"), 0);
        home = std::getenv("ZEPHIRAK_HOME");
        zplat_test::clearPopups();
        zplat_test::clearQueues();
    }
    std::string home;
};

class LongTextsLayer : public LongTexts, public ::testing::WithParamInterface<LayerCall> {};

// A text that fits comes whole; a longer one is cut to the buffer, zero-ended, and said to be.
TEST_P(LongTextsLayer, ACopyStaysWithinTheBufferAndSaysWhenItCut) {
    for (const std::string &text : {std::string("short"), kLong}) {
        SCOPED_TRACE(text.size());
        Guarded g;
        const int r = GetParam().read(text, g);
        EXPECT_TRUE(g.guardIntact()) << "written past the buffer";
        if (text.size() < sizeof g.text) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(std::string(g.text), text);
        } else {
            EXPECT_EQ(r, VAL_TEXT_CUT);
            EXPECT_EQ(std::string(g.text), kCut);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LongTextsLayer,
    ::testing::Values(
        LayerCall{"GetCtrlVal",
                  [](const std::string &t, Guarded &g) {
                      SetCtrlVal(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, t.c_str());
                      return GetCtrlVal(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, g.text);
                  }},
        LayerCall{"GetCtrlAttribute",
                  [](const std::string &t, Guarded &g) {
                      SetCtrlAttribute(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, ATTR_LABEL_TEXT, t.c_str());
                      return GetCtrlAttribute(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, ATTR_LABEL_TEXT, g.text);
                  }},
        LayerCall{"GetPanelAttribute",
                  [](const std::string &t, Guarded &g) {
                      SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, t.c_str());
                      return GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, g.text);
                  }},
        LayerCall{"GetMenuBarAttribute",
                  [](const std::string &t, Guarded &g) {
                      SetMenuBarAttribute(menu, MENU_FICHIER_NOUVEAU, ATTR_ITEM_NAME, t.c_str());
                      return GetMenuBarAttribute(menu, MENU_FICHIER_NOUVEAU, ATTR_ITEM_NAME, g.text);
                  }},
        LayerCall{"GetLabelFromIndex",
                  [](const std::string &t, Guarded &g) {
                      InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, t.c_str(), "v");
                      return GetLabelFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, 0, g.text);
                  }},
        LayerCall{"GetValueFromIndex",
                  [](const std::string &t, Guarded &g) {
                      InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, "l", t.c_str());
                      return GetValueFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, 0, g.text);
                  }},
        LayerCall{"GenericMessagePopup",
                  [](const std::string &t, Guarded &g) {
                      zplat_test::queueButtonWithText(1, t);
                      // The caller allows more than its buffer holds: the buffer wins.
                      GenericMessagePopup("t", "m", "OK", "", "", g.text, 1000, 0, VAL_GENERIC_POPUP_INPUT_STRING,
                                          1, 1);
                      return std::strlen(g.text) == sizeof g.text - 1 ? VAL_TEXT_CUT : 0;
                  }},
        LayerCall{"CopyString", [](const std::string &t, Guarded &g) {
                      return CopyString(g.text, 0, t.c_str(), 0, -1) == 0 ? 0 : VAL_TEXT_CUT;
                  }}),
    [](const ::testing::TestParamInfo<LayerCall> &i) { return std::string(i.param.name); });

// A path is never cut into another file's name: one too long for the buffer is refused, and
// nothing is written past the buffer.
TEST_F(LongTexts, APathTooLongForTheBufferIsRefused) {
    struct PathCall {
        const char *name;
        std::function<int(Guarded &)> call;
        int refused;
    };
    const std::string path = home + "/" + kLong + ".dat";
    const PathCall calls[] = {
        {"FileSelectPopup",
         [&](Guarded &g) {
             zplat_test::queuePath(2, path);
             return FileSelectPopup("", "*.dat", "*.dat", "t", VAL_OK_BUTTON, 0, 0, 1, 0, g.text);
         },
         VAL_PATH_TOO_LONG},
        {"DirSelectPopup",
         [&](Guarded &g) {
             zplat_test::queuePath(1, home);
             return DirSelectPopup("", "t", 1, 1, g.text);
         },
         VAL_PATH_TOO_LONG},
        // The test's program folder is longer than 15 bytes; so is the current folder, made the
        // program folder for the call, wherever the test was started.
        {"GetProjectDir", [](Guarded &g) { return GetProjectDir(g.text); }, -1},
        {"GetDir",
         [&](Guarded &g) {
             char was[4096];
             if (!getcwd(was, sizeof was) || chdir(home.c_str()) != 0) return 0;
             const int r = GetDir(g.text);
             if (chdir(was) != 0) return 0;
             return r;
         },
         -1},
    };
    for (const PathCall &c : calls) {
        SCOPED_TRACE(c.name);
        Guarded g;
        EXPECT_EQ(c.call(g), c.refused);
        EXPECT_TRUE(g.guardIntact());
        EXPECT_EQ(std::memchr(g.text, 'x', sizeof g.text), nullptr) << "no part of a cut path";
    }
}

// Save writes the rows as the list holds them: a row that does not fit its buffer is not saved
// cut, the save fails with the write error and the file that was there stays.
TEST_F(LongTexts, SaveRefusesARowTooLongForItsBufferAndKeepsTheOldFile) {
    const std::string file = home + "/old.dat";
    struct Case {
        size_t length;  // of the row, its 6-byte number prefix included
        bool saved;
    } cases[] = {{511, true}, {512, false}, {600, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        testenv::writeFile(file, "kept\nFIN\n");
        Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);
        const std::string row = "N\xB0  1 " + std::string(c.length - 6, 'y');
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, "N\xB0  0 first", "N\xB0  0 first");
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, row.c_str(), row.c_str());
        inc = 2;
        zplat_test::clearPopups();
        zplat_test::queuePath(1, file);
        zplat_test::queueButton(1);
        Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);
        if (c.saved) {
            EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
            EXPECT_EQ(testenv::readFile(file), "first\n" + row.substr(6) + "\nFIN\n");
        } else {
            EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_FICHIER}));
            EXPECT_EQ(testenv::readFile(file), "kept\nFIN\n");
        }
    }
}

}  // namespace
