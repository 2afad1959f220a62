// The binding framework velk::factory: every public header.
#pragma once

#include <velk/factory/attributes.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/conversions.hpp>
#include <velk/factory/data_types.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/export.hpp>
#include <velk/factory/host_helpers.hpp>
#include <velk/factory/method.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/namespace.hpp>
#include <velk/factory/per_vvm.hpp>
#include <velk/factory/property.hpp>
#include <velk/factory/registry.hpp>
#include <velk/factory/string.hpp>
#include <velk/factory/strings.hpp>
#include <velk/factory/wrappable.hpp>
