/*
 * Builds a new player's save record and reads back the usual layout of a saved one by cutting the
 * single string out by position; any other text is refused.
 */
#include "DefaultAssets/Data/LocalData.h"

#include "DefaultAssets/Data/RecordText.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Game/Script/Data/UserData.h"

void LocalData::SetupDefault() {
    // The list may have been emptied, and data[0] must exist for the assignment below.
    if (data.empty())
        data.resize(1);
    data[0] = JsonTool::SerializeObject(UserData{});
}

namespace {

// The laid-out text of a save of one element, around that element's string.
constexpr std::string_view head = "{\n    \"data\": [\n        \"";
constexpr std::string_view tail = "\"\n    ]\n}";

} // namespace

bool LocalData::ReadAsWritten(std::string_view text, LocalData& out) {
    // The length is tested first so that head and tail cannot overlap, which would make the substr
    // length below wrap around.
    if (text.size() < head.size() + tail.size() || !text.starts_with(head) || !text.ends_with(tail))
        return false;
    std::string value;
    if (!QFX::BinaryData::UnquotePlain(text.substr(head.size(), text.size() - head.size() - tail.size()),
                                       value))
        return false;
    out.data.assign(1, std::move(value));
    return true;
}
