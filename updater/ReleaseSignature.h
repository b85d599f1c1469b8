#pragma once
// The check a downloaded program must pass before it replaces anything: an Ed25519
// signature over the file's bytes, made with the release key by tools/signing. The public
// key is 32 bytes written in Base64; the signature file holds the 64 signature bytes.
#include <string>

#include "platform/core/String.h"

// The public key of the release key pair, used unless the profile names another.
extern const char kDefaultReleaseKey[];

// TRUE when the signature is a valid signature of the file by the key. Otherwise FALSE
// with the reason (in Japanese) in *pWhy.
BOOL VerifyReleaseSignature(const std::string& osFile, const std::string& signature,
                            LPCSTR lpszPublicKey, CString* pWhy = nullptr);
