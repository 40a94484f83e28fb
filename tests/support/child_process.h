// Checks that run in a child process: the test program run again, for one test, under a limit or
// as another user.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace child {

// Starts a child process, its output in `log`: `start` sets the child up and ends in an exec.
pid_t start(const std::string &log, const std::function<void()> &start);
// Runs one test of this program again in a child process, its output in `log`: `start` sets the
// child up and ends in an exec. The child must end by itself and have passed its one test.
void run(const std::string &log, const std::function<void()> &start);
// Runs this program's test `filter` again in a child process, with the environment variable
// `marker` set, from the dispositions of a program started from a shell (SIGXFSZ and SIGPIPE at
// their defaults, so that the program sets its own).
void runAgain(const std::string &log, const char *marker, const char *filter);

// A folder of its own under /tmp for a check run as another user, who may read it; the user's
// run-time folder is in it. "" when it cannot be made.
std::string workFolder(uid_t uid, gid_t gid);
// Runs the test `test` of this program again as the user uid, gid (root drops to it), with the
// environment variable `marker` set and the program's directory `home`, from a copy of the test
// program that the user may read. The user is in no other group than `groups`.
void runAs(uid_t uid, gid_t gid, const char *marker, const char *test, const std::string &home,
           const std::string &work, const std::vector<gid_t> &groups = {});

}  // namespace child
