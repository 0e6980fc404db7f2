// End to end: the real program on a private X server, checked pixel by pixel in a screenshot.

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto StartUpLimit = 15s;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Blue = 0xFF0000FF;

std::optional<std::string> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        result.emplace_back(*entry);
    }
    return result;
}

// The environment of the program under test: ours, with the display set and nothing that would
// change its platform, scale, style or desktop theme.
std::vector<std::string> EnvironmentFor(int display) {
    const char* const dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_",
                                   "XDG_CURRENT_DESKTOP=", "DESKTOP_SESSION="};
    std::vector<std::string> result;
    for (const std::string& variable : CurrentEnvironment()) {
        if (std::none_of(std::begin(dropped), std::end(dropped),
                         [&](const char* prefix) { return variable.rfind(prefix, 0) == 0; })) {
            result.push_back(variable);
        }
    }
    result.push_back("DISPLAY=:" + std::to_string(display));
    result.push_back("QT_QPA_PLATFORM=xcb");
    return result;
}

// A child process that is ended and reaped on every path, and dies with us if we crash.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const fs::path& output, int keepOpen = -1) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& variable : environment) {
            envp.push_back(const_cast<char*>(variable.c_str()));
        }
        envp.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127);
            }
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
            }
            const int null = open("/dev/null", O_RDONLY);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
            }
            if (keepOpen >= 0) {
                fcntl(keepOpen, F_SETFD, 0);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (Running()) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 50 && Running(); ++i) {
                std::this_thread::sleep_for(20ms);
            }
            if (Running()) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status_, 0);
            }
        }
    }

    bool Started() const { return pid_ > 0; }

    bool Running() {
        if (pid_ <= 0 || exited_) {
            return false;
        }
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            exited_ = true;
        }
        return !exited_;
    }

    // Waits for the end; false when the process was still running at the limit.
    bool Wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    std::string Status() const {
        if (pid_ <= 0) {
            return "could not be started";
        }
        if (!exited_) {
            return "still running";
        }
        if (WIFEXITED(status_)) {
            return "exit status " + std::to_string(WEXITSTATUS(status_));
        }
        return std::string("signal ") + strsignal(WTERMSIG(status_));
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
};

class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "nebulor-screenshot-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadText(const fs::path& file) {
    std::string text;
    if (FILE* stream = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
            text.append(buffer, count);
        }
        std::fclose(stream);
    }
    return text;
}

// An X server of our own: no network, a display number it picks itself.
class XServer {
public:
    explicit XServer(const fs::path& workDir) : log_(workDir / "xvfb.log") {
        const auto xvfb = FindOnPath("Xvfb");
        if (!xvfb) {
            return;
        }
        installed_ = true;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        // A 24-bit screen with a black root window, so the white client area stands out from it.
        process_.emplace(std::vector<std::string>{*xvfb, "-displayfd", std::to_string(ends[1]), "-screen",
                                                  "0", "1024x768x24", "-dpi", "96", "-br", "-nolisten", "tcp",
                                                  "-noreset"},
                         CurrentEnvironment(), log_, ends[1]);
        close(ends[1]);
        display_ = ReadDisplayNumber(ends[0]);
        close(ends[0]);
    }

    bool Installed() const { return installed_; }
    std::optional<int> Display() const { return display_; }
    std::string Log() const { return ReadText(log_); }

private:
    static std::optional<int> ReadDisplayNumber(int fd) {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + StartUpLimit;
        while (std::chrono::steady_clock::now() < end) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, 100) <= 0) {
                continue;
            }
            char c = 0;
            if (read(fd, &c, 1) != 1) {
                break;
            }
            if (c == '\n') {
                return text.empty() ? std::nullopt : std::optional<int>(std::stoi(text));
            }
            text += c;
        }
        return std::nullopt;
    }

    fs::path log_;
    bool installed_ = false;
    std::optional<ChildProcess> process_;
    std::optional<int> display_;
};

struct Screenshot {
    QImage image;
    int menuHeight = 0; // the client area's top row on the screen
};

// What the one start of the program gave: a screenshot, or why there is none.
struct Outcome {
    std::optional<Screenshot> shot;
    std::string skipReason;
    std::string failure;
};

// The client area starts on the first white row to the right of the tool panel, below the menu bar.
std::optional<int> FindClientTop(const QImage& image) {
    for (int y = 0; y < 100 && y < image.height(); ++y) {
        if (image.pixel(690, y) == White) {
            return y;
        }
    }
    return std::nullopt;
}

bool ShowsFirstBody(const QImage& image) {
    const auto top = FindClientTop(image);
    return top && image.pixel(350, *top + 200) == Blue;
}

Outcome RunProgramAndTakeScreenshot() {
    Outcome outcome;
    TemporaryDirectory work;
    if (work.Path().empty()) {
        outcome.failure = "cannot make a temporary directory";
        return outcome;
    }
    XServer server(work.Path());
    if (!server.Installed()) {
        outcome.skipReason =
            "Xvfb is not installed, so no X server can be started (scripts/setup.sh installs it)";
        return outcome;
    }
    if (!server.Display()) {
        outcome.failure = "Xvfb did not report a display; its log:\n" + server.Log();
        return outcome;
    }
    const auto import = FindOnPath("import");
    if (!import) {
        outcome.failure = "ImageMagick's import is not installed (scripts/setup.sh installs it)";
        return outcome;
    }
    const std::vector<std::string> environment = EnvironmentFor(*server.Display());
    const fs::path programLog = work.Path() / "nebulor.log";
    ChildProcess program({NEBULOR_EXECUTABLE}, environment, programLog);
    const fs::path file = work.Path() / "screen.png";
    const auto end = std::chrono::steady_clock::now() + StartUpLimit;
    while (std::chrono::steady_clock::now() < end) {
        if (!program.Running()) {
            outcome.failure =
                "nebulor ended (" + program.Status() + "); its output:\n" + ReadText(programLog);
            return outcome;
        }
        ChildProcess capture({*import, "-window", "root", "png:" + file.string()}, environment,
                             work.Path() / "import.log");
        if (!capture.Wait(10s)) {
            outcome.failure = "import did not finish within 10 s";
            return outcome;
        }
        QImage image;
        if (image.load(QString::fromStdString(file.string()), "PNG") && ShowsFirstBody(image)) {
            const int top = *FindClientTop(image);
            outcome.shot = Screenshot{image.convertToFormat(QImage::Format_RGB32), top};
            return outcome;
        }
        std::this_thread::sleep_for(200ms);
    }
    outcome.failure = "the window with its first body did not appear within 15 s; import said:\n" +
                      ReadText(work.Path() / "import.log") + "\nnebulor said:\n" + ReadText(programLog);
    return outcome;
}

class ScreenshotTest : public testing::Test {
protected:
    static void SetUpTestSuite() { outcome_ = new Outcome(RunProgramAndTakeScreenshot()); }
    static void TearDownTestSuite() {
        delete outcome_;
        outcome_ = nullptr;
    }

    void SetUp() override {
        if (!outcome_->skipReason.empty()) {
            GTEST_SKIP() << outcome_->skipReason;
        }
        ASSERT_TRUE(outcome_->shot.has_value()) << outcome_->failure;
    }

    // A pixel of the client area, which begins under the menu bar at the screen's left edge.
    static QRgb ClientPixel(int x, int y) {
        const Screenshot& shot = *outcome_->shot;
        return shot.image.pixel(x, shot.menuHeight + y);
    }

    static Outcome* outcome_;
};

Outcome* ScreenshotTest::outcome_ = nullptr;

std::string Describe(QRgb colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFFu);
    return text;
}

// One character per pixel, so that a failure shows the picture: white, black, blue, anything else.
char Symbol(QRgb colour) {
    switch (colour) {
    case White:
        return '.';
    case Black:
        return '#';
    case Blue:
        return 'o';
    default:
        return '?';
    }
}

TEST_F(ScreenshotTest, DefaultBodiesAreDrawnAroundTheCentre) {
    // Client area 700 x 400: the origin is pixel (350, 200). The figure of radius r around (X, Y)
    // covers the pixels whose centres lie inside the circle inscribed in (X - r, Y - r, X + r, Y + r),
    // i.e. columns X - r .. X + r - 1; its outline is those of them with a side neighbour outside.
    // So body 1 spans columns 343..356 and rows 193..206, body 2 is 4 x 4 with a blue 2 x 2 middle.
    struct Body {
        const char* name;
        int x, y, r;
    };
    const Body bodies[] = {{"Sonce", 350, 200, 7}, {"Komet", 500, 200, 2}};
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.name);
        const auto covered = [&](int column, int row) {
            const double dx = column + 0.5 - body.x;
            const double dy = row + 0.5 - body.y;
            return dx * dx + dy * dy < body.r * body.r;
        };
        // The figure with a margin of one white pixel all round.
        std::string expected = "\n";
        std::string actual = "\n";
        for (int row = body.y - body.r - 1; row <= body.y + body.r; ++row) {
            for (int column = body.x - body.r - 1; column <= body.x + body.r; ++column) {
                QRgb colour = White;
                if (covered(column, row)) {
                    const bool outline = !covered(column - 1, row) || !covered(column + 1, row) ||
                                         !covered(column, row - 1) || !covered(column, row + 1);
                    colour = outline ? Black : Blue;
                }
                expected += Symbol(colour);
                actual += Symbol(ClientPixel(column, row));
            }
            expected += '\n';
            actual += '\n';
        }
        EXPECT_EQ(actual, expected) << "'.' white, '#' black, 'o' blue, '?' other; top-left at client pixel ("
                                    << body.x - body.r - 1 << ", " << body.y - body.r - 1 << ")";
    }
}

TEST_F(ScreenshotTest, ClientAreaIs700By400WithThePanelAtItsTopLeft) {
    struct Probe {
        int x, y;
        bool white;
        const char* where;
    };
    const Probe probes[] = {
        {10, 10, false, "Start button on the tool panel"},
        {623, 16, false, "right edge of the 624 x 33 panel"},
        {40, 32, false, "bottom edge of the panel"},
        {624, 16, true, "surface right of the panel"},
        {40, 33, true, "surface below the panel"},
        {0, 399, true, "bottom-left corner of the surface"},
        {699, 399, true, "bottom-right corner of the surface"},
        {699, 0, true, "top-right corner of the surface"},
        {700, 200, false, "screen right of the window"},
        {350, 400, false, "screen below the window"},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.where);
        EXPECT_EQ(ClientPixel(probe.x, probe.y) == White, probe.white)
            << "client pixel (" << probe.x << ", " << probe.y << ") is "
            << Describe(ClientPixel(probe.x, probe.y));
    }
}

} // namespace
