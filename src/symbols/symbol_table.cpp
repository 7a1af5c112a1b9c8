/*
 * Holds the sign table at compile time: kAll has one row per Id in master order, each with places
 * of its own for each edition. The English edition drops the two rows flagged frenchOnly; kEnglish
 * and both scatter orders are derived from kAll at compile time, so they follow any change to it.
 * The public functions hand out spans over these constexpr arrays, and a scatter order holds
 * indices into the same edition's symbolsOf span, not Ids.
 */
#include "symbols/symbol_table.h"

#include <algorithm>

#include "records/records.h"

namespace kz::symbols {
namespace {

using notation::Sign;

// The rows of the master table, in its order.
enum Id {
    // Each enumerator is its row's index in kAll, so both must keep the same order, and
    // kSymbolCount sizes kAll and must stay last; the French-only rests sit at 15 and 16.
    Ronde, BlancheP, Blanche, NoireP, Noire, CrocheP, Croche, DoubleCroche, TripleCroche, QuadrupleCroche,
    Pause, DemiPause, Soupir, DemiSoupir, QuartSoupir, HuitiemeSoupir, SeiziemeSoupir,
    Becarre, Diese, Bemol, DoubleDiese, DoubleBemol,
    CleSol, CleFa, CleUt, Portee, Liaison, Triolet,
    kSymbolCount
};

// Drop zones: most notes and rests; the whole note and whole rest allow less below, as do the
// accidentals; the clefs and the wide signs reach right of their picture's left edge. Every zone
// starts 100 twips above its picture's top.
using drag::DropZone;
// The first three zones differ only in their last field: 800 for most notes and rests, 600 for the
// whole note, the whole rest and four of the accidentals, 700 for the natural.
constexpr DropZone kNoteZone{-800, -200, -100, 800};
constexpr DropZone kShortZone{-800, -200, -100, 600};
constexpr DropZone kNaturalZone{-800, -200, -100, 700};
// These also move the second field: -100 for the treble clef, 100 for the bass and C clefs, 800
// for the staff, the slur and the triplet.
constexpr DropZone kTrebleZone{-800, -100, -100, 1400};
constexpr DropZone kClefZone{-700, 100, -100, 900};
constexpr DropZone kWideZone{-800, 800, -100, 1000};

// Picture controls, in twips.
constexpr int kNoteWidth = 945;
// Most note and rest rows share this picture size; the whole note, the whole and half rests, the
// accidentals and the other signs give sizes of their own.
constexpr int kNoteHeight = 990;

// Colours used by two rows or more; a row with a colour of its own writes it inline.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kRedish{224, 0, 0};
constexpr Rgb kRestBlue{0, 22, 255};

// A place pair holds the English place in its first slot and the French in its second: same gives
// both editions one place, byEd one each.
constexpr std::array<Place, 2> same(Place place) { return {place, place}; }
constexpr std::array<Place, 2> byEd(Place english, Place french) { return {english, french}; }
// The two French rests have no English place.
constexpr std::array<Place, 2> frenchOnly(Place french) { return {Place{}, french}; }

// Short names that keep each row of kAll within a few lines.
constexpr Category kNotes = Category::Notes;
constexpr Category kRests = Category::Rests;
constexpr Category kAccidentals = Category::Accidentals;
constexpr Category kOthers = Category::Others;

// clang-format off
constexpr std::array<Symbol, kSymbolCount> kAll{{
    {"Label_ronde", "Picture_ronde", kNotes, Sign::WholeNote,
     "La ronde", "Semibreve", "Whole note", kShortZone, 900, 750, kBlue,
     same({13200, 6300}), same({720, 1310}), same({720, 900})},
    {"Label_blanche_pointée", "Picture_blancheP", kNotes, Sign::DottedHalfNote,
     "La blanche pointée", "Dotted minim", "Dotted half note", kNoteZone, kNoteWidth, kNoteHeight, {128, 32, 255},
     same({17400, 1140}), same({720, 1720}), same({2580, 900})},
    {"Label_blanche", "Picture_blanche", kNotes, Sign::HalfNote,
     "La blanche", "Minim", "Half note", kNoteZone, kNoteWidth, kNoteHeight, kBlack,
     same({18840, 1140}), same({720, 2130}), byEd({720, 1310}, {720, 1278})},
    {"Label_noire_pointée", "Picture_noireP", kNotes, Sign::DottedQuarterNote,
     "La noire pointée", "Dotted crotchet", "Dotted quarter note", kNoteZone, kNoteWidth, kNoteHeight, kBlack,
     same({15960, 4500}), same({720, 2540}), byEd({2580, 1310}, {2580, 1278})},
    {"Label_noire", "Picture_noire", kNotes, Sign::QuarterNote,
     "La noire", "Crotchet", "Quarter note", kNoteZone, kNoteWidth, kNoteHeight, kRedish,
     same({17340, 4500}), same({720, 2950}), byEd({720, 1720}, {720, 1656})},
    {"Label_croche_pointée", "Picture_crocheP", kNotes, Sign::DottedEighthNote,
     "La croche pointée", "Dotted quaver", "Dotted eighth note", kNoteZone, kNoteWidth, kNoteHeight, kRed,
     same({13380, 2760}), same({720, 3360}), byEd({2580, 1720}, {2580, 1656})},
    {"Label_croche", "Picture_croche", kNotes, Sign::EighthNote,
     "La croche", "Quaver", "Eighth note", kNoteZone, kNoteWidth, kNoteHeight, {0, 255, 0},
     same({14760, 2760}), same({720, 3770}), byEd({720, 2130}, {720, 2034})},
    {"Label_double_croche", "Picture_DoubleCroche", kNotes, Sign::SixteenthNote,
     "La double croche", "Semiquaver", "Sixteenth note", kNoteZone, kNoteWidth, kNoteHeight, kMagenta,
     same({21720, 2640}), same({720, 4180}), byEd({2580, 2130}, {2580, 2034})},
    {"Label_triple_croche", "Picture_tripleCroche", kNotes, Sign::ThirtySecondNote,
     "La triple croche", "Demisemiquaver", "Thirty-second note", kNoteZone, kNoteWidth, kNoteHeight, {128, 128, 255},
     byEd({18240, 6300}, {17220, 6300}), same({720, 4590}), byEd({720, 2540}, {720, 2412})},
    {"Label_quadruple_croche", "Picture_quadrupleCroche", kNotes, Sign::SixtyFourthNote,
     "La quadruple croche", "Hemidemisemiquaver", "Sixty-fourth note", kNoteZone, kNoteWidth, kNoteHeight, kMagenta,
     same({21660, 4380}), same({720, 5000}), byEd({2580, 2540}, {2580, 2412})},

    {"Label_pause", "Picture_pause", kRests, Sign::WholeRest,
     "La pause", "Semibreve rest", "Whole rest", kShortZone, 765, 675, kBlack,
     same({18540, 4920}), byEd({720, 2540}, {720, 2130}), byEd({720, 2950}, {720, 2790})},
    {"Label_demi_pause", "Picture_demiPause", kRests, Sign::HalfRest,
     "La demi pause", "Minim rest", "Half rest", kNoteZone, 765, 675, kBlack,
     same({16020, 2760}), byEd({720, 2950}, {720, 2540}), byEd({2580, 2950}, {2580, 2790})},
    {"Label_soupir", "Picture_soupir", kRests, Sign::QuarterRest,
     "Le soupir", "Crotchet rest", "Quarter rest", kNoteZone, kNoteWidth, kNoteHeight, kRestBlue,
     same({14580, 6300}), byEd({720, 3360}, {720, 2950}), byEd({720, 3360}, {720, 3168})},
    {"Label_demi_soupir", "Picture_DemiSoupir", kRests, Sign::EighthRest,
     "Le demi- soupir", "Quaver rest", "Eighth rest", kNoteZone, kNoteWidth, kNoteHeight, {0, 170, 60},
     same({17400, 2760}), byEd({720, 3770}, {720, 3360}), byEd({2580, 3360}, {2580, 3168})},
    {"Label_quart_soupir", "Picture_quart_soupir", kRests, Sign::SixteenthRest,
     "Le quart de soupir", "Semiquaver rest", "Sixteenth rest", kNoteZone, kNoteWidth, kNoteHeight, kRestBlue,
     same({23040, 4380}), byEd({720, 4180}, {720, 3770}), byEd({720, 3770}, {720, 3546})},
    {"Label_huitième_soupir", "Picture_8_soupir", kRests, Sign::ThirtySecondRest,
     "Le huitième de soupir", nullptr, nullptr, kNoteZone, kNoteWidth, kNoteHeight, {1, 2, 0},
     frenchOnly({13320, 4500}), frenchOnly({720, 4180}), frenchOnly({2580, 3546}), true},
    {"Label_seizième_soupir", "Picture_16_soupir", kRests, Sign::SixtyFourthRest,
     "Le seizième de soupir", nullptr, nullptr, kNoteZone, kNoteWidth, kNoteHeight, {128, 59, 8},
     frenchOnly({13380, 1140}), frenchOnly({720, 4590}), frenchOnly({720, 3924}), true},

    {"Label_bécarre", "Picture_becarre", kAccidentals, Sign::Natural,
     "Le bécarre", "Natural", nullptr, kNaturalZone, 795, 780, kRed,
     same({14760, 1140}), same({720, 2540}), byEd({2580, 3770}, {2580, 3924})},
    {"Label_dièse", "Picture_dièze", kAccidentals, Sign::Sharp,
     "Le dièse", "Sharp", nullptr, kShortZone, 810, 780, kBlack,
     same({18840, 2760}), same({720, 2950}), byEd({720, 4180}, {720, 4302})},
    {"Label_bémol", "Picture_bemol", kAccidentals, Sign::Flat,
     "Le bémol", "Flat", nullptr, kShortZone, 885, 795, kBlue,
     same({16020, 1140}), same({720, 3360}), byEd({2580, 4180}, {2580, 4302})},
    {"Label_double_dièse", "Picture_double_dièze", kAccidentals, Sign::DoubleSharp,
     "Le double dièse", "Double sharp", nullptr, kShortZone, 690, 660, kBlack,
     same({23100, 2640}), same({720, 3770}), byEd({720, 4590}, {720, 4680})},
    {"Label_double_bémol", "Picture_double_bémol", kAccidentals, Sign::DoubleFlat,
     "Le double bémol", "Double flat", nullptr, kShortZone, 840, 810, kBlue,
     same({20220, 2760}), same({720, 4180}), byEd({2580, 4590}, {2580, 4680})},

    {"Label_clé_sol", "Picture_cle_sol", kOthers, Sign::TrebleClef,
     "La clé de Sol", "Treble clef", nullptr, kTrebleZone, 1155, 1545, kBlack,
     same({23100, 1020}), same({720, 2130}), byEd({720, 5000}, {720, 5058})},
    {"Label_clé_fa", "Picture_clé_fa", kOthers, Sign::BassClef,
     "La clé de Fa", "Bass clef", nullptr, kClefZone, 1155, 945, {11, 16, 227},
     same({20220, 1140}), same({720, 2540}), byEd({2580, 5000}, {2580, 5058})},
    {"Label_clé_Ut", "Picture_clé_ut", kOthers, Sign::CClef,
     "La clé d'Ut", "C clef", nullptr, kClefZone, 1155, 945, kRedish,
     same({21720, 1020}), same({720, 2950}), byEd({720, 5410}, {720, 5436})},
    {"Label_portée", "Picture_portee", kOthers, Sign::EmptyStaff,
     "La portée", "Staff", nullptr, kWideZone, 1770, 1200, kBlack,
     same({20160, 4500}), same({720, 3360}), same({2580, 5820})},
    {"Label_liaison", "Picture_liaison", kOthers, Sign::Slur,
     "La liaison", "Slur", nullptr, kWideZone, 1845, 1080, kBlack,
     same({14700, 4500}), same({720, 3770}), byEd({2580, 5410}, {2580, 5436})},
    {"Label_triolet", "Picture_triolet", kOthers, Sign::Triplet,
     "Le triolet", "Triplet", nullptr, kWideZone, 1530, 1170, kBlack,
     same({15840, 6300}), same({720, 4180}), same({720, 5820})},
}};
// clang-format on

// The scatter's order, the same in both editions but for the French rests.
constexpr Id kScatter[] = {
    Portee, Ronde, Blanche, Noire, Croche, DoubleCroche, TripleCroche, QuadrupleCroche,
    Pause, DemiPause, Soupir, DemiSoupir, QuartSoupir, HuitiemeSoupir, SeiziemeSoupir,
    CleSol, CleFa, CleUt, Diese, Bemol, Becarre, DoubleDiese, DoubleBemol,
    BlancheP, NoireP, CrocheP, Liaison, Triolet,
};
// This compares counts only: kScatter must list each Id once, for scatterOf to give each of an
// edition's rows one slot.
static_assert(std::size(kScatter) == kSymbolCount);

// Must equal the rows flagged frenchOnly in kAll: with more flagged, copy_if writes past
// kEnglish's end and constant evaluation fails; with fewer, kEnglish ends in default rows.
constexpr int kFrenchOnly = 2;
constexpr int kEnglishCount = kSymbolCount - kFrenchOnly;

// kAll less its French-only rows, in master order, so an English index runs two behind the French
// one from the natural on.
constexpr auto kEnglish = [] {
    std::array<Symbol, kEnglishCount> rows{};
    std::copy_if(kAll.begin(), kAll.end(), rows.begin(), [](const Symbol& s) { return !s.frenchOnly; });
    return rows;
}();

// A master row's index among an edition's rows.
constexpr int indexIn(Edition edition, Id id)
{
    // The French edition is kAll itself, so the Id is the index.
    if (edition == Edition::French)
        return id;
    // Counts the rows before id that the English edition keeps; for the natural (17) that skips
    // the two rests at 15 and 16 and gives 15, for the staff (25) it gives 23. It is only called
    // for rows the edition holds.
    return int(std::count_if(kAll.begin(), kAll.begin() + id, [](const Symbol& s) { return !s.frenchOnly; }));
}

// N must equal the edition's row count: each Id the edition keeps fills the next slot, and slots
// left over would stay 0. The English order begins 23, 0, 2, 4, 6, 7, 8, 9, the French one 25, 0,
// 2, 4, 6, 7, 8, 9.
template <int N>
constexpr std::array<int, N> scatterOf(Edition edition)
{
    std::array<int, N> order{};
    int next = 0;
    for (Id id : kScatter) {
        if (edition == Edition::French || !kAll[id].frenchOnly)
            order[next++] = indexIn(edition, id);
    }
    return order;
}

// Built at compile time, each sized to its edition's row count.
constexpr auto kEnglishScatter = scatterOf<kEnglishCount>(Edition::English);
constexpr auto kFrenchScatter = scatterOf<kSymbolCount>(Edition::French);

// One entry per category including All; accidentals and others carry null as their last field, so
// a caller reading it must handle null.
constexpr CategoryDef kCategoryDefs[] = {
    {Category::Notes, "Command_notes", "notes", RecordFile::scoreNotes, RecordFile::scoreNotesAmericain},
    {Category::Rests, "Command_silences", "silences", RecordFile::scoreSilences, RecordFile::scoreSilencesAmericain},
    {Category::Accidentals, "Command_altérations", "altérations", RecordFile::scoreAlterations, nullptr},
    {Category::Others, "Command_autres", "autres", RecordFile::scoreAutres, nullptr},
    {Category::All, "Command_tous", "Tous", RecordFile::scoreSignes, RecordFile::scoreSignesAmericain},
};
// The count must equal kCategories, which sizes what indexes this table.
static_assert(std::size(kCategoryDefs) == kCategories);

} // namespace

// Every row, French-only ones included, whatever the edition: the same span the French edition
// gets.
std::span<const Symbol> allSymbols() { return kAll; }

// The spans point into static constexpr arrays, so they stay valid for the program's whole run.
std::span<const Symbol> symbolsOf(Edition edition)
{
    if (edition == Edition::French)
        return kAll;
    return kEnglish;
}

// The values index symbolsOf of the same edition: read against the other edition's rows, every
// entry from the French-only rests on would name the wrong sign.
std::span<const int> scatterOrder(Edition edition)
{
    if (edition == Edition::French)
        return kFrenchScatter;
    return kEnglishScatter;
}

// The category table, in its declared order.
std::span<const CategoryDef> categories() { return kCategoryDefs; }

} // namespace kz::symbols
