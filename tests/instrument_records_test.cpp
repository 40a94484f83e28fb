// Instrument lines parsed into the record tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/zephirak.h"
#include "instrument/instrument.h"

namespace {

// Copies the text and its zero byte into row i of a line store such as MeasAuto or MeasMan. The
// ASSERT_LT needs the text plus that zero byte to fit in a row; when it fails, it returns from
// this helper only and the row stays as it was.
void setLine(char (*store)[LONGUEUR_LIGNE], int i, const std::string &text) {
    ASSERT_LT(text.size(), size_t(LONGUEUR_LIGNE));
    std::memcpy(store[i], text.c_str(), text.size() + 1);
}

// Rows are filled from 0 and NombreMesure is set to their count, so TraitementDatalog reads
// exactly these lines; rows past the count keep whatever earlier tests left there.
void setDatalog(const std::vector<std::string> &lines) {
    for (size_t i = 0; i < lines.size(); ++i) setLine(MeasAuto, int(i), lines[i]);
    NombreMesure = int(lines.size());
}

// Every field holds a value the parser does not produce for the lines used here (unit and text
// "old", value -123, times -1), so a slot still holding it shows the parser never wrote there.
EnregistrementMesure marker() {
    EnregistrementMesure e{};
    std::strcpy(e.unite, "old");
    std::strcpy(e.texte_valeur, "old");
    e.valeur = -123.0;
    e.heures = e.minutes = e.minutes_jour = e.filtre = -1;
    return e;
}

// Only the unit, the value and the hours are compared; texte_valeur, minutes and filtre are not.
bool isMarker(const EnregistrementMesure &e) {
    return std::strcmp(e.unite, "old") == 0 && e.valeur == -123.0 && e.heures == -1;
}

// Fills every table with the marker record.
void markTables() {
    // TabAVG, TabMAX and TabMIN are all filled up to NB_ENREGISTREMENTS, while TabMAN has its own
    // size NB_ENREGISTREMENTS_MAN, hence the separate loop.
    for (auto *t : {TabAVG, TabMAX, TabMIN})
        for (int i = 0; i < NB_ENREGISTREMENTS; ++i) t[i] = marker();
    for (int i = 0; i < NB_ENREGISTREMENTS_MAN; ++i) TabMAN[i] = marker();
}

// Columns:            0         1         2         3
//                     0123456789012345678901234567890123456789
const char AVG_715[] = "D  07:15           AVG   12.34 V/m SMOOTH";
// Read against the ruler above: the hours are in columns 3-4, the minutes in 6-7, the kind word in
// 19-21, the six-column value text in 24-29 and the unit from 31, and a filter word may follow the
// unit.
const char MAX_905[] = "D  09:05           MAX    2.50 A/m PEAK";
// There is no filter word, so the unit runs to the zero byte; two of its six bytes lie outside
// ASCII, and the test expects both to be kept.
const char MIN_910[] = "D  09:10           MIN    0.50 \xB5W/cm\xB2";

TEST(Datalog, FieldsOfALine) {
    markTables();
    setDatalog({AVG_715, MAX_905, MIN_910});
    TraitementDatalog();

    // texte_valeur keeps all six columns 24-29, leading space included, while valeur is the number
    // read from them.
    EXPECT_STREQ(TabAVG[0].texte_valeur, " 12.34");
    EXPECT_DOUBLE_EQ(TabAVG[0].valeur, 12.34);
    EXPECT_STREQ(TabAVG[0].unite, "V/m");
    EXPECT_EQ(TabAVG[0].filtre, FILTRE_SMOOTH);
    EXPECT_EQ(TabAVG[0].heures, 7);
    EXPECT_EQ(TabAVG[0].minutes, 15);
    // 435 is 7 * 60 + 15 from the 07:15 in columns 3-7; likewise 545 below is 9 * 60 + 5.
    EXPECT_EQ(TabAVG[0].minutes_jour, 435);

    EXPECT_STREQ(TabMAX[0].unite, "A/m");
    EXPECT_EQ(TabMAX[0].filtre, FILTRE_PEAK);
    EXPECT_EQ(TabMAX[0].minutes_jour, 545);

    // The unit as the last field: all of it, one byte a character.
    EXPECT_STREQ(TabMIN[0].unite, "\xB5W/cm\xB2");
    EXPECT_EQ(std::strlen(TabMIN[0].unite), 6u);
    EXPECT_EQ(TabMIN[0].filtre, FILTRE_AUCUN);
    EXPECT_DOUBLE_EQ(TabMIN[0].valeur, 0.5);

    // Each kind appeared once, so the second slot of every table must still hold the marker.
    EXPECT_TRUE(isMarker(TabAVG[1]));
    EXPECT_TRUE(isMarker(TabMAX[1]));
    EXPECT_TRUE(isMarker(TabMIN[1]));
}

TEST(Datalog, KindWordsAnywhereAndIndependent) {
    markTables();
    setDatalog({
        "D  00:15           AVG    1.00 V/m",
        "avg at the start   ...    2.00 V/m",  // lower case, any column
        "D  00:20           MAXMIN 3.00 V/m",  // fills a record in both tables
        "D  00:25           NONE   4.00 V/m",  // fills nothing
        "D  00:30           MIN    5.00 V/m",
    });
    TraitementDatalog();
    // The second line shows the kind word is found in any case and at any column; "NONE" holds
    // none of the three words and fills no slot, so TabAVG[2] keeps the marker.
    EXPECT_DOUBLE_EQ(TabAVG[0].valeur, 1.0);
    EXPECT_DOUBLE_EQ(TabAVG[1].valeur, 2.0);
    EXPECT_TRUE(isMarker(TabAVG[2]));
    // "MAXMIN" holds both words, so the 00:20 line fills TabMAX[0] and TabMIN[0], which pushes the
    // 00:30 line into TabMIN[1].
    EXPECT_EQ(TabMAX[0].minutes, 20);
    EXPECT_TRUE(isMarker(TabMAX[1]));
    EXPECT_EQ(TabMIN[0].minutes, 20);
    EXPECT_EQ(TabMIN[1].minutes, 30);
    EXPECT_TRUE(isMarker(TabMIN[2]));
}

// Each case rewrites only TabAVG[0]. SMOOTH wins over PEAK in either order, the words match in any
// case, and a line with neither gives FILTRE_AUCUN.
TEST(Datalog, FilterWords) {
    struct Case {
        const char *tail;
        int filtre;
    };
    const Case cases[] = {
        {" SMOOTH PEAK", FILTRE_SMOOTH}, {" PEAK SMOOTH", FILTRE_SMOOTH}, {" peak", FILTRE_PEAK},
        {" Smooth", FILTRE_SMOOTH},      {"", FILTRE_AUCUN},
    };
    for (const Case &c : cases) {
        setDatalog({std::string("D  00:15           AVG    1.00 V/m") + c.tail});
        TraitementDatalog();
        EXPECT_EQ(TabAVG[0].filtre, c.filtre) << c.tail;
    }
}

// Value fields that are not plain numbers, units that overrun their field, and lines too short
// for a column.
TEST(Datalog, OddFields) {
    struct Case {
        const char *line;
        const char *texte;
        double valeur;
        const char *unite;
        int heures, minutes;
    };
    // The value text is always columns 24-29, cut short where the line ends. valeur takes the
    // leading number: "12.3x" gives 12.3 and "1e3" gives 1000, while dashes, nan, -inf,
    // hexadecimal and the out-of-range 9e9999 give 0. The unit keeps at most nine characters and
    // drops trailing spaces. In "ab:7x" the hours read 0 and the minutes 7. In "AVG9" the 9 at
    // column 3 is the hours, and the zero byte ends every later field.
    const Case cases[] = {
        {"D  00:15           AVG   -0.50 V/m", " -0.50", -0.5, "V/m", 0, 15},
        {"D  00:15           AVG   +2    V/m", " +2   ", 2.0, "V/m", 0, 15},
        {"D  00:15           AVG    1e3  V/m", "  1e3 ", 1000.0, "V/m", 0, 15},
        {"D  00:15           AVG   12.3x V/m", " 12.3x", 12.3, "V/m", 0, 15},
        {"D  00:15           AVG   ----- V/m", " -----", 0.0, "V/m", 0, 15},
        {"D  00:15           AVG     nan V/m", "   nan", 0.0, "V/m", 0, 15},
        {"D  00:15           AVG    -inf V/m", "  -inf", 0.0, "V/m", 0, 15},
        {"D  00:15           AVG   0x1A  V/m", " 0x1A ", 0.0, "V/m", 0, 15},
        {"D  00:15           AVG  9e9999 V/m", "9e9999", 0.0, "V/m", 0, 15},
        {"D  00:15           AVG    1.00 ABCDEFGHIJKLMNOP", "  1.00", 1.0, "ABCDEFGHI", 0, 15},
        {"D  00:15           AVG    1.00 V/m   ", "  1.00", 1.0, "V/m", 0, 15},
        {"D  00:15           AVG    1.00", "  1.00", 1.0, "", 0, 15},
        {"D  00:15           AVG    1", "  1", 1.0, "", 0, 15},
        {"D  ab:7x           AVG", "", 0.0, "", 0, 7},
        {"AVG9", "", 0.0, "", 9, 0},
        {"AVG", "", 0.0, "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Bytes past the zero byte that would give a value, a unit and a time if read.
        std::memset(MeasAuto[0], '7', LONGUEUR_LIGNE);
        // The copy stops at the zero byte, so the '7' bytes after it sit exactly where the missing
        // columns would be.
        std::memcpy(MeasAuto[0], c.line, std::strlen(c.line) + 1);
        NombreMesure = 1;
        TraitementDatalog();
        EXPECT_STREQ(TabAVG[0].texte_valeur, c.texte);
        EXPECT_DOUBLE_EQ(TabAVG[0].valeur, c.valeur);
        EXPECT_STREQ(TabAVG[0].unite, c.unite);
        EXPECT_EQ(TabAVG[0].heures, c.heures);
        EXPECT_EQ(TabAVG[0].minutes, c.minutes);
    }
}

// Row 0 holds 31 line bytes followed by 'x' up to its end, with no zero byte. The unit is read
// from the x's and cut at nine, and the PEAK in row 1 is never reached, so reading ends at the
// row's last byte.
TEST(Datalog, SlotWithoutZeroByteIsReadToItsEndOnly) {
    std::memset(MeasAuto[0], 'x', LONGUEUR_LIGNE);
    std::memcpy(MeasAuto[0], "D  00:15           AVG    1.00 ", 31);
    setLine(MeasAuto, 1, "PEAK");
    NombreMesure = 1;
    TraitementDatalog();
    EXPECT_EQ(TabAVG[0].filtre, FILTRE_AUCUN);
    EXPECT_STREQ(TabAVG[0].unite, "xxxxxxxxx");
}

TEST(Datalog, NoLineLeavesTheTablesAsTheyWere) {
    markTables();
    setDatalog({AVG_715, MAX_905, MIN_910});
    // A count of zero and a negative count both read no line, so the markers written before
    // remain.
    for (int n : {0, -5}) {
        NombreMesure = n;
        TraitementDatalog();
        EXPECT_TRUE(isMarker(TabAVG[0]));
        EXPECT_TRUE(isMarker(TabMAX[0]));
        EXPECT_TRUE(isMarker(TabMIN[0]));
    }
}

// More lines of a kind than its table holds: the table is filled and the rest skipped, the
// other tables go on filling.
TEST(Datalog, TablesStopAtTheirSize) {
    markTables();
    // This gives 100 more AVG lines than TabAVG holds; %6d prints each line's index into value
    // columns 24-29.
    const int avg = NB_ENREGISTREMENTS + 100;
    for (int i = 0; i < avg; ++i) {
        char line[LONGUEUR_LIGNE];
        std::snprintf(line, sizeof line, "D  00:15           AVG  %6d V/m", i);
        setLine(MeasAuto, i, line);
    }
    setLine(MeasAuto, avg, MIN_910);
    NombreMesure = avg + 1;
    TraitementDatalog();
    // The last slot holding its own index shows that the first lines fill the table in order and
    // the extra ones do not overwrite it.
    EXPECT_DOUBLE_EQ(TabAVG[NB_ENREGISTREMENTS - 1].valeur, NB_ENREGISTREMENTS - 1);
    // 550 is 9 * 60 + 10 from MIN_910, and this line is still filed after the AVG overflow.
    EXPECT_EQ(TabMIN[0].minutes_jour, 550);
    EXPECT_TRUE(isMarker(TabMIN[1]));
    EXPECT_TRUE(isMarker(TabMAX[0]));

    // A line count beyond the store is bounded by it: its last slot is read, and nothing after.
    std::memset(MeasAuto, 0, sizeof MeasAuto);
    // Zeroed rows hold no kind word, so only this last row yields a record.
    setLine(MeasAuto, NB_POINTS_MAX - 1, MIN_910);
    markTables();
    NombreMesure = NB_POINTS_MAX + 1000;
    TraitementDatalog();
    EXPECT_EQ(TabMIN[0].minutes_jour, 550);
    EXPECT_TRUE(isMarker(TabMIN[1]));
    EXPECT_TRUE(isMarker(TabAVG[0]));
    EXPECT_TRUE(isMarker(TabMAX[0]));
}

TEST(Manual, EveryLineByIndexWithoutTestingTheKind) {
    markTables();
    setLine(MeasMan, 0, "   08:12           MEAS   1.84 V/m");
    setLine(MeasMan, 1, "   08:47           MEAS   3.10 V/m SMOOTH");
    setLine(MeasMan, 2, "D  11:05           AVG    0.07 A/m PEAK");
    NombreMesureManuel = 3;
    // Line i goes into TabMAN[i] whatever its kind word, so the AVG line lands in TabMAN[2] with
    // its unit and PEAK filter.
    TraitementMesMan();
    // 8 * 60 + 12 = 492.
    EXPECT_EQ(TabMAN[0].minutes_jour, 8 * 60 + 12);
    EXPECT_DOUBLE_EQ(TabMAN[1].valeur, 3.1);
    EXPECT_EQ(TabMAN[1].filtre, FILTRE_SMOOTH);
    EXPECT_STREQ(TabMAN[2].unite, "A/m");
    EXPECT_EQ(TabMAN[2].filtre, FILTRE_PEAK);
    // Three lines fill TabMAN[0] to TabMAN[2], so slot 3 keeps the marker.
    EXPECT_TRUE(isMarker(TabMAN[3]));
}

TEST(Manual, CountBeyondTheTableIsBounded) {
    markTables();
    for (int i = 0; i < NB_POINTS_MAX; ++i) setLine(MeasMan, i, "   08:12           MEAS   1.84 V/m");
    // NB_POINTS_MAX lines are offered, but only NB_ENREGISTREMENTS_MAN fit; the last of those
    // slots is still filled, and the datalog tables are left alone.
    NombreMesureManuel = NB_POINTS_MAX;
    TraitementMesMan();
    EXPECT_DOUBLE_EQ(TabMAN[NB_ENREGISTREMENTS_MAN - 1].valeur, 1.84);
    EXPECT_TRUE(isMarker(TabAVG[0]));
}

}  // namespace
