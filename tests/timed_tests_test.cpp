// The tests that depend on the wall clock (they measure, pace or wait for time) are the ones
// named Timed...: ./test runs those alone, after the others, so that a loaded machine does not
// fail them. This reads the test sources and holds the names to what the tests do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What reads or waits on the wall clock. Hang guards (a QTimer that ends a loop that should have
// ended by itself) and the program's own serial time-outs are not the test's timing.
const char *const kClockPatterns[] = {
    R"(\bsteady_clock\b)",   R"(\bsystem_clock\b)",     R"(\bhigh_resolution_clock\b)",
    R"(\bQElapsedTimer\b)",  R"(\bQDeadlineTimer\b)",   R"(\bstd::clock\s*\()",
    R"(\bclock_gettime\b)",  R"(\bgettimeofday\b)",     R"(\bsleep_for\b)",
    R"(\bsleep_until\b)",    R"(\busleep\b)",           R"(\bnanosleep\b)",
    R"(\bmsleep\b)",         R"(\bqWait\b)",            R"(\bpoll\s*\()",
    R"(\bsetByteRate\b)",    R"(\bsetDelayScale\s*\((?!\s*0\s*\)))",
};

// The source with comments and the contents of literals blanked (newlines kept), so that braces
// and words inside them count for nothing.
std::string code(const std::string &src) {
    std::string out = src;
    size_t i = 0;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < src.size()) {
        if (src.compare(i, 2, "//") == 0) {
            size_t e = src.find('\n', i);
            e = e == std::string::npos ? src.size() : e;
            blank(i, e);
            i = e;
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t e = src.find("*/", i + 2);
            e = e == std::string::npos ? src.size() : e + 2;
            blank(i, e);
            i = e;
        } else if (src[i] == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
            size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string end = ")" + src.substr(i + 2, open - i - 2) + "\"";
            size_t e = src.find(end, open);
            e = e == std::string::npos ? src.size() : e + end.size();
            blank(i + 2, e - 1);
            i = e;
        } else if (src[i] == '"' || (src[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(src[i - 1]))))) {
            const char q = src[i];
            size_t e = i + 1;
            while (e < src.size() && src[e] != q && src[e] != '\n') e += src[e] == '\\' ? 2 : 1;
            blank(i + 1, e);
            i = e + 1;
        } else {
            ++i;
        }
    }
    return out;
}

struct TestCase {
    std::string file, fixture, name;
    size_t begin = 0, end = 0;  // the body, braces included
};

// A named thing at namespace scope (function, class, alias) and its whole text.
struct Construct {
    std::string name, text;
};

size_t matchingBrace(const std::string &s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{') ++depth;
        if (s[i] == '}' && --depth == 0) return i;
    }
    return s.size() - 1;
}

std::string lastIdentifier(const std::string &s) {
    static const std::regex id(R"([A-Za-z_]\w*)");
    std::string last;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), id); it != std::sregex_iterator(); ++it) last = it->str();
    return last;
}

// The name a namespace-scope construct is used by, or "" for data (a table, a variable).
std::string constructName(const std::string &head) {
    std::smatch m;
    static const std::regex type(R"(\b(class|struct|union)\s+(\w+))");
    static const std::regex alias(R"(\busing\s+(\w+)\s*=)");
    if (std::regex_search(head, m, type)) return m[2];
    if (std::regex_search(head, m, alias)) return m[1];
    const size_t paren = head.find('(');
    if (paren != std::string::npos && head.find('=') > paren) return lastIdentifier(head.substr(0, paren));
    return "";
}

// The functions, classes and aliases outside the tests, namespaces seen through.
std::vector<Construct> constructs(const std::string &outside) {
    std::vector<Construct> out;
    size_t start = 0;  // where the current statement or construct began
    for (size_t i = 0; i < outside.size(); ++i) {
        const char c = outside[i];
        if (c == ';') {
            const std::string stmt = outside.substr(start, i - start);
            if (std::string n = constructName(stmt); !n.empty() && stmt.find("using") != std::string::npos)
                out.push_back({n, stmt});
            start = i + 1;
        } else if (c == '{') {
            const std::string head = outside.substr(start, i - start);
            if (std::regex_search(head, std::regex(R"(\bnamespace\b|\bextern\s*"?\s*"?\s*$)"))) {
                start = i + 1;  // seen through
                continue;
            }
            const size_t close = matchingBrace(outside, i);
            out.push_back({constructName(head), outside.substr(start, close + 1 - start)});
            i = close;
            start = i + 1;
        } else if (c == '}') {
            start = i + 1;  // the end of a namespace
        }
    }
    return out;
}

struct Source {
    std::string path, text;
    std::vector<TestCase> tests;
    std::vector<Construct> helpers;
};

Source readSource(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    Source s{path.filename().string(), code(ss.str()), {}, {}};
    static const std::regex test(R"(\b(TEST|TEST_F|TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)\s*\{)");
    std::string outside = s.text;
    for (auto it = std::sregex_iterator(s.text.begin(), s.text.end(), test); it != std::sregex_iterator(); ++it) {
        TestCase t{s.path, (*it)[2], (*it)[3]};
        t.begin = size_t(it->position() + it->length() - 1);
        t.end = matchingBrace(s.text, t.begin);
        for (size_t k = size_t(it->position()); k <= t.end; ++k)
            if (outside[k] != '\n') outside[k] = ' ';
        s.tests.push_back(t);
    }
    s.helpers = constructs(outside);
    return s;
}

// The first clock pattern or wall-clock helper the text uses, or "".
std::string firstUse(const std::string &text, const std::vector<std::regex> &patterns,
                     const std::vector<std::string> &labels) {
    for (size_t p = 0; p < patterns.size(); ++p)
        if (std::regex_search(text, patterns[p])) return labels[p];
    return "";
}

TEST(WallClockTests, AreTheTestsNamedTimedAndNoOthers) {
    const fs::path dir = fs::path(ZEPHIRAK_SOURCE_DIR) / "tests";
    std::vector<std::regex> patterns;
    std::vector<std::string> labels;
    for (const char *p : kClockPatterns) {
        patterns.emplace_back(p);
        labels.emplace_back(p);
    }
    const size_t base = patterns.size();

    std::vector<Source> sources;
    for (const auto &e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".cpp" && name != "timed_tests_test.cpp") sources.push_back(readSource(e.path()));
    }
    ASSERT_GT(sources.size(), 20u);

    // The shared support is used by every kind of test: no clock there.
    for (const auto &e : fs::directory_iterator(dir / "support")) {
        const Source s = readSource(e.path());
        const std::string use = firstUse(s.text, patterns, labels);
        EXPECT_EQ(use, "") << "tests/support/" << s.path << " reads the wall clock";
    }

    size_t timed = 0;
    for (const Source &s : sources) {
        // Helpers of this file that read the clock, directly or through another such helper.
        std::vector<std::regex> filePatterns(patterns.begin(), patterns.begin() + long(base));
        std::vector<std::string> fileLabels(labels.begin(), labels.begin() + long(base));
        std::set<std::string> helpers;
        for (bool grew = true; grew;) {
            grew = false;
            for (const Construct &c : s.helpers) {
                if (c.name.empty() || helpers.count(c.name)) continue;
                const std::string use = firstUse(c.text, filePatterns, fileLabels);
                if (use.empty()) continue;
                helpers.insert(c.name);
                filePatterns.emplace_back("\\b" + c.name + "\\b");
                fileLabels.push_back(c.name + " (which uses " + use + ")");
                grew = true;
            }
        }
        for (const TestCase &t : s.tests) {
            std::string use = firstUse(s.text.substr(t.begin, t.end - t.begin), filePatterns, fileLabels);
            if (use.empty() && helpers.count(t.fixture)) use = "the fixture " + t.fixture;
            const bool named = t.name.rfind("Timed", 0) == 0;
            timed += named;
            if (!use.empty())
                EXPECT_TRUE(named) << s.path << ": " << t.fixture << "." << t.name << " uses " << use
                                   << ": name it Timed...";
            else
                EXPECT_FALSE(named) << s.path << ": " << t.fixture << "." << t.name
                                    << " reads no clock: it need not run alone";
        }
    }
    EXPECT_GT(timed, 0u);
}

}  // namespace
