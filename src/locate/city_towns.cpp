/*
 * Fills the hash index that CityTowns::Find probes.
 */
#include "locate/city_towns.h"

namespace locate {

void CityTowns::BuildSlots()
{
    // Smallest power of two from 4 that is at least twice the town count (3 towns: 8), so every
    // probe reaches an empty slot.
    std::size_t slotCount = 4;
    while (slotCount < towns.size() * 2)
        slotCount *= 2;
    slots.assign(slotCount, -1);
    for (std::size_t t = 0; t < towns.size(); ++t) {
        std::size_t i = static_cast<std::size_t>(HashOf(Name(towns[t]))) & (slotCount - 1);
        while (slots[i] >= 0)
            i = (i + 1) & (slotCount - 1);
        slots[i] = static_cast<int32_t>(t);
    }
}

} // namespace locate
