#pragma once
// The handle of an open ZIP archive, shared by the reader and the writer. Callers that
// close a handle of either kind dispatch on `kind`: 1 goes to the reader's close, every
// other kind to ZipClose.

struct CZipHandle {
    enum { kindReader = 1, kindWriter = 2 };
    int kind = 0;
    void* pObject = nullptr; // the reader, or the CZipWriter
};
