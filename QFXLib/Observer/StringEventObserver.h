#pragma once
// Registry keyed by strings, with a payload of any type (empty for none).

#include "QFXLib/Observer/EventObserver.h"

#include <any>
#include <string>

namespace QFX::Observer {

class StringEventObserver : public EventObserver<std::string, const std::any&> {};

} // namespace QFX::Observer
