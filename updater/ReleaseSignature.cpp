/*
 * Decides whether a downloaded program is the one a signed statement describes, and finds the
 * release a program file states of itself. ReadReleaseStatement checks the Ed25519 signature over
 * the statement's text before it takes version, size and SHA-256 from it. CReleaseDigest then
 * counts and hashes the program's bytes piece by piece, and Matches compares both results with the
 * statement. The bytes can come straight from a download or from a file through CheckReleaseFile.
 * CompareReleaseVersions orders versions and also serves as the check of their form.
 */
#include "updater/ReleaseSignature.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include <openssl/evp.h>

// Made with tools/signing; whoever publishes a release holds the secret half.
const char kDefaultReleaseKey[] = "tpLRIk48no8FN+n/I1o76TYUDia3k+Ka3MANxidgIyQ=";

namespace {

const size_t kKeyBytes = 32;
const size_t kSignatureBytes = 64;
const char kHeadLine[] = "tavelin-release 1";

std::string WithoutSpace(const std::string& text) {
    std::string t;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            t += c;
    }
    return t;
}

// Decodes text that must give exactly nBytes; out changes only on success. Length and padding
// follow from nBytes: 32 bytes need 44 characters with one "=", 64 need 88 with two.
bool DecodeBase64(const std::string& text, size_t nBytes, std::vector<unsigned char>& out) {
    std::string t = WithoutSpace(text);
    size_t nPad = (3 - nBytes % 3) % 3;
    if (t.size() != 4 * ((nBytes + 2) / 3))
        return false;
    for (size_t i = 0; i < t.size(); ++i) {
        bool pad = i >= t.size() - nPad;
        if ((t[i] == '=') != pad)
            return false;
    }
    std::vector<unsigned char> buf(t.size() / 4 * 3);
    int n = EVP_DecodeBlock(buf.data(), reinterpret_cast<const unsigned char*>(t.data()),
                            static_cast<int>(t.size()));
    // EVP_DecodeBlock counts padding as zero bytes, so a 32-byte key comes back as 33; the resize
    // cuts off the surplus.
    if (n != static_cast<int>(buf.size()))
        return false;
    buf.resize(nBytes);
    out = buf;
    return true;
}

BOOL Refuse(CString* pWhy, const char* text) {
    if (pWhy)
        *pWhy = text;
    return FALSE;
}

// Lower case only, because Matches compares this text with digits printed by "%02x".
bool IsHex64(const std::string& s) {
    if (s.size() != 64)
        return false;
    for (char c : s) {
        if (!isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f'))
            return false;
    }
    return true;
}

} // namespace

// Compares number by number, not as text, so "2.10" is newer than "2.9"; missing parts count as 0,
// so "2.0" equals "2.0.0". An invalid version also gives 0, and only pValid tells that from
// equality.
int CompareReleaseVersions(LPCSTR a, LPCSTR b, BOOL* pValid) {
    auto parse = [](LPCSTR s, std::vector<unsigned long>& parts) {
        if (!s || !*s)
            return false;
        const char* p = s;
        for (;;) {
            if (!isdigit(static_cast<unsigned char>(*p)))
                return false;
            unsigned long n = 0;
            int digits = 0;
            while (isdigit(static_cast<unsigned char>(*p))) {
                // Nine digits fit even a 32-bit unsigned long, so n cannot overflow.
                if (++digits > 9)
                    return false;
                n = n * 10 + static_cast<unsigned long>(*p++ - '0');
            }
            parts.push_back(n);
            if (*p == '\0')
                return parts.size() <= 8;
            if (*p++ != '.')
                return false;
        }
    };
    std::vector<unsigned long> pa, pb;
    bool valid = parse(a, pa) && parse(b, pb);
    if (pValid)
        *pValid = valid;
    if (!valid)
        return 0;
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        unsigned long x = i < pa.size() ? pa[i] : 0;
        unsigned long y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

BOOL ReadReleaseStatement(const std::string& text, LPCSTR lpszPublicKey,
                          CReleaseStatement& rStatement, CString* pWhy) {
    std::vector<unsigned char> key;
    if (!lpszPublicKey || !DecodeBase64(lpszPublicKey, kKeyBytes, key))
        return Refuse(pWhy, "署名確認用の公開鍵が正しくありません");
    // The signed part ends where the signature line begins.
    size_t sigAt = text.rfind("\nsignature ");
    if (text.compare(0, strlen(kHeadLine), kHeadLine) != 0 || sigAt == std::string::npos)
        return Refuse(pWhy, "署名の形式が正しくありません");
    // The body keeps its last newline, which is part of the signed bytes; this also lets every
    // search for a line end in the loop below succeed. 11 is the length of "\nsignature ".
    std::string body = text.substr(0, sigAt + 1);
    std::string sigText = text.substr(sigAt + 11);
    std::vector<unsigned char> sig;
    if (!DecodeBase64(sigText, kSignatureBytes, sig))
        return Refuse(pWhy, "署名の形式が正しくありません");

    EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
    if (!pkey)
        return Refuse(pWhy, "署名確認用の公開鍵が正しくありません");
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    int rc = 0;
    // Ed25519 does its own hashing, so no digest is named and the whole body goes in with one
    // call.
    if (ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1) {
        rc = EVP_DigestVerify(ctx, sig.data(), sig.size(),
                              reinterpret_cast<const unsigned char*>(body.data()), body.size());
    }
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(pkey);
    // Failure can be 0 or negative, so only 1 is accepted; a context that could not be made leaves
    // rc at 0.
    if (rc != 1)
        return Refuse(pWhy, "署名が一致しません。正規のプログラムではありません");

    // Signed, so written by the release tool; still every field must be there and sound.
    CReleaseStatement st;
    bool haveSize = false;
    size_t pos = 0;
    // Lines with other names, the head line among them, are passed over; if a name comes twice,
    // the last value stands.
    while (pos < body.size()) {
        size_t end = body.find('\n', pos);
        std::string line = body.substr(pos, end - pos);
        pos = end + 1;
        size_t sp = line.find(' ');
        std::string name = line.substr(0, sp);
        std::string value = sp == std::string::npos ? std::string() : line.substr(sp + 1);
        if (name == "version") {
            st.m_strVersion = value.c_str();
        } else if (name == "size") {
            char* stop = nullptr;
            st.m_nSize = strtoull(value.c_str(), &stop, 10);
            // strtoull would also take leading blanks or a sign, so the value must begin with a
            // digit and end with the number.
            haveSize = !value.empty() && isdigit(static_cast<unsigned char>(value[0])) && !*stop;
        } else if (name == "sha256") {
            st.m_sha256 = value;
        }
    }
    BOOL bValid = FALSE;
    CompareReleaseVersions(st.m_strVersion, "0", &bValid);
    if (!bValid || !haveSize || !IsHex64(st.m_sha256))
        return Refuse(pWhy, "署名の形式が正しくありません");
    rStatement = st;
    return TRUE;
}

CReleaseDigest::CReleaseDigest() : m_ctx(EVP_MD_CTX_new()) {
    m_bFailed =
        !m_ctx || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_ctx), EVP_sha256(), nullptr) != 1;
}

CReleaseDigest::~CReleaseDigest() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_ctx));
}

void CReleaseDigest::Add(const void* pData, size_t nBytes) {
    m_nSize += nBytes;
    // A failure sticks: later pieces are no longer hashed, and Matches refuses.
    if (!m_bFailed)
        m_bFailed = EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_ctx), pData, nBytes) != 1;
}

BOOL CReleaseDigest::Matches(const CReleaseStatement& statement, CString* pWhy) {
    unsigned char digest[32];
    unsigned int nDigest = 0;
    if (m_bFailed || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_ctx), digest, &nDigest) != 1 ||
        nDigest != 32)
        return Refuse(pWhy, "ダウンロードしたファイルを確認できません");
    m_bFailed = true; // a digest is final once taken
    char hex[65];
    // Each call writes two digits and a terminator that the next one overwrites; the last
    // terminator lands in hex[64].
    for (int i = 0; i < 32; ++i)
        snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    if (m_nSize != statement.m_nSize || statement.m_sha256 != hex)
        return Refuse(pWhy, "署名が一致しません。正規のプログラムではありません");
    return TRUE;
}

BOOL CheckReleaseFile(const std::string& osFile, const CReleaseStatement& statement,
                      CString* pWhy) {
    FILE* f = fopen(osFile.c_str(), "rbe");
    if (!f)
        return Refuse(pWhy, "ダウンロードしたファイルを読めません");
    CReleaseDigest digest;
    std::vector<unsigned char> buf(64 * 1024);
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0)
        digest.Add(buf.data(), n);
    // fread returns 0 at the end and on an error alike; without this test a read error would be
    // reported as a mismatch.
    bool readError = ferror(f) != 0;
    fclose(f);
    if (readError)
        return Refuse(pWhy, "ダウンロードしたファイルを読めません");
    return digest.Matches(statement, pWhy);
}

BOOL VerifyReleaseSignature(const std::string& osFile, const std::string& statement,
                            LPCSTR lpszPublicKey, CString* pWhy) {
    CReleaseStatement st;
    // The file is not opened unless the statement's signature holds.
    return ReadReleaseStatement(statement, lpszPublicKey, st, pWhy) &&
           CheckReleaseFile(osFile, st, pWhy);
}

const char kReleaseStampPrefix[] = "tavelin-release-version ";

// Searches the file in pieces of 1 MiB for the prefix, a valid version and a newline. The first
// such stamp wins; without one rVersion stays as it was.
BOOL ReadProgramRelease(const std::string& osProgram, CString& rVersion) {
    FILE* f = fopen(osProgram.c_str(), "rbe");
    if (!f)
        return FALSE;
    const std::string prefix = kReleaseStampPrefix;
    const size_t kMaxVersion = 64;
    std::string window;
    std::vector<char> buf(1 << 20);
    BOOL bFound = FALSE;
    size_t n;
    while (!bFound && (n = fread(buf.data(), 1, buf.size(), f)) > 0) {
        window.append(buf.data(), n);
        size_t at = 0;
        while ((at = window.find(prefix, at)) != std::string::npos) {
            size_t start = at + prefix.size();
            size_t end = window.find('\n', start);
            if (end == std::string::npos && window.size() - start <= kMaxVersion)
                break; // the rest comes with the next piece
            std::string version =
                window.substr(start, end == std::string::npos ? kMaxVersion : end - start);
            BOOL bValid = FALSE;
            CompareReleaseVersions(version.c_str(), "0", &bValid);
            if (end != std::string::npos && bValid) {
                rVersion = version.c_str();
                bFound = TRUE;
                break;
            }
            ++at; // a stray prefix: look further
        }
        // Keep what a stamp cut by the piece's end may need.
        size_t keep = prefix.size() + kMaxVersion + 1;
        // The tail kept is 24 + 64 + 1 = 89 bytes, while a stamp still waiting for its newline
        // takes at most 88, so none is lost between pieces.
        if (window.size() > keep && !bFound)
            window.erase(0, window.size() - keep);
    }
    fclose(f);
    return bFound;
}
