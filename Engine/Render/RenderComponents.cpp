// Content name and designer fields of the camera (declared in Camera.h).

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Camera.h"

template <> struct Engine::Describer<Engine::Camera> {
    static void Describe(Fields<Camera>& f) {
        f.Field("orthographicSize", &Camera::orthographicSize);
        f.Field("backgroundColor", &Camera::backgroundColor);
    }
};

ENGINE_COMPONENT(Engine::Camera, "Camera");
