/*
 * Turns record text into container bytes and back, and puts finished containers on disk. Encode
 * and Decode work on whole strings, while WriteCarrier frames text that already sits in the buffer
 * after CarrierRoom() bytes. Both writing paths take the carrier's names from the constants that
 * Decode checks, so a container written here passes that check.
 */
#include "DefaultAssets/Data/BinaryDataManager.h"

#include "Engine/Serialization/Nrbf/NrbfReader.h"
#include "Engine/Serialization/Nrbf/NrbfWriter.h"
#include "Engine/Storage/Paths.h"

#include <cstdint>
#include <span>

namespace QFX::BinaryData {

std::string BinaryDataManager::PathFile(std::string_view fileName) {
    return Engine::Paths::Join(Engine::Paths::PersistentDataPath(), fileName);
}

namespace {

// The value stays empty here: Encode fills it in, while CarrierRoom and WriteCarrier need only the
// names.
Engine::Nrbf::StringObject CarrierNames() {
    Engine::Nrbf::StringObject names;
    names.libraryName = std::string(BinaryDataManager::kLibraryName);
    names.className = std::string(BinaryDataManager::kCarrierClass);
    names.memberName = std::string(BinaryDataManager::kCarrierMember);
    return names;
}

} // namespace

BinaryDataManager::Encoded BinaryDataManager::Encode(std::string_view text) {
    Engine::Nrbf::StringObject carrier = CarrierNames();
    carrier.value = std::string(text);
    Engine::Nrbf::WriteResult w = Engine::Nrbf::WriteStringObject(carrier);
    Encoded e;
    e.ok = w.ok;
    e.error = std::move(w.error);
    e.bytes.assign(w.bytes.begin(), w.bytes.end());
    return e;
}

CarrierText BinaryDataManager::Decode(std::string_view bytes, std::string_view path) {
    CarrierText r;
    const std::string where(path);
    Engine::Nrbf::ReadResult read = Engine::Nrbf::ReadStringObject(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!read.ok) {
        r.error = where + ": not a readable save container: " + read.error;
        return r;
    }
    // Any library name is accepted (the module may be renamed between versions); the carrier itself
    // must be the one this container writes.
    if (read.object.className != kCarrierClass || read.object.memberName != kCarrierMember) {
        r.error = where + ": the stream holds a " + read.object.className + " with member " +
                  read.object.memberName + ", not a " + std::string(kCarrierClass) + " with member " +
                  std::string(kCarrierMember);
        return r;
    }
    // Null is refused, but an empty string is not: it goes on as ok and is left to the record's
    // parser.
    if (read.object.valueIsNull) {
        r.error = where + ": the save container holds no text (St is null)";
        return r;
    }
    r.ok = true;
    r.text = std::move(read.object.value);
    return r;
}

std::size_t BinaryDataManager::CarrierRoom() {
    // Depends only on fixed names, so it is worked out once. WriteRecord and WriteCarrier must get
    // the same number, because it marks where the text begins in the buffer.
    static const std::size_t room = Engine::Nrbf::HeadRoom(CarrierNames());
    return room;
}

Engine::FileResult BinaryDataManager::WriteCarrier(const std::string& path, std::string& buffer) {
    static const Engine::Nrbf::StringObject names = CarrierNames();
    Engine::Nrbf::FrameResult framed = Engine::Nrbf::FrameStringObject(buffer, CarrierRoom(), names);
    if (!framed.ok)
        return {false, path + ": cannot encode the save container: " + framed.error};
    // The container begins at framed.start, and whatever part of the room lies before it stays out
    // of the file. The view points into buffer, which must not change until the write returns;
    // WriteRecord holds its lock across the call.
    const std::string_view bytes = std::string_view(buffer).substr(framed.start);
    // A file the reader would refuse must never replace one it accepts: the next start would lose
    // the progress instead of this one save.
    if (bytes.size() > kMaxFileBytes)
        return {false, path + ": not saved, the record would be " + std::to_string(bytes.size()) +
                           " bytes, over the read limit of " + std::to_string(kMaxFileBytes) +
                           " bytes; the previous save is kept"};
    return Engine::Files::WriteAtomically(path, bytes);
}

} // namespace QFX::BinaryData
