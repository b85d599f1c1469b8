#pragma once
// The data file of the Sorvik mobile app: one JSON object in CP932 text, every value a string,
// with the access password, its expiry date and every building that has an address, with its
// owner, the rooms whose tenancy is loaded and the complaints not yet finished. The keys come
// in the order the app reads them. The text is built in one buffer reserved up front, and the
// file is written beside its target and renamed over it, so a failed write leaves whatever
// stood there before and no half-written file.
#include <string>

#include "platform/core/String.h"

class CBuilding;
class CBuildingStore;
class CCust;
class CCleme;
class CDate;

// The built-in substitution alphabet of the export password: 62 characters, every half-width
// digit and letter once. The app decodes the password with the same one.
extern const char kSorvikDefaultAlphabet[];

// The value escaped for a JSON string: CR dropped, backslash and double quote escaped, LF as
// "\n", tab as "\t" and every other character below 0x20 as "\u00XX". Double-byte characters
// pass whole, so a trail byte 0x5C stays the character it belongs to.
CString EscapeJsonValue(LPCSTR lpszValue);
// "key":"value" with the value escaped, and "," after it when bComma.
CString MakeJsonPair(LPCSTR lpszKey, LPCSTR lpszValue, BOOL bComma);
// Each half-width digit or letter of the password replaced through the alphabet (digits 0-9,
// capitals 10-35, small letters 36-61); "" when the password is empty or holds anything else.
CString EncodeSorvikPassword(LPCSTR lpszPassword, LPCSTR lpszAlphabet);
// Whether the text can serve as the alphabet: 62 characters, every digit and letter once.
BOOL IsSorvikAlphabet(LPCSTR lpszAlphabet);

class CSorvikWriter {
public:
    // The whole file's text for the store; limit is the expiry date.
    static std::string Build(const CBuildingStore& store, LPCSTR lpszPassword, const CDate& limit);
    // Writes the text as the file at lpszPath (Windows spelling). FALSE, with nothing left
    // behind and the file as it was, when it cannot be written.
    static BOOL WriteFile(LPCSTR lpszPath, const std::string& text);

private:
    static void AppendBuilding(std::string& out, const CBuilding& building);
    static void AppendRoom(std::string& out, const CCust& cust);
    static void AppendClaim(std::string& out, const CCleme& cleme);
};
