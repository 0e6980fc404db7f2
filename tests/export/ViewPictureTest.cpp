// Pictures in the teaching view from the real program on a terminal without a display: --view and --fit.

#include "support/ProgramRun.h"
#include "support/SceneBytes.h"
#include "support/TemporaryDirectory.h"
#include "view/Palette.h"
#include "view/ViewTransform.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace nebulor {
namespace {

// Loads the PNG the program wrote and converts it to RGB32, so that pixel() gives opaque values
// that compare equal to qRgb and palette colours whatever format the file was saved in. A file
// that fails to load gives a null image, which the size check rejects.
QImage Picture(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// Counts only pixels of exactly one colour: each comparison adds 1 or 0, so blended edges of lines
// and text never count, and every threshold below rests on solid pixels.
int Count(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour;
        }
    }
    return count;
}

TEST(ViewPictureTest, ASlideShowsThickColouredPathsWithNamesFillingTheFrame) {
    TemporaryDirectory folder;
    const std::string scene = folder / "sonce.nbl";
    WriteBytes(scene, DefaultSceneBytes());
    const std::string picture = folder / "prosojnica.png";
    const ProgramAnswer answer =
        RunProgram(Arguments({"--picture", picture, "--steps", "3000", "--size", "640x360", "--view",
                              "trails,names,scale", "--fit", scene}));
    EXPECT_EQ(answer.status, 0);
    // Status 0 alone is not enough: the combined output must also be empty, so any warning fails
    // the test as an error would.
    EXPECT_EQ(answer.Both(), QString());
    const QImage image = Picture(picture);
    ASSERT_EQ(image.size(), QSize(640, 360));
    // The Sun's disc and the comet's path in their own colours: the path is long and over two pixels wide.
    EXPECT_GT(Count(image, BodyColours[0]), 300);
    EXPECT_GT(Count(image, BodyColours[1]), 1500);
    // What is drawn, the corners' texts aside, reaches the margin of the fit on two opposite sides.
    const int margin = FitMargin(image.size());
    // The bounds start inverted, at the width and height for the minima and -1 for the maxima, so
    // the first non-white pixel sets all four. With nothing drawn, top and left keep the frame's
    // size and the check that one of them lies at the margin fails.
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    // Stops 40 rows above the bottom so the scale and time texts in the bottom corners do not
    // count as drawn. For that reason the bottom edge is never checked against the margin.
    for (int y = 0; y < image.height() - 40; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any pixel that is not pure white counts, blended ones included.
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Three pixels of slack on each side allow for the width of the thick paths and their blended
    // edges.
    EXPECT_GE(left, margin - 3);
    EXPECT_GE(top, margin - 3);
    EXPECT_LE(right, image.width() - margin + 3);
    // Fitting keeps the scene's proportions, so it reaches the margin along only one pair of
    // opposite sides, top or left. For a margin of 20, either top or left must lie between 16 and
    // 22.
    EXPECT_TRUE(std::abs(top - (margin - 1)) <= 3 || std::abs(left - (margin - 1)) <= 3)
        << top << " " << left;
    // The scale and the time are dark text in the bottom corners.
    int dark = 0;
    // The last 30 rows lie inside the 40 left out above. A grey level under 80 counts as the dark
    // text.
    for (int y = image.height() - 30; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 80;
        }
    }
    EXPECT_GT(dark, 100);
}

TEST(ViewPictureTest, WithNoChoiceThePictureIsTheSurface) {
    TemporaryDirectory folder;
    const std::string scene = folder / "sonce.nbl";
    WriteBytes(scene, DefaultSceneBytes());
    const std::string parts = folder / "deli.png";
    const std::string none = folder / "nic.png";
    ASSERT_EQ(RunProgram(Arguments({"--picture", parts, "--steps", "500", scene})).status, 0);
    // An empty --view must be taken as no choice at all. The two pictures are compared byte for
    // byte, so any difference in drawing or in encoding fails.
    ASSERT_EQ(RunProgram(Arguments({"--picture", none, "--steps", "500", "--view", "", scene})).status, 0);
    EXPECT_EQ(ReadBytes(none), ReadBytes(parts));
}

TEST(ViewPictureTest, AHaltShowsThePairInRedAndTheProgramSaysWhichMetWhen) {
    TemporaryDirectory folder;
    const std::string scene = folder / "trk.nbl";
    // Two bodies named Levo and Desno stand at x -40 and 40, with their other values mirrored, so
    // that the run halts on their close meeting.
    WriteBytes(scene, SceneBytes("2", {"Levo", "-40", "0", "32", "0", "10", "4", "Desno", "40", "0", "-32",
                                       "0", "10", "4"}));
    const std::string picture = folder / "trk.png";
    const ProgramAnswer answer = RunProgram(Arguments(
        {"--picture", picture, "--steps", "1000", "--view", "names,com", "--size", "300x200", scene}));
    EXPECT_EQ(answer.status, 0);
    // Only the start and end of the message are fixed; the step at which the run halted lies
    // between them and is not pinned down.
    EXPECT_TRUE(answer.errors.startsWith(QStringLiteral("nebulor: Tek se je v koraku ")));
    EXPECT_TRUE(answer.errors.endsWith(
        QStringLiteral(" ustavil ob bližnjem srečanju teles 1 (Levo) in 2 (Desno).\n")))
        << answer.errors.toStdString();
    const QImage image = Picture(picture);
    // More than 20 exact pixels of each colour are required, so blending at edges does not matter.
    EXPECT_GT(Count(image, qRgb(255, 0, 0)), 20);
    EXPECT_GT(Count(image, qRgb(0xB0, 0x00, 0x20)), 20); // the line that says so
}

// The plural form of the pairs left unnamed comes from the program's catalogue, which the run with fonts
// installs as the run without them does.
TEST(ViewPictureTest, AHaltOnManyPairsCountsTheRestInSlovenian) {
    TemporaryDirectory folder;
    const std::string scene = folder / "kup.nbl";
    // Five bodies at rest a tenth apart (ten pairs), and two more far off (one pair): 11 pairs at step 1.
    std::vector<std::string> cells;
    const char* xs[] = {"0", "0.1", "0.2", "0.3", "0.4", "1000", "1000.1"};
    for (int body = 0; body < 7; ++body) {
        // Each body takes seven cells: a name from T1 to T7, its x from xs, and five more values
        // that are the same for every body.
        cells.insert(cells.end(), {"T" + std::to_string(body + 1), xs[body], "0", "0", "0", "1", "1"});
    }
    WriteBytes(scene, SceneBytes("7", cells));
    const ProgramAnswer answer =
        RunProgram(Arguments({"--picture", folder / "kup.png", "--steps", "10", "--view", "names", scene}));
    EXPECT_EQ(answer.status, 0);
    // Only the ending is checked: the count of the pairs the message leaves unnamed, here 1, in
    // the form the catalogue gives for it.
    EXPECT_TRUE(answer.errors.endsWith(QStringLiteral(" ter še 1 par.\n"))) << answer.errors.toStdString();
}

// Every output from one run: the view's picture beside the tables and the video is the picture that run
// alone would give, and the tables are the tables alone.
TEST(ViewPictureTest, ThePictureInTheViewComesWithTheTablesAndTheVideoFromOneRun) {
    TemporaryDirectory folder;
    const std::string scene = folder / "sonce.nbl";
    WriteBytes(scene, DefaultSceneBytes());
    // in() puts a name inside the temporary folder and gives a path string for Arguments.
    const auto in = [&](const std::string& name) { return folder / name; };
    // One list of view options serves both picture runs, so the two pictures can differ only
    // through what else the run writes.
    const std::initializer_list<std::string> view = {"--view", "trails,names,com", "--fit", "--size",
                                                     "320x200"};
    QStringList together = Arguments({"--picture", in("skupaj.png"), "--trajectory", in("skupaj.csv"),
                                      "--quantities", in("kolicine.csv"), "--video", in("skupaj.gif"),
                                      "--elements", "--every", "50", "--steps", "600"});
    // In both runs the view options come after the outputs, and the scene comes last.
    together << Arguments(view) << QString::fromStdString(scene);
    const ProgramAnswer all = RunProgram(together);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.Both(), QString());
    QStringList alone = Arguments({"--picture", in("sama.png"), "--steps", "600"});
    alone << Arguments(view) << QString::fromStdString(scene);
    ASSERT_EQ(RunProgram(alone).status, 0);
    // The trajectory alone, with the same --elements, --every 50 and 600 steps, so it can be
    // compared byte for byte with the table from the combined run.
    ASSERT_EQ(RunProgram(Arguments({"--trajectory", in("sam.csv"), "--elements", "--every", "50", "--steps",
                                    "600", scene}))
                  .status,
              0);
    EXPECT_EQ(ReadBytes(in("skupaj.png")), ReadBytes(in("sama.png")));
    EXPECT_EQ(ReadBytes(in("skupaj.csv")), ReadBytes(in("sam.csv")));
    // The video is checked only for its GIF89a signature and the quantities only for a size over
    // 1,300 bytes; neither is compared with a single run.
    EXPECT_TRUE(ReadBytes(in("skupaj.gif")).starts_with("GIF89a"));
    EXPECT_GT(ReadBytes(in("kolicine.csv")).size(), 13u * 100);
}

TEST(ViewPictureTest, ChoicesThatCannotBeHadAreRefused) {
    TemporaryDirectory folder;
    const std::string scene = folder / "sonce.nbl";
    WriteBytes(scene, DefaultSceneBytes());
    const std::string picture = folder / "slika.png";
    const std::string table = folder / "tir.csv";
    // Each case pairs a command line with the start of the message that must refuse it.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--picture", picture, "--steps", "5", "--view", "trails,colours", scene},
         "nebulor: Izbira »colours« za --view ni znana; izbire so trails, names, com in scale.\n"},
        {{"--picture", picture, "--steps", "5", "--trails", "--view", "names", scene},
         "nebulor: --trails velja le za sliko brez --view in --fit; poti v novem pogledu pokaže --view "
         "trails.\n"},
        {{"--picture", picture, "--steps", "5", "--trails", "--fit", scene},
         "nebulor: --trails velja le za sliko brez --view in --fit; poti v novem pogledu pokaže --view "
         "trails.\n"},
        {{"--trajectory", table, "--steps", "5", "--view", "trails", scene},
         "nebulor: --view velja le za sliko in video (--picture, --video).\n"},
        {{"--trajectory", table, "--steps", "5", "--fit", scene},
         "nebulor: --fit velja le za sliko in video (--picture, --video).\n"},
        {{"--fit", scene},
         "nebulor: --fit velja le za tek brez okna (--trajectory, --quantities, --picture ali --video).\n"},
        {{"--view", "trails", scene},
         "nebulor: --view velja le za tek brez okna (--trajectory, --quantities, --picture ali --video).\n"},
    };
    for (const Case& c : cases) {
        QStringList arguments;
        for (const std::string& word : c.arguments) {
            arguments << QString::fromStdString(word);
        }
        // The joined command line names the failing case in any report.
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramAnswer answer = RunProgram(arguments);
        // Every refusal ends with status 1. Only the start of the message is compared, so more
        // text may follow it.
        EXPECT_EQ(answer.status, 1);
        EXPECT_TRUE(answer.errors.startsWith(QString::fromStdString(c.message)))
            << answer.errors.toStdString();
        // A refused run writes neither output. The picture and table paths are shared by all
        // cases, so a file left by one case would also fail every later one.
        EXPECT_FALSE(std::filesystem::exists(picture));
        EXPECT_FALSE(std::filesystem::exists(table));
    }
}

} // namespace
} // namespace nebulor
