// Constant tables of names: the font faces the settings record picks from, and the
// captions that name the values of some enumerations of the data (the editing tool's
// wording).  Each caption table ends with an empty entry.
#pragma once

// Font faces; m_nFontFace of the settings record indexes it.  Entry 122 is empty.
constexpr int kFontFaceCount = 123;
extern const char* const FontFaceList[kFontFaceCount];
// FontFaceList[index], or "" for an index the list does not have.
const char* FontFaceName(int index);

// The eight variables of a character.
extern const char* const CharaVarCaptions[9];
// Calculation operators: assign, add, subtract, multiply, divide, remainder, percent.
extern const char* const CalcOpCaptions[8];
// Comparison operators: equal, not equal, at least, at most, above, below, multiple
// of, not a multiple of.
extern const char* const CompareOpCaptions[9];
// Sense of a condition: holds, does not hold.
extern const char* const CondSenseCaptions[3];
// Colour names.
extern const char* const ColorNameCaptions[11];
