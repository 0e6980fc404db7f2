#pragma once

// A video read back by FFmpeg's own programs (ffprobe, ffmpeg), apart from the program's code: what its
// stream says, and its frames decoded to RGB as a player shows them.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace nebulor {

// What ffprobe says of the video stream and the file, by name: codec_name, width, height, pix_fmt,
// avg_frame_rate, nb_read_frames (counted by decoding), duration.
inline std::map<std::string, std::string> Probe(const std::string& path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,width,height,pix_fmt,avg_frame_rate,nb_read_frames:format="
                                "duration"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"),
                 QString::fromStdString(path)});
    EXPECT_TRUE(probe.waitForFinished(120000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    std::map<std::string, std::string> said;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) {
            said[line.left(equals).toStdString()] = line.mid(equals + 1).trimmed().toStdString();
        }
    }
    return said;
}

// Every frame as decoded, in order, each once (no frame dropped or repeated to fit a rate).
inline std::vector<QImage> DecodedFrames(const std::string& path, int width, int height) {
    QProcess decoder;
    decoder.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                   QString::fromStdString(path), QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                   QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                   QStringLiteral("rgb24"), QStringLiteral("-")});
    EXPECT_TRUE(decoder.waitForFinished(120000));
    EXPECT_EQ(decoder.exitCode(), 0) << decoder.readAllStandardError().toStdString();
    const QByteArray bytes = decoder.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype{width} * height * 3;
    EXPECT_EQ(bytes.size() % frameBytes, 0);
    std::vector<QImage> frames;
    for (qsizetype at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        frames.push_back(QImage(reinterpret_cast<const uchar*>(bytes.constData() + at), width, height,
                                width * 3, QImage::Format_RGB888)
                             .convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

// Pixels whose colour differs.
inline int DifferingPixels(const QImage& one, const QImage& other) {
    if (one.size() != other.size()) {
        ADD_FAILURE() << "sizes differ";
        return -1;
    }
    int differing = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            differing += (one.pixel(x, y) & 0xFFFFFF) != (other.pixel(x, y) & 0xFFFFFF);
        }
    }
    return differing;
}

// Peak signal-to-noise ratio over the three channels, in decibels.
inline double Psnr(const QImage& decoded, const QImage& original) {
    double squares = 0.0;
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            const QRgb a = decoded.pixel(x, y);
            const QRgb b = original.pixel(x, y);
            for (const int shift : {16, 8, 0}) {
                const double difference = double(a >> shift & 0xFF) - double(b >> shift & 0xFF);
                squares += difference * difference;
            }
        }
    }
    const double mean = squares / (3.0 * original.width() * original.height());
    return mean == 0.0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mean);
}

} // namespace nebulor
