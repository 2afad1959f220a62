// The order in which a class info declares a registered class: the class is
// defined afresh on a RecordingClass, which lists each superclass, method and
// property as it arrives (recording_class.hpp).
#pragma once

#include "host_test_support.hpp"
#include "recording_class.hpp"

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace host_test {

// What the class info of a registered class declares, in order.
inline std::vector<std::string> declarationOrder(std::string const& classId) {
    velk::COSClass* cls = rt().findClass(classId);
    if (!cls) {
        ADD_FAILURE() << "no class " << classId;
        return {};
    }
    RecordingClass recorder(cls->getName(), classId.c_str());
    cls->getClassInfo()->initializeClass(&recorder, nullptr);
    return std::move(recorder.order);
}

}  // namespace host_test
