/*
 * Gives the words for train classes and helper stations, with an empty text for a value it does
 * not know.
 */
#include "model/train_names.h"

#include <array>

#include "model/stations.h"

namespace quillory {

std::string_view trainClassName(TrainClass cls) {
    // In the order of the classes.
    constexpr std::array<std::string_view, 6> names{"passenger", "priority",   "manifest",
                                                    "coal",      "work train", "light helpers"};
    const auto i = static_cast<size_t>(cls);
    // A cast value of 6 or more would index past the array.
    return i < names.size() ? names[i] : "";
}

std::string_view helpersOffPlaceName(int station) {
    return station == station::Summit ? "Summit" : "";
}

}  // namespace quillory
