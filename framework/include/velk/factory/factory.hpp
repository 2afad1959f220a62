// The binding framework velk::factory: every public header.
#pragma once

#include <velk/factory/attributes.hpp>
#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_arrays.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_shared.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/data_types.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/host_helpers.hpp>
#include <velk/factory/method.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/namespace.hpp>
#include <velk/factory/per_vvm.hpp>
#include <velk/factory/property.hpp>
#include <velk/factory/registry.hpp>
#include <velk/factory/shareable.hpp>
#include <velk/factory/shared_class_info.hpp>
#include <velk/factory/string.hpp>
#include <velk/factory/strings.hpp>
#include <velk/factory/value_storage.hpp>
#include <velk/factory/wrappable.hpp>
