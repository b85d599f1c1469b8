#pragma once
// The document of the one document template: it has no file content of its own; its data
// is the store of every building of the data folder, loaded when the document is created.
// The document's own commands join here with the main window.
#include "model/BuildingStore.h"
#include "platform/ui/Document.h"

class CTavelinDoc : public CDocument {
    DECLARE_DYNCREATE(CTavelinDoc)
public:
    CTavelinDoc();
    ~CTavelinDoc() override;

    // Loads every building of the data folder into the store.
    BOOL OnNewDocument() override;

    CBuildingStore m_buildingStore;
};
