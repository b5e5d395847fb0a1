#pragma once
// The file package: how a hidden file and its name are framed inside the payload that the
// engine spreads over a picture's low bits.
//
//   FF FE | content | FE FF | name | FE FF 98 0A 14 FD FE FF
//
// The name is the file's name (no folder) in GB18030, which is GBK for every GBK
// character and never contains the byte FF, so the name marker is always the last FE FF
// before the end marker. There is no length field and no checksum; a reader finds the
// package by its markers only. Bytes after the end marker are not part of the package.
//
// Two names are reserved: "locked.lxlock" holds a file locked with a password, its content
// the encrypted container (file_lock.h); "text.lxtext", in a JPEG's coefficients, holds a
// text written into a JPEG that stays a JPEG, its content the text's UTF-8 bytes (a text
// cannot hold FE FF, so its package always reads back whole; jpeg_text.h). A text hidden in
// a picture's pixels is a QR Code symbol instead (qrtext/).

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace lumivex {

struct FilePackage {
    QByteArray content;
    QString name;
    // Only content counts as a find: a hidden file of 0 bytes is nothing found (the search
    // then falls back to the next reader), though its name may be kept.
    bool found() const { return !content.isEmpty(); }
};

inline constexpr char kPackageStart[] = "\xFF\xFE";
inline constexpr char kPackageNameMarker[] = "\xFE\xFF";
inline constexpr char kPackageEnd[] = "\xFE\xFF\x98\x0A\x14\xFD\xFE\xFF";
inline constexpr int kPackageStartSize = 2;
inline constexpr int kPackageNameMarkerSize = 2;
inline constexpr int kPackageEndSize = 8;
// Bytes a package adds to the content and the name.
inline constexpr int kPackageOverhead = kPackageStartSize + kPackageNameMarkerSize + kPackageEndSize;

// The package of content and name, in memory (for small files and tests).
QByteArray BuildFilePackage(const QByteArray& content, const QString& name);

enum class PackageStream {
    Written,
    ContentUnreadable,   // reading the content failed or it ended early
    OutputFailed,        // writing to out failed
    EndMarkerInContent,  // the content holds the end marker: the package could not be read back
};

// Writes the package of size bytes read from content to out, 1 MB at a time, so a large
// file is never held in memory. Refuses (writing an incomplete package) a content in
// which a reader would meet the end marker before the real one.
PackageStream StreamFilePackage(QIODevice& content, qint64 size, const QString& name, QIODevice& out);

// Finds the package in an engine's bit dump on a random-access device (an output file of
// up to some 70 MB), in one forward pass of chunkSize-byte reads, holding only the package
// itself in memory:
//   a = first FF FE, b = first end marker (both from the start of the device);
//   r = the bytes between them; the last FE FF in r splits content and name.
// Empty when either marker is missing, when the end marker comes before the content can
// start, or when r holds no FE FF. A content holding the end marker is cut short there.
FilePackage ParseFilePackageFrom(QIODevice& device, qint64 chunkSize = 1 << 20);

}  // namespace lumivex
