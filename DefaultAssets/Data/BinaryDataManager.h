#pragma once
// Save containers in the persistent data folder. A record is written as pretty JSON, the JSON is the
// one string member `St` of a small carrier object, and the carrier is stored as one [MS-NRBF] binary
// object stream: header, library, class with member types, the string, message end.
//
// Every write replaces the file whole (temporary file, then rename), so a crash during a save leaves
// the previous save intact. Reads are bounded and check the carrier's class and member names; a file
// that cannot be read is reported to the caller, who decides what to do with it.

#include "DefaultAssets/Data/BinaryData.h"
#include "DefaultAssets/Data/RecordText.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Storage/Files.h"

#include <concepts>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace QFX::BinaryData {

template <class T>
concept SavedRecord =
    std::derived_from<T, BinaryData> && std::default_initializable<T> && Engine::Described<T>;

// A record that reads the exact text its saves write without the JSON reader (see
// LocalData::ReadAsWritten); any other text goes to the general reader.
template <class T>
concept ReadsItsOwnText = requires(std::string_view text, T& out) {
    { T::ReadAsWritten(text, out) } -> std::same_as<bool>;
};

template <class T> struct LoadResult {
    bool ok = false;
    T data{};
    // The file and what is wrong with it, when !ok.
    std::string error;
    // No file existed, so a default record was created and written.
    bool created = false;
    explicit operator bool() const { return ok; }
};

// The carrier text read from a container file.
struct CarrierText {
    bool ok = false;
    std::string text;
    std::string error;
    explicit operator bool() const { return ok; }
};

class BinaryDataManager {
public:
    // The app's code module as the library record names it, and the carrier's class and member.
    static constexpr std::string_view kLibraryName =
        "Borrik, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view kCarrierClass = "QFX.BinaryData.BinaryDataManager+StringData";
    static constexpr std::string_view kCarrierMember = "St";
    // Far above any real save; stops a damaged or foreign file from being read into memory whole.
    static constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;

    // The record in the file, or a new default record (also written to the file) when there is no
    // file. A file that exists but cannot be read is left alone and reported.
    template <SavedRecord T> static LoadResult<T> LoadData(std::string_view fileName) {
        std::string path = PathFile(fileName);
        if (!Engine::Files::Exists(path))
            return SetupDefaultData<T>(fileName);
        Engine::FileReadResult file = Engine::Files::ReadBounded(path, kMaxFileBytes);
        if (!file) {
            LoadResult<T> r;
            r.error = std::move(file.error);
            return r;
        }
        return ReadData<T>(file.bytes, path);
    }

    // What LoadData makes of a file's bytes: the container, then the record in its text. `path` only
    // names the file in errors.
    template <SavedRecord T> static LoadResult<T> ReadData(std::string_view bytes, std::string_view path) {
        LoadResult<T> r;
        CarrierText carrier = Decode(bytes, path);
        if (!carrier) {
            r.error = std::move(carrier.error);
            return r;
        }
        if constexpr (ReadsItsOwnText<T>) {
            if (T::ReadAsWritten(carrier.text, r.data)) {
                r.ok = true;
                return r;
            }
        }
        JsonTool::Result<T> parsed = ReadRecordText<T>(carrier.text);
        if (!parsed) {
            r.error = std::string(path) + ": the saved record does not parse: " + parsed.error;
            return r;
        }
        r.ok = true;
        r.data = std::move(parsed.value);
        return r;
    }

    // Replaces the file with a container of `data`. The file must already exist: containers are
    // created by LoadData, so a missing file means the record was never loaded from it. A container
    // over kMaxFileBytes is not written (the old file stays): it could not be read back.
    template <SavedRecord T> static Engine::FileResult SaveData(const T& data, std::string_view fileName) {
        std::string path = PathFile(fileName);
        if (!Engine::Files::Exists(path))
            return {false, path + ": cannot save, the file does not exist (it is created when first loaded)"};
        return WriteRecord(path, data);
    }

    // The persistent data folder joined with the file name ("/Duzu.qfx" stays inside the folder).
    static std::string PathFile(std::string_view fileName);

    // The container stream for a carrier text, and its inverse on a whole file's bytes.
    struct Encoded {
        bool ok = false;
        std::string bytes;
        std::string error;
    };
    static Encoded Encode(std::string_view text);
    static CarrierText Decode(std::string_view bytes, std::string_view path);

private:
    template <SavedRecord T> static LoadResult<T> SetupDefaultData(std::string_view fileName) {
        LoadResult<T> r;
        r.data.SetupDefault();
        Engine::FileResult written = WriteRecord(PathFile(fileName), r.data);
        r.ok = written.ok;
        r.error = std::move(written.error);
        r.created = written.ok;
        return r;
    }

    // The record's text is built once, straight into the buffer the container is written from: the
    // container's records go into room left before it, so the text is never copied.
    // The buffer is kept between saves: a save then allocates no large block, and the heap is not
    // grown and given back to the system around every save. It is shared, behind a lock, rather
    // than a thread's own: a thread's first use of a thread_local string waits for the dynamic
    // loader's lock, which a module loading on a worker holds for tens of milliseconds.
    template <SavedRecord T> static Engine::FileResult WriteRecord(const std::string& path, const T& data) {
        static std::mutex lock;
        static std::string buffer;
        const std::lock_guard<std::mutex> hold(lock);
        buffer.assign(CarrierRoom(), '\0');
        JsonTool::SerializeObjectTo(data, buffer);
        return WriteCarrier(path, buffer);
    }
    static std::size_t CarrierRoom();
    // Frames buffer[CarrierRoom(), end) (the text, valid UTF-8 as the JSON writer makes it) as the
    // container and replaces the file with it.
    static Engine::FileResult WriteCarrier(const std::string& path, std::string& buffer);
};

} // namespace QFX::BinaryData
