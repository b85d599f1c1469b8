#pragma once
// The check a downloaded program must pass before it replaces anything. A release is
// published with a small signed statement beside it ("<file>.sig", made by tools/signing):
//
//   tavelin-release 1
//   version 2.1.0
//   size 1234567
//   sha256 <64 hex digits of the file's SHA-256>
//   signature <Base64 of the Ed25519 signature of the lines above>
//
// The statement is fetched and checked first, so a release that is not signed, or is older
// than the installed one, is refused before its body is fetched at all; the body is then
// held to the signed size and its digest taken piece by piece, never read whole into memory.
// The public key is 32 bytes written in Base64.
#include <string>

#include "platform/core/String.h"

// The public key of the release key pair, used unless the profile names another.
extern const char kDefaultReleaseKey[];

// What a valid statement says about its release.
struct CReleaseStatement {
    CString m_strVersion; // dotted numbers, "2.1.0"
    unsigned long long m_nSize = 0;
    std::string m_sha256; // 64 lower-case hex digits
};

// TRUE when the text is a statement signed by the key; its content goes to rStatement.
// Otherwise FALSE with the reason (in Japanese) in *pWhy.
BOOL ReadReleaseStatement(const std::string& text, LPCSTR lpszPublicKey,
                          CReleaseStatement& rStatement, CString* pWhy = nullptr);

// The digest of a body taken piece by piece as it arrives.
class CReleaseDigest {
public:
    CReleaseDigest();
    ~CReleaseDigest();
    CReleaseDigest(const CReleaseDigest&) = delete;
    CReleaseDigest& operator=(const CReleaseDigest&) = delete;
    void Add(const void* pData, size_t nBytes);
    // TRUE when what was added has exactly the size and digest the statement gives.
    BOOL Matches(const CReleaseStatement& statement, CString* pWhy = nullptr);

private:
    void* m_ctx;
    unsigned long long m_nSize = 0;
    bool m_bFailed = false;
};

// TRUE when the file has exactly the size and digest the statement gives. The file is read
// in pieces.
BOOL CheckReleaseFile(const std::string& osFile, const CReleaseStatement& statement,
                      CString* pWhy = nullptr);

// Both checks at once: the statement's signature by the key, then the file against it.
BOOL VerifyReleaseSignature(const std::string& osFile, const std::string& statement,
                            LPCSTR lpszPublicKey, CString* pWhy = nullptr);

// Compares dotted version numbers ("2.10" is newer than "2.9"; a missing part counts as 0):
// negative, zero or positive as a is older, the same or newer than b. FALSE in *pValid
// when either is not such a number.
int CompareReleaseVersions(LPCSTR a, LPCSTR b, BOOL* pValid = nullptr);

// The main program states its release inside its executable, as the line this prefix
// starts ("tavelin-release-version 2.1.0" and a line end), so that the updater learns it
// without starting the program.
extern const char kReleaseStampPrefix[];
// The release the program file states; FALSE when it states none (no file, or a program
// from before the stamp). The file is read in pieces.
BOOL ReadProgramRelease(const std::string& osProgram, CString& rVersion);
