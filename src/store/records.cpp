#include "store/records.h"

#include "text/fixed_width.h"

#include <cstring>

namespace store {

void SetText(char* field, std::size_t width, std::string_view cp932)
{
    const std::string fitted = text::FitToWidth(cp932, static_cast<int32_t>(width));
    std::memcpy(field, fitted.data(), width);
}

std::string_view Text(const char* field, std::size_t width)
{
    return text::CleanField(std::string_view(field, width));
}

void PutInt32(char* out, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>((u >> 8) & 0xFF);
    out[2] = static_cast<char>((u >> 16) & 0xFF);
    out[3] = static_cast<char>((u >> 24) & 0xFF);
}

int32_t GetInt32(const char* in)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    const uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(u);
}

namespace {

template <std::size_t N> char* Put(char* out, const TextField<N>& field)
{
    std::memcpy(out, field.data(), N);
    return out + N;
}

template <std::size_t N> const char* Get(const char* in, TextField<N>& field)
{
    std::memcpy(field.data(), in, N);
    return in + N;
}

} // namespace

void Encode(const PrefectureRecord& r, char* out)
{
    out = Put(out, r.name);
    PutInt32(out, r.firstCity);
    PutInt32(out + 4, r.lastCity);
}

void Encode(const SettingsRecord& r, char* out)
{
    out = Put(out, r.name);
    PutInt32(out, r.savedPrefectureIndex);
    PutInt32(out + 4, r.savedCityIndex);
}

void Encode(const CityRecord& r, char* out)
{
    out = Put(out, r.name);
    PutInt32(out, r.firstPostcode);
    PutInt32(out + 4, r.lastPostcode);
}

void Encode(const PostcodeRecord& r, char* out)
{
    out = Put(out, r.prefecture);
    out = Put(out, r.city);
    out = Put(out, r.town);
    Put(out, r.code);
}

void Encode(const IndexRecord& r, char* out)
{
    out = Put(out, r.code);
    PutInt32(out, r.postcodeRecord);
}

void Decode(const char* in, PrefectureRecord& r)
{
    in = Get(in, r.name);
    r.firstCity = GetInt32(in);
    r.lastCity = GetInt32(in + 4);
}

void Decode(const char* in, SettingsRecord& r)
{
    in = Get(in, r.name);
    r.savedPrefectureIndex = GetInt32(in);
    r.savedCityIndex = GetInt32(in + 4);
}

void Decode(const char* in, CityRecord& r)
{
    in = Get(in, r.name);
    r.firstPostcode = GetInt32(in);
    r.lastPostcode = GetInt32(in + 4);
}

void Decode(const char* in, PostcodeRecord& r)
{
    in = Get(in, r.prefecture);
    in = Get(in, r.city);
    in = Get(in, r.town);
    Get(in, r.code);
}

void Decode(const char* in, IndexRecord& r)
{
    in = Get(in, r.code);
    r.postcodeRecord = GetInt32(in);
}

} // namespace store
