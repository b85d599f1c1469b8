/*
 * Checks how a template path sets the output kind of one document object that all the cases share,
 * so the unrecognised a.txt right after an XLSX path still expects 2.
 */
#include <gtest/gtest.h>

#include "documents/ReplaceDoc.h"

TEST(ReplaceDocTest, OutputKindFollowsTheTemplatesExtension) {
    CReplaceDoc doc;
    EXPECT_EQ(0, doc.m_nOutputKind);
    struct Case {
        const char* path;
        int kind; // after the previous case's kind
    } cases[] = {
        {"C:\\TEMPLATE\\契約書.XLSX", 2},
        {"a.txt", 2},
        {"b.Docx", 1},
        {"dir.xlsx\\noext", 1},
        {"c.rtf", 0},
        {"d.xls", 0},
        {"e.xlsx.bak", 0},
        {"表.xlsx", 2},
    };
    for (const auto& c : cases) {
        doc.SetOutputKindFromTemplate(c.path);
        EXPECT_EQ(c.kind, doc.m_nOutputKind) << c.path;
    }
}
