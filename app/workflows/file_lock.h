#pragma once
// Locking a hidden file with a password. What is hidden is then an encrypted container,
// framed in the file package like any other file under the fixed name "locked.lxlock",
// so that neither the real name nor the content can be read without the password. That
// a file is hidden, and the container's size, stay visible.
//
// Container (integers little-endian):
//   "LXLK" | version (1 byte, 1) | Argon2id opslimit (4) | memlimit in bytes (8) | salt (16)
//   | secretstream header (24) | check message (8 + 17) | chunks
// The key is Argon2id (libsodium crypto_pwhash) of the password with the salt and the
// limits stored. The check message holds the plaintext's length and is authenticated
// together with the clear header (first 33 bytes), so a wrong password (or a changed
// header) is told apart from damage further on. The plaintext is
//   real name length (2) | real name (UTF-8) | content
// cut into chunks of 64 KiB, each sealed with crypto_secretstream_xchacha20poly1305
// (17 bytes more per chunk); the last chunk is shorter than 64 KiB (possibly empty) and
// carries the FINAL tag, so a change, a reordering or a cut anywhere is detected.

#include "file_package.h"
#include "password.h"
#include "secret.h"

#include "core/result.h"

#include <QIODevice>
#include <QString>
#include <QtGlobal>

namespace lumivex {

// The package name of every locked file.
inline constexpr char kLockedName[] = "locked.lxlock";
inline constexpr int kLockVersion = 1;
inline constexpr qint64 kLockChunk = 1 << 16;  // plaintext bytes per full chunk
inline constexpr int kMaxLockedNameBytes = 4096;

// Argon2id cost of deriving the key: passes over memory and memory in bytes.
struct LockCost {
    quint32 opslimit = 0;
    quint64 memlimit = 0;
};
// The product's cost: libsodium's "interactive" limits (2 passes, 64 MiB).
LockCost DefaultLockCost();
// A reader accepts 1..8 passes and 8 KiB..256 MiB ("moderate"), so a hostile container
// cannot make it allocate more.
bool AcceptableLockCost(LockCost cost);

// Bytes of the container for content of contentSize bytes and a real name of nameBytes
// UTF-8 bytes.
qint64 LockedContainerSize(qint64 contentSize, qint64 nameBytes);
// Bytes a locked file needs in a picture, comparable with FileCapacity: the container
// plus the package's name.
qint64 LockedFileNeeded(qint64 contentSize, qint64 nameBytes);
// The largest content plus real-name bytes that fits capacity (FileCapacity's figure)
// when locked, for a name of nameBytes UTF-8 bytes (0 for the general figure: the name
// then counts as content). May be negative.
qint64 LockedFileCapacity(qint64 capacity, qint64 nameBytes = 0);

// Writes the container of size bytes read from content, with the real name, to out.
// Fails with Unreadable (content ended early), Refused (empty password, a name longer
// than kMaxLockedNameBytes, a cost below DefaultLockCost() or beyond what a reader
// accepts), WriteFailed (out) or EngineFailed (the crypto library could not start or
// allocate the key derivation's memory).
Status WriteLockedContainer(QIODevice& content, qint64 size, const QString& name, const Secret& password,
                            QIODevice& out, LockCost cost = DefaultLockCost());

// For tests only: lets the writer take a cost below DefaultLockCost(), so that suites
// derive keys in microseconds. The programs never call it.
void AllowCheapLockCostForTests(bool allow);

// True when package is a locked file: the fixed name and the container's magic.
bool IsLockedPackage(const FilePackage& package);

// The file behind a locked package: its real name and its content, which stays in memory
// wiped when freed until the caller writes it where the user asked.
struct UnlockedFile {
    QString name;
    SecretBytes content;
};

// Opens a locked package with password. Only whole, verified content comes out: every
// chunk is checked, and the container must end with its final chunk, before the file is
// handed back. Failures, with nothing written anywhere:
//   WrongPassword  the key does not open the check message (or the clear header changed)
//   Corrupt        not a container, limits out of bounds, a chunk fails to open, or bytes
//                  follow the final chunk
//   Truncated      the container ends before its final chunk
//   Unsupported    a version this program does not read
//   EngineFailed   the crypto library could not start or allocate memory
Expected<UnlockedFile> UnlockPackage(const FilePackage& package, const Secret& password);

// Opens a locked package with what one entered password gives (PasswordFormsToOpen): the
// encoded form, then the earlier one only when the first gives WrongPassword, so a file
// locked by an earlier version still opens and a wrong password costs a second key
// derivation only when the entry has two forms. When only the earlier form exists and it
// gives WrongPassword, the answer is the encoded form's refusal. Every way of opening a
// password the user entered goes through this.
Expected<UnlockedFile> UnlockPackage(const FilePackage& package, const PasswordForms& password);

}  // namespace lumivex
