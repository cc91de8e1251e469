/*
 * Draws random bytes from the Windows CryptoAPI: acquire a provider, fill buffers with it, then
 * release it.
 */
#include "platform/entropy.h"

#include <windows.h>

// Declared in terms of windows.h's types, so after it.
#include <wincrypt.h>

bool entropy_acquire(uintptr_t* provider)
{
    HCRYPTPROV handle = 0;
    // CRYPT_VERIFYCONTEXT asks for no stored key container, so none has to exist.
    if (!CryptAcquireContextA(&handle, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return false;
    *provider = handle;
    return true;
}

bool entropy_fill(uintptr_t provider, uint8_t* buffer, uint32_t size)
{
    return CryptGenRandom(static_cast<HCRYPTPROV>(provider), size, buffer) != FALSE;
}

void entropy_release(uintptr_t provider)
{
    CryptReleaseContext(static_cast<HCRYPTPROV>(provider), 0);
}
