// Saving a file whole: through symbolic links to the file they name, keeping its mode, leaving
// what else is in the folder, refusing what may not be written; the settings file on it; a
// folder other users share; a save that fails; the write signals; and a read-only program
// folder, checked as a user without privileges (root writes anywhere).
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <regex>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "files/files.h"
#include "graph/graph.h"
#include "support/app_probe.h"
#include "support/child_process.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"
#include "utility.h"

namespace fs = std::filesystem;

extern char **environ;

namespace {

mode_t modeOf(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

bool save(const std::string &path, const std::string &content) {
    ReplaceFile r;
    FILE *f = BeginReplaceFile(path.c_str(), &r);
    if (!f) return false;
    std::fwrite(content.data(), 1, content.size(), f);
    return EndReplaceFile(&r) == 0;
}

// Settings of 24 lines with the save-on-exit mark given.
std::string settings(const std::string &home, int mark) {
    return std::to_string(mark) + "\n1\n" + home + "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n1\n25\n5\n350\n580\n0\n***\n\n\n\n\n";
}

class WholeSave : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::freshHome("whole_save"); }
    std::string dir;
};

// Whatever is in the folder, at the name a temporary file once had or left by a killed save,
// blocks nothing and stays as it is; the file keeps its mode, a new one gets the usual mode.
TEST_F(WholeSave, ReplacesTheFileKeepingItsModeAndLeavesWhatElseIsInTheFolder) {
    const std::string f = dir + "/a.dat";
    testenv::writeFile(f, "old");
    chmod(f.c_str(), 0604);
    testenv::writeFile(f + ".tmp~", "left by a save that was killed");
    fs::create_directory(dir + "/b.dat.tmp~");
    testenv::writeFile(dir + "/b.dat.tmp~/x", "");
    const mode_t mask = umask(022);
    ASSERT_TRUE(save(f, "new"));
    const bool made = save(dir + "/b.dat", "made");
    umask(mask);
    EXPECT_EQ(testenv::readFile(f), "new");
    EXPECT_EQ(modeOf(f), mode_t(0604));
    EXPECT_EQ(testenv::readFile(f + ".tmp~"), "left by a save that was killed");
    EXPECT_TRUE(made);
    EXPECT_EQ(modeOf(dir + "/b.dat"), mode_t(0644));
    EXPECT_EQ(testenv::names(dir), (std::vector<std::string>{"a.dat", "a.dat.tmp~", "b.dat", "b.dat.tmp~"}));
    EXPECT_EQ(testenv::names(dir + "/b.dat.tmp~"), std::vector<std::string>{"x"});
}

// While a save is under way the folder holds the file and one temporary file beside it, named
// after it with eight letters or digits, that nobody else may read; complete, it takes the file's
// mode, or a new file's. Done or given up, nothing else is left.
TEST_F(WholeSave, TheTemporaryIsTheOwnersAloneWhileItIsWritten) {
    const std::regex temporaryName(R"(a\.dat\.[A-Za-z0-9]{8}\.tmp~)");
    struct Case {
        const char *name;
        int oldMode;  // -1: no file yet
        mode_t after;
    } cases[] = {{"a new file", -1, 0644},
                 {"a private file", 0600, 0600},
                 {"a file of the group", 0640, 0640},
                 {"a file every user may write", 0666, 0666}};
    struct Umask {
        mode_t was = umask(022);
        ~Umask() { umask(was); }
    } mask;
    const std::string f = dir + "/a.dat";
    for (const Case &c : cases) {
        for (const bool givenUp : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (givenUp ? ", given up" : ", done"));
            fs::remove(f);
            if (c.oldMode >= 0) {
                testenv::writeFile(f, "old");
                chmod(f.c_str(), mode_t(c.oldMode));
            }
            const std::vector<std::string> before = testenv::names(dir);
            ReplaceFile r;
            FILE *out = BeginReplaceFile(f.c_str(), &r);
            ASSERT_NE(out, nullptr) << std::strerror(errno);
            std::fputs("new", out);
            std::fflush(out);
            std::vector<std::string> during = testenv::names(dir);
            std::erase(during, "a.dat");
            ASSERT_EQ(during.size(), 1u) << "one temporary file beside the file";
            EXPECT_TRUE(std::regex_match(during[0], temporaryName)) << during[0];
            EXPECT_EQ(modeOf(dir + "/" + during[0]), mode_t(0600));
            EXPECT_EQ(testenv::readFile(dir + "/" + during[0]), "new");
            if (givenUp) {
                CancelReplaceFile(&r);
                EXPECT_EQ(testenv::names(dir), before);
                if (c.oldMode >= 0) EXPECT_EQ(testenv::readFile(f), "old");
            } else {
                ASSERT_EQ(EndReplaceFile(&r), 0);
                EXPECT_EQ(testenv::names(dir), std::vector<std::string>{"a.dat"});
                EXPECT_EQ(testenv::readFile(f), "new");
                EXPECT_EQ(modeOf(f), c.after);
            }
        }
    }
}

// Ends two saves of `f` under way at once, in turn: each comes through with its own content.
void endInTurn(const std::string &f, ReplaceFile *first, FILE *one, ReplaceFile *second, FILE *two) {
    std::fputs("first", one);
    std::fputs("second", two);
    EXPECT_EQ(EndReplaceFile(first), 0);
    EXPECT_EQ(testenv::readFile(f), "first");
    EXPECT_EQ(EndReplaceFile(second), 0);
    EXPECT_EQ(testenv::readFile(f), "second");
}

// Two saves of one file at once each have a temporary file of their own.
TEST_F(WholeSave, TwoSavesOfOneFileAtOnceDoNotBlockEachOther) {
    const std::string f = dir + "/a.dat";
    testenv::writeFile(f, "old");
    ReplaceFile first, second;
    FILE *one = BeginReplaceFile(f.c_str(), &first);
    ASSERT_NE(one, nullptr);
    FILE *two = BeginReplaceFile(f.c_str(), &second);
    ASSERT_NE(two, nullptr) << std::strerror(errno);
    endInTurn(f, &first, one, &second, two);
    EXPECT_EQ(testenv::names(dir), std::vector<std::string>{"a.dat"});
}

// A name already taken when the temporary file is made, by a file, a link to a file or a link to
// nothing (as another user may leave them), or by the temporary file of another save under way,
// is drawn again: the save goes through and what was there stays as it was.
TEST_F(WholeSave, ANameAlreadyTakenIsDrawnAgain) {
    const std::string f = dir + "/a.dat";
    testenv::writeFile(f, "old");
    testenv::writeFile(dir + "/elsewhere", "elsewhere");
    testenv::writeFile(f + ".AAAAAAAA.tmp~", "planted");
    ASSERT_EQ(symlink("elsewhere", (f + ".BBBBBBBB.tmp~").c_str()), 0);
    ASSERT_EQ(symlink("nothing", (f + ".CCCCCCCC.tmp~").c_str()), 0);
    if (geteuid() == 0) {
        for (const char *planted : {".AAAAAAAA.tmp~", ".BBBBBBBB.tmp~", ".CCCCCCCC.tmp~"})
            ASSERT_EQ(lchown((f + planted).c_str(), 65534, 65534), 0);
    }
    const std::vector<std::string> planted = testenv::names(dir);

    zplat_test::setTemporaryNames({"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "DDDDDDDD", "EEEEEEEE"});
    ReplaceFile first, second;
    FILE *one = BeginReplaceFile(f.c_str(), &first);
    FILE *two = BeginReplaceFile(f.c_str(), &second);
    zplat_test::setTemporaryNames({});
    ASSERT_NE(one, nullptr) << std::strerror(errno);
    ASSERT_NE(two, nullptr) << std::strerror(errno);
    EXPECT_TRUE(testenv::exists(f + ".DDDDDDDD.tmp~"));
    EXPECT_TRUE(testenv::exists(f + ".EEEEEEEE.tmp~"));
    endInTurn(f, &first, one, &second, two);
    EXPECT_EQ(testenv::names(dir), planted);
    EXPECT_EQ(testenv::readFile(f + ".AAAAAAAA.tmp~"), "planted");
    EXPECT_EQ(testenv::readFile(dir + "/elsewhere"), "elsewhere");
    EXPECT_TRUE(fs::is_symlink(f + ".BBBBBBBB.tmp~"));
    EXPECT_TRUE(fs::is_symlink(f + ".CCCCCCCC.tmp~"));
}

// Links are followed to the file they name, relative to the link's folder, through a chain and
// to a file still to be made; every link stays a link.
TEST_F(WholeSave, WritesThroughSymbolicLinks) {
    fs::create_directories(dir + "/real");
    testenv::writeFile(dir + "/real/file.dat", "old");
    chmod((dir + "/real/file.dat").c_str(), 0600);
    ASSERT_EQ(symlink("real/file.dat", (dir + "/hop.dat").c_str()), 0);
    ASSERT_EQ(symlink("hop.dat", (dir + "/link.dat").c_str()), 0);
    ASSERT_TRUE(save(dir + "/link.dat", "through"));
    EXPECT_TRUE(fs::is_symlink(dir + "/link.dat"));
    EXPECT_TRUE(fs::is_symlink(dir + "/hop.dat"));
    EXPECT_EQ(testenv::readFile(dir + "/real/file.dat"), "through");
    EXPECT_EQ(modeOf(dir + "/real/file.dat"), mode_t(0600));
    EXPECT_EQ(testenv::names(dir), (std::vector<std::string>{"hop.dat", "link.dat", "real"}));

    ASSERT_EQ(symlink((dir + "/real/later.dat").c_str(), (dir + "/dangling.dat").c_str()), 0);
    ASSERT_TRUE(save(dir + "/dangling.dat", "made"));
    EXPECT_TRUE(fs::is_symlink(dir + "/dangling.dat"));
    EXPECT_EQ(testenv::readFile(dir + "/real/later.dat"), "made");

    ASSERT_EQ(symlink("loop.dat", (dir + "/loop.dat").c_str()), 0);
    EXPECT_FALSE(save(dir + "/loop.dat", "x"));
}

TEST_F(WholeSave, GivingUpOrFailingLeavesTheOldFileAndNoTemporary) {
    const std::string f = dir + "/a.dat";
    testenv::writeFile(f, "old");
    ReplaceFile r;
    FILE *out = BeginReplaceFile(f.c_str(), &r);
    ASSERT_NE(out, nullptr);
    std::fputs("half", out);
    CancelReplaceFile(&r);
    EXPECT_EQ(testenv::readFile(f), "old");
    EXPECT_EQ(testenv::names(dir), std::vector<std::string>{"a.dat"});

    // The rename fails: the file became a folder that is not empty while the content was written.
    out = BeginReplaceFile(f.c_str(), &r);
    ASSERT_NE(out, nullptr);
    std::fputs("new", out);
    fs::remove(f);
    fs::create_directory(f);
    testenv::writeFile(f + "/x", "");
    EXPECT_NE(EndReplaceFile(&r), 0);
    EXPECT_EQ(testenv::names(dir), std::vector<std::string>{"a.dat"});
    EXPECT_EQ(testenv::names(f), std::vector<std::string>{"x"});

    EXPECT_FALSE(save(dir, "a folder is no file"));
    EXPECT_FALSE(save(dir + "/no-such-folder/a.dat", "x"));
}

// Where no file can be made beside it, the content goes over the file in place; a file that
// cannot take the whole of it (a full disk, here a size limit) is left as it was, and a new one
// is not left behind.
TEST_F(WholeSave, InPlaceTheOldFileStaysUntilTheWholeContentFits) {
    // A temporary name is longer than a name may be: nothing can be made beside these files.
    const std::string f = dir + "/" + std::string(253, 'n');
    const std::string old(1000, 'o');
    testenv::writeFile(f, old);
    ASSERT_EQ(testenv::readFile(f), old);

    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    const rlimit small{4096, was.rlim_max};
    void (*signalWas)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool grown = save(f, std::string(10000, 'g'));
    const std::string afterGrowing = testenv::readFile(f);
    const bool shrunk = save(f, std::string(3000, 's'));
    const bool made = save(f + "2", std::string(10000, 'g'));
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, signalWas);

    EXPECT_FALSE(grown);
    EXPECT_TRUE(afterGrowing == old) << "the file holds " << afterGrowing.size() << " bytes, not the old ones";
    EXPECT_TRUE(shrunk) << "content that fits is written in place";
    EXPECT_TRUE(testenv::readFile(f) == std::string(3000, 's'));
    EXPECT_FALSE(made) << "a new file that cannot take its content";
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{std::string(253, 'n')});
}

// ---- the mode a saved file gets ---------------------------------------------------------------

// A folder's default ACL as the kernel reads it: entries of tag, permissions and id.
struct AclEntry {
    uint16_t tag, permissions;
    uint32_t id;
};
const uint16_t ACL_OWNER = 0x01, ACL_NAMED_USER = 0x02, ACL_OWNING_GROUP = 0x04, ACL_THE_MASK = 0x10,
               ACL_OTHERS = 0x20;
const uint32_t NO_ID = 0xFFFFFFFF;

bool setDefaultAcl(const std::string &dir, const std::vector<AclEntry> &entries) {
    std::string bytes;
    auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes += char((v >> (8 * i)) & 0xFF);
    };
    put(2, 4);  // the version
    for (const AclEntry &e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return setxattr(dir.c_str(), "system.posix_acl_default", bytes.data(), bytes.size(), 0) == 0;
}

// A file's own ACL entries beyond its mode, as bytes ("" when it has none).
std::string accessAcl(const std::string &path) {
    char bytes[512];
    const ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
    return n > 0 ? std::string(bytes, size_t(n)) : std::string();
}

// The mode of each temporary file at the moment its save renames it, as another user would find it.
struct RenameWatch {
    std::vector<mode_t> modes;
    RenameWatch() {
        zplat_test::setRenameProbe([this](const char *temporary) { modes.push_back(modeOf(temporary)); });
    }
    ~RenameWatch() { zplat_test::setRenameProbe({}); }
};

// A new file gets what any program's new file gets in its folder: the mode the umask leaves, or
// the one the folder's default ACL gives (the umask then does not count), with the ACL's entries.
// Up to its rename its temporary file is its owner's alone.
TEST_F(WholeSave, ANewFileGetsWhatAnyNewFileGetsInItsFolder) {
    const std::vector<AclEntry> othersOut = {{ACL_OWNER, 7, NO_ID}, {ACL_OWNING_GROUP, 7, NO_ID}, {ACL_OTHERS, 0, NO_ID}};
    const std::vector<AclEntry> naming = {{ACL_OWNER, 7, NO_ID},
                                          {ACL_NAMED_USER, 6, 65533},
                                          {ACL_OWNING_GROUP, 5, NO_ID},
                                          {ACL_THE_MASK, 7, NO_ID},
                                          {ACL_OTHERS, 0, NO_ID}};
    struct Case {
        const char *name;
        mode_t umask;
        const std::vector<AclEntry> *acl;
        mode_t mode;
    } cases[] = {{"umask 022", 022, nullptr, 0644},
                 {"umask 002", 002, nullptr, 0664},
                 {"umask 077", 077, nullptr, 0600},
                 {"a default ACL that keeps others out", 022, &othersOut, 0660},
                 {"the same under umask 077", 077, &othersOut, 0660},
                 {"a default ACL that names another user", 022, &naming, 0660}};
    struct Umask {
        mode_t was = umask(022);
        ~Umask() { umask(was); }
    } restore;
    std::vector<std::string> skipped;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir + "/" + std::to_string(n++);
        fs::create_directory(folder);
        if (c.acl && !setDefaultAcl(folder, *c.acl)) {
            skipped.push_back(c.name);
            continue;
        }
        umask(c.umask);
        const int fd = open((folder + "/reference").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ASSERT_GE(fd, 0);
        close(fd);
        RenameWatch watch;
        ASSERT_TRUE(save(folder + "/a.dat", "new"));
        umask(022);
        EXPECT_EQ(modeOf(folder + "/a.dat"), c.mode);
        EXPECT_EQ(modeOf(folder + "/a.dat"), modeOf(folder + "/reference"));
        EXPECT_EQ(accessAcl(folder + "/a.dat"), accessAcl(folder + "/reference"));
        if (c.acl == &naming) EXPECT_NE(accessAcl(folder + "/a.dat"), "");
        EXPECT_EQ(watch.modes, std::vector<mode_t>{0600});
    }
    if (!skipped.empty()) GTEST_SKIP() << "this file system takes no ACL: " << skipped.front();
}

// The user's own file keeps its mode and its group, whatever the umask, as root keeps another
// user's owner and group with its mode. Root may give a file any group.
TEST_F(WholeSave, AFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "a file of another group or user takes root";
    struct Case {
        const char *name;
        uid_t owner;
        gid_t group;
        mode_t mode;
    } cases[] = {{"our own file of another group", 0, 65533, 0660},
                 {"another user's file of their group", 65533, 65533, 0640},
                 {"another user's file of a third group, set-id bits", 65533, 65532, 06750}};
    struct Umask {
        mode_t was = umask(077);
        ~Umask() { umask(was); }
    } mask;
    const std::string f = dir + "/a.dat";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testenv::writeFile(f, "old");
        ASSERT_EQ(chown(f.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(f.c_str(), c.mode), 0);
        RenameWatch watch;
        ASSERT_TRUE(save(f, "new"));
        struct stat st {};
        ASSERT_EQ(stat(f.c_str(), &st), 0);
        EXPECT_EQ(testenv::readFile(f), "new");
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(watch.modes, std::vector<mode_t>{0600});
    }
}

// The settings file on the same routine: through a link, a stale temporary left as it is.
TEST(SettingsSave, ExitWritesThroughALinkAndLeavesAStaleTemporary) {
    const std::string home = probe::prepareHome("settings_link");
    fs::create_directories(home + "/elsewhere");
    const std::string real = home + "/elsewhere/settings";
    testenv::writeFile(real, "1\n1\n" + home + "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n1\n25\n5\n350\n580\n0\n***\n\n\n\n\n");
    chmod(real.c_str(), 0600);
    ASSERT_EQ(symlink("elsewhere/settings", (home + "/zephirak.ini").c_str()), 0);
    testenv::writeFile(real + ".tmp~", "stale");
    ASSERT_EQ(probe::runProgram(), 0);
    ASSERT_EQ(probe::errorBoxes(), std::vector<int>{});
    color[0] = 4242;
    zplat_test::queueButton(2);
    sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_TRUE(fs::is_symlink(home + "/zephirak.ini"));
    EXPECT_EQ(testenv::readFile(real).substr(0, 9), "1\n1\n" + home.substr(0, 5));
    EXPECT_NE(testenv::readFile(real).find("\n4242\n"), std::string::npos);
    EXPECT_EQ(modeOf(real), mode_t(0600));
    EXPECT_EQ(testenv::readFile(real + ".tmp~"), "stale");
    EXPECT_EQ(testenv::names(home + "/elsewhere"), (std::vector<std::string>{"settings", "settings.tmp~"}));
}

// ---- a folder other users share --------------------------------------------------------------

// The program started, with one row in its Data list.
std::string startWithOneRow(const char *name) {
    if (probe::startProgram(name) != 0) return "";
    const std::string home = std::getenv("ZEPHIRAK_HOME");
    testenv::writeFile(home + "/seed.dat", "fresh\nFIN\n");
    char seed[MAX_PATHNAME_LEN];
    std::snprintf(seed, sizeof seed, "%s/seed.dat", home.c_str());
    ouverture_fichier(seed);
    return inc == 1 ? home : "";
}

// File > Save over a file that exists, answered Yes.
void saveOver(const std::string &path) {
    zplat_test::clearPopups();
    zplat_test::queuePath(1, path);
    zplat_test::queueButton(1);
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, nullptr, 0);
}

// In a sticky folder that every user may write, a link is followed only when it belongs to the
// user or to the folder's owner. The layer follows links itself, so the rule holds whatever the
// kernel is set to; a refused link is never opened, so the file it names stays as it was.
// Another user is the link or the folder given to another uid.
TEST(SharedFolder, AnotherUsersLinkIsFollowedOnlyWhereTheKernelWould) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
    const std::string home = startWithOneRow("shared_links");
    ASSERT_NE(home, "");
    const uid_t other = 65534;
    const std::string shared = home + "/shared", ours = home + "/ours.dat";
    struct Case {
        const char *name;
        mode_t folderMode;
        bool othersFolder, othersLink;
        bool throughOwnLink;  // chosen as a link of ours, in a folder of ours, to the shared one
        bool followed;
    } cases[] = {
        {"another user's link in a shared folder", 01777, false, true, false, false},
        {"the same reached through a link of ours", 01777, false, true, true, false},
        {"our own link in another user's shared folder", 01777, true, false, false, true},
        {"the link of the shared folder's owner", 01777, true, true, false, true},
        {"another user's link in a folder that is not sticky", 0777, false, true, false, true},
        {"another user's link in a sticky folder not all may write", 01770, false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(shared);
        fs::remove_all(home + "/own");
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), c.othersFolder ? other : 0, -1), 0);
        chmod(shared.c_str(), c.folderMode);
        testenv::writeFile(ours, "ours\nFIN\n");
        ASSERT_EQ(symlink("../ours.dat", (shared + "/x.dat").c_str()), 0);
        if (c.othersLink) ASSERT_EQ(lchown((shared + "/x.dat").c_str(), other, -1), 0);
        std::string chosen = shared + "/x.dat";
        if (c.throughOwnLink) {
            fs::create_directory(home + "/own");
            chosen = home + "/own/x.dat";
            ASSERT_EQ(symlink("../shared/x.dat", chosen.c_str()), 0);
        }
        const std::vector<std::string> inShared = testenv::names(shared), inHome = testenv::names(home);

        saveOver(chosen);
        if (c.followed) {
            EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
            EXPECT_EQ(testenv::readFile(ours), "fresh\nFIN\n");
        } else {
            EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_FICHIER}));
            EXPECT_EQ(testenv::readFile(ours), "ours\nFIN\n");
        }
        EXPECT_TRUE(fs::is_symlink(shared + "/x.dat"));
        EXPECT_EQ(testenv::names(shared), inShared);
        EXPECT_EQ(testenv::names(home), inHome);
    }
}

// Another user's file at the name that the temporary file used to have: the save goes through
// and the file stays, even for root, who could remove it.
TEST(SharedFolder, AnotherUsersFileAtATemporaryNameBlocksNothing) {
    const std::string home = startWithOneRow("shared_temporary");
    ASSERT_NE(home, "");
    const std::string shared = home + "/shared";
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    testenv::writeFile(shared + "/z.dat", "old\nFIN\n");
    testenv::writeFile(shared + "/z.dat.tmp~", "another user's");
    if (geteuid() == 0) ASSERT_EQ(chown((shared + "/z.dat.tmp~").c_str(), 65534, 65534), 0);
    saveOver(shared + "/z.dat");
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(testenv::readFile(shared + "/z.dat"), "fresh\nFIN\n");
    EXPECT_EQ(testenv::readFile(shared + "/z.dat.tmp~"), "another user's");
    EXPECT_EQ(testenv::names(shared), (std::vector<std::string>{"z.dat", "z.dat.tmp~"}));
}

// ---- as a user without privileges, beside other users -----------------------------------------

const char AS_USER[] = "ZEPHIRAK_AS_USER_CHECK";
// The user these checks run as, and another user: uids that need no account on the machine.
constexpr uid_t USER = 65534, SOMEONE = 65533;
constexpr gid_t USER_GROUP = 65534;

// A program directory for a check as USER, with the run-time files and a file of one row, in
// *work; its files are given to USER once laid out (giveToUser). "" when it cannot be made.
std::string homeForUser(std::string *work) {
    *work = child::workFolder(USER, USER_GROUP);
    if (work->empty()) return "";
    const std::string home = *work + "/home";
    fs::create_directories(home);
    testenv::copyRuntimeFiles(home);
    testenv::writeFile(home + "/zephirak.ini", settings(home, 1));
    testenv::writeFile(home + "/seed.dat", "fresh\nFIN\n");
    return home;
}

bool giveToUser(const std::string &home) {
    bool given = lchown(home.c_str(), USER, USER_GROUP) == 0;
    for (const auto &e : fs::recursive_directory_iterator(home))
        given = lchown(e.path().c_str(), USER, USER_GROUP) == 0 && given;
    return given;
}

// In the child: the program started as USER, with one row in its Data list.
::testing::AssertionResult startAsUser(const std::string &home) {
    if (probe::runProgram() != 0) return ::testing::AssertionFailure() << "the program did not start";
    if (!probe::errorBoxes().empty()) return ::testing::AssertionFailure() << "error " << probe::errorBoxes()[0];
    char seed[MAX_PATHNAME_LEN];
    std::snprintf(seed, sizeof seed, "%s/seed.dat", home.c_str());
    ouverture_fichier(seed);
    if (inc != 1) return ::testing::AssertionFailure() << inc << " rows";
    return ::testing::AssertionSuccess();
}

uid_t ownerOf(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_uid;
}

// As USER, in a sticky folder of its own that every user may write: saving over another user's
// file that every user may write, in a group USER is not in, leaves a file of USER's no more open
// than a new file, and with no rights for USER's group, which had none on it; USER's own file
// keeps its mode.
void checkOverAnotherUsersFile(const std::string &home) {
    umask(022);
    ASSERT_TRUE(startAsUser(home));
    const std::string theirs = home + "/shared/theirs.dat", mine = home + "/shared/mine.dat";
    ASSERT_NE(ownerOf(theirs), geteuid());
    saveOver(theirs);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(testenv::readFile(theirs), "fresh\nFIN\n");
    EXPECT_EQ(ownerOf(theirs), geteuid());
    EXPECT_EQ(modeOf(theirs), mode_t(0604));
    saveOver(mine);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(testenv::readFile(mine), "fresh\nFIN\n");
    EXPECT_EQ(modeOf(mine), mode_t(0640));
}

// Root keeps the other user's ownership, and with it the mode; a user without privileges cannot,
// and keeps none of it.
TEST(SharedFolder, SavingOverAnotherUsersFileGivesThemNothing) {
    if (std::getenv(AS_USER)) {
        checkOverAnotherUsersFile(std::getenv("ZEPHIRAK_HOME"));
        return;
    }
    if (geteuid() != 0) GTEST_SKIP() << "another user's file takes root";
    {
        const std::string home = startWithOneRow("over_another_user");
        ASSERT_NE(home, "");
        const std::string shared = home + "/shared", theirs = shared + "/theirs.dat";
        fs::create_directory(shared);
        chmod(shared.c_str(), 01777);
        testenv::writeFile(theirs, "theirs\nFIN\n");
        chmod(theirs.c_str(), 0666);
        ASSERT_EQ(chown(theirs.c_str(), SOMEONE, SOMEONE), 0);
        saveOver(theirs);
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
        EXPECT_EQ(testenv::readFile(theirs), "fresh\nFIN\n");
        EXPECT_EQ(ownerOf(theirs), SOMEONE);
        EXPECT_EQ(modeOf(theirs), mode_t(0666));
    }
    std::string work;
    const std::string home = homeForUser(&work);
    ASSERT_NE(home, "");
    const std::string shared = home + "/shared";
    fs::create_directory(shared);
    testenv::writeFile(shared + "/mine.dat", "mine\nFIN\n");
    chmod((shared + "/mine.dat").c_str(), 0640);
    ASSERT_TRUE(giveToUser(home));
    chmod(shared.c_str(), 01777);
    // Root's file, for USER another user's.
    testenv::writeFile(shared + "/theirs.dat", "theirs\nFIN\n");
    chmod((shared + "/theirs.dat").c_str(), 0666);
    child::runAs(USER, USER_GROUP, AS_USER, "SharedFolder.SavingOverAnotherUsersFileGivesThemNothing", home, work);
    fs::remove_all(work);
}

// A team: USER and SOMEONE are both in TEAM; USER has left LEFT.
constexpr gid_t TEAM = 65530, LEFT = 65531;
const char AS_TEAM_MEMBER[] = "ZEPHIRAK_TEAM_CHECK";

// What a save leaves of each kind of file in a folder of the team, under a given umask.
struct TeamFile {
    const char *name;
    uid_t owner;
    gid_t group;
    mode_t mode, umask;
    uid_t ownerAfter;
    gid_t groupAfter;
    mode_t modeAfter;
    bool modesRefused = false;  // as a file system that refuses every change of mode
};
const TeamFile TEAM_FILES[] = {
    {"a teammate's team file, umask 002", SOMEONE, TEAM, 0660, 002, USER, TEAM, 0660},
    {"a teammate's team file, umask 022", SOMEONE, TEAM, 0660, 022, USER, TEAM, 0640},
    {"a teammate's team file, umask 077", SOMEONE, TEAM, 0660, 077, USER, TEAM, 0600},
    {"a teammate's file every user may write", SOMEONE, TEAM, 0666, 022, USER, TEAM, 0644},
    {"a file every user may write, in a group USER left", SOMEONE, LEFT, 0666, 002, USER, USER_GROUP, 0604},
    {"USER's own team file", USER, TEAM, 0660, 077, USER, TEAM, 0660},
    {"USER's own file in a group USER left", USER, LEFT, 0660, 002, USER, USER_GROUP, 0600},
    {"a teammate's team file where modes are refused", SOMEONE, TEAM, 0660, 022, USER, TEAM, 0640, true},
    {"a file in a group USER left, where modes are refused", SOMEONE, LEFT, 0666, 002, USER, USER_GROUP, 0604, true},
};

std::string teamFile(const std::string &home, int i) { return home + "/team/" + std::to_string(i) + ".dat"; }

// As USER: File > Save over each file of the team folder (where modes are refused, the file keeps
// the mode it was made with, and a group that cannot be kept had none); then, in a sticky folder of root's that
// every user may write, over another user's file there, which the folder does not let USER replace:
// told as failed, and nobody could read the content on its way.
void checkTeamFiles(const std::string &home) {
    ASSERT_TRUE(startAsUser(home));
    RenameWatch watch;
    int i = 0;
    for (const TeamFile &t : TEAM_FILES) {
        SCOPED_TRACE(t.name);
        const std::string f = teamFile(home, i++);
        umask(t.umask);
        zplat_test::setModeChangesRefused(t.modesRefused);
        saveOver(f);
        zplat_test::setModeChangesRefused(false);
        umask(022);
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
        struct stat st {};
        ASSERT_EQ(stat(f.c_str(), &st), 0);
        EXPECT_EQ(testenv::readFile(f), "fresh\nFIN\n");
        EXPECT_EQ(st.st_uid, t.ownerAfter);
        EXPECT_EQ(st.st_gid, t.groupAfter);
        EXPECT_EQ(st.st_mode & 07777, t.modeAfter);
    }
    EXPECT_EQ(testenv::names(home + "/team").size(), std::size(TEAM_FILES));

    const std::string theirs = home + "/sticky/theirs.dat";
    saveOver(theirs);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_FICHIER}));
    EXPECT_EQ(testenv::readFile(theirs), "theirs\nFIN\n");
    EXPECT_EQ(modeOf(theirs), mode_t(0666));
    EXPECT_EQ(testenv::names(home + "/sticky"), std::vector<std::string>{"theirs.dat"});
    std::vector<mode_t> atRename;
    for (const TeamFile &t : TEAM_FILES) atRename.push_back(t.modesRefused ? t.modeAfter : 0600);
    atRename.push_back(0600);
    EXPECT_EQ(watch.modes, atRename);
}

TEST(SharedFolder, ATeamMembersSaveKeepsTheGroupAndOpensNothing) {
    if (std::getenv(AS_TEAM_MEMBER)) {
        checkTeamFiles(std::getenv("ZEPHIRAK_HOME"));
        return;
    }
    if (geteuid() != 0) GTEST_SKIP() << "a team of other users takes root";
    std::string work;
    const std::string home = homeForUser(&work);
    ASSERT_NE(home, "");
    ASSERT_TRUE(giveToUser(home));
    const std::string team = home + "/team", sticky = home + "/sticky";
    fs::create_directory(team);
    ASSERT_EQ(chown(team.c_str(), SOMEONE, TEAM), 0);
    chmod(team.c_str(), 0770);
    int i = 0;
    for (const TeamFile &t : TEAM_FILES) {
        const std::string f = teamFile(home, i++);
        testenv::writeFile(f, "old\nFIN\n");
        ASSERT_EQ(chown(f.c_str(), t.owner, t.group), 0);
        ASSERT_EQ(chmod(f.c_str(), t.mode), 0);
    }
    fs::create_directory(sticky);
    chmod(sticky.c_str(), 01777);
    testenv::writeFile(sticky + "/theirs.dat", "theirs\nFIN\n");
    ASSERT_EQ(chown((sticky + "/theirs.dat").c_str(), SOMEONE, SOMEONE), 0);
    chmod((sticky + "/theirs.dat").c_str(), 0666);
    child::runAs(USER, USER_GROUP, AS_TEAM_MEMBER, "SharedFolder.ATeamMembersSaveKeepsTheGroupAndOpensNothing", home, work,
          {USER_GROUP, TEAM});
    fs::remove_all(work);
}

// As USER, in a sticky folder of root's that every user may write (as /tmp is): File > Save
// through another user's link is refused and told, and the file it names stays as it was;
// USER's own link there is followed.
void checkAnotherUsersLink(const std::string &home) {
    ASSERT_TRUE(startAsUser(home));
    const std::string shared = home + "/shared";
    const std::vector<std::string> inShared = testenv::names(shared);
    saveOver(shared + "/theirs.dat");
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_FICHIER}));
    EXPECT_EQ(testenv::readFile(home + "/ours.dat"), "ours\nFIN\n");
    saveOver(shared + "/mine.dat");
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(testenv::readFile(home + "/mine.dat"), "fresh\nFIN\n");
    EXPECT_TRUE(fs::is_symlink(shared + "/theirs.dat"));
    EXPECT_TRUE(fs::is_symlink(shared + "/mine.dat"));
    EXPECT_EQ(testenv::names(shared), inShared);
}

TEST(SharedFolder, AsAUserWithoutPrivilegesAnotherUsersLinkIsNotFollowed) {
    if (std::getenv(AS_USER)) {
        checkAnotherUsersLink(std::getenv("ZEPHIRAK_HOME"));
        return;
    }
    if (geteuid() != 0) GTEST_SKIP() << "another user's link takes root";
    std::string work;
    const std::string home = homeForUser(&work);
    ASSERT_NE(home, "");
    testenv::writeFile(home + "/ours.dat", "ours\nFIN\n");
    testenv::writeFile(home + "/mine.dat", "ours\nFIN\n");
    ASSERT_TRUE(giveToUser(home));
    const std::string shared = home + "/shared";
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    ASSERT_EQ(symlink("../ours.dat", (shared + "/theirs.dat").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/theirs.dat").c_str(), SOMEONE, SOMEONE), 0);
    ASSERT_EQ(symlink("../mine.dat", (shared + "/mine.dat").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/mine.dat").c_str(), USER, USER_GROUP), 0);
    child::runAs(USER, USER_GROUP, AS_USER, "SharedFolder.AsAUserWithoutPrivilegesAnotherUsersLinkIsNotFollowed", home,
          work);
    fs::remove_all(work);
}

// ---- a save that fails --------------------------------------------------------------------------

// A small file system of our own, in a mount namespace of this process so that it goes with the
// process whatever happens. false where this process may not mount.
bool ownMountNamespace() {
    static const bool own = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

bool mountSmallDisk(const std::string &dir) {
    fs::create_directories(dir);
    return ownMountNamespace() && mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
}

// Fills the file system of `dir` to the last byte.
void fill(const std::string &dir) {
    int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, "f", 1) > 0) {
    }
    close(fd);
}

// However a save fails, the folder keeps the old file and gets nothing beside it.
TEST(FailedSave, LeavesTheFolderAsItWas) {
    const std::string home = startWithOneRow("failed_save");
    ASSERT_NE(home, "");
    std::string rows;
    for (int i = 0; i < 200; ++i) rows += " 10:00:" + std::to_string(10 + i % 50) + "    1.5            V/m\n";
    testenv::writeFile(home + "/rows.dat", rows + "FIN\n");
    char rowsPath[MAX_PATHNAME_LEN];
    std::snprintf(rowsPath, sizeof rowsPath, "%s/rows.dat", home.c_str());

    enum Way { RowTooLong, DiskFull, SizeLimit, ReadOnlyFolder };
    struct Case {
        const char *name;
        Way way;
    } cases[] = {{"a row too long", RowTooLong},
                 {"the disk full", DiskFull},
                 {"a limit on the size of a file", SizeLimit},
                 {"a folder that cannot be written", ReadOnlyFolder}};
    std::vector<std::string> skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = home + "/" + std::to_string(int(c.way));
        const bool smallDisk = c.way == DiskFull || c.way == ReadOnlyFolder;
        if (smallDisk && !mountSmallDisk(folder)) {
            skipped.push_back(c.name);
            continue;
        }
        fs::create_directories(folder);
        testenv::writeFile(folder + "/old.dat", "old\nFIN\n");
        if (c.way == DiskFull) fill(folder);
        if (c.way == ReadOnlyFolder)
            ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, nullptr, 0);
        ouverture_fichier(rowsPath);
        ASSERT_EQ(inc, 200);
        if (c.way == RowTooLong) {
            const std::string row = "N\xB0 201 " + std::string(600, 'y');
            InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, row.c_str(), row.c_str());
            inc += 1;
        }
        const std::vector<std::string> before = testenv::names(folder);

        rlimit was{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        const rlimit small{64, was.rlim_max};
        if (c.way == SizeLimit) ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        saveOver(folder + "/old.dat");
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);

        EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_FICHIER}));
        EXPECT_EQ(testenv::readFile(folder + "/old.dat"), "old\nFIN\n");
        EXPECT_EQ(testenv::names(folder), before);
        if (smallDisk) umount2(folder.c_str(), MNT_DETACH);
    }
    if (!skipped.empty()) GTEST_SKIP() << "no file system of its own could be mounted for " << skipped.front();
}

// ---- a file system that refuses a change of mode ---------------------------------------------

// In the program's directory `home`, on a file system that refuses every change of mode: File >
// Save of a new file and over the user's own, a print into a file, an export, the help file of a
// language and the settings at exit all go through, whole, with nothing left beside them.
void checkSavesWhereModesAreRefused(const std::string &home) {
    testenv::writeFile(home + "/zephirak.ini", settings(home, 1));
    testenv::writeFile(home + "/seed.dat", "fresh\nFIN\n");
    testenv::writeFile(home + "/old.dat", "old\nFIN\n");
    const std::string work = home + "/work";
    fs::create_directory(work);
    ASSERT_EQ(probe::runProgram(), 0);
    ASSERT_EQ(probe::errorBoxes(), std::vector<int>{});
    char seed[MAX_PATHNAME_LEN];
    std::snprintf(seed, sizeof seed, "%s/seed.dat", home.c_str());
    ouverture_fichier(seed);
    ASSERT_EQ(inc, 1);

    zplat_test::clearPopups();
    zplat_test::queuePath(2, home + "/new");  // typed without its extension
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, nullptr, 0);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{}) << "a new file";
    saveOver(home + "/old.dat");
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{}) << "over the user's own file";

    setenv("ZEPHIRAK_PRINT_PDF", (home + "/print.pdf").c_str(), 1);
    const int printed = PrintTextBuffer("N\xB0  1 fresh\n", "");
    unsetenv("ZEPHIRAK_PRINT_PDF");

    zplat_test::clearPopups();
    Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, Fen_princ[PANEL_PRINC]);
    SetCtrlVal(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, work.c_str());
    lancer_excel(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_LANCER, EVENT_COMMIT, nullptr, 0, 0);
    exporter_excel(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{}) << "the export";

    Gestion_options(menu, MENU_OPTIONS_ALLEMAND, nullptr, 0);
    color[0] = 4242;
    zplat_test::clearPopups();
    zplat_test::queueButton(2);
    sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{}) << "the settings at exit";

    EXPECT_EQ(testenv::readFile(home + "/new.dat"), "fresh\nFIN\n");
    EXPECT_EQ(testenv::readFile(home + "/old.dat"), "fresh\nFIN\n");
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(testenv::readFile(home + "/print.pdf").substr(0, 5), "%PDF-");
    EXPECT_NE(testenv::zipEntry(work + "/Zep01.xls", "xl/worksheets/sheet1.xml").find("<row r=\"2\">"), std::string::npos);
    EXPECT_EQ(testenv::readFile(home + "/zephirak.hlp"), testenv::readFile(home + "/Zepal.hhh"));
    EXPECT_NE(testenv::readFile(home + "/zephirak.ini").find("\n4242\n"), std::string::npos);
    EXPECT_EQ(testenv::temporaries(home), std::vector<std::string>{});
}

// The same refusal made by the layer itself, where no such mount can be made: the files keep the
// mode they were made with, a new file's that of any new file.
TEST(ModesRefused, EverySaveGoesThroughWithTheModeItWasMadeWith) {
    const std::string home = probe::prepareHome("modes_refused");
    struct Umask {
        mode_t was = umask(022);
        ~Umask() { umask(was); }
    } mask;
    testenv::writeFile(home + "/private.dat", "old\nFIN\n");
    chmod((home + "/private.dat").c_str(), 0600);
    zplat_test::setModeChangesRefused(true);
    checkSavesWhereModesAreRefused(home);
    saveOver(home + "/private.dat");
    zplat_test::setModeChangesRefused(false);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(testenv::readFile(home + "/private.dat"), "fresh\nFIN\n");
    EXPECT_EQ(modeOf(home + "/private.dat"), mode_t(0600));
    EXPECT_EQ(modeOf(home + "/new.dat"), mode_t(0644));
}

// A bindfs mount of `source` at `mountPoint` that refuses every change of mode, as FUSE shares
// and phones do, in this process's own mount namespace. "" once it is there, else why not.
std::string mountRefusingModes(const std::string &source, const std::string &mountPoint) {
    if (geteuid() != 0) return "mounting takes root";
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "no FUSE here (/dev/fuse)";
    if (!ownMountNamespace()) return "no mount namespace of its own";
    fs::create_directories(mountPoint);
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("bindfs", "bindfs", "--chmod-deny", source.c_str(), mountPoint.c_str(), (char *)nullptr);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return "bindfs could not be started";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "bindfs is not installed";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "bindfs could not mount";
    struct stat below {}, above {};
    if (stat(source.c_str(), &below) != 0 || stat(mountPoint.c_str(), &above) != 0 || below.st_dev == above.st_dev)
        return "bindfs did not mount";
    return "";
}

// On a real mount that refuses every change of mode (bindfs --chmod-deny), with the program's
// directory on it.
TEST(ModesRefused, OnAMountThatRefusesThemEverySaveGoesThrough) {
    const std::string source = probe::prepareHome("modes_refused_below");
    const std::string home = source + "-mounted";
    const std::string why = mountRefusingModes(source, home);
    if (!why.empty()) GTEST_SKIP() << why << ": the saves onto a mount that refuses modes were not tried";
    setenv("ZEPHIRAK_HOME", home.c_str(), 1);
    testenv::writeFile(home + "/probe", "");
    EXPECT_NE(chmod((home + "/probe").c_str(), 0600), 0) << "the mount refuses a change of mode";
    fs::remove(home + "/probe");
    checkSavesWhereModesAreRefused(home);
    // The program made its directory the current one: out of it before the mount goes.
    ASSERT_EQ(chdir(source.c_str()), 0);
    umount2(home.c_str(), MNT_DETACH);
}

// ---- a limit on the size of a file ------------------------------------------------------------

const char LIMITED[] = "ZEPHIRAK_SIZE_LIMIT_CHECK";

// What runs in the child, with the system's own dispositions: a write into a pipe nobody reads,
// then Save, the export and the settings at Exit, each past the limit.
void checkSizeLimit(const std::string &home) {
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    ASSERT_EQ(probe::runProgram(), 0);
    ASSERT_EQ(probe::errorBoxes(), std::vector<int>{});
    // From the start on, a write into a pipe that nobody reads fails and ends nothing.
    int tube[2];
    ASSERT_EQ(pipe(tube), 0);
    close(tube[0]);
    const ssize_t written = write(tube[1], "x", 1);
    const int pipeError = errno;
    close(tube[1]);
    char rows[MAX_PATHNAME_LEN];
    std::snprintf(rows, sizeof rows, "%s/rows.dat", home.c_str());
    ouverture_fichier(rows);
    ASSERT_EQ(inc, 200);
    const std::string work = home + "/work";
    Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, Fen_princ[PANEL_PRINC]);
    SetCtrlVal(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, work.c_str());
    lancer_excel(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_LANCER, EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_EQ(flag_excel, 1);
    const std::string ini = home + "/zephirak.ini";
    const std::string oldIni = testenv::readFile(ini), oldDat = testenv::readFile(home + "/old.dat"),
                      oldBook = testenv::readFile(work + "/Zep01.xls");

    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    const rlimit small{64, was.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    zplat_test::clearPopups();
    zplat_test::queuePath(1, home + "/old.dat");
    zplat_test::queueButton(1);
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, nullptr, 0);
    const ::testing::AssertionResult save = probe::errorBoxesShown({ERR_ECRITURE_FICHIER});

    zplat_test::clearPopups();
    zplat_test::queueButton(1);  // overwrite Zep01.xls
    exporter_excel(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
    const ::testing::AssertionResult exported = probe::errorBoxesShown({ERR_ECRITURE_EXCEL});

    zplat_test::clearPopups();
    zplat_test::queueButton(2);  // and stay
    sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    const ::testing::AssertionResult exited = probe::errorBoxesShown({ERR_ECRITURE_FICHIER});

    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
    EXPECT_TRUE(save);
    EXPECT_TRUE(exported);
    EXPECT_TRUE(exited);
    EXPECT_TRUE(testenv::readFile(home + "/old.dat") == oldDat);
    EXPECT_TRUE(testenv::readFile(work + "/Zep01.xls") == oldBook);
    EXPECT_TRUE(testenv::readFile(ini) == oldIni);
    EXPECT_EQ(testenv::temporaries(home), std::vector<std::string>{});
    EXPECT_EQ(written, -1);
    EXPECT_EQ(pipeError, EPIPE);
}

// The program runs in a child process under a file-size limit of 64 bytes: it must come through
// every write, report each, and leave each file as it was.
TEST(SizeLimit, WritesPastTheLimitAreReportedAndKillNothing) {
    if (const char *home = std::getenv(LIMITED) ? std::getenv("ZEPHIRAK_HOME") : nullptr) {
        checkSizeLimit(home);
        return;
    }
    const std::string home = probe::prepareHome("size_limit");
    testenv::writeFile(home + "/zephirak.ini", settings(home, 1));
    std::string rows;
    for (int i = 0; i < 200; ++i) rows += " 10:00:" + std::to_string(10 + i % 50) + "    1.5            V/m\n";
    testenv::writeFile(home + "/rows.dat", rows + "FIN\n");
    testenv::writeFile(home + "/old.dat", "old\nFIN\n");
    fs::create_directories(home + "/work");
    testenv::writeFile(home + "/work/Zep01.xls", "an old workbook");

    const std::string log = home + "/../size_limit.log";
    std::string program = "/proc/self/exe", filter = "--gtest_filter=SizeLimit.*";
    char *argv[] = {program.data(), filter.data(), nullptr};
    child::run(log, [&] {
        setenv(LIMITED, "1", 1);
        execv(program.c_str(), argv);
    });
}

// The signal mask of one field of /proc/PID/status ("SigIgn", "SigCgt").
unsigned long long signalField(const std::string &status, const std::string &field) {
    const size_t at = status.find("\n" + field + ":");
    if (at == std::string::npos) return ~0ull;
    return std::strtoull(status.c_str() + at + field.size() + 2, nullptr, 16);
}

unsigned long long bit(int signal) { return 1ull << (signal - 1); }

// The program catches the write signals with a handler, not by ignoring them, so that the web
// browser that Help starts gets their defaults back at exec: a browser that ignored them would
// write on past a file-size limit or into a closed pipe. Help opens the address through Qt, which
// on a desktop starts xdg-open with QProcess::startDetached; the offscreen platform starts no
// browser, so the test starts one the same way: a script that reports its dispositions into a
// FIFO.
TEST(WriteSignals, AProgramStartedFromHereGetsTheirDefaults) {
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    ASSERT_EQ(probe::startProgram("browser_signals"), 0);
    const std::string home = std::getenv("ZEPHIRAK_HOME");
    const unsigned long long ours = signalField(testenv::readFile("/proc/self/status"), "SigCgt");
    EXPECT_EQ(ours & (bit(SIGXFSZ) | bit(SIGPIPE)), bit(SIGXFSZ) | bit(SIGPIPE)) << "caught by the program";

    const std::string bin = home + "/bin", report = home + "/report";
    fs::create_directory(bin);
    ASSERT_EQ(mkfifo(report.c_str(), 0600), 0);
    testenv::writeFile(bin + "/xdg-open", "#!/bin/sh\ncat /proc/$$/status > '" + report + "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    QProcess browser;
    browser.setProgram(QString::fromStdString(bin + "/xdg-open"));
    browser.setArguments({QStringLiteral("https://example.invalid/")});
    ASSERT_TRUE(browser.startDetached());

    testenv::HangGuard guard;
    const std::string status = testenv::readFile(report);
    const unsigned long long ignored = signalField(status, "SigIgn");
    ASSERT_NE(ignored, ~0ull) << status;
    EXPECT_EQ(ignored & bit(SIGXFSZ), 0u);
    EXPECT_EQ(ignored & bit(SIGPIPE), 0u);
}

// ---- signals that end the program -------------------------------------------------------------

const char SIGNALLED[] = "ZEPHIRAK_SIGNAL_CHECK";

// Where the child stands when the signal comes: a save under way, a save in place that failed
// (past a size limit), a save done, or a save done under nohup with SIGINT caught by its own
// handler, which tells of each SIGINT.
enum class Step { During, Failed, Done, Nohup };
const std::string NEW_CONTENT(1 << 20, 'n');

int toldFd = -1;
void tellInterrupt(int) { (void)!write(toldFd, "i", 1); }

// What runs in the child: the save of `path` up to `step`, told through the descriptor `told`,
// and then a wait for the signals.
void saveUntilEnded(const std::string &path, int told, Step step) {
    alarm(60);
    toldFd = told;
    if (step == Step::Nohup) {
        signal(SIGHUP, SIG_IGN);
        struct sigaction caught {};
        caught.sa_handler = tellInterrupt;
        sigemptyset(&caught.sa_mask);
        sigaction(SIGINT, &caught, nullptr);
    }
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    if (step == Step::Failed) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, was.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ReplaceFile r;
    FILE *out = BeginReplaceFile(path.c_str(), &r);
    if (!out) _exit(92);
    std::fwrite(NEW_CONTENT.data(), 1, NEW_CONTENT.size(), out);
    std::fflush(out);
    if (step != Step::During) {
        const bool saved = EndReplaceFile(&r) == 0;
        if (saved != (step != Step::Failed)) _exit(94);
        setrlimit(RLIMIT_FSIZE, &was);
    }
    if (write(told, "x", 1) != 1) _exit(93);
    for (;;) pause();
}

// Starts the child that saves `f` up to `step`, with the ending signals at their defaults as a
// program started from a shell has them; *told is the end of the pipe the child tells through.
pid_t startSaver(const std::string &f, Step step, const std::string &log, int *told) {
    int tube[2];
    if (pipe(tube) != 0) return -1;
    std::string program = "/proc/self/exe", filter = "--gtest_filter=EndingSignals.ASaveEndedBySignal*";
    char *argv[] = {program.data(), filter.data(), nullptr};
    const pid_t pid = child::start(log, [&] {
        close(tube[0]);
        for (int s : {SIGTERM, SIGHUP, SIGINT}) signal(s, SIG_DFL);
        setenv(SIGNALLED, f.c_str(), 1);
        setenv("ZEPHIRAK_SIGNAL_TOLD", std::to_string(tube[1]).c_str(), 1);
        setenv("ZEPHIRAK_SIGNAL_STEP", std::to_string(int(step)).c_str(), 1);
        execv(program.c_str(), argv);
    });
    close(tube[1]);
    *told = tube[0];
    return pid;
}

// SIGTERM, SIGHUP and SIGINT during a save remove its temporary file, or the new file it made in
// place, and then end the program as they would have: the folder is as it was, the file the old
// one. They never remove the user's file written in place, during its save or after a failed one,
// nor a file that a save made and completed. The child starts with their default dispositions, as
// a program started from a shell does.
TEST(EndingSignals, ASaveEndedBySignalLeavesNothingInFlight) {
    if (const char *path = std::getenv(SIGNALLED)) {
        saveUntilEnded(path, std::atoi(std::getenv("ZEPHIRAK_SIGNAL_TOLD")),
                       Step(std::atoi(std::getenv("ZEPHIRAK_SIGNAL_STEP"))));
        return;
    }
    const std::string dir = testenv::freshHome("ending_signals");
    struct Case {
        const char *name;
        int signal;
        bool inPlace;  // no name beside the file is short enough for a temporary
        bool exists;
        Step step;
        const char *after;  // the file's content then: "old", "new" or "" for no file
    } cases[] = {{"SIGTERM", SIGTERM, false, true, Step::During, "old"},
                 {"SIGHUP", SIGHUP, false, true, Step::During, "old"},
                 {"SIGINT", SIGINT, false, true, Step::During, "old"},
                 {"SIGTERM, a new file in place", SIGTERM, true, false, Step::During, ""},
                 {"SIGTERM, the user's file in place", SIGTERM, true, true, Step::During, "old"},
                 {"SIGTERM after a failed save in place", SIGTERM, true, true, Step::Failed, "old"},
                 {"SIGHUP after a new file made in place", SIGHUP, true, false, Step::Done, "new"},
                 {"SIGTERM after a save", SIGTERM, false, true, Step::Done, "new"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir + "/" + std::to_string(n++);
        fs::create_directories(folder);
        const std::string name = c.inPlace ? std::string(253, 'n') : "a.dat";
        const std::string f = folder + "/" + name;
        if (c.exists) testenv::writeFile(f, "old");

        const std::string log = dir + "/log";
        int tube = -1;
        const pid_t pid = startSaver(f, c.step, log, &tube);
        ASSERT_GE(pid, 0);
        char told = 0;
        const ssize_t got = read(tube, &told, 1);
        close(tube);
        if (got != 1) kill(pid, SIGKILL);
        ASSERT_EQ(got, 1) << testenv::readFile(log);
        // The file, and its temporary while a save beside it is under way.
        EXPECT_EQ(testenv::names(folder).size(), c.step == Step::During && !c.inPlace ? 2u : 1u);

        ASSERT_EQ(kill(pid, c.signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status << "\n"
                                                                          << testenv::readFile(log);
        const std::string after = c.after;
        EXPECT_EQ(testenv::names(folder), after.empty() ? std::vector<std::string>{} : std::vector<std::string>{name});
        if (after == "old") EXPECT_EQ(testenv::readFile(f), "old");
        if (after == "new") EXPECT_TRUE(testenv::readFile(f) == NEW_CONTENT);
    }
}

// A disposition chosen before the program's first save stays: under nohup a hang-up after a save
// ends nothing, and a SIGINT that the program catches itself reaches its own handler. SIGTERM, left
// to its default, ends it and leaves the saved file.
TEST(EndingSignals, ADispositionChosenElsewhereStays) {
    const std::string dir = testenv::freshHome("nohup_signals");
    const std::string f = dir + "/a.dat";
    testenv::writeFile(f, "old");
    const std::string log = dir + "/log";
    int tube = -1;
    const pid_t pid = startSaver(f, Step::Nohup, log, &tube);
    ASSERT_GE(pid, 0);
    char told = 0;
    ASSERT_EQ(read(tube, &told, 1), 1) << testenv::readFile(log);
    EXPECT_EQ(told, 'x');
    // An ignored signal is dropped as it is sent: after SIGHUP, a child still there hears SIGINT.
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    ASSERT_EQ(kill(pid, SIGINT), 0);
    told = 0;
    const ssize_t heard = read(tube, &told, 1);
    close(tube);
    EXPECT_EQ(heard, 1) << "the child was ended by a hang-up or by SIGINT";
    EXPECT_EQ(told, 'i');
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status << "\n"
                                                                      << testenv::readFile(log);
    EXPECT_TRUE(testenv::readFile(f) == NEW_CONTENT);
    EXPECT_EQ(testenv::names(dir), (std::vector<std::string>{"a.dat", "log"}));
}

// ---- a read-only program folder ---------------------------------------------------------------

const char CHILD[] = "ZEPHIRAK_READ_ONLY_CHECK";

// Lines 1, 4 and 21 of a settings file, of 24 lines.
std::vector<std::string> lines(const std::string &ini) {
    std::vector<std::string> all;
    std::string text = testenv::readFile(ini);
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        all.push_back(text.substr(at, end - at));
    if (all.size() != 24) return {"not 24 lines"};
    return {all[0], all[3], all[20]};
}

// Lays out the folder: settings with the save-on-exit mark, a file to save over, a read-only one.
void layOut(const std::string &home) {
    testenv::copyRuntimeFiles(home);
    testenv::writeFile(home + "/zephirak.ini", settings(home, 1));
    testenv::writeFile(home + "/seed.dat", "fresh\nFIN\n");
    testenv::writeFile(home + "/old.dat", "old\nFIN\n");
    testenv::writeFile(home + "/locked.dat", "locked\nFIN\n");
    chmod((home + "/locked.dat").c_str(), 0444);
}

// What runs as the user without privileges, in the folder it may not write to.
void checkReadOnlyFolder(const std::string &home) {
    ASSERT_NE(access(home.c_str(), W_OK), 0) << "the folder must be read-only for this user";
    ASSERT_EQ(access((home + "/zephirak.ini").c_str(), W_OK), 0);
    ASSERT_EQ(probe::runProgram(), 0);
    ASSERT_EQ(probe::errorBoxes(), std::vector<int>{});
    const std::string ini = home + "/zephirak.ini";

    // Mark set: every line, written in place. Lines 1, 4 (the first colour) and 21 tell.
    color[0] = 4242;
    std::snprintf(nom[0], sizeof nom[0], "__1 /X.DAT");
    zplat_test::clearPopups();
    zplat_test::queueButton(2);
    sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(lines(ini), (std::vector<std::string>{"1", "4242", "__1 /X.DAT"}));

    // Mark off: line 1 and the recent files, in place.
    Gestion_options(menu, MENU_OPTIONS_ENREGIST2, nullptr, 0);
    std::snprintf(nom[0], sizeof nom[0], "__1 /Y.DAT");
    zplat_test::clearPopups();
    zplat_test::queueButton(2);
    sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(lines(ini), (std::vector<std::string>{"0", "4242", "__1 /Y.DAT"}));

    // Save over a file of the folder that may be written: in place. A locked one and a new name
    // cannot be written: said, and nothing changes.
    char seed[MAX_PATHNAME_LEN];
    std::snprintf(seed, sizeof seed, "%s/seed.dat", home.c_str());
    ouverture_fichier(seed);
    ASSERT_EQ(inc, 1);
    struct Target {
        const char *name;
        int dialog;
        std::string after;
        std::vector<int> errors;
    };
    for (const Target &t : {Target{"old.dat", 1, "fresh\nFIN\n", {}},
                            Target{"locked.dat", 1, "locked\nFIN\n", {ERR_ECRITURE_FICHIER}},
                            Target{"new.dat", 2, "", {ERR_ECRITURE_FICHIER}}}) {
        zplat_test::clearPopups();
        zplat_test::queuePath(t.dialog, home + "/" + t.name);
        if (t.dialog == 1) zplat_test::queueButton(1);
        Gestion_fichier(menu, MENU_FICHIER_ENREGIST, nullptr, 0);
        EXPECT_TRUE(probe::errorBoxesShown(t.errors)) << t.name;
        EXPECT_EQ(testenv::readFile(home + "/" + t.name), t.after) << t.name;
        EXPECT_TRUE(probe::errorBoxesAgain(t.errors, [&] {
            zplat_test::queuePath(t.dialog, home + "/" + t.name);
            if (t.dialog == 1) zplat_test::queueButton(1);
            Gestion_fichier(menu, MENU_FICHIER_ENREGIST, nullptr, 0);
        })) << t.name;
    }
}

TEST(ReadOnlyFolder, SettingsAndSavesAreWrittenInPlaceOrRefusedWithAWord) {
    if (const char *home = std::getenv(CHILD) ? std::getenv("ZEPHIRAK_HOME") : nullptr) {
        checkReadOnlyFolder(home);
        return;
    }
    if (geteuid() != 0) {
        const std::string home = testenv::freshHome("read_only");
        layOut(home);
        chmod(home.c_str(), 0555);
        checkReadOnlyFolder(home);
        chmod(home.c_str(), 0755);
        return;
    }
    // Root writes anywhere: the check runs as the user without privileges, in a folder of its own
    // that this user may read but not write.
    const passwd *nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user without privileges on this machine";
    const std::string work = child::workFolder(nobody->pw_uid, nobody->pw_gid);
    ASSERT_NE(work, "");
    const std::string home = work + "/home";
    fs::create_directories(home);
    layOut(home);
    for (const auto &e : fs::recursive_directory_iterator(home)) {
        chmod(e.path().c_str(), e.is_directory() ? 0755 : (e.path().filename() == "locked.dat" ? 0444 : 0644));
        if (e.is_regular_file()) ASSERT_EQ(chown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    chmod(home.c_str(), 0555);
    child::runAs(nobody->pw_uid, nobody->pw_gid, CHILD, "ReadOnlyFolder.*", home, work);
    chmod(home.c_str(), 0755);
    fs::remove_all(work);
}

}  // namespace
