/*
 * Builds the catalogue by laying rows over one another and offers the searches that find entries
 * in it. BuildDocCatalog appends the built-in rows, applies the agency's list, then the building's
 * and the room's through ApplyRecordList, and lastly renames former button keys. Each row is
 * looked up in the result of the rows before it, so the order of layers and of rows decides the
 * outcome. The catalogue owns its entries: list rows are copied in, and an entry is deleted when
 * it is taken out. Pointers the searches return hold until that entry is removed or the catalogue
 * cleared.
 */
#include "documents/DocCatalog.h"

#include "documents/DocAssignList.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/TextFile.h"

// The entries start out in this order. Document names may repeat: 国交省ガイドライン準拠 and 家賃管理報告書 stand
// here twice, each time with another definition file, and it is the file that tells them apart in
// FindDocItemByNameIn.
const CDefaultDocAssign g_defaultDocAssigns[] = {
    {"チラシ画像付", "チラシ図４A4横.TXT", "処理/物件情報/間取図・物件案内書", "書類作成"},
    {"入居申込書", "入居申込書.TXT", "処理/入居者情報/基本情報", "書類作成"},
    {"保証人承諾書", "保証人承諾書.TXT", "処理/入居者情報/基本情報", "書類作成"},
    {"契約時必要書類", "契約時必要書類.TXT", "処理/入居者情報/基本情報", "書類作成"},
    {"入居時計算書", "入居時計算書.TXT", "処理/契約時処理/入居金計算", "書類作成"},
    // The bulk billing tab has no ledger button: a room's ledger is made beside its receipts.
    {"家賃台帳", "家賃台帳.TXT", "処理/家賃管理/入金実績", "書類作成"},
    {"支払明細書", "支払明細書B4.TXT", "一括/差引費用および送金処理", "書類作成"},
    {"清算書", "家賃支払清算書B5.TXT", "一括/差引費用および送金処理", "書類作成"},
    {"請求一覧表", "請求一覧表.TXT", "一括/差引費用および送金処理", "書類作成"},
    {"管理レポート", "物件管理報告書.TXT", "一括/差引費用および送金処理", "書類作成"},
    {"年間収支報告書", "年間収支報告書.TXT", "一括/収益計算", "書類作成"},
    {"国交省ガイドライン準拠", "賃貸住宅標準契約書.TXT", "処理/契約時処理/契約書作成", "書類作成"},
    {"国交省ガイドライン準拠", "定期賃貸住宅標準契約書.TXT", "処理/契約時処理/契約書作成",
     "書類作成"},
    {"契約書表紙タイプ１", "契約書表紙.TXT", "処理/契約時処理/契約書作成", "書類作成"},
    {"重要事項説明書タイプ１", "重要事項説明書１.TXT", "処理/契約時処理/契約書作成", "書類作成"},
    {"契約時案内書", "契約時案内書.TXT", "処理/契約時処理/契約書作成", "書類作成"},
    {"定期借家契約の説明", "定期賃貸住宅契約についての説明.TXT", "処理/契約時処理/契約書作成",
     "書類作成"},
    {"家賃請求書", "家賃請求書.TXT", "処理/家賃管理/未処理請求", "請求書"},
    {"更新条件の打ち合わせ", "契約更新のお知らせ（家主用）.TXT", "処理/更新時処理/更新情報",
     "書類作成"},
    {"入居者への更新のご案内", "契約更新のお知らせ(入居者用).TXT", "処理/更新時処理/更新情報",
     "書類作成"},
    {"保証人への更新の連絡", "契約更新のお知らせ(連帯保証人).TXT", "処理/更新時処理/更新情報",
     "書類作成"},
    {"更新の計算書", "更新料請求書.TXT", "処理/更新時処理/更新情報", "書類作成"},
    {"火災保険更新のお知らせ", "火災保険更新のお知らせ.TXT", "処理/更新時処理/更新情報",
     "書類作成"},
    {"火災保険期限切れのお知らせ", "火災保険期限切れのお知らせ.TXT", "処理/更新時処理/更新情報",
     "書類作成"},
    {"定期借家契約終了についての通知", "定期賃貸住宅契約終了についての通知.TXT",
     "処理/更新時処理/更新情報", "書類作成"},
    {"敷金清算書", "敷金清算書.TXT", "処理/退去処理/退出業務", "書類作成"},
    {"解約時の手続き案内書", "解約時の手続き案内書.TXT", "処理/退去処理/退出業務", "書類作成"},
    {"解約チェック表", "解約チェック表.TXT", "処理/退去処理/退出業務", "書類作成"},
    {"入金領収書", "入金領収書.TXT", "処理/家賃管理/未処理請求", "入金"},
    {"領収書作成", "水道料金領収書.TXT", "処理/退去処理", "水道料金"},
    {"水道検針一覧表", "水道検針一覧表.TXT", "一括/水道料金一括入力", "書類作成"},
    {"水道検針一覧表(割当)", "水道検針一覧表(割当).TXT", "一括/水道料金括入力(割当)", "書類作成"},
    {"口座引落リスト", "口座引落リスト.TXT", "一括/口座引落", "書類作成"},
    {"オーナーリスト", "オーナーリスト.TXT", "建物/物件情報/基本情報", "印刷"},
    {"クレーム処理手続き表", "クレーム処理手続き表.TXT", "クレームの詳細", "書類作成"},
    {"月間管理報告書", "月間管理報告書.TXT", "ツールバー", "管理報告書"},
    {"家賃管理報告書", "家賃管理報告書.TXT", "ツールバー", "管理報告書"},
    {"家賃管理報告書", "建物請求一覧表.TXT", "ツールバー", "管理報告書"},
    {"入金一覧表", "入金一覧表.TXT", "ツールバー", "管理報告書"},
    {"家賃支払総括表", "家賃支払総括表.TXT", "ツールバー", "管理報告書"},
    {"管理見積書", "管理見積書.TXT", "請求書または見積書作成", "書類作成"},
    {"管理請求書", "管理請求書.TXT", "請求書または見積書作成", "書類作成"},
    {"業者支払予定表", "業者支払予定表.TXT", "業者支払予定表", "書類作成"},
    {"振込データ一覧", "振込データ一覧.txt", "振込データ一覧", "書類作成"},
    {"入金履歴", "入金履歴.TXT", "処理/家賃管理/入金実績", "書類作成"},
};
// Counted here, where the array's size is known; the header declares the array without a bound, so
// other users need this number.
const int g_nDefaultDocAssigns =
    static_cast<int>(sizeof g_defaultDocAssigns / sizeof g_defaultDocAssigns[0]);

namespace {

// Brings a path to its ".txt" form before comparing, so that a template and the definition of the
// same name give one key. Callers compare the keys without regard to case.
CString TxtKey(LPCSTR lpszPath) {
    return CString(MakeTxtPath(lpszPath));
}

// The catalogue gets an object of its own, because ClearDocItems deletes entries while the source
// row still belongs to its list.
CGenItem* Copy(const CGenItem& row) {
    CGenItem* pItem = new CGenItem;
    *pItem = row;
    return pItem;
}

// A copy of the row goes in at the place of the last entry of its screen (that entry and
// the ones after it move down), or at the end when the screen has none.
void InsertByScreen(CDocCatalog& catalog, const CGenItem& row) {
    // Only the screen is compared, not the button. With the screens A, A, B a new A goes in at 1,
    // between the two, and the old one moves to 2. When a screen has a single entry, the new one
    // comes before it.
    for (INT_PTR i = catalog.GetSize() - 1; i >= 0; --i) {
        if (catalog[i]->m_strScreen == row.m_strScreen) {
            catalog.InsertAt(i, Copy(row));
            return;
        }
    }
    catalog.Add(Copy(row));
}

void RemoveEntry(CDocCatalog& catalog, int nIndex) {
    // RemoveAt drops just the pointer, so the entry is deleted first.
    delete catalog[nIndex];
    catalog.RemoveAt(nIndex);
}

// The building's and the room's lists: a modify or delete finds its target by both target
// fields. At building level a modify without any target is a stray addition, offered this
// once and taken out of the list (the building's next save drops it); the room's list is
// never changed here.
void ApplyRecordList(CDocCatalog& catalog, CGenItemArray& rows, BOOL bBuildingLevel,
                     CBuilding* pBuilding) {
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        CGenItem* pRow = rows[i];
        int nFound = -1;
        switch (pRow->m_nOperation) {
        case CGenItem::opModify:
            if (bBuildingLevel && pRow->m_strTargetDoc.IsEmpty() &&
                pRow->m_strTargetDef.IsEmpty()) {
                InsertByScreen(catalog, *pRow);
                // The next row moves up into place i, so i steps back to make the loop's ++i land
                // on it. The row was copied into the catalogue above, so it can be deleted now.
                rows.RemoveAt(i--);
                delete pRow;
                pBuilding->m_dwFlags |= RECORD_MODIFIED;
                break;
            }
            // The whole entry is overwritten where it stands, screen and level included, without
            // being moved to another place. A row whose target is gone is offered as an addition,
            // whereas BuildDocCatalog drops such a row of the agency's list.
            if (CGenItem* pTarget = FindDocItemByNameIn(catalog, pRow->m_strTargetDoc,
                                                        pRow->m_strTargetDef, &nFound))
                *pTarget = *pRow;
            else
                InsertByScreen(catalog, *pRow);
            break;
        case CGenItem::opDelete:
            // A delete without a matching entry has no effect.
            if (FindDocItemByNameIn(catalog, pRow->m_strTargetDoc, pRow->m_strTargetDef, &nFound))
                RemoveEntry(catalog, nFound);
            break;
        default:
            // Every other operation counts as an addition here; in the agency's list only opAdd
            // does.
            InsertByScreen(catalog, *pRow);
            break;
        }
    }
}

} // namespace

// The caller owns the new entry; BuildDocCatalog hands it to the catalogue.
CGenItem* MakeDefaultDocItem(const CDefaultDocAssign& row) {
    CGenItem* pItem = new CGenItem;
    pItem->m_strScreen = row.pszScreen;
    pItem->m_strButton = row.pszButton;
    pItem->m_strDocName = row.pszDocName;
    pItem->m_strTemplate = MakeRtfPath(row.pszDefFile);
    pItem->m_strDefFile = MakeTxtPath(row.pszDefFile);
    pItem->m_strNote = row.pszDocName;
    pItem->m_nLevel = CGenItem::levelBuiltIn;
    pItem->m_nOperation = CGenItem::opNone;
    return pItem;
}

namespace {

// Keys three buttons presented before they were given the keys their built-in documents
// carry: what an agency registered under them is still offered, under the same button.
struct CFormerButtonKey {
    const char* pszScreen;
    const char* pszButton;
    const char* pszNowScreen;
    const char* pszNowButton;
};
const CFormerButtonKey g_formerButtonKeys[] = {
    {"退去時の水道料金計算", "書類作成", "処理/退去処理", "水道料金"},
    {"建物/物件情報/基本情報", "関連書類", "建物/物件情報/基本情報", "印刷"},
    {"振込依頼", "書類作成", "振込データ一覧", "書類作成"},
};

// Runs after all the layers, so a list row that still names a former key can find an entry an
// earlier row added under it. Only the catalogue's copies are renamed: the lists keep the old keys
// and the entries keep their places.
void MoveFormerButtonKeys(CDocCatalog& catalog) {
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i) {
        CGenItem& item = *catalog[i];
        for (const CFormerButtonKey& key : g_formerButtonKeys) {
            if (item.m_strScreen == key.pszScreen && item.m_strButton == key.pszButton) {
                item.m_strScreen = key.pszNowScreen;
                item.m_strButton = key.pszNowButton;
                break;
            }
        }
    }
}

} // namespace

// Needed before a catalogue is built again, since BuildDocCatalog appends and would otherwise
// offer everything twice.
void ClearDocItems(CDocCatalog& catalog) {
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i)
        delete catalog[i];
    catalog.RemoveAll();
}

void BuildDocCatalog(CDocCatalog& catalog, const CDocAssignList& list, CBuilding* pBuilding,
                     CCust* pCust) {
    for (int i = 0; i < g_nDefaultDocAssigns; ++i)
        catalog.Add(MakeDefaultDocItem(g_defaultDocAssigns[i]));

    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CGenItem& row = *list[i];
        int nFound = -1;
        CGenItem* pTarget = nullptr;
        if (row.m_nOperation == CGenItem::opModify || row.m_nOperation == CGenItem::opDelete) {
            // With both target fields given, the row is matched by name and definition file. If
            // either is empty, its own screen and document name serve as the target, so such a row
            // cannot rename the document it modifies.
            if (!row.m_strTargetDoc.IsEmpty() && !row.m_strTargetDef.IsEmpty())
                pTarget =
                    FindDocItemByNameIn(catalog, row.m_strTargetDoc, row.m_strTargetDef, &nFound);
            else
                pTarget = FindDocItemIn(catalog, row.m_strScreen, row.m_strDocName, &nFound);
        }
        switch (row.m_nOperation) {
        case CGenItem::opModify:
            // A modify that finds nothing is passed over.
            if (pTarget)
                *pTarget = row;
            break;
        case CGenItem::opAdd:
            InsertByScreen(catalog, row);
            break;
        case CGenItem::opDelete:
            // nFound is set whenever pTarget is, and the removal needs the index.
            if (pTarget)
                RemoveEntry(catalog, nFound);
            break;
        default:
            break;
        }
    }

    // The building comes before the room, so a room's row can modify or delete what its building
    // added.
    if (pBuilding)
        ApplyRecordList(catalog, pBuilding->m_res.m_arrDocAssigns, TRUE, pBuilding);
    if (pCust)
        ApplyRecordList(catalog, pCust->m_res.m_arrDocAssigns, FALSE, nullptr);
    MoveFormerButtonKeys(catalog);
}

// Both comparisons are exact, case included, and the button is not looked at. The index is left
// untouched when nothing is found; pnIndex may be null.
CGenItem* FindDocItemIn(const CDocCatalog& catalog, LPCSTR lpszScreen, LPCSTR lpszDocName,
                        int* pnIndex) {
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i) {
        CGenItem* pItem = catalog[i];
        if (pItem->m_strDocName == lpszDocName && pItem->m_strScreen == lpszScreen) {
            if (pnIndex)
                *pnIndex = static_cast<int>(i);
            return pItem;
        }
    }
    return nullptr;
}

CGenItem* FindDocItemByNameIn(const CDocCatalog& catalog, LPCSTR lpszDocName, LPCSTR lpszDefFile,
                              int* pnIndex) {
    // The first pass counts the entries of that name and remembers the last one, which is the only
    // one when the count is 1.
    int nCount = 0, nOnly = -1;
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i) {
        if (catalog[i]->m_strDocName == lpszDocName) {
            ++nCount;
            nOnly = static_cast<int>(i);
        }
    }
    // A unique name is enough, even if the definition file differs. Among the built-in rows 入居申込書
    // is found whatever file is given, while 家賃管理報告書 occurs twice and goes on to the file:
    // 建物請求一覧表.TXT picks the second.
    if (nCount == 1) {
        if (pnIndex)
            *pnIndex = nOnly;
        return catalog[nOnly];
    }
    CString strKey = TxtKey(lpszDefFile);
    // The name is not checked in this pass, so the entry found may bear another one.
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i) {
        CGenItem* pItem = catalog[i];
        // An entry with only a template cannot be found by its file here; FindChosenDocItem does
        // accept it.
        if (pItem->m_strDefFile.IsEmpty())
            continue;
        if (TxtKey(pItem->m_strDefFile).CompareNoCase(strKey) == 0) {
            if (pnIndex)
                *pnIndex = static_cast<int>(i);
            return pItem;
        }
    }
    return nullptr;
}

CGenItem* FindChosenDocItem(const CDocCatalog& catalog, LPCSTR lpszDocName, LPCSTR lpszDefFile,
                            int* pnIndex) {
    // Stricter than FindDocItemByNameIn: name and file must both fit, so a document that was
    // renamed meanwhile is not mistaken for another. DocItemDefFile lets entries without a
    // definition file take part through their template.
    CString strKey = TxtKey(lpszDefFile);
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i) {
        CGenItem* pItem = catalog[i];
        if (pItem->m_strDocName == lpszDocName &&
            TxtKey(DocItemDefFile(*pItem)).CompareNoCase(strKey) == 0) {
            if (pnIndex)
                *pnIndex = static_cast<int>(i);
            return pItem;
        }
    }
    return nullptr;
}

CString DocItemDefFile(const CGenItem& item) {
    return item.m_strDefFile.IsEmpty() ? TxtKey(item.m_strTemplate) : item.m_strDefFile;
}
