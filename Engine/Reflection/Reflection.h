#pragma once
// Everything a type needs to declare its designer fields and have them read and written.

#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Reflection/ReadContext.h"
#include "Engine/Reflection/TypeRegistry.h"
