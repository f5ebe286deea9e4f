#include "platform/core/handle.h"

namespace herd {

uint32_t SlotTable::Acquire(void* target) {
    uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].target = target;
    return index;
}

void SlotTable::Release(uint32_t index) {
    Slot& slot = slots_[index];
    slot.target = nullptr;
    // Generation 0 is what an empty handle carries, so skip it on wrap-around.
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = freeHead_;
    freeHead_ = index;
}

}  // namespace herd
