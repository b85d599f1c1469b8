#pragma once
// The four condition pages: about a hundred further attributes of a property as check boxes,
// for the search criteria of property listings. They hold plain values only: the caller fills
// them, shows them in one modal property sheet in the order 1 to 4 and takes the values back
// after OK; it also tells them the class of the property, and the pages disable the boxes that
// do not apply to it. Which box is which, and where its caller keeps it, is in EquipTables.
#include "editors/EquipTables.h"
#include "platform/ui/PropertyPage.h"

class CCondPage : public CPropertyPage {
    DECLARE_DYNAMIC(CCondPage)
public:
    explicit CCondPage(int nPage);

    int GetPage() const { return m_nPage; }
    const COND_PAGE_TABLE& GetTable() const { return kCondPages[m_nPage]; }
    // The value of a box by its control id; every page asserts the id is one of its own.
    int& Box(UINT nID);

    BOOL OnInitDialog() override;

    // One value (0 or 1) per box, in the table's order.
    int m_arrBoxes[COND_MAX_BOXES];
    int m_nPropertyClass;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Disables the controls that do not apply to m_nPropertyClass.
    void ApplyClass();

    int m_nPage;
};

// "位置・構造・駐車場", with the radio pair of where the parking lies.
class CCondPage1 : public CCondPage {
    DECLARE_DYNAMIC(CCondPage1)
public:
    CCondPage1();
    BOOL OnInitDialog() override;
    afx_msg void OnParking();

    // 0 "敷地内", 1 "付近", -1 none.
    int m_nParkingPlace;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// "条件"
class CCondPage2 : public CCondPage {
    DECLARE_DYNAMIC(CCondPage2)
public:
    CCondPage2();
};

// "設備（ガス・キッチン・バス・トイレ・冷暖房・収納）"
class CCondPage3 : public CCondPage {
    DECLARE_DYNAMIC(CCondPage3)
public:
    CCondPage3();
};

// "設備（放送・通信・セキュリティ・その他）"
class CCondPage4 : public CCondPage {
    DECLARE_DYNAMIC(CCondPage4)
public:
    CCondPage4();
};
