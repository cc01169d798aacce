#pragma once
// Keeps the saved colours of the colouring book in step with the book itself. The record is made from
// the pictures' first colouring on the first start; a record saved by another version of the book
// (pictures or parts added or removed, a palette made shorter) is repaired so that every picture and
// part has exactly one entry and every colour number is in the palette.

#include "Game/Script/Data/Picture.h"

#include <string>
#include <vector>

namespace PictureRecords {

// The first colour number of every part, picture by picture.
using Layout = std::vector<std::vector<int>>;

// Builds the records of a book never coloured before.
std::vector<Picture> Create(const Layout& book);

// Repairs `saved` to fit `book` and a palette of `paletteSize` colours: a missing picture or part gets
// its first colouring, an extra one is dropped, an unknown colour becomes blank (0) and ids are set to
// their index. Returns what was wrong, empty when nothing was.
std::string Repair(std::vector<Picture>& saved, const Layout& book, int paletteSize);

} // namespace PictureRecords
