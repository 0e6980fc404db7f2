// --video through the real program on a terminal without a display, read back by FFmpeg's own programs:
// what the stream says, and its frames against the pictures --picture draws at the same steps.

#include "display/BodyDrawing.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "scene/SceneFile.h"
#include "scene/SceneReader.h"
#include "simulation/TableLoading.h"
#include "support/ProgramRun.h"
#include "support/SceneBytes.h"
#include "support/TemporaryDirectory.h"
#include "support/VideoProbe.h"
#include "view/Palette.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace nebulor {
namespace {

void RunSuccessfully(const QStringList& arguments) {
    const ProgramAnswer answer = RunProgram(arguments);
    ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
}

// The picture --picture draws after `steps` steps, as an image.
QImage Picture(const TemporaryDirectory& folder, const std::string& scene, int steps,
               const std::string& size) {
    const std::string path = folder / ("slika-" + std::to_string(steps) + ".png");
    RunSuccessfully(Arguments({"--picture", path, "--steps", std::to_string(steps), "--size", size, scene}));
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

TEST(VideoExportTest, FfprobeReadsEachFormatAsAsked) {
    struct Case {
        std::vector<std::string> options;
        std::string name;
        const char* codec;
        int width, height;
        const char* frameRate;
        int frames;
        double seconds;
    };
    const Case cases[] = {
        // Steps 0, 20, ..., 200.
        {{"--steps", "200", "--every", "20", "--fps", "25", "--size", "320x240"},
         "a.mp4",
         "h264",
         320,
         240,
         "25/1",
         11,
         11 / 25.0},
        // Steps 0, 30, 60 and the last, 70; VP9 takes odd sides.
        {{"--steps", "70", "--every", "30", "--fps", "12", "--size", "321x241"},
         "b.webm",
         "vp9",
         321,
         241,
         "12/1",
         4,
         4 / 12.0},
        {{"--steps", "90", "--every", "10", "--fps", "10", "--size", "200x100"},
         "c.GIF",
         "gif",
         200,
         100,
         "10/1",
         10,
         1.0},
        // Without --every, about ten seconds at 30 frames a second: every 10th of 3000 steps.
        {{"--steps", "3000", "--size", "64x48"}, "d.mp4", "h264", 64, 48, "30/1", 301, 301 / 30.0},
    };
    TemporaryDirectory folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string video = folder / c.name;
        QStringList arguments = Arguments({"--video", video, NEBULOR_SCENES_DIR "/obroci.nbl"});
        for (const std::string& option : c.options) {
            arguments << QString::fromStdString(option);
        }
        RunSuccessfully(arguments);
        auto said = Probe(video);
        EXPECT_EQ(said["codec_name"], c.codec);
        EXPECT_EQ(said["width"], std::to_string(c.width));
        EXPECT_EQ(said["height"], std::to_string(c.height));
        EXPECT_EQ(said["avg_frame_rate"], c.frameRate);
        EXPECT_EQ(said["nb_read_frames"], std::to_string(c.frames));
        // A GIF counts in hundredths of a second.
        EXPECT_NEAR(std::strtod(said["duration"].c_str(), nullptr), c.seconds, 0.006);
        if (std::string(c.codec) != "gif") {
            EXPECT_EQ(said["pix_fmt"], "yuv420p");
        }
        if (std::string(c.codec) == "h264") {
            // The index comes before the frames, so that a player starts before the file has loaded.
            const std::string bytes = ReadBytes(video);
            const auto index = bytes.find("moov");
            ASSERT_NE(index, std::string::npos);
            EXPECT_LT(index, bytes.find("mdat"));
        }
    }
}

// A GIF's palettes are made for its frames: each frame is the picture, pixel for pixel, also for a size of
// odd sides, the start configuration among them.
TEST(VideoExportTest, TheGifIsThePicturePixelForPixel) {
    TemporaryDirectory folder;
    const std::string scene = NEBULOR_SCENES_DIR "/obroci.nbl";
    const std::string video = folder / "obroci.gif";
    RunSuccessfully(
        Arguments({"--video", video, "--steps", "900", "--every", "300", "--size", "333x211", scene}));
    const std::vector<QImage> frames = DecodedFrames(video, 333, 211);
    ASSERT_EQ(frames.size(), 4u);
    for (int frame = 1; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(DifferingPixels(frames[frame], Picture(folder, scene, 300 * frame, "333x211")), 0);
    }
    // The start configuration, as Start draws it.
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    FileProgress progress;
    PutSceneIntoTable(ReadSceneFile(scene, progress), table, state);
    LoadStateFromTable(table, state, '.');
    Surface surface;
    BodyDrawing drawing(state, surface);
    SimulationRun(state, drawing).Begin(333, 211);
    const QImage start(reinterpret_cast<const uchar*>(surface.Bits()), 333, 211, 333 * 4,
                       QImage::Format_RGB32);
    EXPECT_EQ(DifferingPixels(frames[0], start), 0);
    EXPECT_GT(DifferingPixels(frames[0], frames[1]), 100);
}

// H.264 in 4:2:0 keeps a colour a 2x2 block, so it cannot be exact; at the size of a slide its frames stay
// close to the pictures.
TEST(VideoExportTest, TheMp4AndWebmAreWithin35DecibelsOfThePicture) {
    TemporaryDirectory folder;
    const std::string scene = NEBULOR_SCENES_DIR "/obroci.nbl";
    for (const char* name : {"obroci.mp4", "obroci.webm"}) {
        SCOPED_TRACE(name);
        const std::string video = folder / name;
        RunSuccessfully(
            Arguments({"--video", video, "--steps", "2000", "--every", "1000", "--size", "1280x720", scene}));
        const std::vector<QImage> frames = DecodedFrames(video, 1280, 720);
        ASSERT_EQ(frames.size(), 3u);
        for (int frame = 1; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            EXPECT_GE(Psnr(frames[frame], Picture(folder, scene, 1000 * frame, "1280x720")), 35.0);
        }
    }
}

// Pixels that are not white.
int MarkedPixels(const QImage& image) {
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            marked += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
    }
    return marked;
}

// Whether the image holds a colour within `tolerance` of this one in each channel anywhere.
bool HoldsNear(const QImage& image, QRgb colour, int tolerance) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

// Pixels that are not white within `band` pixels of the image's edges.
int MarkedEdgePixels(const QImage& image, int band) {
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = std::min({x, y, image.width() - 1 - x, image.height() - 1 - y}) < band;
            marked += edge && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
    }
    return marked;
}

// The teaching view frame by frame: the last frame is the picture --picture draws with the same choices
// (within the GIF's palette of 255 colours, which the smoothed edges and texts exceed). A fitted video keeps
// one view for every frame, made for the whole run: a wanderer that leaves for the far left stays inside
// every frame with the Sun and the comet. With the paths, the bodies' radii are 0, so that the picture's fit
// of its last step is the video's.
TEST(VideoExportTest, InTheTeachingViewEveryFrameIsDrawnAsThePictureInOneFixedView) {
    TemporaryDirectory folder;
    const std::string scene = folder / "potepuh.nbl";
    struct Case {
        const char* view;
        bool fit;
        std::string radius;
    };
    const Case cases[] = {
        {"trails,names", true, "0"},
        {"trails,names,com", true, "0"},
        {"trails,names,scale", false, "0"},
        // Without the paths, the picture fits only its last step, and the video every frame: the three
        // discs, larger here, never leave it.
        {"com", true, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + (c.fit ? " --fit" : ""));
        const std::string r = c.radius;
        // The Sun and the comet drift right together, which the centre-of-mass frame takes away.
        WriteBytes(scene, SceneBytes("3", {"Sonce",   "0",    "0",  "12",  "0",   "2000", r,
                                           "Komet",   "150",  "0",  "12",  "15",  "1",    r,
                                           "Potepuh", "-100", "60", "-60", "-10", "1",    r}));
        const std::string video = folder / "pogled.gif";
        const std::string picture = folder / "pogled.png";
        QStringList common = Arguments({"--steps", "600", "--size", "320x200", "--view", c.view});
        if (c.fit) {
            common << QStringLiteral("--fit");
        }
        common << QString::fromStdString(scene);
        RunSuccessfully(Arguments({"--video", video, "--every", "100"}) + common);
        RunSuccessfully(Arguments({"--picture", picture}) + common);
        const std::vector<QImage> frames = DecodedFrames(video, 320, 200);
        ASSERT_EQ(frames.size(), 7u);
        const QImage last = QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_RGB32);
        if (std::string(c.view).starts_with("trails")) {
            EXPECT_GE(Psnr(frames.back(), last), 40.0);
        }
        if (!c.fit) {
            continue;
        }
        const int start = MarkedPixels(frames.front());
        for (std::size_t frame = 0; frame < frames.size(); ++frame) {
            SCOPED_TRACE(frame);
            // Nothing is cut off at the edges; without the paths, the same three discs in every frame, in one
            // zoom: none of them has gone out of the frame.
            EXPECT_EQ(MarkedEdgePixels(frames[frame], 4), 0);
            if (!std::string(c.view).starts_with("trails")) {
                EXPECT_NEAR(MarkedPixels(frames[frame]), start, start / 8);
            }
        }
    }
}

// As the window's picture does, a video in the view ends on the halt's picture held for a second: frames at
// 0, 100, ..., 600, then the halt for ten frames.
TEST(VideoExportTest, InTheTeachingViewAHaltIsHeldForASecondToo) {
    TemporaryDirectory folder;
    const std::string video = folder / "trk.gif";
    RunSuccessfully(Arguments({"--video", video, "--steps", "100000", "--every", "100", "--fps", "10",
                               "--view", "names,com", "--fit", NEBULOR_SCENES_DIR "/trk.nbl"}));
    auto said = Probe(video);
    EXPECT_EQ(said["nb_read_frames"], "17");
    const std::vector<QImage> frames = DecodedFrames(video, 700, 400);
    ASSERT_EQ(frames.size(), 17u);
    EXPECT_FALSE(HoldsNear(frames[6], qRgb(255, 0, 0), 8));
    EXPECT_TRUE(HoldsNear(frames[16], qRgb(255, 0, 0), 8));
}

// The figure-eight's neighbour halts at step 606: frames at 0, 100, ..., 600, then the halt's picture with
// its red pair for a second.
TEST(VideoExportTest, AHaltEndsTheVideoOnItsPictureHeldForASecond) {
    TemporaryDirectory folder;
    const std::string scene = NEBULOR_SCENES_DIR "/trk.nbl";
    const std::string video = folder / "trk.gif";
    const ProgramAnswer answer = RunProgram(
        Arguments({"--video", video, "--steps", "100000", "--every", "100", "--fps", "10", scene}));
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.errors, QStringLiteral("nebulor: Tek se je v koraku 606 ustavil ob bližnjem srečanju "
                                            "teles 2 (Zemlja) in 3 (Potepuh).\n"));
    auto said = Probe(video);
    EXPECT_EQ(said["nb_read_frames"], "17");
    EXPECT_NEAR(std::strtod(said["duration"].c_str(), nullptr), 1.7, 0.006);
    const std::vector<QImage> frames = DecodedFrames(video, 700, 400);
    ASSERT_EQ(frames.size(), 17u);
    EXPECT_EQ(DifferingPixels(frames[6], Picture(folder, scene, 600, "700x400")), 0);
    const QImage halt = Picture(folder, scene, 100000, "700x400");
    for (int frame = 7; frame < 17; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(DifferingPixels(frames[frame], halt), 0);
    }
    int red = 0;
    for (int y = 0; y < halt.height(); ++y) {
        for (int x = 0; x < halt.width(); ++x) {
            red += (halt.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        }
    }
    EXPECT_GT(red, 0);
}

} // namespace
} // namespace nebulor
