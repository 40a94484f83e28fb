// The ".fmd" file: the record decoder, and files built byte by byte opened through the opener,
// good and bad.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/error_codes.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"

namespace {

using Record = std::vector<unsigned char>;

// One decoder case: the name labels the test and its printout, the record holds the raw bytes
// handed to Decompression, and the line is the exact text expected in the store afterwards.
struct DecodeCase {
    const char *name;
    Record record;
    std::string line;
};

// Lets gtest print a failing case by its name instead of dumping the byte vector; gtest finds it
// by argument-dependent lookup in this namespace.
void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, BuildsTheInstrumentLine) {
    // Slot 5 is first filled with 'z' across LONGUEUR_LIGNE, so any byte the decoder leaves
    // unwritten shows up in the compared string. Using slot 5 rather than 0 checks that the
    // decoder writes into the slot it is given.
    std::memset(MeasAuto[5], 'z', LONGUEUR_LIGNE);
    Decompression(GetParam().record.data(), 5);
    EXPECT_EQ(std::string(MeasAuto[5]), GetParam().line);
}

// The line's fields in column order: 0-2, 3-7, a blank, 9-11, 12-18, the kind, the value, two
// blanks, the unit.
std::string line(const char *dt, const char *time, const char *mr, const char *filter, const char *kind,
                 const char *value, const char *unit) {
    // Kind and value are not padded, so an empty kind or a short value shortens the line. For
    // example, line(B3, "09:05", "MR ", "  PEAK ", "MEAS ", "31245", "A/m") gives "   09:05 MR
    // PEAK MEAS 31245  A/m".
    return std::string(dt) + time + " " + mr + filter + kind + value + "  " + unit;
}
// Blank fillers for the 3-column and 7-column fields when a case expects nothing in them.
const char B3[] = "   ", B7[] = "       ";

// Each case's name becomes its test name through the lambda. Only "Example" spells its line out as
// one literal; the others build it with line().
INSTANTIATE_TEST_SUITE_P(
    Records, Decode,
    ::testing::Values(
        DecodeCase{"Example", {0x25, 0x01, 0x2A, 0x34, 0x0E, 0x1E, 0x00}, "DT 14:30    SMOOTH AVG  12.34  V/m"},
        DecodeCase{"MeasPeakMrAmperes", {0x4A, 0x13, 0x12, 0x45, 9, 5, 0},
                   line(B3, "09:05", "MR ", "  PEAK ", "MEAS ", "31245", "A/m")},
        DecodeCase{"MaxMicrowatt", {0x10, 0x20, 0xCC, 0xA5, 23, 59, 0x77},
                   line(B3, "23:59", B3, B7, "MAX  ", "0  .5", "\xB5W/cm\xB2")},
        DecodeCase{"MinNoFilter", {0x00, 0x09, 0x99, 0x99, 0, 0, 0}, line(B3, "00:00", B3, B7, "MIN  ", "99999", "V/m")},
        DecodeCase{"Bits4And5HaveNoKind", {0x30, 0x01, 0x23, 0x45, 1, 2, 0}, line(B3, "01:02", B3, B7, "", "12345", "V/m")},
        DecodeCase{"Bit7HasNoKind", {0xC0, 0x01, 0x23, 0x45, 1, 2, 0}, line(B3, "01:02", B3, B7, "", "12345", "V/m")},
        DecodeCase{"SmoothWinsOverPeak", {0x0C, 0x01, 0x23, 0x45, 1, 2, 0},
                   line(B3, "01:02", B3, "SMOOTH ", "MIN  ", "12345", "V/m")},
        DecodeCase{"HourAndMinuteLeadingZero", {0x01, 0x00, 0xC1, 0xA5, 5, 7, 0},
                   line("DT ", "05:07", B3, B7, "MIN  ", "0 1.5", "V/m")},
        DecodeCase{"UnitCode3EndsInTwoBlanks", {0x20, 0x31, 0x23, 0x45, 1, 2, 0},
                   line(B3, "01:02", B3, B7, "AVG  ", "12345", "")},
        DecodeCase{"ValueCodes13To15AreNothing", {0x20, 0x0D, 0xE1, 0xF2, 1, 2, 0},
                   line(B3, "01:02", B3, B7, "AVG  ", "12", "V/m")},
        DecodeCase{"OutOfRangeTimeKeepsColumns", {0x20, 0x01, 0x23, 0x45, 0x80, 100, 0},
                   line(B3, "**:**", B3, B7, "AVG  ", "12345", "V/m")},
        DecodeCase{"NegativeDigit", {0x20, 0x01, 0x23, 0x45, 0xFF, 3, 0}, line(B3, "-1:03", B3, B7, "AVG  ", "12345", "V/m")}),
    [](const auto &info) { return std::string(info.param.name); });

// A packed file: 29 bytes of anything, the count, then the records.
std::string packed(unsigned count, const std::vector<Record> &records) {
    // The count starts at offset 29, so the header is 33 bytes.
    std::string s(29, '\xEE');
    // The count is written low byte first. For example, 4001 = 0x0FA1 gives A1 0F 00 00, and
    // 0x80000002 gives 02 00 00 80, with the top bit in the last byte.
    for (int k = 0; k < 4; ++k) s += char((count >> (8 * k)) & 0xFF);
    // Records follow one another with no separator, so n records of 7 bytes make a 33 + 7n byte
    // file: packed(6, twoDataLogRecords()) is 75 bytes.
    for (const Record &r : records) s.append(r.begin(), r.end());
    return s;
}

// Bytes 1, 3 and 6 are fixed. Only the first byte, byte 2, the hour at byte 4 and the minute at
// byte 5 vary between calls.
Record rec(unsigned char b0, int hour, int minute, unsigned char value) {
    return {b0, 0x01, value, 0xA0, (unsigned char)hour, (unsigned char)minute, 0};
}

// Two data-log records: AVG, MAX, MIN each, as Save would have left them (newest first).
std::vector<Record> twoDataLogRecords() {
    // Records 3 to 5 form the older set. After loading they must come first, so MeasAuto[0] comes
    // from rec(0x21, 0, 15, 0x22) and MeasAuto[5] from rec(0x01, 10, 10, 0x10).
    return {rec(0x21, 0, 15, 0x20), rec(0x11, 10, 5, 0x30), rec(0x01, 10, 10, 0x10),
            rec(0x21, 0, 15, 0x22), rec(0x11, 9, 50, 0x33), rec(0x01, 9, 55, 0x11)};
}

std::string title() {
    // The buffer starts empty, so a failed read gives "" rather than garbage.
    char t[400] = "";
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, t);
    return t;
}

class PackedFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts the program in its own home, read back from ZEPHIRAK_HOME. Clearing
        // popups afterwards means the error-box checks see only this test's boxes.
        ASSERT_EQ(probe::startProgram("packed_file"), 0);
        home = std::getenv("ZEPHIRAK_HOME");
        zplat_test::clearPopups();
    }
    void open(const std::string &name, const std::string &bytes) {
        // The file goes through ouverture_fichier, so the whole open path runs: reader choice,
        // error boxes, data list, title and recent-file list.
        testenv::writeFile(home + "/" + name, bytes);
        char p[MAX_PATHNAME_LEN];
        std::snprintf(p, sizeof p, "%s/%s", home.c_str(), name.c_str());
        ouverture_fichier(p);
    }
    std::string home;
};

TEST_F(PackedFile, DataLogIsDecodedReorderedAndShown) {
    // The upper-case ".FMD" still picks the packed reader, and the title shows the name in
    // capitals.
    open("log.FMD", packed(6, twoDataLogRecords()));
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(TypeDonnees, DONNEES_PGM);
    EXPECT_EQ(NombreMesure, 6);
    // The older record comes first again, as after an import.
    EXPECT_EQ(std::string(MeasAuto[0]), line("DT ", "00:15", B3, B7, "AVG  ", "122.0", "V/m"));
    EXPECT_EQ(std::string(MeasAuto[1]), line("DT ", "09:50", B3, B7, "MAX  ", "133.0", "V/m"));
    EXPECT_EQ(std::string(MeasAuto[5]), line("DT ", "10:10", B3, B7, "MIN  ", "110.0", "V/m"));
    EXPECT_EQ(probe::dataRows(), 6);
    EXPECT_EQ(inc, 6);
    // Row 0 expects 120.0 where MeasAuto[0] holds 122.0, so the list's first row is not simply the
    // store's first line.
    EXPECT_EQ(probe::dataRow(0), "N\xB0  1 " + line("DT ", "00:15", B3, B7, "AVG  ", "120.0", "V/m"));
    EXPECT_EQ(title(), "ZEPHIRAK - LOG.FMD");
}

// ".fmd" anywhere in the path, in any case, picks the packed reader.
TEST_F(PackedFile, FolderNamedFmdIsReadAsPacked) {
    // Only the folder carries ".Fmd"; the file itself is named ".dat", so the packed reader is
    // chosen from the whole path.
    std::filesystem::create_directory(home + "/old.Fmd");
    open("old.Fmd/list.dat", packed(1, {rec(0x40, 8, 0, 0x12)}));
    EXPECT_EQ(TypeDonnees, DONNEES_MAN);
    EXPECT_EQ(probe::dataRows(), 1);
    EXPECT_EQ(probe::dataRow(0), "N\xB0  1 " + line(B3, "08:00", B3, B7, "MEAS ", "112.0", "V/m"));
}

struct BadCase {
    const char *name;
    std::string bytes;
    // Every case is a format error unless it says otherwise; only the too-many-records cases
    // override this.
    int error = ERR_FORMAT_FICHIER;
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

// Reuses PackedFile's SetUp and open, adding a BadCase parameter.
class PackedBad : public PackedFile, public ::testing::WithParamInterface<BadCase> {};

// A packed file that is none, or holds no record, is said to be no measurement file, and one
// that holds more records than the store is said to be too long: nothing is shown, and neither
// the title nor the recent-file list take it.
TEST_P(PackedBad, IsRefusedAndSaysWhy) {
    const int error = GetParam().error;
    // A good file is opened first so there is a title and a recent entry for the failed open to
    // disturb.
    open("good.fmd", packed(1, {rec(0x40, 8, 0, 0x12)}));
    ASSERT_EQ(title(), "ZEPHIRAK - GOOD.FMD");
    zplat_test::clearPopups();
    open("bad.fmd", GetParam().bytes);
    EXPECT_TRUE(probe::errorBoxesShown({error}));
    EXPECT_TRUE(probe::errorBoxesAgain({error}, [&] { open("bad.fmd", GetParam().bytes); }));
    EXPECT_EQ(TypeDonnees, DONNEES_AUCUNE);
    EXPECT_EQ(probe::dataRows(), 0);
    EXPECT_EQ(inc, 0);
    EXPECT_EQ(NombreMesure, 0);
    // A failed open clears the title back to the bare program name.
    EXPECT_EQ(title(), "ZEPHIRAK");
    // The recent list still holds only the good file, with its "__1 " label prefix; the bad file
    // is never added.
    EXPECT_EQ(std::string(nom[0]), "__1 " + home + "/good.fmd");
    EXPECT_EQ(nom[1][0], '\0');
}

// The store holds 4000 records. Count4001 and Count4001WithBytesAfter are full-length files and
// report ERR_NOMBRE_POINTS. Count4001ShortOfOneRecord (4000 records), CountTopBitSet (one record)
// and FewerRecordsThanCount lack the records their count claims. ShortHeader is 32 bytes, one
// short of the 33-byte header. HalfARecord ends 4 bytes into its record.
INSTANTIATE_TEST_SUITE_P(
    Files, PackedBad,
    ::testing::Values(BadCase{"NoRecords", packed(0, {})}, BadCase{"Empty", ""},
                      BadCase{"ShortHeader", std::string(32, '\0')},
                      BadCase{"Count4001", packed(4001, std::vector<Record>(4001, rec(0x40, 1, 1, 0x11))),
                              ERR_NOMBRE_POINTS},
                      BadCase{"Count4001WithBytesAfter",
                              packed(4001, std::vector<Record>(4001, rec(0x40, 1, 1, 0x11))) + "x", ERR_NOMBRE_POINTS},
                      // A count beyond the records the file holds is no file of ours, however large.
                      BadCase{"Count4001ShortOfOneRecord", packed(4001, std::vector<Record>(4000, rec(0x40, 1, 1, 0x11)))},
                      BadCase{"CountTopBitSet", packed(0x80000002u, {rec(0x40, 1, 1, 0x11)})},
                      BadCase{"FewerRecordsThanCount", packed(5, {rec(0x40, 1, 1, 0x11), rec(0x40, 1, 2, 0x11)})},
                      BadCase{"HalfARecord", packed(1, {Record{0x40, 1, 2}})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PackedFile, FullStoreOf4000RecordsIsShown) {
    std::vector<Record> records;
    // Times stay valid throughout: i = 3999 gives hour 66 % 24 = 18 and minute 39.
    for (int i = 0; i < 4000; ++i) records.push_back(rec(0x40, i / 60 % 24, i % 60, 0x11));
    open("full.fmd", packed(4000, records));
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(NombreMesure, 4000);
    EXPECT_EQ(probe::dataRows(), 4000);
}

}  // namespace
