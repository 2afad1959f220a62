// VELK_FACTORY_API marks what libvelk_factory.so exports: the module's entry
// points and the framework functions and classes that code outside the
// library (other modules, the framework's tests) links against.  The library
// is built with hidden visibility; everything unmarked (the method objects
// and accessors instantiated for the samples, the samples' own code) stays
// inside it.  Exception types and polymorphic bases whose type information
// crosses the library boundary are marked too.
#pragma once

#if defined(_WIN32)
#if defined(VELK_FACTORY_BUILDING)
#define VELK_FACTORY_API __declspec(dllexport)
#else
#define VELK_FACTORY_API __declspec(dllimport)
#endif
#else
#define VELK_FACTORY_API __attribute__((visibility("default")))
#endif
