#pragma once
// A password's bytes in guarded memory: allocated with sodium_malloc (kept out of swap
// where the system allows, fenced by guard pages) and wiped when freed. A Secret is moved,
// never copied, and never turned back into a QString, so the password stays in one place
// that is wiped when it is no longer needed.

#include <QString>
#include <cstddef>

namespace lumivex {

class Secret {
public:
    Secret() = default;
    // An empty secret with room for capacity bytes (at most 64 KiB).
    explicit Secret(std::size_t capacity);
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret();

    // The UTF-8 form of text, written straight into guarded memory without a QByteArray
    // in between; text's own characters are then overwritten and text is cleared. (A
    // QString shared with another owner, such as a line edit, is wiped only in this copy:
    // the caller clears that owner.)
    static Secret FromText(QString& text);

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Appends one byte; false when the secret is full.
    bool append(unsigned char byte);
    // Drops the last byte (a terminal's erase key), wiping it.
    void chop();
    // Drops a trailing "\n" or "\r\n", wiping it.
    void chopLineEnd();
    // Equal bytes, compared in constant time.
    bool equals(const Secret& other) const;
    bool valid() const { return data_ != nullptr; }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace lumivex
