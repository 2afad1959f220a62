// velk::factory::tests::Holder<T>: one value of T per VVM.
//
// The record lives in the host's per-VVM storage under the key made of its
// own type and the id that the storage hands out for that type (asked once
// per process).  It is created holding an empty T on the first access in a
// VVM and destroyed, with the value it holds, when the VVM's storage goes.
// What one VVM holds is never seen in another.
#pragma once

#include <velk/factory/per_vvm.hpp>

namespace velk::factory::tests {

template <class T>
class Holder {
public:
    // The value held for the current VVM (created empty on first use).
    static T& instance() { return Record::findOrCreate().value_; }
    // Empties the current VVM's value.
    static void reset() { instance() = T(); }

private:
    using Record = detail::PerVvmRecord<Holder<T>>;

    T value_{};
};

}  // namespace velk::factory::tests
