#include "lookup/find_bytes.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lookup {
namespace {

// Plain search from `from`; also finishes the blocks' tail.
std::size_t FindPlain(std::string_view haystack, std::string_view needle, std::size_t from)
{
#ifdef _WIN32
    // Windows' C library has no memmem.
    return haystack.find(needle, from);
#else
    const void* hit = ::memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return hit == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data());
#endif
}

#if defined(__x86_64__)

// Candidates are the offsets where both the needle's first and its last byte are in place,
// 32 offsets at a time; only those are compared in full, and few survive both bytes in real
// text. Several times faster than memmem on Japanese text, whose bytes repeat a lot.

__attribute__((target("avx2"))) std::size_t FindAvx2(std::string_view haystack, std::string_view needle,
                                                     std::size_t from)
{
    const std::size_t last = needle.size() - 1;
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i final = _mm256_set1_epi8(needle.back());
    const char* h = haystack.data();
    std::size_t i = from;
    for (; i + last + 32 <= haystack.size(); i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + last));
        auto mask = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, final))));
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(h + i + bit + 1, needle.data() + 1, last - 1) == 0)
                return i + bit;
            mask &= mask - 1;
        }
    }
    return FindPlain(haystack, needle, i);
}

#endif

} // namespace

std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from)
{
    if (from > haystack.size() || needle.size() > haystack.size() - from)
        return std::string_view::npos;
    if (needle.empty())
        return from;
    if (needle.size() == 1) {
        const void* hit = std::memchr(haystack.data() + from, needle.front(), haystack.size() - from);
        return hit == nullptr ? std::string_view::npos
                              : static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data());
    }
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return FindAvx2(haystack, needle, from);
#endif
    return FindPlain(haystack, needle, from);
}

} // namespace lookup
