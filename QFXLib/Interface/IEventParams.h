#pragma once
// Marker of the event records: every record carried on the dispatcher's typed channel derives from
// it, and the record's type is the event's key. Records are small values copied to each listener.

#include <concepts>

namespace QFX {

struct IEventParams {};

// A record type the typed channel accepts.
template <class T>
concept EventRecord = std::derived_from<T, IEventParams> && std::copy_constructible<T>;

} // namespace QFX
