// The host's string arrays.
//
// A host value of class "string" holds a Tavenholt::String::String: an N-d
// array of counted element pointers, each either missing (null) or a block
// with one UTF-16 text.  Modules read element counts and texts; the host builds
// the arrays.
#pragma once

#include <foundation/core/except/exception.hpp>
#include <zx/zx_array.hpp>

#include <boost/container/small_vector.hpp>
#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <numeric>
#include <span>
#include <string>
#include <variant>

namespace VOPSAL::string {
struct MissingNotSupported : resource_core::BaseMsgID {
    MissingNotSupported() : BaseMsgID("VOPSAL:string", "MissingNotSupported") {}
};
}  // namespace VOPSAL::string

namespace Tavenholt::pry {

// The host's reference-counted object base (plain count, not atomic).
class PryObject {
public:
    PryObject() noexcept = default;
    PryObject(PryObject const&) = delete;
    PryObject& operator=(PryObject const&) = delete;

    virtual std::uint32_t getTypeTag() const { return 0; }  // 1
    virtual std::size_t getElementSize() const = 0;          // 2
    virtual char const* getTypeName() const = 0;             // 3
    virtual bool isEmptyArray() const = 0;                   // 4
    virtual bool isShared() const { return false; }          // 5
    virtual ~PryObject() = default;                          // 6

    void addRef() noexcept { ++refCount_; }
    void release() noexcept {
        if (--refCount_ == 0) delete this;
    }
    std::uint64_t refCount() const noexcept { return refCount_; }

private:
    std::uint64_t refCount_ = 0;
};

inline void intrusive_ptr_add_ref(PryObject* p) noexcept { p->addRef(); }
inline void intrusive_ptr_release(PryObject* p) noexcept { p->release(); }

}  // namespace Tavenholt::pry

namespace Tavenholt::String {

// One element block: the text and an atomic count.
struct StringElement {
    explicit StringElement(std::u16string t) : text(std::move(t)) {}
    std::u16string text;
    std::atomic<std::uint64_t> refCount{0};
};
inline void intrusive_ptr_add_ref(StringElement* e) noexcept { e->refCount.fetch_add(1, std::memory_order_relaxed); }
inline void intrusive_ptr_release(StringElement* e) noexcept {
    if (e->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete e;
}

// Null marks a missing element.
using StringElementPtr = boost::intrusive_ptr<StringElement>;

}  // namespace Tavenholt::String

namespace coretypes::array {

template <class... Variants>
struct ArrayTypeList {};

template <class TypeList>
class ArrayBase : public Tavenholt::pry::PryObject {
public:
    using Dimensions = boost::container::small_vector<std::uint64_t, 2>;

    ArrayBase() noexcept = default;
    ~ArrayBase() override = default;

    virtual std::uint32_t getVariantIndex() const = 0;  // 7
    virtual bool isMissingAllowed() const = 0;          // 8

    std::span<std::uint64_t const> getDimensionsSpan() const noexcept { return {dims_.data(), dims_.size()}; }

protected:
    Dimensions dims_;
};

template <class Variant, class Policy, class TypeList>
class Array : public ArrayBase<TypeList> {
public:
    using Element = typename Policy::Element;

    Array() = default;
    ~Array() override = default;  // the element pointers release their blocks

    std::size_t getElementSize() const override { return sizeof(Element); }
    char const* getTypeName() const override { return Policy::typeName(); }
    bool isEmptyArray() const override { return elements_.empty(); }
    std::uint32_t getVariantIndex() const override { return 0; }
    bool isMissingAllowed() const override { return true; }

    std::uint64_t getNumberOfElements() const noexcept { return elements_.size(); }

    // A counted pointer to the array itself (the count goes up by one).
    Variant getVariant() { return Variant(boost::intrusive_ptr<Array>(this)); }
    Variant getVariant() const { return Variant(boost::intrusive_ptr<Array>(const_cast<Array*>(this))); }

    // Appends one element to the first dimension, taking the pointer over.
    void push_back(Element element) {
        if (this->dims_.empty()) this->dims_.assign({0, 1});
        this->dims_[0] += 1;
        elements_.push_back(std::move(element));
    }

    // New element count: the product of the sizes; new elements are missing.
    void resize(std::span<std::uint64_t const> sizes) {
        std::uint64_t n = std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{1}, std::multiplies<>());
        elements_.resize(n);
        this->dims_.assign(sizes.begin(), sizes.end());
        while (!this->dims_.empty() && this->dims_.back() == 1) this->dims_.pop_back();
        while (this->dims_.size() < 2) this->dims_.push_back(1);
    }

    // The element pointer (null when missing).
    Element const& elementPtr(std::size_t i) const { return elements_.at(i); }
    // The text of element i; a missing element raises MissingNotSupported.
    std::u16string const& operator[](std::size_t i) const {
        Element const& e = elements_.at(i);
        if (!e) throw foundation::core::except::Exception<VOPSAL::string::MissingNotSupported>();
        return e->text;
    }

private:
    boost::container::small_vector<Element, 2> elements_;
};

}  // namespace coretypes::array

namespace Tavenholt::String {

namespace detail {
struct StringArrayPolicy {
    using Element = StringElementPtr;
    static char const* typeName() { return "string"; }
};
struct StringArrayVariant;
}  // namespace detail

using String = coretypes::array::Array<detail::StringArrayVariant, detail::StringArrayPolicy,
                                       coretypes::array::ArrayTypeList<detail::StringArrayVariant>>;

namespace detail {
// The one alternative: a counted pointer to the array itself.
struct StringArrayVariant : std::variant<boost::intrusive_ptr<String>> {
    using std::variant<boost::intrusive_ptr<String>>::variant;
};
}  // namespace detail

// Whether the value is a host string array (of any size).
bool isString(zxArray const* array);
// The string array of a host string value (null for other values).
String const* getString(zxArray const* array);

}  // namespace Tavenholt::String
