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
    uint32_t words[16];
    std::memcpy(words, &m, sizeof words);
    uint32_t hash = 0;
    for (uint32_t w : words) hash = hash * 31u + w;
    Slot& s = slots[(hash ^ (hash >> 16)) % slots.size()];
    if (!s.known || std::memcmp(&s.matrix, &m, sizeof m) != 0) {
        s.matrix = m;
        s.kept = {glm::inverse(m), glm::determinant(m)};
        s.known = true;
    }
    return s.kept;
}

}  // namespace herd
