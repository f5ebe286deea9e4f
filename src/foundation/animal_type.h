#pragma once
// The twelve kinds of animal. The number is part of stored keys ("SavedAnimalCount_2"
// counts dogs) and indexes the town's animals, so values never change.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/component_registry.h"

namespace herd {

enum class AnimalType : int {
    Cat = 0,
    CatB = 1,
    Dog = 2,
    Sheep = 3,
    Cow = 4,
    Pig = 5,
    Rabbit = 6,
    GoatA = 7,
    AlpacaB = 8,
    Chick = 9,
    Chicken = 10,
    Duck = 11,
};

HERD_ENUM(AnimalType, {{"Cat", 0},
                       {"CatB", 1},
                       {"Dog", 2},
                       {"Sheep", 3},
                       {"Cow", 4},
                       {"Pig", 5},
                       {"Rabbit", 6},
                       {"GoatA", 7},
                       {"AlpacaB", 8},
                       {"Chick", 9},
                       {"Chicken", 10},
                       {"Duck", 11}});

inline constexpr int kAnimalTypeCount = 12;

inline constexpr std::array<std::string_view, kAnimalTypeCount> kAnimalTypeNames = {
    "Cat", "CatB", "Dog", "Sheep", "Cow", "Pig", "Rabbit", "GoatA", "AlpacaB", "Chick", "Chicken", "Duck",
};

// The enumerator's name; a value outside the enumeration reads as its number.
inline std::string AnimalTypeName(AnimalType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kAnimalTypeCount) return std::to_string(index);
    return std::string(kAnimalTypeNames[static_cast<size_t>(index)]);
}

}  // namespace herd
