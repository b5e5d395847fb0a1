#pragma once
// Secrets in guarded memory: allocated with sodium_malloc (kept out of swap where the
// system allows, fenced by guard pages) and wiped when freed. They are moved, never
// copied, so each secret lies in one place that is wiped when it is no longer needed.
//   SecretBytes  a fixed-size buffer: the content of a file opened from a locked one
//   Secret       a password's bytes (at most 64 KiB), grown byte by byte as it is read

#include <QByteArrayView>
#include <cstddef>

namespace lumivex {

class SecretBytes {
public:
    SecretBytes() = default;
    // size bytes, zero-filled; valid() is false when the memory cannot be had.
    explicit SecretBytes(std::size_t size);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes();

    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // False when the memory could not be had.
    bool valid() const { return valid_; }
    // The bytes, for reading in place (a view copies nothing).
    QByteArrayView view() const { return {data_, qsizetype(size_)}; }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool valid_ = true;
};

// The bytes of a SecretBytes buffer (its capacity) of which the first size() are in use.
class Secret {
public:
    Secret() = default;
    // An empty secret with room for capacity bytes (at most 64 KiB).
    explicit Secret(std::size_t capacity);
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;

    const unsigned char* data() const { return room_.data(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return room_.size(); }
    bool empty() const { return size_ == 0; }
    // Appends one byte; false when the secret is full.
    bool append(unsigned char byte);
    // Drops the last byte (a terminal's erase key), wiping it.
    void chop();
    // Drops a trailing "\n" or "\r\n", wiping it.
    void chopLineEnd();
    // Equal bytes, compared in constant time.
    bool equals(const Secret& other) const;
    bool valid() const { return room_.data() != nullptr; }
    // For a library call that writes its output straight into guarded memory: room() has
    // capacity() bytes; setSize then says how many it filled (the rest is wiped).
    unsigned char* room() { return room_.data(); }
    void setSize(std::size_t size);

private:
    SecretBytes room_;
    std::size_t size_ = 0;
};

}  // namespace lumivex
