#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

// The N strings of one record in 16 bytes. As read from an archive, the
// first one views characters that a shared block holds for the whole
// directory, and the others are "" at no cost. Once any of them is set, all
// of them are owned copies, in one heap object of the record's own.
template <std::size_t N>
class RecordStrings {
public:
    RecordStrings() = default;
    // A copy owns its strings: it may outlive the block that other views.
    RecordStrings(const RecordStrings& other)
    {
        if (other.m_owned) {
            m_copy = new Copy(*other.m_copy);
            m_owned = true;
        } else if (other.m_size != 0) {
            Set(0, other.Get(0));
        }
    }
    RecordStrings(RecordStrings&& other) noexcept { Take(other); }
    RecordStrings& operator=(const RecordStrings& other)
    {
        if (this != &other) {
            RecordStrings copy(other);
            Release();
            Take(copy);
        }
        return *this;
    }
    RecordStrings& operator=(RecordStrings&& other) noexcept
    {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~RecordStrings() { Release(); }

    std::string_view Get(std::size_t i) const
    {
        if (m_owned)
            return (*m_copy)[i];
        return i == 0 ? std::string_view(m_chars, m_size) : std::string_view();
    }

    // Stores a copy of text as string i.
    void Set(std::size_t i, std::string_view text)
    {
        if (!m_owned) {
            auto copy = std::make_unique<Copy>();
            (*copy)[0] = Get(0);
            m_copy = copy.release();
            m_owned = true;
        }
        (*m_copy)[i] = text;
    }

    // Makes the first string a view of text, which must outlive this record
    // (or its next Set); the others become "".
    void Share(std::string_view text)
    {
        Release();
        if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
            Set(0, text);
            return;
        }
        m_chars = text.data();
        m_size = static_cast<std::uint32_t>(text.size());
    }

private:
    using Copy = std::array<std::string, N>;

    void Release() noexcept
    {
        if (m_owned)
            delete m_copy;
        m_owned = false;
        m_chars = nullptr;
        m_size = 0;
    }

    // Moves other's strings here, leaving other empty; this holds none.
    void Take(RecordStrings& other) noexcept
    {
        if (other.m_owned) {
            m_copy = other.m_copy;
            m_owned = true;
        } else {
            m_chars = other.m_chars;
            m_size = other.m_size;
        }
        other.m_owned = false;
        other.m_chars = nullptr;
        other.m_size = 0;
    }

    union {
        const char* m_chars = nullptr; // the first string's characters, when viewed
        Copy* m_copy;                  // all strings, when owned
    };
    std::uint32_t m_size = 0; // the first string's length, when viewed
    bool m_owned = false;
};
