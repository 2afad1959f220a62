// Host-internal: how arrays hold host objects.  Implemented by the
// class-object system (host/velk), used by the array library (host/zx).
#pragma once

namespace velk {
class COSInterface;
}

namespace velk_host {
// One external reference, as a COSInterfacePtr of type 0 holds.
void addExternalReference(velk::COSInterface* object) noexcept;
// Releases one external reference; the instance may be released.
void releaseExternalReference(velk::COSInterface* object) noexcept;
}  // namespace velk_host
