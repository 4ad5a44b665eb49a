// The peak memory of taking in a 108-megapixel phone JPEG (12000 × 9000) through PhotoImport,
// which decodes it already shrunk, against two baselines measured in the same run: decoding the
// same file at its full size (what a plain QImageReader read holds) and taking in an ordinary
// 12-megapixel photo (4000 × 3000). Each measure is a process of its own, spawned from this one;
// its peak is wait4's ru_maxrss. Rounds alternate the three, and each line prints the median and
// the spread (max − min) of the rounds.

#include "services/photos/photo_import.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr int kRounds = 7;

bool writePhoto(const QString &path, QSize size)
{
    // A gradient with some detail: a phone photo's bytes per pixel, not a flat grey's.
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            line[3 * x] = uchar(x * 255 / size.width());
            line[3 * x + 1] = uchar(y * 255 / size.height());
            line[3 * x + 2] = uchar((x ^ y) & 0xFF);
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    return writer.write(image);
}

long spawnPeakKib(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void printLine(const char *what, std::vector<long> peaks)
{
    std::sort(peaks.begin(), peaks.end());
    std::printf("%-52s median %7.1f MiB  spread %5.1f MiB\n", what,
                double(peaks[peaks.size() / 2]) / 1024.0,
                double(peaks.back() - peaks.front()) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--take-in") == 0) {
        const tavolune::SupportPhoto photo
            = tavolune::PhotoImport::fromFile(QString::fromLocal8Bit(argv[2]));
        return photo.jpeg.isEmpty() ? 1 : 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        return writePhoto(folder.filePath(QStringLiteral("big108.jpg")), QSize(12000, 9000))
                       && writePhoto(folder.filePath(QStringLiteral("usual12.jpg")),
                                     QSize(4000, 3000))
                   ? 0
                   : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--full-decode") == 0) {
        QImageReader reader(QString::fromLocal8Bit(argv[2]));
        reader.setAllocationLimit(2048);
        return reader.read().isNull() ? 1 : 0;
    }

    QTemporaryDir folder;
    const QString big = folder.filePath(QStringLiteral("big108.jpg"));
    const QString usual = folder.filePath(QStringLiteral("usual12.jpg"));
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    // Written by a child: Linux starts a spawned child's peak at its parent's, so the parent
    // never holds a big picture itself.
    if (spawnPeakKib({self, "--write", folder.path().toStdString()}) < 0) {
        std::fprintf(stderr, "the sample photos could not be written\n");
        return 1;
    }
    std::printf("12000 x 9000 JPEG: %.1f MiB on disk\n", double(QFile(big).size()) / 1048576.0);
    std::vector<long> takeIn, fullDecode, usualTakeIn;
    for (int round = 0; round < kRounds; ++round) {
        takeIn.push_back(spawnPeakKib({self, "--take-in", big.toStdString()}));
        fullDecode.push_back(spawnPeakKib({self, "--full-decode", big.toStdString()}));
        usualTakeIn.push_back(spawnPeakKib({self, "--take-in", usual.toStdString()}));
        if (takeIn.back() < 0 || fullDecode.back() < 0 || usualTakeIn.back() < 0) {
            std::fprintf(stderr, "a measure failed\n");
            return 1;
        }
    }
    printLine("108 MP JPEG taken in (decoded shrunk)", takeIn);
    printLine("baseline: the same JPEG decoded at full size", fullDecode);
    printLine("baseline: a 12 MP JPEG taken in", usualTakeIn);
    return 0;
}
