#pragma once
// Crash-safe writes of the record files that are rewritten in place through their open,
// locked file (buildings, tenancies, "CALC.DAT"). The open file is the lock between PCs, so
// it is never replaced: the new archive image overwrites it from its start without
// truncation. So that a killed save leaves the old record or the new one and never a
// mixture, the whole image is first put beside the file as a redo copy "<name>.new" (the
// image, then a trailer with its length and CRC-32, or for a group write an entry in a group
// copy that the name links to) and flushed; then it is written in place and flushed; then
// the copy is removed.
//
// Whoever next opens the file for writing, once the lock is theirs, finishes a write that a
// complete copy records, and removes an incomplete copy (the file was not touched yet).
// Until then readers take a complete copy's image in place of the file; a copy still being
// written fails its trailer check and counts as none. The copy is created new and
// exclusive without following a link, so nothing planted under its name in a shared folder
// is ever written through.
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/FileIdentity.h"
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

class CObject;

// "<path>.new".
CString RedoCopyPath(LPCSTR lpszPath);

// CFile::Open; when the file opened for writing, an interrupted write of it is finished (or
// its incomplete copy removed) before it returns. When that cannot be done the file is
// closed again and the result is FALSE with *pError filled, so nobody writes over a file
// whose last write is still pending.
BOOL OpenRecordForWrite(CFile& file, LPCSTR lpszPath, UINT nOpenFlags,
                        CFileException* pError = nullptr);

// Finishes or discards the redo copy of a file opened for writing; the file position is
// left at its start. Throws CFileException* when the copy cannot be read or the file not
// written (the copy then stays for the next writer).
void FinishInterruptedWrite(CFile& file);

// Stores the record with an archive of nBufSize bytes into memory and writes that image
// through the open file as described above. Throws what the record's Serialize or the
// file throws; when the throw comes before the redo copy is complete, the file is as it
// was. The file position ends after the image.
void WriteRecord(CFile& file, CObject& record, int nBufSize = 4096);
void WriteRecordImage(CFile& file, const void* lpImage, UINT nLength);
// The image WriteRecord writes: what the record's Serialize stores. Throws what it throws.
std::string RecordImage(CObject& record, int nBufSize = 4096);

// Several record files written as one group, each through its own open file held for
// writing (an edit lock, whose open finished any interrupted write). The redo copies of a
// folder's files are made as one group copy: a file holding every new image, each under
// its file's copy name with a CRC of its own, and each file's "<name>.new" a link to it, so
// that readers and the next writer find a file's copy where a single write leaves it. The
// group copy's data and then its folder are synced once; every file is then written in
// place and synced (one data sync per file); then the copy names are removed. Each file
// keeps the promise of a single write (a kill anywhere leaves its old record or its new
// one, and a complete copy is finished by the next writer). Where a folder makes no links,
// its files make copies of their own, as single writes do.
// The files stay open and the caller's; the step hook below is called for each file at
// each step, as for a single write.
class CRecordWriteBatch {
public:
    void Add(CFile& file, std::string image);
    // A file put in place of osTarget (an OS path) with the bytes given, as
    // ReplaceFileWithBytes puts it, before any file of the group is written in place: the
    // copies of the records as they were, into "BACKUP". Several are made at once; one that
    // fails leaves the older copy and holds nothing back.
    void AddCopyFirst(std::string osTarget, std::string image, const struct stat& like);
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_entries.size()); }
    // Writes every image added; the number written. A file that failed is as a single
    // write failing at the same point leaves it: untouched when its copy could not be made
    // whole, else with its complete copy beside it for the next writer to finish.
    int Commit();
    // After Commit: empty when file i was written, else why it was not.
    const CString& GetError(INT_PTR i) const;
    void RemoveAll();

private:
    struct Entry {
        CFile* pFile = nullptr;
        std::string image;
        CString strError;
        bool bCopyMade = false;
    };
    struct SideCopy {
        std::string osTarget;
        std::string image;
        struct stat like;
    };
    std::vector<Entry> m_entries;
    std::vector<SideCopy> m_copiesFirst;
};

// For tests: when set, called with the file's path at each step of every record write:
// before anything is written, once the redo copy is whole, and once the file holds the
// image. It may end the process there (a kill at that point) or throw a CFileException*
// (a write that fails there).
enum { recordWriteStarting, recordWriteCopyMade, recordWriteDone };
extern void (*g_pfnRecordWriteStep)(LPCSTR lpszPath, int nStep);

// The record file a CRecordReader hands to the loading archive: the file itself stays open
// (its status is the file's), but reads come from the image taken whole into memory, which
// a loading archive reads in place.
class CRecordImageFile : public CFile, public CArchiveImage {
public:
    CRecordImageFile() = default;
    ~CRecordImageFile() override; // the image is kept for the thread's next read
    UINT Read(void* lpBuf, UINT nCount) override;
    const BYTE* LendRest(UINT& nCount) override;
    void Write(const void* lpBuf, UINT nCount) override; // refused: the image is read-only
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_image.size(); }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override;
    // The status of the file as it was when the image was read from it (the time stamp a
    // record keeps must be the one of the bytes it holds, not of a later save); for an
    // image taken from the redo copy, the file's status now.
    using CFile::GetStatus;
    BOOL GetStatus(CFileStatus& rStatus) const override;
    // The state of the file the image was read from; unknown for the image of a redo copy.
    const CFileIdentity& GetIdentity() const { return m_identity; }

private:
    friend class CRecordReader;
    std::string m_image;
    size_t m_nPosition = 0;
    bool m_bStatusKnown = false;
    CFileStatus m_status;
    CFileIdentity m_identity;
};

// A record file opened for reading (modeRead + shareDenyNone) and read whole at once, so
// that a save by another PC in the middle of a load can never show a mixture of two
// images: the read is taken again until the file and its redo copy are the same after it
// as before it, and while a writer overwrites the file in place, readers wait for it. When
// an interrupted write left a complete redo copy beside the file, its image is read
// instead: it is what the file holds once the write is finished. Anything but a regular
// file under either name is refused or ignored; no exception leaves Open.
class CRecordReader {
public:
    CRecordReader() = default;
    CRecordReader(const CRecordReader&) = delete;
    CRecordReader& operator=(const CRecordReader&) = delete;

    // Fails as CFile::Open fails on the file itself, whatever copy lies beside it; also
    // with accessDenied for something other than a regular file, and with
    // sharingViolation when other PCs' saves never let a whole read through.
    BOOL Open(LPCSTR lpszPath, CFileException* pError = nullptr);
    // Reads the image through a file this process holds open for writing with other
    // writers denied (an edit lock, whose open finished any interrupted write): nobody can
    // change it meanwhile, so one read is whole. Fails as a read of the file fails.
    BOOL ReadLocked(const CFile& locked, CFileException* pError = nullptr);
    // The bytes read and the file's status when they were read (ReadLocked only).
    const std::string& GetImage() const { return m_file.m_image; }
    const struct stat& GetRawStatus() const { return m_raw; }
    // What to build the loading archive on.
    CFile* GetFile() { return &m_file; }
    BOOL IsPendingImage() const { return m_bPending; }
    void Close();

private:
    CRecordImageFile m_file;
    BOOL m_bPending = FALSE;
    struct stat m_raw = {};
};

class CRecordReadAhead;

// The processors this process may run on (its affinity), which the reading and freeing
// threads are counted by; the machine's count where the system does not say.
size_t ProcessorsAllowed();

// lpszPath's reader, open: taken from pAhead where one is given, else opened now; nullptr
// with *pError filled as CRecordReader::Open fills it. Where pAhead made the file's record
// already (see CRecordReadAhead), *pParsed receives it and nullptr is returned.
std::unique_ptr<CRecordReader> OpenRecordReader(LPCSTR lpszPath, CFileException* pError = nullptr,
                                                CRecordReadAhead* pAhead = nullptr,
                                                std::unique_ptr<CObject>* pParsed = nullptr);

// Record files opened by CRecordReader on threads of their own, in the order they are
// given and a few ahead of the caller, so that a load of many files parses one record
// while the system reads the next. Each is handed out exactly as an Open of its own would
// have left it; only the moment of its read is earlier, never before the read-ahead was
// made. A path given a second time is opened only when it is taken (the caller may have
// written the file since the first), and a take that asks for another path than the next
// one given opens that path itself: a read-ahead out of step with its caller costs speed,
// never a wrong record.
// Given a parse, the threads also make each file's record from the reader they opened and
// close the file at once; the record is handed out in place of the reader. A parse that
// returns nullptr (or throws) leaves the file to the caller, who opens and reads it as if
// nothing had been read ahead. A parse runs on several threads at once: it may touch
// nothing but the reader and what it makes.
class CRecordReadAhead {
public:
    typedef CObject* (*PFN_PARSE)(CRecordReader& reader);

    explicit CRecordReadAhead(std::vector<CString> paths, PFN_PARSE pfnParse = nullptr);
    ~CRecordReadAhead(); // waits for the reads under way; what was not taken is closed
    CRecordReadAhead(const CRecordReadAhead&) = delete;
    CRecordReadAhead& operator=(const CRecordReadAhead&) = delete;

    // lpszPath's reader, open, or nullptr with *pError filled as CRecordReader::Open
    // fills it; or nullptr with the record in *pParsed where the parse made it.
    std::unique_ptr<CRecordReader> Take(LPCSTR lpszPath, CFileException* pError = nullptr,
                                        std::unique_ptr<CObject>* pParsed = nullptr);

    // Records the caller is done with, deleted on the threads between their reads: a thread
    // then makes the next records in the blocks it has just freed, still in its own cache,
    // where blocks freed on another thread had to come from that one's. The records must be
    // out of everything the caller looks at; none may be given twice. Returns once at most
    // nBacklog of them wait, so that memory stays near a few records' worth. FALSE, with
    // nothing taken, once the threads have no file left to read (or there are none).
    BOOL DeleteOnThreads(std::vector<CObject*>& records, size_t nBacklog);

private:
    struct Slot;
    struct Shared;
    std::shared_ptr<Shared> m_pShared;
    bool m_bThreads = false; // its reads run on threads (kept for the process, see the source)
    size_t m_nNext = 0;
};
