#include "updater/ReleaseSignature.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <openssl/evp.h>

#include "platform/core/Codepage.h"

// Made with tools/signing; whoever publishes a release holds the secret half.
const char kDefaultReleaseKey[] = "tpLRIk48no8FN+n/I1o76TYUDia3k+Ka3MANxidgIyQ=";

namespace {

const size_t kKeyBytes = 32;
const size_t kSignatureBytes = 64;

bool DecodeKey(const std::string& text, std::vector<unsigned char>& key) {
    std::string t;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            t += c;
    }
    if (t.size() != 44 || t[43] != '=' || t[42] == '=')
        return false;
    std::vector<unsigned char> out(33);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(t.data()),
                            static_cast<int>(t.size()));
    if (n != 33)
        return false;
    out.resize(kKeyBytes);
    key = out;
    return true;
}

BOOL Refuse(CString* pWhy, const char* text) {
    if (pWhy)
        *pWhy = text;
    return FALSE;
}

} // namespace

BOOL VerifyReleaseSignature(const std::string& osFile, const std::string& signature,
                            LPCSTR lpszPublicKey, CString* pWhy) {
    std::vector<unsigned char> key;
    if (!lpszPublicKey || !DecodeKey(lpszPublicKey, key))
        return Refuse(pWhy, "署名確認用の公開鍵が正しくありません");
    if (signature.size() != kSignatureBytes)
        return Refuse(pWhy, "署名の形式が正しくありません");
    std::ifstream in(osFile, std::ios::binary);
    if (!in)
        return Refuse(pWhy, "ダウンロードしたファイルを読めません");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Refuse(pWhy, "ダウンロードしたファイルを読めません");

    EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
    if (!pkey)
        return Refuse(pWhy, "署名確認用の公開鍵が正しくありません");
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    int rc = 0;
    if (ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1) {
        rc = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                              signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                              data.size());
    }
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(pkey);
    if (rc != 1)
        return Refuse(pWhy, "署名が一致しません。正規のプログラムではありません");
    return TRUE;
}
