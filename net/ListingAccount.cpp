/*
 * Asks the web server for the mail account of the listing upload and stores it in the settings.
 * FetchListingAccount sends the customer number and a telephone key, has ParseListingAccountReply
 * sort the reply into four outcomes, and on success joins the account with values from the profile
 * before it saves.
 */
#include "net/ListingAccount.h"

#include <nlohmann/json.hpp>

#include "model/Env.h"
#include "model/MailPasswords.h"
#include "model/WidthFold.h"
#include "net/HttpPostRequest.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Profile.h"
#include "platform/ui/WinApp.h"

namespace {

// A missing member and one that is not a text both read as empty, so the parser needs no separate
// test for them.
CString Member(const nlohmann::json& reply, const char* name) {
    const auto it = reply.find(name);
    if (it == reply.end() || !it->is_string())
        return CString();
    return Utf8ToCString(it->get<std::string>());
}

// The listing's mail domain and mailbox, read where the other server values are.
CString ServerValue(LPCSTR lpszEntry) {
    // Without an application object or a registry key the profile is found by the fixed names
    // instead.
    CWinApp* pApp = AfxGetApp();
    CProfile profile(pApp && pApp->m_pszRegistryKey ? pApp->GetProfilePath()
                                                    : CProfile::PathFor("VOR", "Tavelin"));
    CString strValue = profile.GetString("Server", lpszEntry, "");
    strValue.Trim();
    return strValue;
}

} // namespace

EListingAccountReply ParseListingAccountReply(const CString& strReply, CString& strAccount,
                                              CString& strPassword) {
    const std::string text(static_cast<LPCSTR>(strReply),
                           static_cast<size_t>(strReply.GetLength()));
    // The last argument turns exceptions off; bad JSON then comes back as a discarded value,
    // tested next.
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (reply.is_discarded() || !reply.is_object())
        return accountReplyInvalid;
    if (Member(reply, "status") != "SUCCESS")
        return accountReplyRefused;
    const CString strA = Member(reply, "Account");
    const CString strP = Member(reply, "Password");
    // The output arguments are written only after both texts prove non-empty, so a caller keeps
    // its old values on every other outcome.
    if (strA.IsEmpty() || strP.IsEmpty())
        return accountReplyNotReady;
    strAccount = strA;
    strPassword = strP;
    return accountReplyReady;
}

CString ListingTelephoneKey(const CString& strTel) {
    CString strText = strTel;
    // Folding comes before the cut because Right counts bytes: a full-width digit takes two in
    // Shift_JIS, so four bytes of "５６７８" would hold only "７８", while the folded text gives "5678".
    ToHalfWidthAlnum(strText);
    return strText.GetLength() <= 4 ? strText : strText.Right(4);
}

BOOL FetchListingAccount(CEnv& env) {
    if (env.m_strTel.IsEmpty()) {
        AfxMessageBox("補助メニュー・会社情報を開き，会社の電話番号を登録してください。");
        return FALSE;
    }
    CWaitCursor wait;
    CHttpPostRequest request;
    // The result can be ignored: when the setting is unusable, Send fails and m_strResult names
    // it.
    request.SetServerUrl(serverMakerWeb, "/tavelin_kv/get_mail_account.php");
    // Keeps the reply as raw bytes, since the JSON parser expects UTF-8 and Member converts each
    // text afterwards.
    request.m_bRawReply = 1;
    CString strId;
    strId.Format("%d", env.m_nCustomerNo);
    request.AddParam("ID", strId);
    request.AddParam("T", ListingTelephoneKey(env.m_strTel));
    CString strText;
    if (!request.Send()) {
        strText.Format("送信設定が取得できません(%d)\n%s", request.m_nStatus,
                       (LPCSTR)request.m_strResult);
        AfxMessageBox(strText);
        return FALSE;
    }
    CString strAccount, strPassword;
    switch (ParseListingAccountReply(request.m_strResult, strAccount, strPassword)) {
    case accountReplyInvalid:
        AfxMessageBox("サーバーの応答が不正です");
        return FALSE;
    case accountReplyRefused:
        AfxMessageBox("サーバーが会社の情報を受け付けませんでした。"
                      "補助メニュー・会社情報で，お客様番号と会社の電話番号をご確認ください。");
        return FALSE;
    case accountReplyNotReady:
        AfxMessageBox("まだサーバー側の準備が終わっていません。しばらく待つか，"
                      "サポート係りにお問い合わせください。");
        // The account held in env is cleared and the port and login flag go back to plain values;
        // this path does not call Save.
        env.m_strListingSmtpServer.Empty();
        env.m_strListingUser.Empty();
        env.m_strListingAccount.Empty();
        env.m_strListingPassword.Empty();
        env.m_strListingPort = "25";
        env.m_bListingAuth = 0;
        return FALSE;
    case accountReplyReady:
        break;
    }
    const CString strHost = GetServerSetting(serverListingMail);
    const CString strDomain = ServerValue("ListingMailDomain");
    const CString strMailbox = ServerValue("ListingMailbox");
    // Checked before the first write to env, so a missing entry leaves the listing group as it
    // was. The message names the first one missing, in the order host, domain, mailbox.
    if (strHost.IsEmpty() || strDomain.IsEmpty() || strMailbox.IsEmpty()) {
        strText.Format("Tavelin.ini の [Server] %s が設定されていません。",
                       strHost.IsEmpty()     ? "ListingMailServer"
                       : strDomain.IsEmpty() ? "ListingMailDomain"
                                             : "ListingMailbox");
        AfxMessageBox(strText);
        return FALSE;
    }
    env.m_strListingSmtpServer = strHost;
    env.m_strListingUser = strAccount + "@" + strDomain;
    // The login name is the full mail address, the same as the sender.
    env.m_strListingAccount = env.m_strListingUser;
    env.m_strListingPassword = strPassword;
    env.m_strListingPort = "587";
    env.m_strListingMailbox = strMailbox;
    env.m_bListingAuth = 1;
    // The closing message is shown only after a successful Save; the new values stay in env even
    // when it fails.
    if (!env.Save())
        return FALSE;
    // The password goes to the key ring with the settings; where there is none, the user
    // learns here that it lasts for this run.
    CString strDone = "正常に設定が終了しました。";
    const CString strNote = CMailPasswords::SessionOnlyNote();
    if (!strNote.IsEmpty())
        strDone += "\n" + strNote;
    AfxMessageBox(strDone);
    return TRUE;
}
