#include "file_search.h"

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/output.h"
#include "core/paths.h"
#include "core/tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unicode/utf8.h>

#include <algorithm>

namespace lumivex {

namespace {

constexpr int kMaxNameBytes = 200;  // well inside 255 (ext4 bytes, NTFS UTF-16 units)
constexpr int kMaxKeptExtension = 16;

// Besides what file systems refuse: format characters (bidi controls such as U+202E,
// which shows "\u202Etxt.exe" as "exe.txt", zero-width characters, other Cf), line and
// paragraph separators and other controls, which make a shown name differ from the real one.
bool Refused(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c < 0x80 && QStringView(u"<>:\"|?*\\/").contains(QChar(c))))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

QString DropTrailingDotsAndBlanks(QString name)
{
    while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
        name.chop(1);
    return name;
}

// Windows opens a device for these names, with any extension.
bool ReservedDeviceName(const QString& name)
{
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList kNames = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (kNames.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
           stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9');
}


QString FoundPath(const QString& name, const QString& folder)
{
    return NativePath(EnsureBackslash(folder) + SafeFoundName(name));
}

// Writes content into folder under SafeFoundName(name), never replacing a file.
Expected<QString> WriteNew(QByteArrayView content, const QString& name, const QString& folder,
                           QFileDevice::Permissions permissions)
{
    const QString path = FoundPath(name, folder);
    const NewFile out = WriteNewFile(content, path, permissions);
    switch (out.outcome) {
    case NewFile::Outcome::Written:
        return path;
    case NewFile::Outcome::NamesTaken:
        return Failure{FailKind::Refused, Tr("文件已存在，未替换：") + path};
    case NewFile::Outcome::ReadOnly:
    case NewFile::Outcome::Failed:
        break;
    }
    return Failure{out.outcome == NewFile::Outcome::ReadOnly ? FailKind::ReadOnlyFolder : FailKind::WriteFailed,
                   Tr("写出文件失败：") + path};
}

// Empties and re-creates "defile", then writes content into it.
Expected<QString> WriteIntoDefile(QByteArrayView content, const QString& name, QFileDevice::Permissions permissions)
{
    const DataFolder* folder = CurrentDataFolder();
    if (!folder)
        return Failure{FailKind::WriteFailed, Tr("数据文件夹不可用")};
    folder->ensureTemp();
    const QString defile = folder->temp(QStringLiteral("defile"));
    QDir(defile).removeRecursively();
    QDir().mkpath(defile);
    // A file of that name left in "defile" is one that could not be removed (held open).
    auto written = WriteNew(content, name, defile, permissions);
    if (!written)
        return Failure{FailKind::WriteFailed, Tr("写出临时文件失败：") + FoundPath(name, defile) +
                                                  Tr("\r\n可能是文件名有误，或者是有正在使用的同名文件")};
    return written;
}

// The package readers in search order: the automatic depth first, then depth 1.
constexpr const char* kReaders[] = {"de_bin_A", "de_bin"};

std::unique_ptr<QueuedEngineRun> StartReader(const char* verb, const QString& picture, const QString& dump)
{
    // A dump left by an earlier search must never be read as this picture's.
    QFile::remove(dump);
    return std::make_unique<QueuedEngineRun>(QStringList{QString::fromLatin1(verb), picture, dump});
}

}  // namespace

QString CutUtf8(const QString& text, int bytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= bytes)
        return text;
    int32_t end = std::max(bytes, 0);
    U8_SET_CP_START(reinterpret_cast<const uint8_t*>(utf8.constData()), 0, end);
    return QString::fromUtf8(utf8.constData(), end);
}

Expected<FilePackage> SearchFilePackage(const QString& picture, Notifier& notifier, std::unique_ptr<QueuedEngineRun> started)
{
    const DataFolder* folder = CurrentDataFolder();
    if (!folder)
        return Failure{FailKind::WriteFailed, Tr("数据文件夹不可用")};
    folder->ensureTemp();
    const QString dump = folder->temp(QStringLiteral("tempA.bin"));

    bool searched = false;
    QString engineReason;
    FilePackage last;
    for (const char* verb : kReaders) {
        EngineRun run;
        if (started) {
            run = started->finish();
            started.reset();
        } else {
            // A dump left by an earlier search must never be read as this picture's.
            QFile::remove(dump);
            run = RunEngine({QString::fromLatin1(verb), picture, dump});
        }
        if (run.started && !run.succeeded()) {
            // The engine refused the picture (unreadable, not a picture): it left no dump.
            QFile::remove(dump);
            engineReason = run.reason();
            continue;
        }
        QFile file(dump);
        if (!file.open(QIODevice::ReadOnly)) {
            notifier.error(ErrorTitle(), Tr("临时文件写入失败：") + dump);
            continue;
        }
        searched = true;
        last = ParseFilePackageFrom(file);
        if (last.found())
            return last;
    }
    if (!searched && !engineReason.isEmpty())
        return Failure{FailKind::EngineFailed, engineReason};
    return last;
}

Expected<FilePackage> SearchJpegPackage(const QString& picture)
{
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    const QString dump = folder->temp(QStringLiteral("tempJ.bin"));
    // A dump left by an earlier search must never be read as this picture's.
    QFile::remove(dump);
    const EngineRun run = RunEngine({QStringLiteral("de_jpg"), picture, dump});
    QFile file(dump);
    if (!run.succeeded() || !file.open(QIODevice::ReadOnly)) {
        QFile::remove(dump);
        return Failure{FailKind::EngineFailed, run.reason()};
    }
    return ParseFilePackageFrom(file);
}

std::unique_ptr<QueuedEngineRun> StartFileSearch(const QString& picture)
{
    const DataFolder* folder = CurrentDataFolder();
    if (!folder)
        return nullptr;
    folder->ensureTemp();
    return StartReader(kReaders[0], picture, folder->temp(QStringLiteral("tempA.bin")));
}

QString SafeFoundName(const QString& name)
{
    QString safe;
    for (char32_t c : NameOf(name).toUcs4()) {
        if (Refused(c))
            c = U'_';
        safe += QString::fromUcs4(&c, 1);
    }
    safe = DropTrailingDotsAndBlanks(safe);
    if (safe.toUtf8().size() > kMaxNameBytes) {
        const QString extension = ExtensionOf(safe);
        const QString stem = StripExtension(safe);
        if (!extension.isEmpty() && extension.size() <= kMaxKeptExtension && !stem.isEmpty()) {
            const int room = kMaxNameBytes - 1 - extension.toUtf8().size();
            safe = DropTrailingDotsAndBlanks(CutUtf8(stem, room)) + QLatin1Char('.') + extension;
        } else {
            safe = DropTrailingDotsAndBlanks(CutUtf8(safe, kMaxNameBytes));
        }
    }
    // "." and ".." have lost their dots above.
    if (safe.isEmpty())
        return QStringLiteral("unnamed");
    if (ReservedDeviceName(safe))
        safe.prepend(QLatin1Char('_'));
    return safe;
}

Expected<QString> ExtractFoundFile(const FilePackage& package)
{
    return WriteIntoDefile(package.content, package.name, OrdinaryFilePermissions());
}

Expected<QString> ExtractFoundFileTo(const FilePackage& package, const QString& folder)
{
    return WriteNew(package.content, package.name, folder, OrdinaryFilePermissions());
}

Expected<QString> ExtractUnlockedFile(const UnlockedFile& file)
{
    return WriteIntoDefile(file.content.view(), file.name, OwnerOnlyPermissions());
}

Expected<QString> ExtractUnlockedFileTo(const UnlockedFile& file, const QString& folder)
{
    return WriteNew(file.content.view(), file.name, folder, OwnerOnlyPermissions());
}

Status SaveUnlockedFile(const UnlockedFile& file, const QString& path)
{
    return WriteOwnerOnlyFileReplacing(path, file.content.view());
}

}  // namespace lumivex
