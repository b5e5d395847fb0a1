#include "secret.h"

#include <sodium.h>

#include <algorithm>
#include <utility>

namespace lumivex {

namespace {
constexpr std::size_t kMaxCapacity = 1 << 16;
}

Secret::Secret(std::size_t capacity)
{
    if (sodium_init() < 0)
        return;
    capacity = std::clamp<std::size_t>(capacity, 1, kMaxCapacity);
    data_ = static_cast<unsigned char*>(sodium_malloc(capacity));
    if (data_)
        capacity_ = capacity;
}

Secret::Secret(Secret&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

Secret& Secret::operator=(Secret&& other) noexcept
{
    if (this != &other) {
        if (data_)
            sodium_free(data_);  // wipes before freeing
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

Secret::~Secret()
{
    if (data_)
        sodium_free(data_);
}

Secret Secret::FromText(QString& text)
{
    // At most 3 UTF-8 bytes per UTF-16 unit (a surrogate pair's 4 bytes come from 2 units).
    Secret secret(std::size_t(text.size()) * 3 + 1);
    const QChar* units = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && secret.valid(); ++i) {
        char32_t c = units[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && units[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), units[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            secret.append(static_cast<unsigned char>(c));
        } else if (c < 0x800) {
            secret.append(static_cast<unsigned char>(0xC0 | (c >> 6)));
            secret.append(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            secret.append(static_cast<unsigned char>(0xE0 | (c >> 12)));
            secret.append(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            secret.append(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else {
            secret.append(static_cast<unsigned char>(0xF0 | (c >> 18)));
            secret.append(static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)));
            secret.append(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            secret.append(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
    }
    if (!text.isEmpty()) {
        // data() detaches a shared string first; then the characters this copy holds are
        // overwritten before its memory goes back.
        QChar* own = text.data();
        sodium_memzero(own, std::size_t(text.size()) * sizeof(QChar));
        text.clear();
    }
    return secret;
}

bool Secret::append(unsigned char byte)
{
    if (!data_ || size_ >= capacity_)
        return false;
    data_[size_++] = byte;
    return true;
}

void Secret::chop()
{
    if (size_ > 0)
        data_[--size_] = 0;
}

void Secret::chopLineEnd()
{
    if (size_ > 0 && data_[size_ - 1] == '\n') {
        chop();
        if (size_ > 0 && data_[size_ - 1] == '\r')
            chop();
    }
}

bool Secret::equals(const Secret& other) const
{
    if (size_ != other.size_)
        return false;
    if (size_ == 0)
        return true;
    return sodium_memcmp(data_, other.data_, size_) == 0;
}

}  // namespace lumivex
