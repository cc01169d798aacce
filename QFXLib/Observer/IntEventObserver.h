#pragma once
// Registry keyed by integers the caller chooses, with a payload of any type (empty for none).

#include "QFXLib/Observer/EventObserver.h"

#include <any>

namespace QFX::Observer {

class IntEventObserver : public EventObserver<int, const std::any&> {};

} // namespace QFX::Observer
