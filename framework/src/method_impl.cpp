// The framework's own method-object instances.
#include <velk/factory/method_impl.hpp>

#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_text.hpp>

namespace velk::factory::impl {
template class MethodImpl<int (*)(), 0, int()>;
template class MethodImpl<void (*)(), 0, void()>;
template class MethodImpl<std::string (*)(), 0, std::string()>;
}  // namespace velk::factory::impl
