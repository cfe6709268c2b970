#include "engine/Physics.h"

namespace engine {
void Physics::step() {}
} // namespace engine
