#include "common/window_names.h"
#include "keysig/key_signature_game.h"

#include "common/key_signatures.h"
#include "records/records.h"
#include "forms/forms.h"
#include "keysig/drag_window.h"

namespace kz::drag {
namespace {

// The fifteen key signatures, each shown by two pictures: a first copy and a second copy.
enum Signature { None, Sharps1, Sharps2, Sharps3, Sharps4, Sharps5, Sharps6, Sharps7,
                 Flats1, Flats2, Flats3, Flats4, Flats5, Flats6, Flats7, kSignatures };

constexpr int kKeys = 15; // major keys, and minor keys

// The pictures stand in the order of the scatter of all copies: each first copy, then its second.
constexpr int firstCopy(Signature s) { return 2 * s; }
constexpr int secondCopy(Signature s) { return 2 * s + 1; }

// The label's corner must lie less than 600 twips left or right of the picture's left edge, and
// from less than 100 twips above to less than 1000 below its top edge.
constexpr DropZone kKeyZone{-600, 600, -100, 1000};

constexpr NameDef key(const char* name, EditionText caption, Signature s, Rgb ink, int left, int top)
{
    return {name, caption, ink, left, top, {firstCopy(s), secondCopy(s)}, kKeyZone};
}

// Major keys, then minor keys, each in its home rows' chromatic order. A key and its relative
// share their signature and, but for Db major and Bb minor, their colour. Design places lie below
// the window, where the names of a mode not in play stay out of sight.
constexpr NameDef kNames[] = {
    key("Do_Majeur", {"C major", "Do majeur"}, None, {0, 0, 0}, 480, 8820),
    key("Dod_Majeur", {"C# major", "Do dièse majeur"}, Sharps7, {128, 64, 0}, 3660, 9300),
    key("Réb_Majeur", {"Db major", "Ré bémol majeur"}, Flats5, {192, 0, 0}, 540, 10140),
    key("Ré_Majeur", {"D major", "Ré majeur"}, Sharps2, {64, 0, 64}, 2100, 10740),
    key("Mib_MAjeur", {"Eb major", "Mi bémol majeur"}, Flats3, {128, 128, 0}, 7200, 11700),
    key("Mi_Majeur", {"E major", "Mi majeur"}, Sharps4, {0, 192, 0}, 1920, 8880),
    key("Fa_Majeur", {"F major", "Fa majeur"}, Flats1, {64, 0, 0}, 5400, 9360),
    key("Fad_Majeur", {"F# major", "Fa dièse majeur"}, Sharps6, {0, 0, 64}, 2220, 10260),
    key("Solb_Majeur", {"Gb major", "Sol bémol majeur"}, Flats6, {128, 0, 128}, 5940, 10740),
    key("Sol_Majeur", {"G major", "Sol majeur"}, Sharps1, {64, 64, 0}, 360, 12540),
    key("Lab_Majeur", {"Ab major", "La bémol majeur"}, Flats4, {255, 128, 0}, 3660, 8760),
    key("La_Majeur", {"A major", "La majeur"}, Sharps3, {255, 0, 0}, 360, 9780),
    key("Sib_Majeur", {"Bb major", "Si bémol majeur"}, Flats2, {192, 64, 0}, 4500, 12300),
    key("Si_Majeur", {"B major", "Si majeur"}, Sharps5, {192, 0, 192}, 300, 11160),
    key("dob_Majeur", {"Cb major", "Do bémol majeur"}, Flats7, {0, 0, 192}, 3960, 12780),

    key("Do_mineur", {"C minor", "Do mineur"}, Flats3, {128, 128, 0}, 5760, 11580),
    key("Dod_mineur", {"C# minor", "Do dièse mineur"}, Sharps4, {0, 192, 0}, 5760, 8880),
    key("Ré_mineur", {"D minor", "Ré mineur"}, Flats1, {64, 0, 0}, 3660, 9720),
    key("Réd_mineur", {"D# minor", "Ré dièse mineur"}, Sharps6, {0, 0, 64}, 420, 10680),
    key("Mib_mineur", {"Eb minor", "Mi bémol mineur"}, Flats6, {128, 0, 128}, 7800, 10680),
    key("Mi_mineur", {"E minor", "Mi mineur"}, Sharps1, {64, 64, 0}, 420, 12060),
    key("Fa_mineur", {"F minor", "Fa mineur"}, Flats4, {255, 128, 0}, 1860, 9360),
    key("Fad_mineur", {"F# minor", "Fa dièse mineur"}, Sharps3, {255, 0, 0}, 5580, 9900),
    key("Sol_mineur", {"G minor", "Sol mineur"}, Flats2, {192, 64, 0}, 6060, 12180),
    key("Sold_mineur", {"G# minor", "Sol dièse mineur"}, Sharps5, {192, 0, 192}, 1920, 11220),
    key("Lab_mineur", {"Ab minor", "La bémol mineur"}, Flats7, {0, 0, 192}, 5700, 12780),
    key("La_mineur", {"A minor", "La mineur"}, None, {0, 0, 0}, 480, 9180),
    key("Lad_mineur", {"A# minor", "La dièse mineur"}, Sharps7, {128, 64, 0}, 2040, 9780),
    key("Sib_mineur", {"Bb minor", "Si bémol mineur"}, Flats5, {128, 0, 0}, 5880, 10380),
    key("Si_mineur", {"B minor", "Si mineur"}, Sharps2, {64, 0, 64}, 3960, 11160),
};
static_assert(std::size(kNames) == 2 * kKeys);

// A picture's art is its signature: sharps above 0, flats below. Design places lie right of the
// window.
constexpr int kPictureWidth = 1740;
constexpr int kPictureHeight = 1155;

constexpr PictureDef picture(const char* name, int accidentals, int left, int top)
{
    return {name, left, top, kPictureWidth, kPictureHeight, accidentals};
}

constexpr PictureDef kPictures[] = {
    picture("P_rien", 0, 18600, 3780),  picture("P_rien2", 0, 19080, 3180),
    picture("P_1d", 1, 16740, 3120),    picture("P_1d2", 1, 15240, 4140),
    picture("P_2d", 2, 15780, 9420),    picture("P_2d2", 2, 15720, 3780),
    picture("P_3d", 3, 18180, 9540),    picture("P_3d2", 3, 19800, 9240),
    picture("P_4d", 4, 17400, 4620),    picture("P_4d2", 4, 15480, 11880),
    picture("P_5d", 5, 18360, 8280),    picture("P_5d2", 5, 15480, 5100),
    picture("P_6d", 6, 14700, 9060),    picture("P_6d2", 6, 18720, 8040),
    picture("P_7d", 7, 21300, 11340),   picture("P_7d2", 7, 19920, 8460),
    picture("P_1b", -1, 20880, 3240),   picture("P_1b2", -1, 18540, 3960),
    picture("P_2b", -2, 17820, 3960),   picture("P_2b2", -2, 17520, 4200),
    picture("P_3b", -3, 17220, 5460),   picture("P_3b2", -3, 21060, 5160),
    picture("P_4b", -4, 19620, 9000),   picture("P_4b2", -4, 18240, 11580),
    picture("P_5b", -5, 21720, 7740),   picture("P_5b2", -5, 18540, 9900),
    picture("P_6b", -6, 15240, 7380),   picture("P_6b2", -6, 18240, 6240),
    picture("P_7b", -7, 17100, 7860),   picture("P_7b2", -7, 16200, 6420),
};
static_assert(std::size(kPictures) == 2 * kSignatures);

// Home rows, in chromatic order: row k at Top 820 + 360 k.
constexpr int kHomeTop = 820;
constexpr int kHomeStep = 360;
constexpr int kFirstColumn = 720;
constexpr int kSecondColumn = 2520;

constexpr std::array<Home, kKeys> column(int firstName, int left)
{
    std::array<Home, kKeys> homes{};
    for (int row = 0; row < kKeys; ++row)
        homes[row] = {firstName + row, left, kHomeTop + kHomeStep * row};
    return homes;
}

constexpr auto kMajorHomes = column(0, kFirstColumn);
constexpr auto kMinorHomes = column(kKeys, kFirstColumn);
constexpr auto kBothHomes = [] {
    std::array<Home, 2 * kKeys> homes{};
    const auto majors = column(0, kFirstColumn);
    const auto minors = column(kKeys, kSecondColumn);
    for (int row = 0; row < kKeys; ++row) {
        homes[row] = majors[row];
        homes[kKeys + row] = minors[row];
    }
    return homes;
}();

constexpr auto kAllCopies = [] {
    std::array<int, 2 * kSignatures> pictures{};
    for (int index = 0; index < int(pictures.size()); ++index)
        pictures[index] = index;
    return pictures;
}();
constexpr auto kFirstCopies = [] {
    std::array<int, kSignatures> pictures{};
    for (int s = 0; s < kSignatures; ++s)
        pictures[s] = firstCopy(Signature(s));
    return pictures;
}();

// Each picture draws its Left, then its Top: Left 4380 to 9539, Top 840 to 4979, right of the
// names' columns and inside the background. The scatter shows what it placed.
enum Scatter { AllCopies, FirstCopies };
constexpr ScatterDef kScatters[] = {
    {.command = "Command1", .caption = "Command1", .pictures = kAllCopies, .leftLeast = 4380, .leftRange = 5160,
     .topLeast = 840, .topRange = 4140, .leftsFirst = false, .showsPlaced = true},
    {.command = "Command2", .caption = "Command2", .pictures = kFirstCopies, .leftLeast = 4380, .leftRange = 5160,
     .topLeast = 840, .topRange = 4140, .leftsFirst = false, .showsPlaced = true},
};

// Flags tested major, minor, both. A single mode plays the first copies; both modes play all.
constexpr ModeDef kModes[] = {
    {"Command_majeur", "Majeur", RecordFile::scoreMajeur, FirstCopies, kMajorHomes},
    {"Command_mineur", "mineur", RecordFile::scoreMineur, FirstCopies, kMinorHomes},
    {"Command_tout", "Majeur - mineur", RecordFile::scoreArmures, AllCopies, kBothHomes},
};

constexpr DragLayout kEnglish{
    .timeHeading = {720, 420, 1065, 375},
    .time = {1800, 420, 900, 375},
    .bestHeading = {4740, 420, 1800, 375},
    .best = {6540, 420, 945, 375},
    .scoreHeading = {9540, 420, 1020, 375},
    .points = {10620, 420, 720, 375},
    .back = {3600, 6780, 1200, 1185},
    .play = {5250, 6780, 1200, 1185},
    .sound = {6900, 6780, 1200, 1185},
    .metronome = {10740, 6705, 795, 1200},
    .endPanel = {2940, 1260, 5895, 4515},
};

// The French headings are longer: the best score's stands wider and further left.
constexpr DragLayout frenchLayout()
{
    DragLayout l = kEnglish;
    l.bestHeading = {4440, 420, 2520, 375};
    l.best.left = 6900;
    l.scoreHeading.left = 9480;
    l.points.left = 10560;
    return l;
}

const DragGameTable kKeySignatures{
    .window = window::kKeySignatures,
    .width = 12015,
    .height = 8220,
    .background = {0, 0, 12000, 6720},
    .ruleTop = 760,
    .ruleLeft = 750,
    .ruleRight = 11250,
    .layout = {kEnglish, frenchLayout()},
    .names = kNames,
    .nameLook = {"MS Sans Serif", 8.25, 1695, 255},
    .pictures = kPictures,
    .picturesShownAtDesign = false,
    .pictureArt = notation::keySignaturePicture,
    .modes = kModes,
    .scatters = kScatters,
    .showNamesCommand = "Command_visible",
    .showNamesCaption = "visible",
    .metronomeMs = 1000,
    .clockMs = 1000,
};

} // namespace

const DragGameTable& keySignatureGame() { return kKeySignatures; }

void registerKeySignatureGame(Forms& forms)
{
    forms.registerForm(QString::fromUtf8(kKeySignatures.window),
                       [](Forms& f) { return new DragWindow(f, kKeySignatures); });
}

} // namespace kz::drag
