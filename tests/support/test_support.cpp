#include "test_support.h"

#include "forged_pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <random>

namespace lumivex::testing {

Sandbox::Sandbox()
{
    const QString run = dir_.path() + QStringLiteral("/run");
    QDir().mkpath(run);
    data_ = DataFolder::Prepare(run);
}

Sandbox::~Sandbox() = default;

QString Sandbox::path(const QString& name) const
{
    return dir_.path() + QLatin1Char('/') + name;
}

CliCopy::CliCopy(const QString& folder, const QString& program, const QString& copyFolder)
    : folder_(folder), program_(folder + QLatin1Char('/') + copyFolder + QStringLiteral("/lumivex-cli"))
{
    QDir().mkpath(folder + QLatin1Char('/') + copyFolder);
    // A copy made there before (by another process sharing the folder) is taken as it is.
    installed_ = (QFileInfo(program_).isExecutable() || QFile::copy(program, program_))
                 && QFile::setPermissions(program_, QFile::permissions(program_) | QFileDevice::ExeOwner);
}

CliResult CliCopy::run(const QStringList& args, const QStringList& extra) const
{
    const QString runtime = folder_ + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program's own texts (Chinese) unless a test asks for another locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    for (const QString& setting : extra) {
        if (setting.contains(QLatin1Char('=')))
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        else
            env.remove(setting);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder_);
    if (launcher_.isEmpty())
        process.start(program_, args);
    else
        process.start(launcher_.first(), launcher_.mid(1) + QStringList{program_} + args);
    CliResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QImage PhotoLike(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int r = 40 + 160 * x / std::max(1, width - 1) + noise(random);
            const int g = 60 + 120 * y / std::max(1, height - 1) + noise(random);
            const int b = 128 + 60 * ((x + y) % 97) / 97 + noise(random);
            row[3 * x] = uchar(std::clamp(r, 0, 255));
            row[3 * x + 1] = uchar(std::clamp(g, 0, 255));
            row[3 * x + 2] = uchar(std::clamp(b, 0, 255));
        }
    }
    return image;
}

QString SavePicture(const QImage& image, const QString& path)
{
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray WithOrientation(const QImage& image, const char* format, int orientation)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, format).write(image))
        return QByteArray();
    // A big-endian TIFF header and one directory holding the orientation (type SHORT).
    QByteArray exif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 18);
    exif.append(char(0)).append(char(orientation)).append(QByteArray(2, 0)).append(QByteArray(4, 0));
    auto bigEndian = [](quint32 v, int bytes) {
        QByteArray b;
        for (int i = bytes - 1; i >= 0; --i)
            b.append(char(v >> (8 * i)));
        return b;
    };
    if (qstrcmp(format, "png") == 0) {
        QByteArray chunk;
        test_shared::AppendPngChunk(chunk, "eXIf", std::vector<std::uint8_t>(exif.begin(), exif.end()));
        return encoded.insert(33, chunk);  // after the signature and the header chunk
    }
    const QByteArray app1 = "Exif" + QByteArray(2, 0) + exif;
    return encoded.insert(2, "\xff\xe1" + bigEndian(quint32(app1.size() + 2), 2) + app1);
}

}  // namespace lumivex::testing
