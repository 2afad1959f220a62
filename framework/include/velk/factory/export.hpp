// VELK_FACTORY_API marks what libvelk_factory.so exports: the module's entry
// points and the framework functions and classes that code outside the
// library (other modules, the framework's tests) links against.  The library
// is built with hidden visibility; everything unmarked (the method objects
// and accessors instantiated for the samples, the samples' own code) stays
// inside it.  Exception types and polymorphic bases whose type information
// crosses the library boundary are marked too.
#pragma once

//
// VELK_FACTORY_LOCAL keeps a header's inline variable templates inside each
// library that uses them; without it the compiler gives them unique global
// symbols, exported whatever the library's default visibility.
#if defined(_WIN32)
#if defined(VELK_FACTORY_BUILDING)
#define VELK_FACTORY_API __declspec(dllexport)
#else
#define VELK_FACTORY_API __declspec(dllimport)
#endif
#define VELK_FACTORY_LOCAL
#else
#define VELK_FACTORY_API __attribute__((visibility("default")))
#define VELK_FACTORY_LOCAL __attribute__((visibility("hidden")))
#endif
