#pragma once
// A data folder of buildings and tenancies for the store and lock tests, and a second
// process ("the other PC") that works on the same folder.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace StoreTest {

inline std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// A forked process that runs body and talks to the test through two pipes, one byte at a
// time. Fork it before the test itself opens any record file: an inherited open file would
// share that file's locks.
class CPeer {
public:
    explicit CPeer(const std::function<void(CPeer&)>& body) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            abort();
        fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(up[0]);
            close(down[1]);
            m_in = down[0];
            m_out = up[1];
            body(*this);
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        m_in = up[0];
        m_out = down[1];
    }
    ~CPeer() { Exit(); }
    CPeer(const CPeer&) = delete;
    CPeer& operator=(const CPeer&) = delete;

    void Tell(char c) {
        if (write(m_out, &c, 1) != 1 && m_pid == 0)
            _exit(3);
    }
    // The next byte, or 0 when the other end is gone.
    char Hear() {
        char c = 0;
        ssize_t n;
        while ((n = read(m_in, &c, 1)) < 0 && errno == EINTR) {
        }
        return n == 1 ? c : 0;
    }
    // Closes our end (the child sees the end of its input) and waits for the child.
    int Exit() {
        if (m_pid <= 0)
            return m_nStatus;
        close(m_out);
        close(m_in);
        return Reap();
    }
    int Kill() {
        if (m_pid <= 0)
            return m_nStatus;
        kill(m_pid, SIGKILL);
        close(m_out);
        close(m_in);
        return Reap();
    }

private:
    int Reap() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_nStatus;
    }

    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    int m_nStatus = -1;
};

// Writes past the size limit fail (EFBIG) while the guard lives: a stand-in for a full disk.
class CWriteLimit {
public:
    explicit CWriteLimit(rlim_t nBytes) {
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CWriteLimit() { Lift(); }
    void Lift() {
        if (m_bLifted)
            return;
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
        m_bLifted = true;
    }

private:
    rlimit m_old;
    sighandler_t m_oldHandler;
    bool m_bLifted = false;
};

// Answers each message box from a list, running an action first where one is given.
class CAnswering : public CMessageBoxHandler {
public:
    struct Step {
        int nAnswer;
        std::function<void()> before;
    };
    explicit CAnswering(std::vector<Step> steps) : m_steps(std::move(steps)) {
        AfxSetMessageBoxHandler(this);
    }
    ~CAnswering() override { AfxSetMessageBoxHandler(nullptr); }
    int Show(LPCSTR lpszText, LPCSTR, UINT nType) override {
        m_shown.push_back({lpszText, nType});
        if (m_steps.empty())
            return IDCANCEL;
        Step step = m_steps.front();
        m_steps.erase(m_steps.begin());
        if (step.before)
            step.before();
        return step.nAnswer;
    }
    std::vector<std::pair<CString, UINT>> m_shown;

private:
    std::vector<Step> m_steps;
};

struct RoomSpec {
    DWORD nCustId;
    const char* roomNo;
    const char* tenant;
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDataDir = TestSupport::Agency().m_strDataDir;
        m_osData = TestSupport::MakeTempSubdir("data");
        TestSupport::Agency().m_strDataDir = ProgramPath(m_osData);
        ASSERT_TRUE(TestSupport::LoadProgramResources());
    }
    void TearDown() override {
        TestSupport::Agency().m_strDataDir = m_savedDataDir;
        AfxGetResources().Clear();
    }

    // Writes a building file and one tenancy file per room.
    void MakeBuilding(DWORD nId, const char* name, const char* mgmtNo,
                      std::initializer_list<RoomSpec> rooms) {
        CBuilding building;
        building.m_nBuildingId = nId;
        building.m_res.m_strBuildingName = name;
        building.m_strMgmtNo = mgmtNo;
        for (const RoomSpec& spec : rooms) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = spec.nCustId;
            pRoom->m_strRoomNo = spec.roomNo;
            pRoom->m_strName = spec.tenant;
            building.m_arrRooms.Add(pRoom);
            MakeTenancy(spec.nCustId, name, spec.roomNo, spec.tenant);
        }
        ASSERT_EQ(1, building.SaveToFile());
    }
    void MakeTenancy(DWORD nCustId, const char* building, const char* roomNo, const char* tenant) {
        CCust cust;
        cust.m_nCustId = nCustId;
        cust.m_res.m_strBuildingName = building;
        cust.m_res.m_strRoomNo = roomNo;
        cust.m_strName = tenant;
        ASSERT_TRUE(cust.SaveToFile());
    }

    // A record changed in its file, before the store reads it.
    void EditTenancy(DWORD nId, const std::function<void(CCust&)>& edit) {
        CCust cust;
        cust.m_nCustId = nId;
        ASSERT_TRUE(cust.LoadFromFile());
        edit(cust);
        ASSERT_TRUE(cust.SaveToFile());
    }
    void EditBuilding(DWORD nId, const std::function<void(CBuilding&)>& edit) {
        CBuilding building;
        building.m_nBuildingId = nId;
        ASSERT_EQ(1, building.Reload());
        edit(building);
        ASSERT_EQ(1, building.SaveToFile());
    }
    // A record as its file holds it now.
    std::unique_ptr<CCust> Tenancy(DWORD nId) {
        auto pCust = std::make_unique<CCust>();
        pCust->m_nCustId = nId;
        EXPECT_TRUE(pCust->LoadFromFile());
        return pCust;
    }
    std::unique_ptr<CBuilding> Building(DWORD nId) {
        auto pBuilding = std::make_unique<CBuilding>();
        pBuilding->m_nBuildingId = nId;
        EXPECT_EQ(1, pBuilding->Reload());
        return pBuilding;
    }

    std::string OsFile(const char* name) const { return m_osData + "/" + name; }
    std::string OsBackup(const char* name) const { return m_osData + "/BACKUP/" + name; }
    std::string Bytes(const std::string& osPath) const {
        return TestSupport::ReadFileBytes(osPath);
    }
    void PutBytes(const std::string& osPath, const std::string& bytes) {
        TestSupport::WriteFileBytes(osPath, bytes);
    }
    void MakeBackupFolder() { mkdir((m_osData + "/BACKUP").c_str(), 0700); }
    static bool Exists(const std::string& osPath) {
        struct stat st;
        return stat(osPath.c_str(), &st) == 0;
    }

    // Whether another opener could take the edit lock of the file now.
    bool LockIsFree(const char* name) {
        CFile file;
        return file.Open(TestSupport::Agency().m_strDataDir + "\\" + name, RECORD_OPEN_LOCK) !=
               FALSE;
    }

    static CScriptedMessageBox& Box() { return AfxGetScriptedMessageBox(); }
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : Box().GetShown())
            texts.push_back(shown.text);
        return texts;
    }

    std::string m_osData;
    CString m_savedDataDir;
};

} // namespace StoreTest
