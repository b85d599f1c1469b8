// tavelin-sign: makes the release key pair and signs program files for the updater.
//
//   tavelin-sign keygen <secret-key-file>   writes a new secret key (mode 0600) and prints
//                                           the public key for the profile or the build
//   tavelin-sign public <secret-key-file>   prints the public key of a secret key
//   tavelin-sign sign <secret-key-file> <version> <file>...
//                                           writes "<file>.sig" beside each file
//   tavelin-sign verify <public-key> <file> checks "<file>.sig"
//
// Keys are Ed25519: the secret file holds the 32-byte seed in Base64, the public key is
// 32 bytes in Base64. A signature file is a signed statement of the release's version, size
// and SHA-256 (see updater/ReleaseSignature.h): the updater refuses a release older than
// the installed one and checks the body without holding it in memory.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <openssl/evp.h>

namespace {

int Usage() {
    fprintf(stderr, "usage: tavelin-sign keygen <secret-key-file>\n"
                    "       tavelin-sign public <secret-key-file>\n"
                    "       tavelin-sign sign <secret-key-file> <version> <file>...\n"
                    "       tavelin-sign verify <public-key> <file>\n");
    return 2;
}

// Base64 turns each 3 bytes, or part of 3, into 4 characters, and EVP_EncodeBlock adds a NUL that
// the returned length leaves out. For 32 bytes the buffer is 4 * 11 + 1 = 45 and the text 44
// characters; for 64 bytes they are 89 and 88.
std::string Encode(const unsigned char* data, size_t n) {
    std::vector<unsigned char> out(4 * ((n + 2) / 3) + 1);
    int len = EVP_EncodeBlock(out.data(), data, static_cast<int>(n));
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(len));
}

// Reads a 32-byte key from Base64. White space is dropped first, so the newline that KeyGen puts
// at the end of the file does no harm.
bool Decode32(std::string text, std::vector<unsigned char>& out) {
    std::string t;
    for (char c : text) {
        if (!isspace(static_cast<unsigned char>(c)))
            t += c;
    }
    // 32 bytes encode to 44 characters with exactly one "=" at the end; two would mean 31 bytes.
    if (t.size() != 44 || t[43] != '=' || t[42] == '=')
        return false;
    // EVP_DecodeBlock counts padding as data and reports 33 bytes for 44 characters, so the buffer
    // needs 33 and the extra zero byte is cut off afterwards.
    out.assign(33, 0);
    if (EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(t.data()), 44) != 33)
        return false;
    out.resize(32);
    return true;
}

// The same for a 64-byte signature: 88 characters ending in "==", decoded as 66 bytes of which the
// last two are padding.
bool Decode64(std::string text, std::vector<unsigned char>& out) {
    std::string t;
    for (char c : text) {
        if (!isspace(static_cast<unsigned char>(c)))
            t += c;
    }
    if (t.size() != 88 || t[87] != '=' || t[86] != '=')
        return false;
    out.assign(66, 0);
    if (EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(t.data()), 88) != 66)
        return false;
    out.resize(64);
    return true;
}

bool ReadFile(const std::string& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes the whole text and reports success only when writing, flushing and closing all worked.
// With exclusive set, an existing file makes it fail; otherwise the old content is replaced. The
// mode applies only when the file is created.
bool WriteFile(const std::string& path, const std::string& data, mode_t mode, bool exclusive) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    int fd = open(path.c_str(), flags, mode);
    if (fd < 0)
        return false;
    // A short write counts as a failure and is not continued.
    bool ok = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    // The call stands before "&& ok" so that it runs even after a failed write; close below is
    // placed likewise, so the descriptor is released either way.
    ok = fsync(fd) == 0 && ok;
    return close(fd) == 0 && ok;
}

// The caller owns the returned key and frees it with EVP_PKEY_free. Null means that there is no
// key to use.
EVP_PKEY* LoadSecret(const std::string& path) {
    std::string text;
    std::vector<unsigned char> seed;
    if (!ReadFile(path, text) || !Decode32(text, seed)) {
        fprintf(stderr, "tavelin-sign: %s is no secret key file\n", path.c_str());
        return nullptr;
    }
    return EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size());
}

bool PrintPublic(EVP_PKEY* pkey) {
    unsigned char pub[32];
    size_t n = sizeof pub;
    if (EVP_PKEY_get_raw_public_key(pkey, pub, &n) != 1 || n != 32)
        return false;
    printf("%s\n", Encode(pub, n).c_str());
    return true;
}

// The secret is written before the public key is printed, so no public key is shown whose secret
// was not stored. Should the printing fail, the file remains and the public command can print the
// key again.
int KeyGen(const std::string& path) {
    EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    unsigned char seed[32];
    size_t n = sizeof seed;
    if (!pkey || EVP_PKEY_get_raw_private_key(pkey, seed, &n) != 1 || n != 32) {
        fprintf(stderr, "tavelin-sign: no key could be made\n");
        EVP_PKEY_free(pkey);
        return 1;
    }
    // Never overwrite a key: losing the old secret would strand every installed copy.
    if (!WriteFile(path, Encode(seed, n) + "\n", 0600, true)) {
        fprintf(stderr, "tavelin-sign: cannot write %s: %s\n", path.c_str(), strerror(errno));
        EVP_PKEY_free(pkey);
        return 1;
    }
    bool ok = PrintPublic(pkey);
    EVP_PKEY_free(pkey);
    return ok ? 0 : 1;
}

int Public(const std::string& keyPath) {
    EVP_PKEY* pkey = LoadSecret(keyPath);
    if (!pkey)
        return 1;
    bool ok = PrintPublic(pkey);
    EVP_PKEY_free(pkey);
    return ok ? 0 : 1;
}

// Hashes the file in pieces of 64 KB, so its size does not matter for memory, and counts the bytes
// in the same pass. The size and hash in a statement thus describe the same read. On failure hex
// is empty.
bool Sha256Hex(const std::string& path, std::string& hex, unsigned long long& size) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    std::vector<unsigned char> buf(64 * 1024);
    size_t n;
    size = 0;
    while (ok && (n = fread(buf.data(), 1, buf.size(), f)) > 0) {
        size += n;
        ok = EVP_DigestUpdate(ctx, buf.data(), n) == 1;
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before fclose.
    ok = ok && !ferror(f);
    fclose(f);
    unsigned char digest[32];
    unsigned int nDigest = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, digest, &nDigest) == 1 && nDigest == 32;
    EVP_MD_CTX_free(ctx);
    hex.clear();
    char two[3];
    for (unsigned i = 0; ok && i < nDigest; ++i) {
        // The leading zero matters: byte 10 must give "0a" to keep the hash at 64 characters.
        snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return ok;
}

// The updater's rule (updater/ReleaseSignature.cpp): one to eight dotted numbers of at
// most nine digits each. A statement it would refuse is never made.
bool ValidVersion(const std::string& v) {
    // These checks rule out empty parts, so the loop below needs to look only at the length of
    // each.
    if (v.empty() || v.front() == '.' || v.back() == '.' || v.find("..") != std::string::npos)
        return false;
    if (v.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    size_t parts = 0;
    for (size_t start = 0; start <= v.size(); ++parts) {
        size_t dot = v.find('.', start);
        size_t len = (dot == std::string::npos ? v.size() : dot) - start;
        if (len > 9)
            return false;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // The loop leaves by break at the last part, before parts is raised, so parts holds the number
    // of dots: "2.1.0" gives 2, meaning 3 numbers.
    return parts + 1 <= 8;
}

// The statement's signed lines for a file.
bool Statement(const std::string& file, const std::string& version, std::string& text) {
    std::string hex;
    unsigned long long size = 0;
    if (!Sha256Hex(file, hex, size))
        return false;
    // Verify rebuilds this text and compares it byte for byte. The wording, the order of the lines
    // and the final newline are therefore part of the format, and changing one makes existing
    // signature files fail.
    text = "tavelin-release 1\nversion " + version + "\nsize " + std::to_string(size) +
           "\nsha256 " + hex + "\n";
    return true;
}

// Writes one signature file per input file. The version and key are checked before any file is
// touched; after that a failing file is reported and skipped, the rest are still signed, and the
// result is 1.
int Sign(const std::string& keyPath, const std::string& version,
         const std::vector<std::string>& files) {
    if (!ValidVersion(version)) {
        fprintf(stderr, "tavelin-sign: the version must be dotted numbers, like 2.1.0: %s\n",
                version.c_str());
        return 2;
    }
    EVP_PKEY* pkey = LoadSecret(keyPath);
    if (!pkey)
        return 1;
    int rc = 0;
    for (const std::string& file : files) {
        std::string text;
        if (!Statement(file, version, text)) {
            fprintf(stderr, "tavelin-sign: cannot read %s\n", file.c_str());
            rc = 1;
            continue;
        }
        unsigned char sig[64];
        size_t n = sizeof sig;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // No digest is named because Ed25519 does its own hashing, and it takes the message in a
        // single EVP_DigestSign call, not in updates.
        bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
                  EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size()) == 1 &&
                  n == sizeof sig;
        EVP_MD_CTX_free(ctx);
        // The signature line is added after signing and is not covered by it; Verify has to split
        // it off again at the same place.
        if (!ok ||
            !WriteFile(file + ".sig", text + "signature " + Encode(sig, n) + "\n", 0644, false)) {
            fprintf(stderr, "tavelin-sign: cannot sign %s\n", file.c_str());
            rc = 1;
        }
    }
    EVP_PKEY_free(pkey);
    return rc;
}

// Returns 2 for a malformed key or an unreadable signature file, 1 when the check fails and 0 when
// it passes. A file that cannot be hashed also ends as a failed check.
int Verify(const std::string& publicKey, const std::string& file) {
    std::vector<unsigned char> key;
    std::string sigFile;
    if (!Decode32(publicKey, key)) {
        fprintf(stderr, "tavelin-sign: not a public key: %s\n", publicKey.c_str());
        return 2;
    }
    if (!ReadFile(file + ".sig", sigFile)) {
        fprintf(stderr, "tavelin-sign: cannot read %s.sig\n", file.c_str());
        return 2;
    }
    size_t at = sigFile.rfind("\nsignature ");
    // The part kept includes the newline before "signature", since Sign signed the text with it.
    // The 11 below is the length of that newline, the word and the space.
    std::string signedPart = at == std::string::npos ? std::string() : sigFile.substr(0, at + 1);
    std::vector<unsigned char> sig;
    bool ok = at != std::string::npos && Decode64(sigFile.substr(at + 11), sig);
    // The statement must be the one this file would get, whatever version it names.
    size_t v = signedPart.find("\nversion ");
    // Takes the text between "version " and the end of its line; 9 is the length of the searched
    // mark with its newline. From "version 2.1.0" it yields "2.1.0". When the mark was found, a
    // closing newline exists, because signedPart ends with one.
    std::string version = v == std::string::npos
                              ? ""
                              : signedPart.substr(v + 9, signedPart.find('\n', v + 1) - v - 9);
    std::string expected;
    // Building the statement anew from the file on disk ties the signature to its present size and
    // hash. It also refuses extra or reordered lines.
    ok = ok && Statement(file, version, expected) && expected == signedPart;
    EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The chain stops at the first failure, so a null key or context is not used; the two free
    // calls below accept null.
    ok = ok && pkey && ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
         EVP_DigestVerify(ctx, sig.data(), sig.size(),
                          reinterpret_cast<const unsigned char*>(signedPart.data()),
                          signedPart.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(pkey);
    printf("%s: %s (version %s)\n", file.c_str(), ok ? "good signature" : "BAD signature",
           version.c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    std::string command = argv[1];
    if (command == "keygen" && argc == 3)
        return KeyGen(argv[2]);
    if (command == "public" && argc == 3)
        return Public(argv[2]);
    // Needs at least one file after the version. A known command with the wrong number of
    // arguments falls through to the usage text and status 2.
    if (command == "sign" && argc >= 5)
        return Sign(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    if (command == "verify" && argc == 4)
        return Verify(argv[2], argv[3]);
    return Usage();
}
