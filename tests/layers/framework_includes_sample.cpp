// Compiled as a framework source is (the framework layer's include folders):
// must fail, since the framework does not see the samples.
#include <velk/factory/binding.hpp>

#include "common/integers.hpp"
