// tavelin-sign: makes the release key pair and signs program files for the updater.
//
//   tavelin-sign keygen <secret-key-file>   writes a new secret key (mode 0600) and prints
//                                           the public key for the profile or the build
//   tavelin-sign public <secret-key-file>   prints the public key of a secret key
//   tavelin-sign sign <secret-key-file> <file>...
//                                           writes "<file>.sig" beside each file
//   tavelin-sign verify <public-key> <file> checks "<file>.sig"
//
// Keys are Ed25519: the secret file holds the 32-byte seed in Base64, the public key is
// 32 bytes in Base64, a signature file the 64 raw signature bytes.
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
                    "       tavelin-sign sign <secret-key-file> <file>...\n"
                    "       tavelin-sign verify <public-key> <file>\n");
    return 2;
}

std::string Encode(const unsigned char* data, size_t n) {
    std::vector<unsigned char> out(4 * ((n + 2) / 3) + 1);
    int len = EVP_EncodeBlock(out.data(), data, static_cast<int>(n));
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(len));
}

bool Decode32(std::string text, std::vector<unsigned char>& out) {
    std::string t;
    for (char c : text) {
        if (!isspace(static_cast<unsigned char>(c)))
            t += c;
    }
    if (t.size() != 44 || t[43] != '=' || t[42] == '=')
        return false;
    out.assign(33, 0);
    if (EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(t.data()), 44) != 33)
        return false;
    out.resize(32);
    return true;
}

bool ReadFile(const std::string& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& data, mode_t mode, bool exclusive) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    int fd = open(path.c_str(), flags, mode);
    if (fd < 0)
        return false;
    bool ok = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    ok = fsync(fd) == 0 && ok;
    return close(fd) == 0 && ok;
}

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

int Sign(const std::string& keyPath, const std::vector<std::string>& files) {
    EVP_PKEY* pkey = LoadSecret(keyPath);
    if (!pkey)
        return 1;
    int rc = 0;
    for (const std::string& file : files) {
        std::string data;
        if (!ReadFile(file, data)) {
            fprintf(stderr, "tavelin-sign: cannot read %s\n", file.c_str());
            rc = 1;
            continue;
        }
        unsigned char sig[64];
        size_t n = sizeof sig;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
                  EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(data.data()),
                                 data.size()) == 1 &&
                  n == sizeof sig;
        EVP_MD_CTX_free(ctx);
        if (!ok ||
            !WriteFile(file + ".sig", std::string(reinterpret_cast<char*>(sig), n), 0644, false)) {
            fprintf(stderr, "tavelin-sign: cannot sign %s\n", file.c_str());
            rc = 1;
        }
    }
    EVP_PKEY_free(pkey);
    return rc;
}

int Verify(const std::string& publicKey, const std::string& file) {
    std::vector<unsigned char> key;
    std::string data, sig;
    if (!Decode32(publicKey, key)) {
        fprintf(stderr, "tavelin-sign: not a public key: %s\n", publicKey.c_str());
        return 2;
    }
    if (!ReadFile(file, data) || !ReadFile(file + ".sig", sig)) {
        fprintf(stderr, "tavelin-sign: cannot read %s or its .sig\n", file.c_str());
        return 2;
    }
    EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok =
        pkey && ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(pkey);
    printf("%s: %s\n", file.c_str(), ok ? "good signature" : "BAD signature");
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
    if (command == "sign" && argc >= 4)
        return Sign(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (command == "verify" && argc == 4)
        return Verify(argv[2], argv[3]);
    return Usage();
}
