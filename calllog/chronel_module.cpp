// The call-log library's module: the column names of the log record, and the module object and language manager its load hook creates.
#include "calllog/chronel_module.h"

#include "lang/modulelanguage.h"
#include "platform/kernel/module.h"

namespace {

const TStringResource kStrings[] = {
    // Column names of the record's entries 0 to 14 (1001 + entry).
    {1001, "ID ___ ID"},
    {1002, "User ID ___ Benutzer-ID"},
    {1003, "Phone ___ Telefon"},
    {1004, "Name ___ Name"},
    {1005, "Date ___ Datum"},
    {1006, "From ___ Von"},
    {1007, "To ___ Bis"},
    {1008, "Units ___ Einheiten"},
    {1009, "Comments ___ Bemerkungen"},
    {1010, "Msg File ___ Nachricht"},
    {1011, "Duration ___ Dauer"},
    {1012, "Unused3 ___ Unused3"},
    {1013, "Unused2 ___ Unused2"},
    {1014, "Unused1 ___ Unused1"},
    {1015, "Charge ___ Gebühren"},
};

TCModuleLanguage g_language("Chronel");
TModuleDeclaration g_declaration("Chronel", kStrings, {}, g_language.Hooks());

}  // namespace

TModule* ChronelModule() { return g_language.Module(); }
TC_LanguageManager* ChronelLanguage() { return g_language.Language(); }
