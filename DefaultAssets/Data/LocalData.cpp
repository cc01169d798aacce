#include "DefaultAssets/Data/LocalData.h"

#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Game/Script/Data/UserData.h"

void LocalData::SetupDefault() {
    if (data.empty())
        data.resize(1);
    data[0] = JsonTool::SerializeObject(UserData{});
}
