/*
 * Turns block numbers into text for the page, as a short code or as a description built from the
 * line plan. The description tries entry track, station and neighbouring stations in that order,
 * and falls back to the code when none of them gives a name.
 */
#include "report/place_names.h"

#include <cctype>

#include "model/blocks.h"

namespace quillory::report_page {

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The stations before and after a main-line stretch of a band, in line order.
std::string between(const LinePlan& plan, const BlockPlace& place) {
    const PlanStation* before = nullptr;
    const PlanStation* after = nullptr;
    // Relies on the stations being in line order: the last one ending at or below the stretch wins
    // as `before`, the first one starting at or above it as `after`.
    for (const PlanStation& s : plan.stations) {
        if (s.band != place.band) continue;
        if (s.hi <= place.lo)
            before = &s;
        else if (after == nullptr && s.lo >= place.hi)
            after = &s;
    }
    if (before != nullptr && after != nullptr)
        return "between " + before->name + " and " + after->name;
    if (before != nullptr) return "beyond " + before->name;
    if (after != nullptr) return "before " + after->name;
    return {};
}

}  // namespace

std::string placeCode(const ShiftHistory& h, int block) {
    const auto& codes = h.placeCodes();
    // Testing for 1 or more first keeps a negative block from turning into a huge index in the
    // cast.
    if (block >= 1 && static_cast<size_t>(block) < codes.size()) {
        if (isEntryTrack(block)) return "entry track " + std::to_string(block - blk::TER1 + 1);
        // "ml" does not tell one block from another, so such blocks fall through to their number.
        if (codes[static_cast<size_t>(block)] != "ml") return codes[static_cast<size_t>(block)];
    }
    return "main line " + std::to_string(block);
}

std::string placeName(const ShiftHistory& h, const LinePlan& plan, int block) {
    // Guards the index into plan.blocks below.
    if (block < 1 || block > blockCapacity) return placeCode(h, block);
    if (isEntryTrack(block)) {
        const int into = entryTrackLeadsTo(block);
        if (into != 0) return "outside " + placeName(h, plan, into);
        return placeCode(h, block);
    }
    const BlockPlace& place = plan.blocks[static_cast<size_t>(block)];
    if (place.station >= 0) {
        const PlanStation& s = plan.stations[static_cast<size_t>(place.station)];
        // A row station is named alone, whichever of its tracks the block is.
        if (s.row) return s.name;
        return s.name + " " + upper(placeCode(h, block));
    }
    if (place.band >= 0) {
        std::string name = between(plan, place);
        if (!name.empty()) return name;
    }
    return placeCode(h, block);
}

}  // namespace quillory::report_page
