/*
 * Keeps one secret per kind in the desktop's key ring through libsecret's blocking calls. Lookup
 * and Store both begin with OpenCollection, which checks for a session bus, a service and an
 * unlocked default collection, in that order, and yields null at the first one missing.
 * CAttributes builds the match table and Search runs it. Lookup matches on all three attributes,
 * while Store first clears everything under the kind and then creates the new item. NoteError
 * records the reason for a failure in one shared string, which LastError returns.
 */
#include "platform/io/SecretStore.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <libsecret/secret.h>

#include "platform/core/Codepage.h"

namespace {

// Shared by all calls: a later failure overwrites it and a success leaves it alone, so it means
// something only right after a secretNoService.
CString s_strLastError;

const SecretSchema* Schema() {
    // With SECRET_SCHEMA_NONE libsecret matches the schema name as well as the attributes, so
    // changing the name would hide the secrets already stored. The nullptr entry ends the
    // attribute list.
    static const SecretSchema schema = {"jp.tavelin.Password",
                                        SECRET_SCHEMA_NONE,
                                        {{"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr};
    return &schema;
}

// Without a session bus GLib would start one of its own through X11; a desktop always has
// one, so its absence means there is no key ring to ask.
bool HasSessionBus() {
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    // A non-empty address is taken at its word. Otherwise the socket has to exist:
    // XDG_RUNTIME_DIR=/run/user/1000 leads to a test of /run/user/1000/bus.
    if (address && *address)
        return true;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat st;
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Takes ownership of the error and frees it, so a caller must not touch it afterwards. A null
// error leaves the heading alone as the reason.
void NoteError(GError* error, LPCSTR lpszWhat) {
    s_strLastError = lpszWhat;
    if (error) {
        s_strLastError += ": ";
        s_strLastError += Utf8ToCString(error->message);
        g_error_free(error);
    }
}

// The default collection when it is there and open; NULL (with the reason noted) otherwise.
SecretCollection* OpenCollection() {
    if (!HasSessionBus()) {
        NoteError(nullptr, "no session bus");
        return nullptr;
    }
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        NoteError(error, "no secret service");
        return nullptr;
    }
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    // The service reference is released here for both outcomes, so the exits below have only the
    // collection to care for.
    g_object_unref(service);
    if (!collection) {
        // The error may still be null here: a desktop without a default collection is reported as
        // a null result and no error.
        NoteError(error, "no default collection");
        return nullptr;
    }
    if (secret_collection_get_locked(collection)) {
        NoteError(nullptr, "the default collection is locked");
        g_object_unref(collection);
        return nullptr;
    }
    return collection;
}

// The attributes as libsecret wants them: UTF-8 keys and values that live as long as the table.
class CAttributes {
public:
    // A null server gives a table with the kind alone, which matches every item of that kind. Any
    // other server, even an empty one, adds server and account to the match.
    CAttributes(LPCSTR lpszKind, LPCSTR lpszServer, LPCSTR lpszAccount)
        : m_kind(CStringToUtf8(CString(lpszKind))) {
        // The table has no destroy functions and only borrows its strings, so the member strings
        // must not change once inserted. A copy would point into another object's strings and
        // release the table twice, hence the deleted copy operations.
        m_table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(m_table, const_cast<char*>("kind"), const_cast<char*>(m_kind.c_str()));
        if (lpszServer) {
            m_server = CStringToUtf8(CString(lpszServer));
            m_account = CStringToUtf8(CString(lpszAccount ? lpszAccount : ""));
            g_hash_table_insert(m_table, const_cast<char*>("server"),
                                const_cast<char*>(m_server.c_str()));
            g_hash_table_insert(m_table, const_cast<char*>("account"),
                                const_cast<char*>(m_account.c_str()));
        }
    }
    ~CAttributes() { g_hash_table_unref(m_table); }
    CAttributes(const CAttributes&) = delete;
    CAttributes& operator=(const CAttributes&) = delete;
    GHashTable* Table() const { return m_table; }

private:
    std::string m_kind, m_server, m_account;
    GHashTable* m_table;
};

GList* Search(SecretCollection* collection, const CAttributes& attributes, SecretSearchFlags flags,
              bool* pFailed) {
    GError* error = nullptr;
    // SECRET_SEARCH_ALL asks for every match instead of the first, which Store needs to clear a
    // kind completely. An empty result is a null list, so failure is read from the error and not
    // from the list.
    GList* items = secret_collection_search_sync(collection, Schema(), attributes.Table(),
                                                 static_cast<SecretSearchFlags>(flags | SECRET_SEARCH_ALL),
                                                 nullptr, &error);
    *pFailed = error != nullptr;
    if (error)
        NoteError(error, "search");
    return items;
}

} // namespace

CString CSecretStore::LastError() {
    return s_strLastError;
}

CSecretStore::Result CSecretStore::Lookup(LPCSTR lpszKind, LPCSTR lpszServer, LPCSTR lpszAccount,
                                          CString& strSecret) {
    strSecret.Empty();
    SecretCollection* collection = OpenCollection();
    if (!collection)
        return secretNoService;
    // A null server becomes "" here, since null would drop server and account from the match and
    // return the secret of some other account.
    CAttributes attributes(lpszKind, lpszServer ? lpszServer : "", lpszAccount);
    bool bFailed = false;
    GList* items = Search(collection, attributes, SECRET_SEARCH_LOAD_SECRETS, &bFailed);
    Result result = bFailed ? secretNoService : secretNotFound;
    for (GList* l = items; l && result == secretNotFound; l = l->next) {
        SecretValue* value = secret_item_get_secret(SECRET_ITEM(l->data));
        // An item can come back without a loaded secret; it is passed over and the next match is
        // tried.
        if (!value)
            continue;
        const gchar* text = secret_value_get_text(value);
        if (text) {
            strSecret = Utf8ToCString(text);
            result = secretDone;
        }
        secret_value_unref(value);
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(collection);
    return result;
}

CSecretStore::Result CSecretStore::Store(LPCSTR lpszKind, LPCSTR lpszServer, LPCSTR lpszAccount,
                                         LPCSTR lpszSecret) {
    SecretCollection* collection = OpenCollection();
    if (!collection)
        return secretNoService;
    Result result = secretDone;
    // Whatever the kind held before goes, whichever server or account it was for: a
    // password of an account no longer used is not left behind.
    {
        // Both nulls are deliberate: they reduce the match to the kind.
        CAttributes kindOnly(lpszKind, nullptr, nullptr);
        bool bFailed = false;
        GList* items = Search(collection, kindOnly, SECRET_SEARCH_NONE, &bFailed);
        if (bFailed)
            result = secretNoService;
        for (GList* l = items; l; l = l->next) {
            GError* error = nullptr;
            // A failed delete does not end the loop, so the remaining items are still tried, but
            // it keeps the new secret from being stored below.
            if (!secret_item_delete_sync(SECRET_ITEM(l->data), nullptr, &error)) {
                NoteError(error, "delete");
                result = secretNoService;
            }
        }
        g_list_free_full(items, g_object_unref);
    }
    // For a null or empty secret the work ends with the deletion, and finding nothing to delete
    // still counts as secretDone.
    if (result == secretDone && lpszSecret && *lpszSecret) {
        CAttributes attributes(lpszKind, lpszServer ? lpszServer : "", lpszAccount);
        const std::string secret = CStringToUtf8(CString(lpszSecret));
        const std::string label = "Tavelin " + CStringToUtf8(CString(lpszKind)) + " (" +
                                  CStringToUtf8(CString(lpszAccount ? lpszAccount : "")) + "@" +
                                  CStringToUtf8(CString(lpszServer ? lpszServer : "")) + ")";
        // Length -1 makes libsecret measure the text up to its terminator.
        SecretValue* value = secret_value_new(secret.c_str(), -1, "text/plain");
        GError* error = nullptr;
        SecretItem* item =
            secret_item_create_sync(collection, Schema(), attributes.Table(), label.c_str(), value,
                                    SECRET_ITEM_CREATE_REPLACE, nullptr, &error);
        secret_value_unref(value);
        if (item)
            g_object_unref(item);
        else {
            NoteError(error, "create");
            result = secretNoService;
        }
    }
    g_object_unref(collection);
    return result;
}
