#pragma once
// The insurer names of "insure.txt" in the settings folder, held once by the application
// (`m_insureList`) and refreshed before every insurer choice. The refresh joins with the
// option contracts page; until then the list stays empty.
#include "platform/core/StringArray.h"
#include "platform/core/Time.h"

class CInsureList {
public:
    CInsureList();

    CStringArray m_arrNames;
    // The time of the file last read; 1980-01-01 until the first read, so that the first
    // refresh always reads the file.
    CTime m_timeLoaded;
};
