/*
 * Holds three plain values behind accessors and lists them for the reflection layer.
 */
#pragma once
// Example record for the save container: three values with accessors and their defaults.

#include "DefaultAssets/Data/BinaryData.h"
#include "Engine/Reflection/Codecs.h"

#include <string>

namespace QFX::BinaryData {

class LocalData : public BinaryData {
public:
    // A newly constructed record holds false, 0 and an empty string; it has true, 10 and "test"
    // only after this call.
    void SetupDefault() override {
        sampleBool = true;
        sampleInt = 10;
        sampleString = "test";
    }

    bool SampleBool() const { return sampleBool; }
    void SetSampleBool(bool value) { sampleBool = value; }
    int SampleInt() const { return sampleInt; }
    void SetSampleInt(int value) { sampleInt = value; }
    const std::string& SampleString() const { return sampleString; }
    void SetSampleString(std::string value) { sampleString = std::move(value); }

    // Gives the reflection layer access to the private fields by name. A new field must be listed
    // here too, or code working from this description will not see it.
    static void Describe(Engine::Fields<LocalData>& f) {
        f.Field("sampleBool", &LocalData::sampleBool);
        f.Field("sampleInt", &LocalData::sampleInt);
        f.Field("sampleString", &LocalData::sampleString);
    }

private:
    bool sampleBool = false;
    int sampleInt = 0;
    std::string sampleString;
};

} // namespace QFX::BinaryData
