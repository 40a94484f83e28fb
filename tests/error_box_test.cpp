// The numbered error box: every code in every language, titled and worded as the user reads it.
#include <gtest/gtest.h>

#include "core/constants.h"
#include "core/core.h"
#include "core/zephirak.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"

namespace {

TEST(ErrorBox, EveryCodeShowsItsTitleAndMessageInEveryLanguage) {
    testenv::initLayer();
    const int saved = langue;
    for (int language = 0; language < NB_LANGUES; ++language) {
        langue = language;
        for (int code = 0; code <= 36; ++code) {
            zplat_test::clearPopups();
            Popup_erreur(code);
            EXPECT_TRUE(probe::errorBoxesShown({code})) << "code " << code;
        }
    }
    // Outside the table there is no message to show, and no box.
    for (int code : {-1, 37}) {
        zplat_test::clearPopups();
        Popup_erreur(code);
        EXPECT_TRUE(zplat_test::popups().empty()) << "code " << code;
    }
    langue = saved;

    // The title as the box spells it: the word, "n°" with the degree byte, the code in full.
    EXPECT_EQ(probe::errorTitle(20, LANGUE_ANGLAIS), "Error n\xB0 20");
    EXPECT_EQ(probe::errorTitle(2, LANGUE_ITALIEN), "Errore n\xB0 2");
    EXPECT_EQ(probe::errorMessage(34, LANGUE_ALLEMAND),
              "\xC4nderung der Stellung des Funktionsschalters\nw\xE4hrend der Messung\n");
}

}  // namespace
