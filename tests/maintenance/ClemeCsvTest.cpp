// The export of one kind of job for a period: which jobs each kind takes, the columns, quotes
// inside fields doubled, the cleanings' trailing comma; each kind's file read back by
// python's csv in CP932 and by LibreOffice (today is 2025-06-16).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "maintenance/ClemeCsv.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Runs the command through the shell and returns what it wrote to standard output. *pnExit becomes
// the exit status, or -1 when the command did not end by exiting, for instance after a signal. If
// the pipe cannot be opened, *pnExit is left as it was, so a caller has to preset it to a failing
// value.
std::string Shell(const std::string& command, int* pnExit) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    // fread gives 0 at the end of the output, which ends the loop; a short block before that is
    // still appended by its real length.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    *pnExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Lines "<count>:<field>|<field>..." as the reader saw the file.
std::vector<std::string> ReadBack(const char* reader, const std::string& path) {
    std::string file = __FILE__;
    // The reader script is looked up beside this source file, so the test does not depend on the
    // working directory.
    const std::string script = file.substr(0, file.rfind('/')) + "/read_csv.py";
    std::string command = "/usr/bin/python3 '" + script + "' " + reader + " '" + path + "'";
    if (std::string(reader) == "soffice")
        command += " '" + TestSupport::MakeTempSubdir("lo") + "'";
    // Preset to a failure, since Shell leaves it alone when the command could not be started.
    int nExit = -1;
    const std::string out = Shell(command, &nExit);
    std::vector<std::string> lines;
    if (nExit == 77)
        return {"SKIP"};
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot stand
    // in a function that returns a vector.
    EXPECT_EQ(0, nExit) << out;
    size_t at = 0;
    while (at < out.size()) {
        // On a last line without a line feed nl is npos; the count nl - at is then larger than
        // what remains and substr stops at the end of the text. A line feed at the very end adds
        // no empty line.
        const size_t nl = out.find('\n', at);
        lines.push_back(out.substr(at, nl - at));
        at = nl == std::string::npos ? out.size() : nl + 1;
    }
    return lines;
}

// The fields of a line read back, as a spreadsheet holds them: empty fields at the end are
// no cells, and digits are a number ("0012" is 12).
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    // Drops the count before the first colon. The added bar closes the last field too, so the loop
    // needs no special case: "3:a|b|" becomes "a|b||" and gives a, b and an empty field.
    std::string rest = line.substr(line.find(':') + 1) + "|";
    for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest = rest.substr(bar + 1)) {
        std::string field = rest.substr(0, bar);
        // Only pure digits are turned into a number and back, so "0012" becomes "12", while the
        // telephone number "011-123-4567" keeps its text because of the hyphens. The test for
        // empty comes first, as stoll throws on an empty string.
        if (!field.empty() && field.find_first_not_of("0123456789") == std::string::npos)
            field = std::to_string(std::stoll(field));
        fields.push_back(field);
    }
    // Removes empty fields from the end only; those in the middle must stay, or later fields would
    // move to other columns. The cleaning of 2 June has ten fields in the file and ends here after
    // its eighth, "なし".
    while (!fields.empty() && fields.back().empty())
        fields.pop_back();
    return fields;
}

// The expected rows take their dates from the model's own formatter, so these tests fix which date
// stands in which column and not how a date is spelled.
std::string D(const CDate& date) {
    return FormatDateText(date, FALSE);
}

// One building with four complaints, three cleanings and two equipment changes, placed in and
// around the period from kFrom to kTo so that each kind has jobs to take and jobs to leave out.
// The building is made anew for each test and deleted in TearDown.
class ClemeCsvTest : public ::testing::Test {
protected:
    void SetUp() override {
        CBuilding* p = new CBuilding;
        // The quotes in the name reach the export of each of the three kinds, so the doubling of
        // quotes is tested in all of them.
        p->m_res.m_strBuildingName = "メゾン\"青葉\"";
        // These values belong to the building, not to a job; the complaint rows show them in the
        // columns 送金日, 地区コード and 管理番号.
        p->m_res.m_strRemitDay = "10日";
        p->m_res.m_strExtra11 = "A-3";
        p->m_strMgmtNo = "0012";
        CMaintenance& m = p->m_maintenance;
        // Finished within the period, open and received before its end, finished before it,
        // open but received after it.
        m.m_arrCleme.Add(Complaint("水漏れ\"至急\"", CDate(2025, 5, 20), CDate(2025, 6, 1), 3));
        m.m_arrCleme.Add(Complaint("騒音", CDate(2025, 6, 10), CDate(), 2));
        m.m_arrCleme.Add(Complaint("鍵紛失", CDate(2025, 3, 1), CDate(2025, 4, 1), 3));
        m.m_arrCleme.Add(Complaint("雨漏り", CDate(2025, 6, 17), CDate(), 0));
        CCleaning* pClean = new CCleaning;
        pClean->m_dateCleaning = CDate(2025, 6, 2);
        pClean->m_strCleaner = "清掃太郎";
        // The line break and the comma below would split a row or a field if written carelessly.
        // The expected rows show the break removed, "階段踊り場", and the comma kept inside its field.
        pClean->m_strPlace = "階段\r\n踊り場";
        pClean->m_strDescription = "落ち葉, 砂";
        m.m_arrCleaning.Add(pClean);
        CCleaning* pNext = new CCleaning;
        *pNext = *pClean;
        // The copy above carries over cleaner, place and description; only what is set from here
        // on differs, which fills the invoice and next-cleaning columns that stay empty or "なし"
        // for the first one.
        pNext->m_dateCleaning = CDate(2025, 6, 9);
        pNext->m_bNextPlanned = TRUE;
        pNext->m_dateNext = CDate(2025, 7, 9);
        pNext->m_bInvoiced = TRUE;
        m.m_arrCleaning.Add(pNext);
        CCleaning* pOld = new CCleaning;
        *pOld = *pClean;
        // 1 May lies before kFrom, so this cleaning must not appear in the file.
        pOld->m_dateCleaning = CDate(2025, 5, 1);
        m.m_arrCleaning.Add(pOld);
        CChange* pChange = new CChange;
        pChange->m_dateReceived = CDate(2025, 5, 30);
        pChange->m_dateChanged = CDate(2025, 6, 3);
        pChange->m_strBuildingName = "メゾン\"青葉\"";
        pChange->m_strRoomNo = "101";
        pChange->m_strTenantName = "山田太郎";
        pChange->m_strItem = "給湯器 \"20号\"";
        pChange->m_strInCharge = "佐藤";
        pChange->m_bNextPlanned = TRUE;
        pChange->m_dateNext = CDate(2035, 6, 3);
        m.m_arrChange.Add(pChange);
        CChange* pOpen = new CChange;
        *pOpen = *pChange;
        // Received within the period but never changed. The expected file has one change only, so
        // an open change is left out, unlike an open complaint.
        pOpen->m_dateChanged = CDate();
        m.m_arrChange.Add(pOpen);
        m_buildings.Add(p);
    }
    void TearDown() override {
        for (INT_PTR i = 0; i < m_buildings.GetSize(); ++i)
            delete m_buildings[i];
    }
    // Makes a complaint that differs from the others only in subject, dates and state. An empty
    // CDate has the year 0 and means not finished; the invoice flag follows from it, so a finished
    // complaint shows "済み" in the last column and an open one shows nothing.
    static CCleme* Complaint(const char* subject, const CDate& received, const CDate& done,
                             BYTE nState) {
        CCleme* p = new CCleme;
        p->m_strBuildingName = "メゾン\"青葉\"";
        p->m_strRoomNo = "202";
        p->m_strTenantName = "佐藤花子";
        p->m_strTel = "011-123-4567";
        p->m_strReceivedBy = "受付一郎";
        p->m_strSubject = subject;
        p->m_strDetail = "台所の\r\n下";
        p->m_strSiteState = "確認済";
        p->m_strProgress = "修理";
        p->m_strVendor = "水道屋";
        p->m_dateReceived = received;
        p->m_dateDone = done;
        p->m_nState = nState;
        p->m_bInvoiced = done.GetYear() != 0;
        return p;
    }
    // Writes the export of a kind and returns its path.
    std::string Write(int nKind, const char* name) {
        const CString text = BuildClemeCsv(m_buildings, nKind, kFrom, kTo);
        const std::string path = TestSupport::TempDir() + "/" + name;
        // The length is passed along so that the bytes go to the file as they are, without a
        // search for a terminating zero.
        TestSupport::WriteFileBytes(path, std::string(text, text.GetLength()));
        TestSupport::SaveArtifact(path, name);
        return path;
    }

    const CDate kFrom{2025, 5, 16};
    const CDate kTo{2025, 6, 16};
    CBuildingArray m_buildings;
};

// Compares whole files, header and rows in order, so a job too many, a missing one or a shifted
// column fails. State 3 is expected as "処理済" and state 2 as "外注". The complaint finished on 1
// April and the one received on 17 June, a day after kTo, must both be missing.
TEST_F(ClemeCsvTest, EachKindIsReadBackByPythonWithItsHeaderFieldsAndQuotes) {
    struct Case {
        int nKind;
        const char* name;
        std::vector<std::string> rows;
    } const cases[] = {
        {CLEME_CSV_CLEME,
         "complaints.csv",
         {"17:送金日|受付日|状態|アパート名|地区コード|管理番号|部屋番号|入居者名|連絡先電話番号|"
          "受付者|クレーム内容|クレーム補足|現場状況|処理状況|外注先|作業完了日|請求書発行",
          "17:10日|" + D(CDate(2025, 5, 20)) +
              "|処理済|メゾン\"青葉\"|A-3|0012|202|佐藤花子|011-123-4567|受付一郎|"
              "水漏れ\"至急\"|台所の下|確認済|修理|水道屋|" +
              D(CDate(2025, 6, 1)) + "|済み",
          "17:10日|" + D(CDate(2025, 6, 10)) +
              "|外注|メゾン\"青葉\"|A-3|0012|202|佐藤花子|011-123-4567|受付一郎|騒音|台所の下|"
              "確認済|修理|水道屋||"}},
        {CLEME_CSV_CLEANING,
         "cleanings.csv",
         {"9:清掃日|アパート名|清掃者|清掃場所|説明|外注|請求書発行|次回清掃予定|次回清掃予定日",
          // The trailing comma gives every cleaning line a tenth, empty field.
          "10:" + D(CDate(2025, 6, 2)) + "|メゾン\"青葉\"|清掃太郎|階段踊り場|落ち葉, 砂|||なし||",
          "10:" + D(CDate(2025, 6, 9)) +
              "|メゾン\"青葉\"|清掃太郎|階段踊り場|落ち葉, 砂||済み|あり|" + D(CDate(2025, 7, 9)) +
              "|"}},
        {CLEME_CSV_CHANGE,
         "changes.csv",
         {"14:受付日|交換日|アパート名|部屋番号|入居者名|連絡先電話番号|受付者|品名|説明|担当|"
          "購入先|次回交換予定|次回交換予定日|請求書発行",
          "14:" + D(CDate(2025, 5, 30)) + "|" + D(CDate(2025, 6, 3)) +
              "|メゾン\"青葉\"|101|山田太郎|||給湯器 \"20号\"||佐藤||あり|" + D(CDate(2035, 6, 3)) +
              "|"}},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.nKind, c.name);
        EXPECT_EQ(c.rows, ReadBack("python", path)) << c.name;
    }
    // The raw bytes: every field quoted, a quote inside doubled, CR LF, no comma closing the
    // header of the cleanings.
    const std::string raw = TestSupport::ReadFileBytes(Write(CLEME_CSV_CLEANING, "raw.csv"));
    // Position 0 also means that nothing, such as a byte order mark, precedes the header.
    EXPECT_EQ(0u, raw.find("\"清掃日\",\"アパート名\""));
    // The quote after the line end opens the first row, so the header's last field is followed
    // directly by CR LF.
    EXPECT_NE(std::string::npos, raw.find("\"次回清掃予定日\"\r\n\""));
    EXPECT_NE(std::string::npos, raw.find("\"メゾン\"\"青葉\"\"\""));
    // The file ends with a cleaning row, so its last three bytes show the trailing comma before CR
    // LF.
    EXPECT_EQ(",\r\n", raw.substr(raw.size() - 3));
}

TEST_F(ClemeCsvTest, APeriodInWhichNothingHappenedGivesTheHeaderOnly) {
    for (int nKind : {CLEME_CSV_CLEANING, CLEME_CSV_CHANGE}) {
        CString text = BuildClemeCsv(m_buildings, nKind, CDate(2030, 1, 1), CDate(2030, 1, 31));
        // Replacing CR LF by itself changes nothing but returns the number of occurrences, which
        // is the number of lines; one line is the header.
        EXPECT_EQ(1, text.Replace("\r\n", "\r\n")) << nKind;
    }
    // Open complaints received before the period's end are always due.
    CString text =
        BuildClemeCsv(m_buildings, CLEME_CSV_CLEME, CDate(2020, 1, 1), CDate(2020, 1, 31));
    // The period ends in January 2020, before the first complaint was received, so even the open
    // ones are left out.
    EXPECT_EQ(1, text.Replace("\r\n", "\r\n"));
}

// Both readers get the same file. Their rows are compared through Fields on both sides, because a
// spreadsheet loses leading zeros and empty cells at the end that python keeps.
TEST_F(ClemeCsvTest, LibreOfficeReadsEachKindAsPythonDoes) {
    for (int nKind : {CLEME_CSV_CLEME, CLEME_CSV_CLEANING, CLEME_CSV_CHANGE}) {
        // The kind is part of the name, so the three exports do not overwrite each other.
        const std::string path = Write(nKind, ("office" + std::to_string(nKind) + ".csv").c_str());
        const std::vector<std::string> python = ReadBack("python", path);
        const std::vector<std::string> office = ReadBack("soffice", path);
        // ReadBack gives this single line when the script exits with 77; the test is then skipped
        // instead of failed.
        if (office == std::vector<std::string>{"SKIP"})
            GTEST_SKIP() << "LibreOffice is not installed";
        // Must stop the test on a difference, as the loop below indexes both lists by the length
        // of the first.
        ASSERT_EQ(python.size(), office.size()) << nKind;
        for (size_t i = 0; i < python.size(); ++i)
            EXPECT_EQ(Fields(python[i]), Fields(office[i])) << nKind << " row " << i;
    }
}

} // namespace
