/*
 * Answers three questions about the mixing table and keeps no state. MixColorSession calls Problem
 * before play, because drawing a puzzle indexes the table's columns directly; FindRow then tells
 * whether a pour matches a row, and CombineColors supplies the glass colour when it does not match
 * the puzzle's row.
 */
#include "Game/Script/Session/MixColorSession/MixColorTable.h"

#include <algorithm>

namespace MixColorTable {

// Order matters: a row with id1 = 1 and id2 = 2 does not match 2 poured into 1. The first matching
// row wins, and the shorter column sets the limit, so uneven columns are not overrun.
std::optional<int> FindRow(const MixColorData& data, int pouredId, int fixedId) {
    const auto& t = data.resultColor;
    const std::size_t rows = std::min(t.id1.size(), t.id2.size());
    for (std::size_t r = 0; r < rows; ++r)
        if (t.id1[r] == pouredId && t.id2[r] == fixedId)
            return static_cast<int>(r);
    return std::nullopt;
}

// Red (1, 0, 0, 1) and blue (0, 0, 1, 1) give (0.5, 0, 0.5, 1). The early return for an empty list
// avoids dividing by 0.
Engine::Color CombineColors(const std::vector<Engine::Color>& colors) {
    if (colors.empty())
        return Engine::Color::White();
    Engine::Color sum{0, 0, 0, 0};
    for (const Engine::Color& c : colors) {
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
        sum.a += c.a;
    }
    const float n = static_cast<float>(colors.size());
    return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

namespace {
bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}
std::string Entry(const char* field, std::size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}
} // namespace

// Returns the first problem found. The column lengths are compared before the row loop, which
// reads id1[r] up to id2's row count.
std::string Problem(const MixColorData& data, const std::vector<int>& idColor, std::size_t flaskCount) {
    const auto& t = data.resultColor;
    const std::size_t rows = t.id2.size();
    if (rows == 0)
        return "resultColor.id2 is empty: there is no puzzle to draw";
    if (t.id1.size() != rows || t.color.size() != rows || t.hintColor.size() != rows)
        return "resultColor.id1, id2, color and hintColor must have one entry per row (" +
               std::to_string(t.id1.size()) + ", " + std::to_string(rows) + ", " +
               std::to_string(t.color.size()) + ", " + std::to_string(t.hintColor.size()) + ")";
    const std::size_t second = data.secondColor.color.size();
    for (std::size_t r = 0; r < rows; ++r) {
        if (!InRange(t.id1[r], second))
            return Entry("resultColor.id1", r) + " = " + std::to_string(t.id1[r]) +
                   " has no secondColor.color";
        if (!InRange(t.id2[r], second))
            return Entry("resultColor.id2", r) + " = " + std::to_string(t.id2[r]) +
                   " has no secondColor.color";
        // none_of is also true for an empty idColor, so that is caught here too.
        if (std::none_of(idColor.begin(), idColor.end(), [&](int id) { return id != t.id1[r]; }))
            return "idColor holds no colour other than the partner " + std::to_string(t.id1[r]) + " of row " +
                   std::to_string(r) + ", so the other flasks cannot be given colours";
    }
    for (std::size_t i = 0; i < idColor.size(); ++i)
        if (!InRange(idColor[i], data.firstColor.color.size()))
            return Entry("idColor", i) + " = " + std::to_string(idColor[i]) + " has no firstColor.color";
    if (flaskCount == 0)
        return "colorFlask is empty: there is no flask to pour";
    // InitColor draws as many colours as firstColor.id has entries; with fewer than there are
    // flasks, some flasks would get none.
    if (data.firstColor.id.size() < flaskCount)
        return "firstColor.id has " + std::to_string(data.firstColor.id.size()) + " entries for " +
               std::to_string(flaskCount) + " flasks";
    return {};
}

} // namespace MixColorTable
