// The layer's real dialogs in a test: the responder is off while one of these lives, and a user
// stand-in answers each modal dialog as it comes up, the way a person would.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace probe {

class RealDialogs {
public:
    RealDialogs();
    ~RealDialogs();

    // The next file or folder dialog gets this path typed in (UTF-8, as a user types it) and is
    // accepted.
    void typePath(const std::string &utf8Path);
    // The next question is answered by its button with this text (UTF-8, mnemonic left out).
    void press(const std::string &button);

    // What the message boxes said, in order (UTF-8); each box is closed with its OK.
    std::vector<std::string> messages;
    // File or folder dialogs and questions that came up with no answer queued; each is cancelled.
    int unexpected = 0;

private:
    void answer();
    std::unique_ptr<QTimer> timer_;
    std::deque<std::string> paths_;
    std::deque<std::string> buttons_;
};

}  // namespace probe
