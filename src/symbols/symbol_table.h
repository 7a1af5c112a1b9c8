#pragma once

#include <array>
#include <span>

#include "common/rgb.h"
#include "common/symbol_pictures.h"
#include "forms/edition.h"
#include "keysig/drop_zone.h"

// The symbols game's table: every sign with its name label, its picture, its category, its names
// in each edition and naming, where its label stands at home and where its drop zone lies.
namespace kz::symbols {

// In the order Play and a wrong drop test the category flags.
enum class Category { Notes, Rests, Accidentals, Others, All };
inline constexpr int kCategories = 5;

// English names come in two namings for notes and rests; the others have one.
enum class Naming { British, American };

struct Place {
    int left;
    int top;
};

struct Symbol {
    const char* label;
    const char* picture;
    Category category;
    notation::Sign sign;
    const char* french;   // the design caption, the French edition's name
    const char* british;  // the English name; for notes and rests the British one
    const char* american; // for notes and rests; null for a sign with one English name
    drag::DropZone zone;
    int width; // the picture control, in twips: the picture's pixels and a one-pixel border
    int height;
    Rgb ink;
    std::array<Place, 2> design;    // the picture's design place, by edition
    std::array<Place, 2> home;      // the label at home in its own category, by edition
    std::array<Place, 2> homeInAll; // the label at home in all symbols, by edition
    bool frenchOnly = false;

    const char* englishName(Naming naming) const
    {
        return naming == Naming::American && american ? american : british;
    }
    bool inCategory(Category c) const { return c == Category::All || c == category; }
};

// A category's hidden command (its Visible is the category flag) and best-score files.
struct CategoryDef {
    Category category;
    const char* command;
    const char* caption;
    const char* scoreFile;
    const char* americanScoreFile; // English edition with American names; null: no naming variant
};

// Every sign of both editions, in the order of the category set-ups; the French edition's two
// more rests follow the sixteenth rest.
std::span<const Symbol> allSymbols();
// The signs of an edition, in the same order (26 English, 28 French).
std::span<const Symbol> symbolsOf(Edition edition);
// The pictures in the order the scatter places them (and the end check reads them), as indices
// into `symbolsOf(edition)`.
std::span<const int> scatterOrder(Edition edition);
std::span<const CategoryDef> categories();

// Where a label waits, hidden, before a set-up first places it: below the visible area.
inline constexpr Place kLabelDesignPlace{720, 9000};
inline constexpr int kLabelWidth = 1785;
inline constexpr int kLabelHeight = 255;

} // namespace kz::symbols
