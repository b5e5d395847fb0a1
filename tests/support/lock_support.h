#pragma once
// Passwords and key costs shared by the suites of locked files. Header only: the suites
// that include it link the workflows library.

#include "workflows/file_lock.h"
#include "workflows/file_search.h"
#include "workflows/secret.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace lumivex::testing {

// Exactly bytes as a password, the way earlier versions took a terminal's or a password
// file's line (a byte-order mark, text not in form C, bytes not UTF-8 all kept): for files
// locked before the one encoding.
inline Secret RawPassword(const QByteArray& bytes)
{
    Secret secret(std::size_t(bytes.size()) + 1);
    for (char b : bytes)
        secret.append(static_cast<unsigned char>(b));
    return secret;
}

// The UTF-8 bytes of a password written in the test's source (NFC text without a
// byte-order mark, so these are the bytes EncodePassword gives for it), or of "" for an
// empty one.
inline Secret PasswordOf(const char* utf8)
{
    return RawPassword(QByteArray(utf8));
}

// The container of content locked with password, built in memory by the writer.
inline Expected<QByteArray> LockBytes(const QByteArray& content, const QString& name, const Secret& password,
                                      LockCost cost)
{
    QBuffer in;
    in.setData(content);
    QByteArray container;
    QBuffer out(&container);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    const Status written = WriteLockedContainer(in, content.size(), name, password, out, cost);
    if (!written)
        return written.failure();
    return container;
}

// Opens a locked package with password and writes the real file into folder, as
// lumivex-cli detect --extract-to does; a wrong password or a damaged container writes
// nothing.
inline Expected<QString> ExtractLockedFileTo(const FilePackage& package, const Secret& password, const QString& folder)
{
    const Expected<UnlockedFile> unlocked = UnlockPackage(package, password);
    if (!unlocked)
        return unlocked.failure();
    return ExtractUnlockedFileTo(*unlocked, folder);
}

// The cheapest key derivation (1 pass over 8 KiB), allowed from here on in this test
// program: the writer refuses a cost below the product's otherwise.
inline LockCost CheapLockCost()
{
    AllowCheapLockCostForTests(true);
    return {1, 8192};
}

// True when no one but the file's owner may read or write it (always on Windows, where
// the permission bits say nothing of that).
inline bool OwnerOnly(const QString& path)
{
#ifdef _WIN32
    return QFileInfo::exists(path);
#else
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & others);
#endif
}

}  // namespace lumivex::testing
