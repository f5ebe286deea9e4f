/*
 * Reads each listed kind's stored count once, in Start, and switches on the figures whose count is
 * above zero; nothing here hides one.
 */
#include "town/town_animal_manager.h"

#include "foundation/stored_values.h"
#include "platform/core/game_object.h"

namespace herd {

HERD_COMPONENT(TownAnimalManager) { r.Field("_animalSets", &TownAnimalManager::_animalSets); }

void TownAnimalManager::Start() {
    for (const AnimalSet& set : _animalSets) {
        if (SavedAnimalCount::GetValue(set.AnimalType) <= 0) continue;
        if (GameObject* animal = set.Animal.Get()) animal->SetActive(true);
    }
}

}  // namespace herd
