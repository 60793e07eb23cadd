// Compiled as code of the room `sources`, which may use only ground: the include of a compiler
// header must fail to compile, which the test layering_is_enforced_by_the_build expects.
#include "compiler/placement.hpp"
#include "ground/model.hpp"
