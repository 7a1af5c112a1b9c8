#pragma once

namespace kz {

// The two programs built from one code base.
enum class Edition { English, French };

// Picks the value of the given edition; used by the tables that differ between editions.
template <class T>
constexpr const T& byEdition(Edition edition, const T& english, const T& french)
{
    return edition == Edition::English ? english : french;
}

} // namespace kz
