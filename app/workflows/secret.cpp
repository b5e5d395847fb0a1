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

void Secret::setSize(std::size_t size)
{
    size_ = std::min(size, capacity_);
    if (data_)
        sodium_memzero(data_ + size_, capacity_ - size_);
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
