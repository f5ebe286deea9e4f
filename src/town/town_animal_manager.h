#pragma once
// The animals the player has saved, in the room: each kind's figure is shown once at least
// one animal of that kind has been saved; kinds never saved keep the scene's state.
#include <vector>

#include "foundation/animal_type.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class TownAnimalManager : public Component {
public:
    struct AnimalSet {
        herd::AnimalType AnimalType = herd::AnimalType::Cat;
        Ref<GameObject> Animal;
    };

    void Start() override;

private:
    HERD_FIELD_ACCESS(TownAnimalManager);
    std::vector<AnimalSet> _animalSets;
};

HERD_RECORD(TownAnimalManager::AnimalSet) {
    r.Field("AnimalType", &TownAnimalManager::AnimalSet::AnimalType);
    r.Field("Animal", &TownAnimalManager::AnimalSet::Animal);
}

}  // namespace herd
