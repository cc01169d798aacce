#pragma once
// Reading the mixing table: which row a pair of colour numbers makes, the even blend of colours that
// the table does not mix, and whether a table and a session's colour list can be played at all.

#include "Engine/Core/Math.h"
#include "Game/Script/Data/MixColorData.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace MixColorTable {

// The row that says colour `pouredId` poured into colour `fixedId` gives its colour; none when the
// table does not hold the pair.
std::optional<int> FindRow(const MixColorData& data, int pouredId, int fixedId);

// Component-wise mean (r, g, b and a); white for an empty list.
Engine::Color CombineColors(const std::vector<Engine::Color>& colors);

// Empty when every puzzle the table can draw is playable with these flask colours and flasks;
// otherwise what is wrong, naming the field and the entry.
std::string Problem(const MixColorData& data, const std::vector<int>& idColor, std::size_t flaskCount);

} // namespace MixColorTable
