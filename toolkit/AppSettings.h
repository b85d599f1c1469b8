#pragma once
// The toolkit's reach-ups into the application object, read at every call and never
// cached, so that a change of the options takes effect at once.
class CEnv;

// The application's settings record (`m_env`); while no application object exists, the
// values of a new record.
const CEnv& GetAppEnv();
// The output kind of the application's document generator (0 RTF, 1 DOCX, 2 XLSX).
int GetAppOutputKind();
// This PC's operator rights (`m_nRights`); all rights while no application object exists.
int GetAppRights();
