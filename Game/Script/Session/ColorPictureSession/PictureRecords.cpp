/*
 * Builds the saved colours from the book's layout and makes an existing list fit it. Entries are
 * matched by position: record i belongs to picture i and piece k to part k. Repair works in place,
 * first evening out the number of pictures, then the parts of each picture, and last checking the
 * ids and colour numbers.
 */
#include "Game/Script/Session/ColorPictureSession/PictureRecords.h"

namespace PictureRecords {

namespace {
Picture Fresh(int id, const std::vector<int>& parts) {
    Picture picture{.id = id, .picturePiece = {}};
    for (std::size_t k = 0; k < parts.size(); ++k)
        picture.picturePiece.push_back({.idPiece = static_cast<int>(k), .idColor = parts[k]});
    return picture;
}

void Note(std::string& report, const std::string& what) {
    if (!report.empty())
        report += "; ";
    report += what;
}
} // namespace

std::vector<Picture> Create(const Layout& book) {
    std::vector<Picture> records;
    for (std::size_t i = 0; i < book.size(); ++i)
        records.push_back(Fresh(static_cast<int>(i), book[i]));
    return records;
}

std::string Repair(std::vector<Picture>& saved, const Layout& book, int paletteSize) {
    std::string report;
    // Noted before the list is resized, while the saved count can still be read.
    if (saved.size() != book.size())
        Note(report, std::to_string(saved.size()) + " pictures saved for " + std::to_string(book.size()));
    if (saved.size() > book.size())
        saved.resize(book.size());
    for (std::size_t i = saved.size(); i < book.size(); ++i)
        saved.push_back(Fresh(static_cast<int>(i), book[i]));

    // Both lists now have the same length, so one index serves for both.
    int badColors = 0, badIds = 0;
    for (std::size_t i = 0; i < book.size(); ++i) {
        Picture& picture = saved[i];
        const std::vector<int>& parts = book[i];
        // A wrong id does not move the entry: it keeps its place and its colours and is just
        // renumbered.
        if (picture.id != static_cast<int>(i)) {
            picture.id = static_cast<int>(i);
            ++badIds;
        }
        auto& pieces = picture.picturePiece;
        if (pieces.size() != parts.size())
            Note(report, "picture " + std::to_string(i) + " has " + std::to_string(pieces.size()) +
                             " parts saved for " + std::to_string(parts.size()));
        if (pieces.size() > parts.size())
            pieces.resize(parts.size());
        // With 3 parts saved for 5, parts 3 and 4 get their first colour and parts 0 to 2 keep the
        // saved ones.
        for (std::size_t k = pieces.size(); k < parts.size(); ++k)
            pieces.push_back({.idPiece = static_cast<int>(k), .idColor = parts[k]});
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (pieces[k].idPiece != static_cast<int>(k)) {
                pieces[k].idPiece = static_cast<int>(k);
                ++badIds;
            }
            // With a palette of 12 the valid numbers are 0 to 11, so 12 or -1 becomes 0. Parts
            // added just above pass through here too, so a first colour outside the palette is
            // also made blank and counted.
            if (pieces[k].idColor < 0 || pieces[k].idColor >= paletteSize) {
                pieces[k].idColor = 0;
                ++badColors;
            }
        }
    }
    if (badColors > 0)
        Note(report, std::to_string(badColors) + " colour numbers outside the palette of " +
                         std::to_string(paletteSize) + " made blank");
    if (badIds > 0)
        Note(report, std::to_string(badIds) + " picture or part ids renumbered");
    return report;
}

} // namespace PictureRecords
