/*
 * Holds the main board's fixed tables and hands them out through three accessors: the caption
 * style for each text role, every caption with its place in each edition, and the six picture
 * buttons. The tables are static and read-only, so callers get references and spans into them that
 * stay valid for the whole program. A text's panel must be a name from kPanels, because the board
 * looks each label's parent up by that name. An entry's name is the key its launcher is matched by
 * when it is clicked. Every place is in twips, the same units as kPanelPlace.
 */
#include "board/board_layout.h"

namespace kz::board {
namespace {

// Full-intensity RGB colours for the styles below: Entry and HomeLine share green, and Heading and
// HomeVersion share dark red.
constexpr QColor kGreen(0, 255, 0);
constexpr QColor kDarkRed(192, 0, 0);
constexpr QColor kYellow(255, 255, 0);
constexpr QColor kBlue(0, 0, 255);

// Indexed by TextRole.
const std::array<TextStyle, 6> kStyles{{
    {kGreen, 11.25, false, false},   // Entry
    {kDarkRed, 11.25, false, false}, // Heading
    {kYellow, 11.25, false, false},  // Hint
    {kBlue, 20.25, true, true},      // HomeTitle
    {kDarkRed, 12, false, true},     // HomeVersion
    {kGreen, 12, false, true},       // HomeLine
}};

using R = TextRole;

// Both editions' credits rows use kCreditsPlace, centred by the HomeLine style, so either wording
// has to fit within that 8475 by 315 twip box.
constexpr const char* kCredits = "Music theory games: read notes, key signatures and symbols";
constexpr const char* kCreditsFr = "Jeux de solfège : notes, armures et signes";
// The notice reads the same in both editions, so its row repeats it in both columns.
constexpr const char* kNotice = "© 2026 Kadenzola";
// Centred on the place the credits line was designed for, wide enough for its wording.
constexpr TwipsRect kCreditsPlace{120, 1860, 8475, 315};

// One row per caption: object name, parent panel and role, then the English and French caption,
// each with its place. An empty column ({}) leaves the caption null, so the board makes no label
// for that edition; here the three American entries exist in English only. Entry rows become
// clickable labels whose name must match a launcher's entry. Labels are created in row order, so
// where places overlap within a panel, a later row sits above an earlier one.
constexpr BoardText kTexts[] = {
    // Home panel.
    {"Label6", kHomePanel, R::HomeTitle, {"KADENZOLA MUSIC THEORY", {420, 240, 7815, 495}},
     {"KADENZOLA REZORUR", {1740, 240, 5175, 495}}},
    {"Label4", kHomePanel, R::HomeVersion, {"Version 2.0", {2580, 960, 3615, 315}},
     {"Version 2.0", {2580, 960, 3615, 315}}},
    {"Label7", kHomePanel, R::HomeLine, {kCredits, kCreditsPlace}, {kCreditsFr, kCreditsPlace}},
    {"Label5", kHomePanel, R::HomeLine, {kNotice, {180, 2400, 8475, 315}}, {kNotice, {180, 2400, 8475, 315}}},

    // Treble clef.
    {"Label1", "Picture_cle_sol", R::Heading, {"THE TREBLE CLEF", {180, 180, 2475, 315}},
     {"CLE DE SOL", {180, 180, 1455, 315}}},
    {"Sol1", "Picture_cle_sol", R::Entry, {"> First level: Learning landmarks C and G.", {180, 720, 8415, 675}},
     {"> Premier niveau : Apprentissage des points de repère Do et Sol.", {180, 720, 8415, 675}}},
    {"Sol2", "Picture_cle_sol", R::Entry,
     {"> Second level: Landmarks C and G (in red) and addition of other notes (in black).", {180, 1500, 8655, 735}},
     {"> Deuxième niveau : Points de repère Do et Sol (en rouge) et ajout des autres notes (en noir).",
      {180, 1500, 8655, 735}}},
    {"Sol3", "Picture_cle_sol", R::Entry, {"> Third level: There are no landmarks.", {180, 2460, 8295, 315}},
     {"> Troisième niveau : Il n'y a plus de points de repère.", {180, 2460, 8295, 315}}},
    {"Sol4", "Picture_cle_sol", R::Entry, {"> Fourth level: Game with Pacman.", {180, 3060, 5295, 315}},
     {"> Quatrième niveau : Jeu avec Pacman.", {180, 3060, 5295, 315}}},
    {"Label_info_sol", "Picture_cle_sol", R::Hint, {kDesignHint, {180, 3660, 8235, 735}},
     {kDesignHint, {180, 3660, 8235, 735}}},

    // Bass clef.
    {"Label2", "Picture_cle_fa", R::Heading, {"THE BASS CLEF", {180, 180, 2595, 315}},
     {"CLE DE FA", {180, 180, 1455, 315}}},
    {"Fa1", "Picture_cle_fa", R::Entry, {"> First level: Learning landmarks C and F.", {180, 720, 5415, 735}},
     {"> Premier niveau : Apprentissage des points de repère Do et Fa.", {180, 720, 8475, 735}}},
    {"Fa2", "Picture_cle_fa", R::Entry,
     {"> Second level: Landmarks C and F (in red) and addition of other notes (in black).", {180, 1500, 8655, 735}},
     {"> Deuxième niveau : Points de repère Do et Fa (en rouge) et ajout des autres notes (en noir).",
      {180, 1500, 8655, 735}}},
    {"Fa3", "Picture_cle_fa", R::Entry, {"> Third level: There are no landmarks.", {180, 2460, 7695, 315}},
     {"> Troisième niveau : Il n'y a plus de points de repère.", {180, 2460, 7695, 315}}},
    {"Fa4", "Picture_cle_fa", R::Entry, {"> Level Four: Game with Pacman.", {180, 3060, 5175, 315}},
     {"> Quatrième niveau : Jeu avec Pacman.", {180, 3060, 5175, 315}}},
    {"Label_info_fa", "Picture_cle_fa", R::Hint, {kDesignHint, {180, 3660, 8355, 735}},
     {kDesignHint, {180, 3660, 8355, 735}}},

    // Grand staff.
    {"Label9", "Picture_solfa", R::Heading, {"THE GRAND STAFF", {180, 180, 2655, 315}},
     {"CLE DE SOL ET CLE DE FA", {180, 180, 3615, 315}}},
    {"Solfa1", "Picture_solfa", R::Entry, {"> First level: Static notes.", {180, 720, 5235, 315}},
     {"> Premier niveau : Notes statiques.", {180, 720, 5235, 315}}},
    {"Solfa2", "Picture_solfa", R::Entry, {"> Second level: Game with Pacman.", {180, 1320, 4875, 315}},
     {"> Deuxième niveau : Jeu avec Pacman.", {180, 1320, 5115, 315}}},
    {"Label_info_solfa", "Picture_solfa", R::Hint, {kDesignHint, {180, 1920, 8595, 735}},
     {kDesignHint, {180, 1920, 8595, 735}}},

    // Key signatures.
    {"Label8", "Picture_armures", R::Heading, {"KEY SIGNATURES", {180, 180, 2535, 315}},
     {"LES ARMURES", {180, 180, 2295, 315}}},
    {"Label_maj", "Picture_armures", R::Entry, {"> Major key", {180, 720, 3915, 315}},
     {"> Les tonalités majeures.", {180, 720, 3915, 315}}},
    {"Label_min", "Picture_armures", R::Entry, {"> Minor key", {180, 1260, 3735, 375}},
     {"> Les tonalités mineures.", {180, 1260, 3735, 375}}},
    {"Label_ton", "Picture_armures", R::Entry, {"> Major key and minor key", {180, 1800, 4215, 315}},
     {"> Toutes les tonalités.", {180, 1800, 3255, 315}}},

    // Music symbols: the editions list their entries in other orders, and only the English one
    // offers American names.
    {"Label13", "Picture_signes", R::Heading, {"MUSIC SYMBOLS", {180, 180, 3675, 315}},
     {"LES SIGNES DE NOTATION", {180, 180, 3675, 315}}},
    {"Label_alteration", "Picture_signes", R::Entry, {"> Inflections.", {120, 652, 1935, 315}},
     {"> Les altérations.", {180, 1920, 6315, 315}}},
    {"Label_autres", "Picture_signes", R::Entry, {"> Clef, staff, slur and triplet.", {120, 1141, 3795, 315}},
     {"> Les clés, la portée, la liaison et le triolet.", {180, 2580, 6915, 315}}},
    {"Label_notes", "Picture_signes", R::Entry, {"> Notes (English).", {120, 1630, 2535, 315}},
     {"> Les figures de notes.", {180, 720, 3675, 315}}},
    {"Label_silences", "Picture_signes", R::Entry, {"> Rests (English).", {120, 2119, 2535, 315}},
     {"> Les figures de silences.", {180, 1260, 8655, 435}}},
    {"Label_signes", "Picture_signes", R::Entry, {"> All music symbols (English).", {120, 2608, 4335, 315}},
     {"> Tous les signes de notation.", {180, 3240, 4335, 315}}},
    {"Label_notes_americain", "Picture_signes", R::Entry, {"> Notes (American).", {120, 3097, 2955, 315}}, {}},
    {"Label_silences_americain", "Picture_signes", R::Entry, {"> Rests (American).", {120, 3586, 3075, 315}}, {}},
    {"Label_signes_americain", "Picture_signes", R::Entry,
     {"> All music symbols (American).", {120, 4080, 4335, 315}}, {}},
};

using P = ButtonPicture;

// Each row gives the object name, left edge in twips, the panel it shows, whether showing it fires
// the level refresh, its picture and its tooltip in each edition. All buttons share kButtonTop and
// the 1500 by 1485 size. The left edges step by 1635 or 1620 twips (e.g. 1762 - 127 = 1635), which
// leaves 135 or 120 twips between neighbours. Only the three clef panels refresh levels. The
// exit's null panel makes the board connect it to shutDown instead of a panel switch.
constexpr BoardButton kButtons[] = {
    {"Image_cle_sol", 127, "Picture_cle_sol", true, P::TrebleClef, "The treble clef", "Clé de sol"},
    {"Image_cle_fa", 1762, "Picture_cle_fa", true, P::BassClef, "The bass clef", "Clé de fa"},
    {"Image_solfa", 3397, "Picture_solfa", true, P::GrandStaff, "The grand staff", "Clé de sol et clé de fa"},
    {"Image_armures", 5017, "Picture_armures", false, P::KeySignatures, "Key signatures", "Les armures"},
    {"Image_signes", 6652, "Picture_signes", false, P::MusicSymbols, "Music symbols", "Les signes de notations"},
    {"Image_quitter", 8287, nullptr, false, P::Exit, "Exit", "Quitter"},
};

} // namespace

// Indexes kStyles by the enumerator's value, so TextRole's order must match the table's rows
// (Entry is 0, HomeLine is 5), and role must be one of those six.
const TextStyle& styleOf(TextRole role) { return kStyles[static_cast<std::size_t>(role)]; }

// The span views the static array itself, so nothing is copied and it never outlives its data.
std::span<const BoardText> boardTexts() { return kTexts; }

// Rows run left to right across the board, with the exit last.
std::span<const BoardButton> boardButtons() { return kButtons; }

} // namespace kz::board
