#include "secret.h"

#include <sodium.h>

#include <algorithm>
#include <utility>

namespace lumivex {

namespace {
constexpr std::size_t kMaxCapacity = 1 << 16;
}

Secret::Secret(std::size_t capacity) : room_(std::clamp<std::size_t>(capacity, 1, kMaxCapacity)) {}

Secret::Secret(Secret&& other) noexcept : room_(std::move(other.room_)), size_(std::exchange(other.size_, 0)) {}

Secret& Secret::operator=(Secret&& other) noexcept
{
    room_ = std::move(other.room_);
    size_ = std::exchange(other.size_, 0);
    return *this;
}

bool Secret::append(unsigned char byte)
{
    if (size_ >= capacity())
        return false;
    room_.data()[size_++] = byte;
    return true;
}

void Secret::chop()
{
    if (size_ > 0)
        room_.data()[--size_] = 0;
}

void Secret::chopLineEnd()
{
    if (size_ > 0 && data()[size_ - 1] == '\n') {
        chop();
        if (size_ > 0 && data()[size_ - 1] == '\r')
            chop();
    }
}

bool Secret::equals(const Secret& other) const
{
    if (size_ != other.size_)
        return false;
    if (size_ == 0)
        return true;
    return sodium_memcmp(data(), other.data(), size_) == 0;
}

void Secret::setSize(std::size_t size)
{
    size_ = std::min(size, capacity());
    if (valid())
        sodium_memzero(room_.data() + size_, capacity() - size_);
}

SecretBytes::SecretBytes(std::size_t size)
{
    if (size == 0)
        return;
    data_ = sodium_init() < 0 ? nullptr : static_cast<unsigned char*>(sodium_malloc(size));
    if (!data_) {
        valid_ = false;
        return;
    }
    sodium_memzero(data_, size);
    size_ = size;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      valid_(std::exchange(other.valid_, true))
{
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        if (data_)
            sodium_free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        valid_ = std::exchange(other.valid_, true);
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    if (data_)
        sodium_free(data_);
}

}  // namespace lumivex
