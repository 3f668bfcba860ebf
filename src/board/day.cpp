#include "board/day.h"

#include <cstdio>

namespace quillory::board {

std::string utcDay(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday);
    return text;
}

uint64_t localDaySeed(std::string_view day) {
    // FNV-1a over a fixed prefix and the day, then a finalising mix so that neighbouring
    // days give unrelated seeds.
    uint64_t h = 0xcbf29ce484222325ULL;
    const auto add = [&h](std::string_view text) {
        for (char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ULL;
        }
    };
    add("quillory daily ");
    add(day);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace quillory::board
