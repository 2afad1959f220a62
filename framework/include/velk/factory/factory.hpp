// The binding framework velk::factory: every public header.  A binding unit
// includes only the ones it uses:
//
//   binding.hpp            VELK_FACTORY_BIND_*, VELK_FACTORY_ENUM_NAMES, policies, BindingTraits
//   definition.hpp         ClassDefinition, the define* helpers, packageLoadFlags
//   attributes.hpp         MethodAttributes, PropertyAttributes, ParameterNamer
//   method.hpp             VelkMethod, the base of every method descriptor
//   method_impl.hpp        method objects (impl::MethodImpl, impl::new_operator)
//   property.hpp           property objects and their accessors, the host objects
//                          behind native objects (RawClassPointerMarshaler, H_ck)
//   namespace.hpp          host namespaces registered by dotted name
//   class_info.hpp         VelkFactoryClassInfo, HandleClassInfo, NonHandleClassInfo
//   shared_class_info.hpp  ShareableHandleClassInfo, StdShareableHandleClassInfo
//   convert_numbers.hpp    converters of bool and numbers
//   convert_text.hpp       ... of characters, strings, string collections and enumerations
//   convert_objects.hpp    ... of bound objects and vectors of them
//   convert_shared.hpp     ... of shared pointers and vectors of them
//   convert_arrays.hpp     ... of raw host arrays (zxArrayProxy and its kin, countArrayElements)
//   host_strings.hpp       host string values to native text and back (extractString, createStringCell)
//   string.hpp             velk::factory::String, the text of descriptor names
//   data_types.hpp         the host data types of UTF-16 text and string collections
//   errors.hpp             the framework's exceptions and error paths
//   per_vvm.hpp            per-VVM records and the objects under construction
//   wrappable.hpp          full::Wrappable
//   shareable.hpp          the shared-pointer families, full::Shareable, full::StdShareable
//   value_storage.hpp      the instance storage of value classes
//   registry.hpp           the binding registry's operations and its pinned rule
//   export.hpp             VELK_FACTORY_API, what libvelk_factory.so exports
//   detail/                machinery the headers above share (callable traits, converters)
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
#include <velk/factory/definition.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/export.hpp>
#include <velk/factory/method.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/namespace.hpp>
#include <velk/factory/per_vvm.hpp>
#include <velk/factory/property.hpp>
#include <velk/factory/registry.hpp>
#include <velk/factory/shareable.hpp>
#include <velk/factory/shared_class_info.hpp>
#include <velk/factory/string.hpp>
#include <velk/factory/host_strings.hpp>
#include <velk/factory/value_storage.hpp>
#include <velk/factory/wrappable.hpp>
