#include "net/ManageUserMail.h"

CManageUserMail::CManageUserMail() : m_byVersion(1) {}
