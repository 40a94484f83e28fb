#include "../utility.h"

#include <QApplication>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zui {
void pumpNonInput(int milliseconds);
}
namespace zplat_test {
extern int g_clockH, g_clockM, g_clockS;
extern double g_delayScale;
extern int g_beeps;
}

int GetProjectDir(char *directory) {
    std::string dir;
    if (const char *home = std::getenv("ZEPHIRAK_HOME"); home && *home) {
        dir = home;
    } else {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            exe[n] = '\0';
            dir = exe;
            size_t slash = dir.rfind('/');
            dir = slash == std::string::npos ? "." : dir.substr(0, slash);
        } else {
            dir = ".";
        }
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.size() > 299) dir.resize(299);
    std::memcpy(directory, dir.c_str(), dir.size() + 1);
    return 0;
}

int Delay(double seconds) {
    double s = seconds * zplat_test::g_delayScale;
    if (s <= 0) return 0;
    int ms = int(s * 1000.0);
    if (QApplication::instance()) zui::pumpNonInput(ms);
    else QThread::msleep(ulong(ms));
    return 0;
}

int CVI_CopyFile(const char *source, const char *target) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return -1;
    // Write beside the target and rename, so a failed copy leaves the old target whole.
    std::string tmp = std::string(target) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return -2;
        out << in.rdbuf();
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            return -3;
        }
    }
    if (std::rename(tmp.c_str(), target) != 0) {
        std::remove(tmp.c_str());
        return -4;
    }
    return 0;
}

int CVI_DeleteFile(const char *path) { return std::remove(path) == 0 ? 0 : -1; }

int GetFileInfo(const char *path, long *size) {
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (size) *size = 0;
        return 0;
    }
    if (size) *size = long(st.st_size);
    return 1;
}

int GetFileDate(const char *path, int *month, int *day, int *year) {
    struct stat st {};
    if (stat(path, &st) != 0) return -1;
    std::tm tm {};
    localtime_r(&st.st_mtime, &tm);
    *month = tm.tm_mon + 1;
    *day = tm.tm_mday;
    *year = tm.tm_year + 1900;
    return 0;
}

int SetDir(const char *directory) { return chdir(directory) == 0 ? 0 : -1; }

int GetDir(char *directory) {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return -1;
    std::strncpy(directory, buf, 299);
    directory[299] = '\0';
    return 0;
}

int CVI_GetSystemTime(int *hours, int *minutes, int *seconds) {
    if (zplat_test::g_clockH >= 0) {
        *hours = zplat_test::g_clockH;
        *minutes = zplat_test::g_clockM;
        *seconds = zplat_test::g_clockS;
        return 0;
    }
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    *hours = tm.tm_hour;
    *minutes = tm.tm_min;
    *seconds = tm.tm_sec;
    return 0;
}

void CVI_Beep(void) {
    zplat_test::g_beeps++;
    if (QApplication::instance()) QApplication::beep();
}
