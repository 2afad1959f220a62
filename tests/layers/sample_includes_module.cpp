// Compiled as a sample source is (the samples layer's include folders): must
// fail, since the samples do not see the module.
#include "common/integers.hpp"

#include "module_registrars.hpp"
