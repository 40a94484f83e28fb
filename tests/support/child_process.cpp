/*
 * Runs a check in a separate process and judges it by its exit status and its log. start forks,
 * sends the child's standard output and error to a log file and runs the given code in the child.
 * run waits for that child and fails on a signal, an abnormal exit, a non-zero status, or a log
 * without gtest's one-test pass line. runAgain executes this same test binary again with a gtest
 * filter and a marker variable set. runAs copies the binary into a work folder and executes it
 * under another user id, group id and supplementary group list, with a small fixed environment.
 */
#include "child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "test_env.h"

namespace fs = std::filesystem;

namespace child {

pid_t start(const std::string &log, const std::function<void()> &start) {
    pid_t pid = fork();
    if (pid == 0) {
        // If the log cannot be opened, the child keeps the output it inherited, so the log lacks
        // the pass line and run fails.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        start();
        // The start code normally replaces the process by exec. If it returns, _exit skips the
        // parent's atexit handlers and stdio flushing, and run sees status 91 as a failure.
        _exit(91);
    }
    return pid;
}

void run(const std::string &log, const std::function<void()> &start) {
    const pid_t pid = child::start(log, start);
    ASSERT_GE(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Every failed check appends the whole log, so the child's own output appears in the parent's
    // report.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << testenv::readFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << testenv::readFile(log);
    EXPECT_EQ(WEXITSTATUS(status), 0) << testenv::readFile(log);
    // The child must have run the check, not skipped it.
    EXPECT_NE(testenv::readFile(log).find("[  PASSED  ] 1 test"), std::string::npos) << testenv::readFile(log);
}

void runAgain(const std::string &log, const char *marker, const char *filter) {
    std::string program = "/proc/self/exe", option = std::string("--gtest_filter=") + filter;
    char *argv[] = {program.data(), option.data(), nullptr};
    run(log, [&] {
        // Ignored signals stay ignored across execv, so the default actions are restored before
        // the program is replaced.
        signal(SIGXFSZ, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        // The marker variable is set only in the child's environment, never in the parent's.
        setenv(marker, "1", 1);
        execv(program.c_str(), argv);
    });
}

std::string workFolder(uid_t uid, gid_t gid) {
    char pattern[] = "/tmp/zephirak-other-user-XXXXXX";
    // mkdtemp fills in the X's in place; an empty path is returned if it fails or if the chown
    // below fails.
    if (!mkdtemp(pattern)) return "";
    const std::string work = pattern;
    // The work folder is 0755 so the other user can enter it, while run is owned by that user with
    // mode 0700 and becomes its XDG_RUNTIME_DIR.
    chmod(work.c_str(), 0755);
    fs::create_directory(work + "/run");
    if (chown((work + "/run").c_str(), uid, gid) != 0) return "";
    chmod((work + "/run").c_str(), 0700);
    return work;
}

void runAs(uid_t uid, gid_t gid, const char *marker, const char *test, const std::string &home,
           const std::string &work, const std::vector<gid_t> &groups) {
    std::string program = work + "/test-program";
    fs::copy_file("/proc/self/exe", program, fs::copy_options::overwrite_existing);
    chmod(program.c_str(), 0755);
    const std::string log = work + "/log";
    // Only these variables reach the child, so nothing else from the parent's environment is
    // passed on.
    std::vector<std::string> env = {std::string(marker) + "=1", "ZEPHIRAK_HOME=" + home, "QT_QPA_PLATFORM=offscreen",
                                    "HOME=" + work, "XDG_RUNTIME_DIR=" + work + "/run"};
    std::vector<char *> envp;
    for (auto &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = std::string("--gtest_filter=") + test;
    char *argv[] = {program.data(), filter.data(), nullptr};

    run(log, [&] {
        // Groups and the group id are set while privileges remain, and setuid comes last because
        // it drops them. If any step fails, the child exits with 90, which run reports as a
        // non-zero status.
        if (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(90);
        execve(program.c_str(), argv, envp.data());
    });
}

}  // namespace child
