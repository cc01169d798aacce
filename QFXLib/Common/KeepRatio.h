#pragma once
// Fits a UI rectangle of a known design shape to a reference rectangle: across its width, its
// height, covering it, or showing the whole object inside it.

#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/RectTransform.h"

namespace QFX::Common {

class KeepRatio : public Engine::Component {
public:
    enum class Mode { FullSample = 0, FullObject = 1, FullWidth = 2, FullHeight = 3 };

    Engine::Ref<Engine::RectTransform> sampleRect;
    Mode mode = Mode::FullSample;
    Engine::Vector2 size;  // the object's own design size
    bool playAwake = true; // resize when the component starts

    Engine::RectTransform* SampleRect() const { return sampleRect.Get(); }
    void SetSampleRect(Engine::RectTransform* r) { sampleRect = r; }
    Mode Mode1() const { return mode; }
    void SetMode1(Mode m) { mode = m; }
    Engine::Vector2 Size() const { return size; }
    void SetSize(Engine::Vector2 s) { size = s; }
    bool PlayAwake() const { return playAwake; }
    void SetPlayAwake(bool p) { playAwake = p; }
    // The object's own rectangle, looked up on first use.
    Engine::RectTransform* RectTrans();

    void Init() {}
    void Resize();

    static void Describe(Engine::Fields<KeepRatio>& f) {
        f.Field("sampleRect", &KeepRatio::sampleRect);
        f.Field("mode", &KeepRatio::mode);
        f.Field("size", &KeepRatio::size);
        f.Field("playAwake", &KeepRatio::playAwake);
    }

protected:
    void OnStart() override;

private:
    void FitWidth(Engine::Vector2 sample);
    void FitHeight(Engine::Vector2 sample);

    Engine::Ref<Engine::RectTransform> rectTrans;
};

} // namespace QFX::Common

template <> struct Engine::EnumNames<QFX::Common::KeepRatio::Mode> {
    using M = QFX::Common::KeepRatio::Mode;
    static constexpr Engine::EnumName<M> items[] = {{M::FullSample, "FullSample"},
                                                    {M::FullObject, "FullObject"},
                                                    {M::FullWidth, "FullWidth"},
                                                    {M::FullHeight, "FullHeight"}};
};
