#include "net/Kouho.h"

IMPLEMENT_DYNAMIC(CKouho, CObject)

CKouho::CKouho() : m_nDocId(0), m_nPrice(0), m_bFlag(0) {}
