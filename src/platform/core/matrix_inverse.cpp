#include "platform/core/matrix_inverse.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace herd {

const KeptInverse& InverseKept(const glm::mat4& m) {
    struct Slot {
        glm::mat4 matrix{0.0f};
        KeptInverse kept;
        bool known = false;
    };
    static std::array<Slot, 256> slots;
    // Asked in runs for one matrix (the children of one parent placed one after another):
    // the last answer is looked at before the table.
    static const Slot* last = nullptr;
    if (last && std::memcmp(&last->matrix, &m, sizeof m) == 0) return last->kept;
    // Matrices that differ mostly differ in where they put the origin and the x axis.
    uint32_t words[8];
    std::memcpy(words, &m[0], sizeof(float) * 4);
    std::memcpy(words + 4, &m[3], sizeof(float) * 4);
    uint32_t hash = 0;
    for (uint32_t w : words) hash = hash * 31u + w;
    Slot& s = slots[(hash ^ (hash >> 16)) % slots.size()];
    if (!s.known || std::memcmp(&s.matrix, &m, sizeof m) != 0) {
        s.matrix = m;
        s.kept = {glm::inverse(m), glm::determinant(m)};
        s.known = true;
    }
    last = &s;
    return s.kept;
}

}  // namespace herd
