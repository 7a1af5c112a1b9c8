/*
 * Builds the drag engine's table for the symbols game, once per edition, from the symbol table.
 * Each sign of the edition gets one name label and one picture. Each category gets a mode whose
 * homes are sorted into column order. One scatter redraws the pictures at Play. BuiltGame owns the
 * vectors its table is filled from, and symbolsGame keeps one BuiltGame per edition for the
 * program's lifetime.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "common/symbol_pictures.h"
#include "common/window_names.h"
#include "keysig/drag_game.h"
#include "symbols/symbol_table.h"
#include "symbols/symbols_game.h"

namespace kz::symbols {
namespace {

// Each rectangle is left, top, width, height in twips, the same order the decorations below use.
constexpr drag::DragLayout kEnglishLayout{
    .timeHeading = {780, 420, 885, 375},
    .time = {1680, 420, 960, 375},
    .bestHeading = {4680, 420, 1860, 375},
    .best = {6540, 420, 945, 375},
    .scoreHeading = {9480, 420, 1020, 375},
    .points = {10560, 420, 720, 375},
    .back = {3750, 6780, 1200, 1185},
    .play = {5400, 6780, 1200, 1185},
    .sound = {7050, 6780, 1200, 1185},
    .metronome = {10920, 6765, 795, 1200},
    .endPanel = {3053, 1320, 5895, 4515},
};

constexpr drag::DragLayout kFrenchLayout{
    .timeHeading = {780, 420, 1065, 375},
    .time = {1860, 420, 960, 375},
    .bestHeading = {4500, 420, 2520, 375},
    .best = {6960, 420, 945, 375},
    .scoreHeading = {9480, 420, 1020, 375},
    .points = {10560, 420, 720, 375},
    .back = {3480, 6780, 1200, 1185},
    .play = {5070, 6840, 1200, 1185},
    .sound = {6720, 6840, 1200, 1185},
    .metronome = {10920, 6765, 795, 1200},
    .endPanel = {3053, 1260, 5895, 4515},
};

// Thin black lines over the names' side of the background: four upright, seven level.
constexpr int kUprightHeight = 5295;
// A level line runs from its left, 720 or nearby, to about 4215, across the four uprights.
constexpr int kLevelWidth = 3495;
constexpr int kThin = 75;
// Each entry names an existing control of the window and the place it gets; the window lowers them
// under the backgrounds.
constexpr drag::Decoration kDecorations[] = {
    {"Label1", {1080, 900, kThin, kUprightHeight}},  {"Label3", {1900, 900, kThin, kUprightHeight}},
    {"Label4", {2720, 900, kThin, kUprightHeight}},  {"Label5", {3540, 900, kThin, kUprightHeight}},
    {"Label2", {720, 1080, kLevelWidth, kThin}},     {"Label6", {720, 1870, kLevelWidth, kThin}},
    {"Label8", {720, 2660, kLevelWidth, kThin}},     {"Label9", {660, 3450, kLevelWidth, kThin}},
    {"Label10", {660, 4240, kLevelWidth, kThin}},    {"Label11", {660, 5030, kLevelWidth, kThin}},
    {"Label12", {780, 5820, kLevelWidth, kThin}},
};

// Every picture is drawn again at each Play: Lefts 4380 to 9539, then Tops 840 to 4639.
constexpr int kLeftLeast = 4380;
// A range counts the values drawn, so 4380 + 5160 − 1 = 9539 is the highest Left and 840 + 3800 −
// 1 = 4639 the highest Top.
constexpr int kLeftRange = 5160;
constexpr int kTopLeast = 840;
constexpr int kTopRange = 3800;

// A picture's art is its row in the table of both editions.
QPixmap symbolArt(int art, QSize size)
{
    // The index runs over both editions' table, not symbolsOf(edition), so a French-only sign has
    // art in either edition.
    const Symbol& symbol = allSymbols()[art];
    return notation::signPicture(symbol.sign, symbol.ink.color(), size);
}

// Matches on the label pointer, so it finds the row holding that very label string; with no match
// it returns the table's size.
int artOf(const Symbol& symbol)
{
    const std::span<const Symbol> all = allSymbols();
    return int(std::find_if(all.begin(), all.end(), [&](const Symbol& s) { return s.label == symbol.label; }) -
               all.begin());
}

// The engine's table of one edition, built once from the symbol table. Each name's one picture
// bears the name's index.
class BuiltGame {
public:
    explicit BuiltGame(Edition edition)
    {
        const std::span<const Symbol> symbols = symbolsOf(edition);
        const int e = int(edition);
        for (const Symbol& s : symbols) {
            // The name's index equals its position in symbolsOf(edition), and {index, -1} gives it
            // that picture alone as its match.
            const int index = int(m_names.size());
            // Every label carries its French name at design; the English window names them at load
            // and by its naming buttons. Rest names are written in the system's text colour, the
            // others in black.
            m_names.push_back({s.label, {s.french, s.french}, {0, 0, 0}, kLabelDesignPlace.left,
                               kLabelDesignPlace.top, {index, -1},
                               s.zone,
                               s.category == Category::Rests});
            // The picture's art is its row in allSymbols, which differs from its index in the
            // French edition once the two extra rests are counted.
            m_pictures.push_back({s.picture, s.design[e].left, s.design[e].top, s.width, s.height, artOf(s)});
        }
        for (const CategoryDef& category : categories()) {
            // Indexed by the enum's value, so All lands in the fifth of kCategories vectors.
            std::vector<drag::Home>& homes = m_homes[size_t(category.category)];
            for (int index = 0; index < int(symbols.size()); ++index) {
                const Symbol& s = symbols[index];
                if (!s.inCategory(category.category))
                    continue;
                const Place home = category.category == Category::All ? s.homeInAll[e] : s.home[e];
                homes.push_back({index, home.left, home.top});
            }
            // Two columns are written the left one first, each from the top.
            std::stable_sort(homes.begin(), homes.end(), [](const drag::Home& a, const drag::Home& b) {
                // For example, homes at (4380, 900) and (720, 1500) sort the 720 one first. Equal
                // places keep the table's order.
                return a.left != b.left ? a.left < b.left : a.top < b.top;
            });
            // The mode is given this object's own home vector in m_homes, which stays alive as
            // long as the table.
            m_modes.push_back({category.command, category.caption, category.scoreFile, 0, homes, true});
        }
        // Only one scatter exists. Its pictures come in scatterOrder's order, which the end check
        // also reads.
        m_scatters[0] = {.command = "Command1", .caption = "Command1", .pictures = scatterOrder(edition),
                         .leftLeast = kLeftLeast, .leftRange = kLeftRange, .topLeast = kTopLeast,
                         .topRange = kTopRange, .leftsFirst = true, .showsPlaced = false};
        m_table = {
            .window = window::kSymbols,
            .width = 12000,
            .height = 8100,
            .background = {0, 0, 12000, 6720},
            .ruleTop = 760,
            .ruleLeft = 720,
            .ruleRight = 11220,
            .layout = {kEnglishLayout, kFrenchLayout},
            .names = m_names,
            .nameLook = {"Times New Roman", 9.75, kLabelWidth, kLabelHeight},
            .pictures = m_pictures,
            .picturesShownAtDesign = true,
            .pictureArt = symbolArt,
            .modes = m_modes,
            .scatters = m_scatters,
            .showNamesCommand = nullptr,
            .showNamesCaption = nullptr,
            .metronomeMs = 541,
            .clockMs = 1000,
            .headingsOnWhite = false,
            .backCommand = "Command_retour",
            .backCaption = "&Retour",
            .decorations = kDecorations,
        };
    }
    // m_table is filled from this object's own vectors, so a copy would still refer to the
    // original's members.
    BuiltGame(const BuiltGame&) = delete;
    BuiltGame& operator=(const BuiltGame&) = delete;

    const drag::DragGameTable& table() const { return m_table; }

private:
    std::vector<drag::NameDef> m_names;
    std::vector<drag::PictureDef> m_pictures;
    std::array<std::vector<drag::Home>, kCategories> m_homes;
    std::vector<drag::ModeDef> m_modes;
    std::array<drag::ScatterDef, 1> m_scatters;
    drag::DragGameTable m_table{};
};

} // namespace

const drag::DragGameTable& symbolsGame(Edition edition)
{
    // Both statics are built on the first call, whichever edition it asks for, and are never
    // rebuilt.
    static const BuiltGame english(Edition::English);
    static const BuiltGame french(Edition::French);
    return byEdition(edition, english, french).table();
}

} // namespace kz::symbols
