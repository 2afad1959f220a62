// Bases of native objects that the host may hold, and shared ownership.
//
// full::Wrappable: its destructor detaches the object from the binding
// registry (through the framework's base library, full::retract), in
// whatever module the object dies.
//
// full::Shareable (Boost shared pointers) and full::StdShareable (standard
// shared pointers): objects owned by shared pointers.  While the host holds
// one (reference kind 0 or 2), the VVM's shared registry keeps one shared
// pointer to it, so that it cannot die under the host; the class info's
// release drops that pointer again.  Both keep the Wrappable part at the
// object's address.
#pragma once

#include <velk/factory/export.hpp>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/unordered_map.hpp>

#include <memory>
#include <unordered_map>

namespace velk::factory::full {

class VELK_FACTORY_API Wrappable {
public:
    Wrappable() noexcept = default;
    // A copy is a new object: it has no binding of its own yet.
    Wrappable(Wrappable const&) noexcept {}
    Wrappable& operator=(Wrappable const&) noexcept { return *this; }
    // Detaches the object from its host object (full::retract); never throws.
    virtual ~Wrappable();
};

class VELK_FACTORY_API Shareable : public Wrappable, public boost::enable_shared_from_this<Shareable> {
public:
    Shareable() noexcept = default;
    Shareable(Shareable const& other) noexcept : Wrappable(other), boost::enable_shared_from_this<Shareable>() {}
    Shareable& operator=(Shareable const&) noexcept { return *this; }
    ~Shareable() override;
    // 0 or 2: the host's holding is counted in the shared registry; any other
    // value: the host holds the object without a shared pointer.
    virtual int referenceKind();
    // The host class name of the object's dynamic type.
    virtual char const* getClassName() = 0;
};

class VELK_FACTORY_API StdShareable : public Wrappable, public std::enable_shared_from_this<StdShareable> {
public:
    StdShareable() noexcept = default;
    StdShareable(StdShareable const& other) noexcept : Wrappable(other), std::enable_shared_from_this<StdShareable>() {}
    StdShareable& operator=(StdShareable const&) noexcept { return *this; }
    ~StdShareable() override;
    virtual int referenceKind();
    virtual char const* getClassName() = 0;
};

// The per-VVM shared registries (records keyed by their own types): one
// shared pointer per object that the host holds.
class VELK_FACTORY_API ShareableRegistry {
public:
    ShareableRegistry();
    boost::unordered_map<Shareable*, boost::shared_ptr<Shareable>> map;
};

class VELK_FACTORY_API StdShareableRegistry {
public:
    StdShareableRegistry();
    std::unordered_map<StdShareable*, std::shared_ptr<StdShareable>> map;
};

// Boost form.  acquire: keeps one shared pointer in the registry (an object
// held already keeps its pointer); release: drops it.  The forms on a raw
// pointer take the pointer from the object's weak self-reference and raise
// boost::bad_weak_ptr when no shared pointer owns the object.  Null pointers
// and a VVM without registry (release) do nothing.
VELK_FACTORY_API void acquireReference(boost::shared_ptr<Shareable> const& pointer);
VELK_FACTORY_API void acquireReference(Shareable* object);
VELK_FACTORY_API bool canAcquireReference(Shareable* object);
VELK_FACTORY_API void releaseReference(boost::shared_ptr<Shareable> const& pointer);
VELK_FACTORY_API void releaseReference(Shareable* object);

// Standard form (std::bad_weak_ptr).
VELK_FACTORY_API void acquireReference(std::shared_ptr<StdShareable> const& pointer);
VELK_FACTORY_API void acquireReference(StdShareable* object);
VELK_FACTORY_API bool canAcquireReference(StdShareable* object);
VELK_FACTORY_API void releaseReference(std::shared_ptr<StdShareable> const& pointer);
VELK_FACTORY_API void releaseReference(StdShareable* object);

}  // namespace velk::factory::full
