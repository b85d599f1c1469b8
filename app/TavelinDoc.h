#pragma once
// The document of the one document template: it has no file content of its own; its data
// is the store of every building of the data folder, loaded when the document is created.
// It carries the commands that work on all buildings at once.
#include "model/BuildingStore.h"
#include "platform/ui/Document.h"

class CBuilding;
class CCmdUI;

class CTavelinDoc : public CDocument {
    DECLARE_DYNCREATE(CTavelinDoc)
public:
    CTavelinDoc();
    ~CTavelinDoc() override;

    // Nothing of the program is kept in a document file.
    void Serialize(CArchive& ar) override;
    // Only records the flag.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // With Ctrl down, offers the updater first; then loads every building of the data folder
    // into the store, ordered by management number.
    BOOL OnNewDocument() override;
    void DeleteContents() override {}

    void OnSortByRoom();
    void OnSortByTenant();
    void OnUpdateSortByRoom(CCmdUI* pCmdUI);
    void OnUpdateSortByTenant(CCmdUI* pCmdUI);
    void OnManagementStatus();
    void OnReplaceImageFolder();
    void OnSendMail();
    // "業者支払予定表..." (app/VendorScheduleCommand.cpp): the vendor payment schedule; what
    // it changed and did not write yet is saved when it ends, however it was closed.
    void OnVendorPaySchedule();
    // "クレーム管理": the complaint reception list over every building.
    void OnClemeList();
    // "管理報告書" (32792, app/ManagementReportCommand.cpp): the management reports of the
    // tool bar, at building level, dated today and asking for their period. On once the
    // reports' values are built.
    void OnManagementReport();
    void OnUpdateManagementReport(CCmdUI* pCmdUI);
    void OnSendListing(); // app/SendListingCommand.cpp

    // Backup and restore (app/BackupCommand.cpp).
    void OnBackup();
    // Loads every building again after files were restored, so that no later save writes
    // the old records over them; the views drop their rows first and are filled anew.
    void ReloadAfterRestore();

    // 補助 > 全建物に対して (app/TavelinDocAllBuildings.cpp), and the contract-number check.
    // With no building each says "先に物件登録を行ってください" and stops.
    void OnArrearsFeeRules();
    void OnCancelReceiptsOfDay();
    void OnCancelNextMonthBills();
    void OnRenameItem();
    void OnArchiveOldSlips();
    void OnCheckDebitContractNo();
    BOOL CheckHasBuildings() const;

    // "水道料金の集計" (app/TavelinDocWater.cpp): the water usage statistics dialog.
    void OnWaterStatistics();
    // "Sorvik用データ作成..." (app/TavelinDocSorvik.cpp): asks for the password and the file,
    // then writes the mobile app's data file.
    void OnSorvikExport();
    // "水道検針端末" (32812, app/TavelinDocMeter.cpp): makes the meter-reading file for the
    // rounds, or reads the readings back into the tenancies and buildings.
    void OnWaterMeter();
    // The first building of the store with that number, or NULL.
    CBuilding* FindBuildingById(int nId);

    CBuildingStore m_buildingStore;

protected:
    DECLARE_MESSAGE_MAP()
};
