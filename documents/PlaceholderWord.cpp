/*
 * Walks the flat word table once, keeping the current word of each level, and joins the path down
 * to each emitting row into a placeholder name; the finished list is cached for the program's
 * life.
 */
#include "documents/PlaceholderWord.h"

const CPlaceholderWord g_placeholderWords[] = {
#include "documents/PlaceholderWords.inc"
    {0, nullptr, 0},
};

std::vector<CString> BuildPlaceholderNames(const CPlaceholderWord* pWords) {
    // One text per level; deeper texts left over from an earlier row are simply not read.
    CString levels[10];
    std::vector<CString> names;
    for (const CPlaceholderWord* p = pWords; p->pszWord; ++p) {
        if (p->nLevel < 0 || p->nLevel >= 10)
            continue;
        levels[p->nLevel] = p->pszWord;
        if (!p->bEmit)
            continue;
        // Rows {0, "物件", 0} and {1, "階数", 1} give "物件の階数".
        CString strName = levels[0];
        for (int i = 1; i <= p->nLevel; ++i)
            strName += "の" + levels[i];
        names.push_back(strName);
    }
    return names;
}

const std::vector<CString>& GetPlaceholderNames() {
    static const std::vector<CString> s_names = BuildPlaceholderNames(g_placeholderWords);
    return s_names;
}
