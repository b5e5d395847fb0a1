#include "file_lock.h"

#include "core/encoding.h"
#include "core/tr.h"

#include <QtEndian>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace lumivex {

namespace {

constexpr char kMagic[] = "LXLK";
constexpr int kMagicSize = 4;
constexpr int kSaltSize = crypto_pwhash_SALTBYTES;  // 16
constexpr int kClearSize = kMagicSize + 1 + 4 + 8 + kSaltSize;  // 33
constexpr int kStreamHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;  // 24
constexpr int kSeal = crypto_secretstream_xchacha20poly1305_ABYTES;  // 17
constexpr int kCheckPlain = 8;
constexpr int kKeySize = crypto_secretstream_xchacha20poly1305_KEYBYTES;
constexpr qint64 kFixedSize = kClearSize + kStreamHeaderSize + kCheckPlain + kSeal;
// The plaintext length a reader believes: far beyond any picture's capacity.
constexpr quint64 kMaxPlain = quint64(1) << 40;

std::atomic<bool> g_cheapCostAllowed{false};

static_assert(kSaltSize == 16 && kStreamHeaderSize == 24 && kSeal == 17, "container layout");

// Plaintext bytes before the content: the name's length and the name.
qint64 PlainSize(qint64 contentSize, qint64 nameBytes)
{
    return 2 + nameBytes + contentSize;
}

qint64 SealedSize(qint64 plain)
{
    // Every full chunk, plus the last one (shorter than a chunk, possibly empty).
    return plain + kSeal * (plain / kLockChunk + 1);
}

bool ReadExactly(QIODevice& in, unsigned char* to, qint64 n)
{
    qint64 done = 0;
    while (done < n) {
        const qint64 got = in.read(reinterpret_cast<char*>(to) + done, n - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool WriteExactly(QIODevice& out, const unsigned char* from, qint64 n)
{
    return out.write(reinterpret_cast<const char*>(from), n) == n;
}

// The derived key and the stream state, in guarded memory wiped when this ends.
class StreamKey {
public:
    StreamKey()
    {
        key_ = static_cast<unsigned char*>(sodium_malloc(kKeySize));
        state_ = static_cast<crypto_secretstream_xchacha20poly1305_state*>(
            sodium_malloc(sizeof(crypto_secretstream_xchacha20poly1305_state)));
    }
    ~StreamKey()
    {
        if (key_)
            sodium_free(key_);
        if (state_)
            sodium_free(state_);
    }
    StreamKey(const StreamKey&) = delete;
    StreamKey& operator=(const StreamKey&) = delete;

    bool valid() const { return key_ && state_; }
    bool derive(const Secret& password, const unsigned char* salt, LockCost cost)
    {
        return crypto_pwhash(key_, kKeySize, reinterpret_cast<const char*>(password.data()), password.size(), salt,
                             cost.opslimit, size_t(cost.memlimit), crypto_pwhash_ALG_ARGON2ID13) == 0;
    }
    unsigned char* key() { return key_; }
    crypto_secretstream_xchacha20poly1305_state* state() { return state_; }

private:
    unsigned char* key_ = nullptr;
    crypto_secretstream_xchacha20poly1305_state* state_ = nullptr;
};

// A chunk's plaintext and ciphertext buffers, wiped when this ends.
struct ChunkBuffers {
    std::vector<unsigned char> plain = std::vector<unsigned char>(size_t(kLockChunk));
    std::vector<unsigned char> sealed = std::vector<unsigned char>(size_t(kLockChunk + kSeal));
    ~ChunkBuffers()
    {
        sodium_memzero(plain.data(), plain.size());
        sodium_memzero(sealed.data(), sealed.size());
    }
};

Failure CryptoFailed()
{
    return {FailKind::EngineFailed, Tr("加密库无法启动或内存不足")};
}

Failure WrongPassword()
{
    return {FailKind::WrongPassword, Tr("密码错误，无法解开加密的文件")};
}

Failure Corrupt()
{
    return {FailKind::Corrupt, Tr("加密的文件已损坏")};
}

Failure Truncated()
{
    return {FailKind::Truncated, Tr("加密的文件不完整")};
}

}  // namespace

LockCost DefaultLockCost()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

bool AcceptableLockCost(LockCost cost)
{
    return cost.opslimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN && cost.opslimit <= 8 &&
           cost.memlimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN &&
           cost.memlimit <= crypto_pwhash_argon2id_MEMLIMIT_MODERATE;
}

qint64 LockedContainerSize(qint64 contentSize, qint64 nameBytes)
{
    return kFixedSize + SealedSize(PlainSize(contentSize, nameBytes));
}

qint64 LockedFileNeeded(qint64 contentSize, qint64 nameBytes)
{
    return LockedContainerSize(contentSize, nameBytes) + qint64(sizeof(kLockedName) - 1);
}

qint64 LockedFileCapacity(qint64 capacity, qint64 nameBytes)
{
    // The container grows strictly with the content: the largest content that fits.
    if (LockedFileNeeded(0, nameBytes) > capacity)
        return capacity - LockedFileNeeded(0, nameBytes);
    qint64 low = 0;
    qint64 high = capacity;
    while (low < high) {
        const qint64 mid = low + (high - low + 1) / 2;
        if (LockedFileNeeded(mid, nameBytes) <= capacity)
            low = mid;
        else
            high = mid - 1;
    }
    return low + nameBytes;
}

Status WriteLockedContainer(QIODevice& content, qint64 size, const QString& name, const Secret& password,
                            QIODevice& out, LockCost cost)
{
    if (password.empty())
        return Failure{FailKind::Refused, Tr("密码不能为空")};
    const LockCost least = DefaultLockCost();
    const bool cheap = cost.opslimit < least.opslimit || cost.memlimit < least.memlimit;
    if (!AcceptableLockCost(cost) || (cheap && !g_cheapCostAllowed))
        return Failure{FailKind::Refused, Tr("密钥推导的强度不在允许的范围内")};
    const QByteArray nameBytes = name.toUtf8();
    if (nameBytes.size() > kMaxLockedNameBytes)
        return Failure{FailKind::Refused, Tr("文件名太长，无法加密：") + name};
    if (sodium_init() < 0)
        return CryptoFailed();
    StreamKey key;
    ChunkBuffers buffers;
    if (!key.valid())
        return CryptoFailed();

    unsigned char clear[kClearSize];
    std::memcpy(clear, kMagic, kMagicSize);
    clear[kMagicSize] = kLockVersion;
    qToLittleEndian<quint32>(cost.opslimit, clear + kMagicSize + 1);
    qToLittleEndian<quint64>(cost.memlimit, clear + kMagicSize + 5);
    unsigned char* salt = clear + kMagicSize + 13;
    randombytes_buf(salt, kSaltSize);
    if (!key.derive(password, salt, cost))
        return CryptoFailed();

    unsigned char header[kStreamHeaderSize];
    crypto_secretstream_xchacha20poly1305_init_push(key.state(), header, key.key());
    const Failure outputFailed{FailKind::WriteFailed, Tr("写出临时文件失败")};
    if (!WriteExactly(out, clear, kClearSize) || !WriteExactly(out, header, kStreamHeaderSize))
        return outputFailed;

    const qint64 plainSize = PlainSize(size, nameBytes.size());
    unsigned char check[kCheckPlain];
    qToLittleEndian<quint64>(quint64(plainSize), check);
    unsigned char sealedCheck[kCheckPlain + kSeal];
    crypto_secretstream_xchacha20poly1305_push(key.state(), sealedCheck, nullptr, check, kCheckPlain, clear,
                                               kClearSize, crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    if (!WriteExactly(out, sealedCheck, sizeof sealedCheck))
        return outputFailed;

    // The name's length and the name lead the plaintext; the content follows.
    std::vector<unsigned char> lead(size_t(2 + nameBytes.size()));
    qToLittleEndian<quint16>(quint16(nameBytes.size()), lead.data());
    std::memcpy(lead.data() + 2, nameBytes.constData(), size_t(nameBytes.size()));
    size_t leadUsed = 0;
    qint64 left = plainSize;
    for (;;) {
        const qint64 n = std::min(left, kLockChunk);
        const bool last = n < kLockChunk;
        qint64 filled = 0;
        while (filled < n && leadUsed < lead.size()) {
            const size_t take = std::min(lead.size() - leadUsed, size_t(n - filled));
            std::memcpy(buffers.plain.data() + filled, lead.data() + leadUsed, take);
            leadUsed += take;
            filled += qint64(take);
        }
        if (filled < n && !ReadExactly(content, buffers.plain.data() + filled, n - filled))
            return Failure{FailKind::Unreadable, Tr("无法读取要写入的文件：") + name};
        unsigned long long sealedSize = 0;
        crypto_secretstream_xchacha20poly1305_push(
            key.state(), buffers.sealed.data(), &sealedSize, buffers.plain.data(), static_cast<unsigned long long>(n),
            nullptr, 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        if (!WriteExactly(out, buffers.sealed.data(), qint64(sealedSize)))
            return outputFailed;
        left -= n;
        if (last)
            break;
    }
    return Success();
}

void AllowCheapLockCostForTests(bool allow)
{
    g_cheapCostAllowed = allow;
}

bool IsLockedPackage(const FilePackage& package)
{
    return package.name == QLatin1String(kLockedName) &&
           package.content.startsWith(QByteArrayView(kMagic, kMagicSize));
}

Expected<UnlockedFile> UnlockPackage(const FilePackage& package, const Secret& password)
{
    const auto* in = reinterpret_cast<const unsigned char*>(package.content.constData());
    const qint64 total = package.content.size();
    if (total < kMagicSize + 1)
        return Truncated();
    if (std::memcmp(in, kMagic, kMagicSize) != 0)
        return Corrupt();
    if (in[kMagicSize] != kLockVersion)
        return Failure{FailKind::Unsupported, Tr("加密文件的版本不受支持：") + QString::number(in[kMagicSize])};
    if (total < kFixedSize)
        return Truncated();
    const unsigned char* clear = in;
    const unsigned char* header = in + kClearSize;
    const unsigned char* sealedCheck = header + kStreamHeaderSize;
    const LockCost cost{qFromLittleEndian<quint32>(clear + kMagicSize + 1), qFromLittleEndian<quint64>(clear + kMagicSize + 5)};
    if (!AcceptableLockCost(cost))
        return Corrupt();

    if (sodium_init() < 0)
        return CryptoFailed();
    StreamKey key;
    ChunkBuffers buffers;
    if (!key.valid() || !key.derive(password, clear + kMagicSize + 13, cost))
        return CryptoFailed();
    if (crypto_secretstream_xchacha20poly1305_init_pull(key.state(), header, key.key()) != 0)
        return WrongPassword();
    unsigned char check[kCheckPlain];
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(key.state(), check, nullptr, &tag, sealedCheck,
                                                   kCheckPlain + kSeal, clear, kClearSize) != 0 ||
        tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
        return WrongPassword();
    // The container's whole length follows from the plaintext's, checked before any
    // chunk is opened or any memory is taken for the content.
    const quint64 plainSize = qFromLittleEndian<quint64>(check);
    if (plainSize < 2 || plainSize > kMaxPlain)
        return Corrupt();
    const qint64 expected = kFixedSize + SealedSize(qint64(plainSize));
    if (total < expected)
        return Truncated();
    if (total > expected)
        return Corrupt();

    // Chunks are opened one after another; the content is handed back only when the last
    // one (tagged final) has opened.
    UnlockedFile file;
    const unsigned char* sealed = in + kFixedSize;
    qint64 left = qint64(plainSize);
    qint64 filled = 0;
    bool first = true;
    for (;;) {
        const qint64 n = std::min(left, kLockChunk);
        const bool last = n < kLockChunk;
        unsigned long long got = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(key.state(), buffers.plain.data(), &got, &tag, sealed,
                                                       static_cast<unsigned long long>(n + kSeal), nullptr, 0) != 0 ||
            qint64(got) != n)
            return Corrupt();
        const unsigned char wanted =
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
        if (tag != wanted)
            return Corrupt();
        qint64 skip = 0;
        if (first) {
            // The whole name lies in the first chunk.
            const qint64 nameBytes = qFromLittleEndian<quint16>(buffers.plain.data());
            if (nameBytes > kMaxLockedNameBytes || 2 + nameBytes > n)
                return Corrupt();
            file.name = QString::fromUtf8(reinterpret_cast<const char*>(buffers.plain.data()) + 2, nameBytes);
            skip = 2 + nameBytes;
            file.content = SecretBytes(std::size_t(qint64(plainSize) - skip));
            if (!file.content.valid())
                return CryptoFailed();
            first = false;
        }
        if (n > skip) {
            std::memcpy(file.content.data() + filled, buffers.plain.data() + skip, std::size_t(n - skip));
            filled += n - skip;
        }
        sealed += n + kSeal;
        left -= n;
        if (last)
            break;
    }
    return file;
}

Expected<UnlockedFile> UnlockPackage(const FilePackage& package, const PasswordForms& password)
{
    if (password.encoded) {
        Expected<UnlockedFile> opened = UnlockPackage(package, *password.encoded);
        if (opened || opened.kind() != FailKind::WrongPassword || !password.earlier)
            return opened;
    }
    if (!password.earlier)
        return password.encoded.failure();
    Expected<UnlockedFile> opened = UnlockPackage(package, *password.earlier);
    if (!opened && opened.kind() == FailKind::WrongPassword && !password.encoded)
        return password.encoded.failure();
    return opened;
}

}  // namespace lumivex
