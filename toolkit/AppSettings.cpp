#include "toolkit/AppSettings.h"

#include "app/TavelinApp.h"

namespace {

CTavelinApp* App() {
    return static_cast<CTavelinApp*>(AfxGetApp());
}

} // namespace

const CEnv& GetAppEnv() {
    if (CTavelinApp* pApp = App())
        return pApp->m_env;
    // Only tests and start-up code run without the application object; they get the
    // settings of a new record, which nothing can change.
    static const CEnv s_defaults;
    return s_defaults;
}

int GetAppOutputKind() {
    CTavelinApp* pApp = App();
    return pApp ? pApp->m_replaceDoc.m_nOutputKind : CReplaceDoc::kRtf;
}

int GetAppRights() {
    CTavelinApp* pApp = App();
    return pApp ? pApp->m_nRights : -1;
}
