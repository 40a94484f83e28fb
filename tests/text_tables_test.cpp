// The five-language text tables: presence, CP1252 bytes, fixed texts, box sizes and menu mnemonics.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/error_codes.h"
#include "core/text_tables.h"

namespace {

// Pairs a table's source name with a pointer to its per-language array, so that each failure
// message can name the table it comes from.
struct Table {
    const char *name;
    const TexteTraduit *texts;
};
// #t turns the identifier into the label string, so a label can never drift from the table it
// points to.
#define TABLE(t) Table{#t, &t}

// Groups the entries whose mnemonics must differ from one another. The name starts the clash keys
// checked against kGivenMnemonicClashes, so renaming a menu here changes those keys.
struct Menu {
    const char *name;
    std::vector<Table> entries;  // the entries that share one mnemonic space
};

// The menu bar's titles and each menu's items, as the language switch sets them.
const std::vector<Menu> kMenus = {
    {"menu bar",
     {TABLE(barre_fichier), TABLE(barre_parametre), TABLE(barre_edition), TABLE(barre_options),
      TABLE(barre_affichag), TABLE(barre_fenetre)}},
    {"File",
     {TABLE(item_nouveau), TABLE(item_ouvrir), TABLE(item_enregist), TABLE(item_lancer), TABLE(item_stop),
      TABLE(item_Importer), TABLE(item_Mespgm), TABLE(item_Mesman), TABLE(item_imprimer), TABLE(item_quitter)}},
    {"Setup", {TABLE(item_ConnexChp), TABLE(item_MemPGM), TABLE(item_CourbeTps), TABLE(item_alarme)}},
    {"Edit", {TABLE(item_copgra), TABLE(item_rengra)}},
    {"Options", {TABLE(item_langue), TABLE(item_enregist2)}},
    {"Display",
     {TABLE(item_sessionplus), TABLE(item_sessionmoins), TABLE(item_reticule), TABLE(item_curseur),
      TABLE(item_legende), TABLE(item_couleur), TABLE(item_zoomplus), TABLE(item_zoommoins)}},
    {"Window", {TABLE(item_cascade), TABLE(item_mosaique)}},
    {"Help", {TABLE(item_contenu), TABLE(item_index), TABLE(item_aproposd)}},
};

// Toolbar descriptions must carry no mnemonic, and within each language no two may be the same, as
// the last two tests check.
const std::vector<Table> kToolbar = {
    TABLE(ouvrir),   TABLE(enregist),  TABLE(lance),        TABLE(stop),        TABLE(imprimer), TABLE(inserer),
    TABLE(reticule), TABLE(curseur),   TABLE(legende),      TABLE(zoommoins),   TABLE(zoomplus), TABLE(sessionmoins),
    TABLE(sessionplus), TABLE(cascade), TABLE(mosaique),    TABLE(aide),
};

// Button labels of dialogs: they carry a mnemonic.
const std::vector<Table> kButtons = {TABLE(annuler), TABLE(defaut), TABLE(lancer)};

// Titles, labels, messages and headings: no mnemonic.
const std::vector<Table> kPlain = {
    TABLE(couleur),      TABLE(exporte),      TABLE(quitter),     TABLE(nom_feuil),   TABLE(message),
    TABLE(parcour),      TABLE(travail),      TABLE(titre_enregi), TABLE(interval),   TABLE(duree),
    TABLE(fin_enregis),  TABLE(mode_surv),    TABLE(mode_moyenne), TABLE(warning),    TABLE(alarme),
    TABLE(printdef),     TABLE(confir1),      TABLE(confir2),     TABLE(renommer),    TABLE(commande),
    TABLE(messag_lanc),  TABLE(messag_pret),  TABLE(messag_fin),  TABLE(titre_feuille), TABLE(messag_ecras),
    TABLE(heure),        TABLE(heureMin),     TABLE(heureMax),    TABLE(mesu),        TABLE(mesuAVG),
    TABLE(mesuMIN),      TABLE(mesuMAX),      TABLE(Filtre),      TABLE(unit),        TABLE(titre_erreur),
};

// Joins every menu's entries in kMenus order, then the toolbar, button and plain tables. It holds
// only one-dimensional tables; cmdOui, titres and erreur are added separately by allTexts.
std::vector<Table> allOneDimTables() {
    std::vector<Table> all;
    for (const Menu &m : kMenus) all.insert(all.end(), m.entries.begin(), m.entries.end());
    for (const auto *group : {&kToolbar, &kButtons, &kPlain}) all.insert(all.end(), group->begin(), group->end());
    return all;
}

// Every text of every table, with a label for failure messages.
std::vector<std::pair<std::string, const char *>> allTexts() {
    // Each label is the table name followed by its indices, e.g. "stop[2]" for the third language
    // of stop.
    std::vector<std::pair<std::string, const char *>> out;
    for (const Table &t : allOneDimTables())
        for (int l = 0; l < NB_LANGUES; ++l) out.emplace_back(std::string(t.name) + "[" + std::to_string(l) + "]", (*t.texts)[l]);
    // cmdOui is indexed language first and answer second, while titres and erreur are indexed slot
    // or code first and language second; each loop follows its array's own order.
    for (int l = 0; l < NB_LANGUES; ++l)
        for (int a = 0; a < 2; ++a)
            out.emplace_back("cmdOui[" + std::to_string(l) + "][" + std::to_string(a) + "]", cmdOui[l][a]);
    for (int s = 0; s < NB_COULEURS; ++s)
        for (int l = 0; l < NB_LANGUES; ++l)
            out.emplace_back("titres[" + std::to_string(s) + "][" + std::to_string(l) + "]", titres[s][l]);
    for (int c = 0; c < NB_ERREURS; ++c)
        for (int l = 0; l < NB_LANGUES; ++l)
            out.emplace_back("erreur[" + std::to_string(c) + "][" + std::to_string(l) + "]", erreur[c][l]);
    return out;
}

// Case folding for a CP1252 letter.
unsigned char fold(unsigned char c) {
    // ASCII capitals become lower case by adding 32, e.g. 'A' (0x41) becomes 'a' (0x61).
    if (c >= 'A' && c <= 'Z') return c + 32;
    // CP1252 accented capitals 0xC0 to 0xDE fold by the same offset to 0xE0 to 0xFE. 0xD7 is
    // excluded because it is the multiplication sign, not a letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// The mnemonic character, 0 when the text has none.
unsigned char mnemonic(const char *text) {
    // A double underscore marks the mnemonic, which is the character after the first "__";
    // "Sali__r" gives 'r'. A text ending in "__" yields the terminator, so it counts as having
    // none.
    const char *p = std::strstr(text, "__");
    return p ? static_cast<unsigned char>(p[2]) : 0;
}

// ASSERT stops at the first null text, because strlen on it would crash; an empty text is only
// reported and the loop goes on.
TEST(TextTables, EveryTextExistsInAllFiveLanguages) {
    for (const auto &[label, text] : allTexts()) {
        ASSERT_NE(text, nullptr) << label;
        EXPECT_GT(std::strlen(text), 0u) << label;
    }
}

TEST(TextTables, TextsAreSingleByteCp1252) {
    for (const auto &[label, text] : allTexts()) {
        // Bytes are read as unsigned so that values of 0x80 and above compare as the numbers used
        // below.
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
            // Bytes that CP1252 leaves undefined.
            EXPECT_TRUE(*p != 0x81 && *p != 0x8D && *p != 0x8F && *p != 0x90 && *p != 0x9D) << label;
            // A UTF-8 lead byte followed by a continuation byte: a literal left in the source's encoding.
            if (*p >= 0xC2 && *p <= 0xF4) {
                // This also rejects a real CP1252 text in which an accented letter from 0xC2 to
                // 0xF4 is directly followed by a byte from 0x80 to 0xBF, so no valid text may
                // contain such a pair.
                EXPECT_FALSE(p[1] >= 0x80 && p[1] <= 0xBF) << label << ": " << text;
            }
            // Control bytes are refused, except the newline, which the two-line error messages
            // need.
            EXPECT_TRUE(*p >= 0x20 || *p == '\n') << label;
        }
    }
}

TEST(TextTables, TextsQuotedByOtherCodeAreExact) {
    struct Case {
        const char *label;
        const char *actual;
        const char *expected;
    };
    // Non-ASCII bytes are written as hex escapes, so the expected values do not depend on the
    // encoding of this source. A literal is split after an escape, as in "\xDF" "er", because a
    // hex escape would otherwise swallow the following hex digit 'e'. Trailing blanks and doubled
    // marks are part of the expected text.
    const Case cases[] = {
        {"error 20, German", erreur[ERR_TIME_OUT][LANGUE_ALLEMAND], "Kommunikationfehler oder Time Out"},
        {"error word, German", titre_erreur[LANGUE_ALLEMAND], "Fehler"},
        {"error word, Italian", titre_erreur[LANGUE_ITALIEN], "Errore"},
        {"error 2, Italian apostrophe", erreur[ERR_ICONE_BARRE][LANGUE_ITALIEN],
         "Impossibile trovare l\x92icona della barra strumenti"},
        {"error 3, German", erreur[ERR_TYPE_FICHIER][LANGUE_ALLEMAND], "Ung\xFCltiger File Typ"},
        {"error 24, English trailing blank", erreur[ERR_ECRITURE_FICHIER][LANGUE_ANGLAIS], "Error writing file "},
        {"error 33, German", erreur[ERR_NOMBRE_POINTS][LANGUE_ALLEMAND], "Anzahl der Punkte gr\xF6\xDF" "er als 4000 "},
        {"error 34, German", erreur[ERR_CHANGEMENT_COMMUTATEUR][LANGUE_ALLEMAND],
         "\xC4nderung der Stellung des Funktionsschalters\nw\xE4hrend der Messung"},
        {"AVG slot, Spanish", titres[COULEUR_AVG][LANGUE_ESPAGNOL], "Curva DELIZQ"},
        {"graticule slot, Spanish", titres[COULEUR_RETICULE][LANGUE_ESPAGNOL], "Reticula"},
        {"Window menu, French", barre_fenetre[LANGUE_FRANCAIS], "Fe__n\xEAtre"},
        {"Save item, German", item_enregist[LANGUE_ALLEMAND], "Speic__hern ..."},
        {"Exit item, Spanish", item_quitter[LANGUE_ESPAGNOL], "Sali__r"},
        {"Programme memory item, English", item_MemPGM[LANGUE_ANGLAIS], "Programme memory "},
        {"quit question, German", confir1[LANGUE_ALLEMAND], "Wollen sie ZEPHIRAK beenden ??\n"},
        {"quit question, French", confir1[LANGUE_FRANCAIS], "\xCAtes-vous s\xFBr de vouloir quitter ZEPHIRAK ?\n"},
        {"Run button, Italian", lance[LANGUE_ITALIEN], "Avvio"},
        {"Stop button, German", stop[LANGUE_ALLEMAND], "Stoppen"},
        {"Zoom In button, German", zoomplus[LANGUE_ALLEMAND], "Vergr\xF6\xDF" "ern"},
        {"Zoom Out button, Italian", zoommoins[LANGUE_ITALIEN], "Zoom -"},
        {"rename message, English", commande[LANGUE_ANGLAIS], "Enter a new title ....                   "},
        {"unit heading, French", unit[LANGUE_FRANCAIS], "Unite"},
    };
    // EXPECT_STREQ compares contents, not pointers, and the label names the failing case.
    for (const Case &c : cases) EXPECT_STREQ(c.actual, c.expected) << c.label;

    // Laid out like cmdOui as [language][answer]: index 0 is the negative answer and index 1 the
    // positive one, each with its mnemonic on the first letter.
    const char *const yesNo[NB_LANGUES][2] = {
        {"__Non", "__Oui"}, {"__No", "__Yes"}, {"__Nein", "__Ja"}, {"__No", "__Si"}, {"__No", "__Si"}};
    for (int l = 0; l < NB_LANGUES; ++l)
        for (int a = 0; a < 2; ++a) EXPECT_STREQ(cmdOui[l][a], yesNo[l][a]) << "cmdOui[" << l << "][" << a << "]";
}

// snprintf returns the length it would have written, so a result below the buffer size means the
// text fits with its terminator and nothing is cut.
TEST(TextTables, ErrorBoxTextsFitTheirBuffers) {
    char title[32];
    char body[208];
    for (int l = 0; l < NB_LANGUES; ++l) {
        // The widest code number gives the longest title.
        EXPECT_LT(std::snprintf(title, sizeof title, "%s n\xB0 %i", titre_erreur[l], NB_ERREURS - 1), 32) << l;
        // The body is the message plus a newline, so each message may be at most 206 bytes.
        for (int c = 0; c < NB_ERREURS; ++c)
            EXPECT_LT(std::snprintf(body, sizeof body, "%s\n", erreur[c][l]), 208) << c << "/" << l;
    }
    // The English word, a space, the 0xB0 byte, a space and the code 20 form the title checked on
    // the next line.
    std::snprintf(title, sizeof title, "%s n\xB0 %i", titre_erreur[LANGUE_ANGLAIS], ERR_TIME_OUT);
    EXPECT_STREQ(title, "Error n\xB0 20");
}

// Requires exactly one newline in the switch-change message, with at least one character after it.
TEST(TextTables, ChangeOfSwitchMessageHasTwoLinesInEveryLanguage) {
    for (int l = 0; l < NB_LANGUES; ++l) {
        const char *m = erreur[ERR_CHANGEMENT_COMMUTATEUR][l];
        const char *nl = std::strchr(m, '\n');
        ASSERT_NE(nl, nullptr) << l;
        // A newline as the last character would leave the second line empty.
        EXPECT_NE(nl[1], '\0') << l;
        EXPECT_EQ(std::strchr(nl + 1, '\n'), nullptr) << l;
    }
}

// Pairs of entries whose given texts already share a mnemonic; no other pair may.
const std::set<std::string> kGivenMnemonicClashes = {
    "File/0/item_Importer/item_imprimer",      // French "__Importer", "__Imprimer"
    "menu bar/3/barre_affichag/barre_fenetre",  // Spanish "__Visualización", "__Ventana"
    "menu bar/4/barre_fichier/barre_fenetre",   // Italian "__File", "__Finestra"
};

// Mnemonics are compared per menu and per language after folding, so 'F' and 'f' count as a clash.
TEST(TextTables, MnemonicsDifferWithinEachMenu) {
    for (const Menu &m : kMenus) {
        for (int l = 0; l < NB_LANGUES; ++l) {
            std::map<unsigned char, const char *> taken;
            for (const Table &t : m.entries) {
                unsigned char c = mnemonic((*t.texts)[l]);
                // Entries without a mnemonic take no part in the comparison.
                if (!c) continue;
                // emplace keeps the first entry, so the clash key reads
                // menu/language/earlier/later in menu order. It must match a listed string
                // exactly, so reordering a menu's entries can break the match.
                auto [it, fresh] = taken.emplace(fold(c), t.name);
                if (!fresh) {
                    std::string clash = std::string(m.name) + "/" + std::to_string(l) + "/" + it->second + "/" + t.name;
                    EXPECT_TRUE(kGivenMnemonicClashes.count(clash)) << "mnemonic clash " << clash;
                }
            }
        }
    }
}

TEST(TextTables, MnemonicsAreWellFormedAndOnlyWhereTheyBelong) {
    std::vector<Table> labelled = kButtons;
    for (const Menu &m : kMenus) labelled.insert(labelled.end(), m.entries.begin(), m.entries.end());
    for (const Table &t : labelled) {
        // An entry carries a mnemonic in every language or in none.
        const bool inFrench = mnemonic((*t.texts)[LANGUE_FRANCAIS]) != 0;
        for (int l = 0; l < NB_LANGUES; ++l) {
            const char *text = (*t.texts)[l];
            const unsigned char c = mnemonic(text);
            EXPECT_EQ(c != 0, inFrench) << t.name << "[" << l << "]";
            if (!c) continue;
            // Rejects space, control characters and '_' as the mnemonic; "___" would otherwise
            // give '_'.
            EXPECT_TRUE(c > ' ' && c != '_') << t.name << "[" << l << "]";
            // Only one marker per text: the search starts again just after the first "__".
            EXPECT_EQ(std::strstr(std::strstr(text, "__") + 2, "__"), nullptr) << t.name << "[" << l << "]";
        }
    }
    // Plain texts and toolbar descriptions must carry no marker in any language.
    std::vector<Table> bare = kPlain;
    bare.insert(bare.end(), kToolbar.begin(), kToolbar.end());
    for (const Table &t : bare)
        for (int l = 0; l < NB_LANGUES; ++l) EXPECT_EQ(mnemonic((*t.texts)[l]), 0) << t.name << "[" << l << "]";
}

// A button is found again by its description, the first match winning.
TEST(TextTables, ToolbarDescriptionsAreDistinctWithinALanguage) {
    // Descriptions are compared per language only, so the same text may appear in two different
    // languages.
    for (int l = 0; l < NB_LANGUES; ++l) {
        std::map<std::string, const char *> seen;
        for (const Table &t : kToolbar) {
            // If the description is already present, emplace fails and it->second names the table
            // that used it first.
            auto [it, fresh] = seen.emplace((*t.texts)[l], t.name);
            EXPECT_TRUE(fresh) << t.name << " and " << it->second << " share \"" << (*t.texts)[l] << "\" in " << l;
        }
    }
}

}  // namespace
