#pragma once
// Base of every record kept in a save container: a fresh record fills in its own defaults, which is
// what a first launch writes.

namespace QFX::BinaryData {

class BinaryData {
public:
    virtual ~BinaryData() = default;
    virtual void SetupDefault() = 0;

protected:
    BinaryData() = default;
    BinaryData(const BinaryData&) = default;
    BinaryData& operator=(const BinaryData&) = default;
};

} // namespace QFX::BinaryData
