#pragma once
// A small national postal-code list in the published layout, and the dictionary built
// from it, for the look-up tests.
#include <string>

// One row of the list (15 columns, CR LF); kana columns are filler.
std::string KenAllRow(const char* city, const char* code, const char* pref, const char* name,
                      const char* town);
// The fixture list: a few municipalities of 13 prefectures with the notes the look-ups
// read, a row continued on the next line, and one municipality of 300 records (larger
// than the records file's read buffer).
std::string FixtureKenAll();
// Builds the fixture dictionary into a fresh folder; returns the OS path of its index.
std::string BuildFixtureDictionary(const char* folder);
