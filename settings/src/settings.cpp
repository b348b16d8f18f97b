#include "settings/settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "pages/tool_pages.h"
#include "pages/write_comment_page.h"
#include "platform/dos.h"
#include "preferences/preferences.h"
#include "settings/settings_table.h"
#include "toolkit/gauge.h"
#include "toolkit/string_field.h"

namespace kestrix {

namespace {

ToolPages *settingsPages = nullptr;
mui::Gauge *settingsGauge = nullptr;

constexpr uint32_t kGroup = PREFS_ID('J', 'P', 'E', 'G');
// A number's text is far shorter; blanks before it are read up to this.
constexpr size_t kNumberTextSize = 512;

// The library for one load or save, closed on every way out.
class OpenPrefs {
public:
    OpenPrefs() : base_(OpenLibrary(PREFERENCES_NAME, 39)) {
        if (base_) handle_ = ObtainPrefs(base_, nullptr);
    }
    ~OpenPrefs() {
        if (handle_) ReleasePrefs(base_, handle_);
        if (base_) CloseLibrary(base_);
    }
    OpenPrefs(const OpenPrefs &) = delete;
    OpenPrefs &operator=(const OpenPrefs &) = delete;
    explicit operator bool() const { return handle_ != nullptr; }
    Library *base() const { return base_; }
    PrefsHandle *handle() const { return handle_; }

private:
    Library *base_;
    PrefsHandle *handle_ = nullptr;
};

class SharedLock {
public:
    explicit SharedLock(const std::string &name) : lock_(Lock(name.c_str(), SHARED_LOCK)) {}
    ~SharedLock() {
        if (lock_) UnLock(lock_);
    }
    SharedLock(const SharedLock &) = delete;
    SharedLock &operator=(const SharedLock &) = delete;
    // Only a plain file is read as settings: reading a FIFO, a socket or a
    // device could wait for ever.
    bool isPlainFile() const {
        FileInfoBlock fib;
        return lock_ && Examine(lock_, &fib) && fib.fib_DirEntryType == ST_FILE;
    }

private:
    BPTR lock_;
};

// A settings file that is there but cannot be read (no permission) holds
// values that never reached the gadgets: a save over it would lose them.
bool presentButUnreadable(const std::string &name) {
    if (BPTR file = Open(name.c_str(), MODE_OLDFILE)) {
        Close(file);
        return false;
    }
    const int32_t why = IoErr();
    return why != ERROR_OBJECT_NOT_FOUND && why != ERROR_DIR_NOT_FOUND;
}

void setDisabled(const std::vector<mui::Object *> &objects, bool disabled) {
    for (mui::Object *o : objects)
        if (o) o->set(mui::Attr::Disabled, disabled);
}

// The text field of a record that holds one.
const mui::String *textField(const SettingRecord &record, const SettingGadgets &g) {
    return record.kind == SettingKind::Number ? nullptr : dynamic_cast<const mui::String *>(g.gadget);
}

// Every text passes through a buffer of its field's capacity, so whatever a
// field can hold survives a save and a load.
size_t bufferSize(const SettingRecord &record, const SettingGadgets &g) {
    const mui::String *field = textField(record, g);
    return field ? field->capacity() : kNumberTextSize;
}

// The stored text, through the record's buffer: one that does not fit comes
// out longer than its field holds, so a path field refuses it whole.
std::string storedText(const OpenPrefs &prefs, const SettingRecord &record, const SettingGadgets &g) {
    std::string temp(bufferSize(record, g), '\0');
    const uint32_t copied = CopyPrefsItem(prefs.base(), prefs.handle(), kGroup, record.tag, temp.data(), temp.size());
    temp.resize(strnlen(temp.data(), copied));
    return temp;
}

// Setting a gadget here is a change as the user's: the page's notifications
// and enable hooks run at once, so the table's order decides. A text its
// field refuses changes nothing, as a missing record.
void applySetting(const SettingRecord &record, const SettingGadgets &g, const std::string &text) {
    if (const mui::String *field = textField(record, g); field && field->refuses(text)) return;
    switch (record.kind) {
    case SettingKind::Number:
        g.gadget->set(g.attr, settingsNumber(text.c_str()));
        break;
    case SettingKind::Text:
        g.gadget->set(mui::Attr::Contents, text);
        break;
    case SettingKind::FileWithView:
        g.gadget->set(mui::Attr::Contents, text);
        if (!text.empty())
            setDisabled({g.view}, false);
        else
            setDisabled(g.offWhenEmpty, true);
        break;
    case SettingKind::KeptWhenEmpty:
        if (!text.empty())
            g.gadget->set(mui::Attr::Contents, text);
        else
            setDisabled(g.offWhenEmpty, true);
        break;
    }
}

}  // namespace

void setSettingsGadgets(ToolPages *pages, mui::Gauge *gauge) {
    settingsPages = pages;
    settingsGauge = gauge;
}

bool settingsFileExists(const std::string &preffile) { return SharedLock(preffile).isPlainFile(); }

void gau(mui::Gauge *gauge, long value) {
    if (gauge) gauge->set(mui::Attr::Current, value);
}

long settingsNumber(const char *text) {
    const char *p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (negative) ++p;
    long n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (n > (LONG_MAX - 9) / 10) break;  // a number past any gadget's range stays large
        n = n * 10 + (*p - '0');
    }
    return negative ? -n : n;
}

int p_LoadPrefs(const std::string &preffile) {
    if (!settingsPages || preffile.empty()) return 0;
    SharedLock lockpref(preffile);
    if (!lockpref.isPlainFile()) return 0;
    OpenPrefs prefs;
    if (!prefs) return 0;
    ReadPrefsFile(prefs.base(), prefs.handle(), preffile.c_str());
    const long load_Total = static_cast<long>(settingsTable.size());
    long load_Count = 0;
    for (const SettingRecord &record : settingsTable) {
        ++load_Count;
        gau(settingsGauge, load_Count * 100 / load_Total);
        const SettingGadgets g = record.locate(*settingsPages);
        if (g.gadget && LocatePrefsItem(prefs.base(), prefs.handle(), kGroup, record.tag))
            applySetting(record, g, storedText(prefs, record, g));
        // The Write-comment button follows the comment source that is on, as
        // it does while the user edits.
        if (record.tag == kLastWriteCommentTag) settingsPages->writeComment().followCommentSource();
    }
    return 0;
}

int p_SavePrefs(const std::string &preffile) {
    if (!settingsPages || preffile.empty() || presentButUnreadable(preffile)) return 0;
    OpenPrefs prefs;
    if (!prefs) return 0;
    for (const SettingRecord &record : settingsTable) {
        const SettingGadgets g = record.locate(*settingsPages);
        if (!g.gadget) continue;
        const std::string temp = record.kind == SettingKind::Number ? std::to_string(g.gadget->getNumber(g.attr))
                                                                    : g.gadget->getText(mui::Attr::Contents);
        PutPrefsItem(prefs.base(), prefs.handle(), kGroup, record.tag, temp.c_str(),
                     std::min(temp.size() + 1, bufferSize(record, g)));
    }
    WritePrefsFile(prefs.base(), prefs.handle(), preffile.c_str());
    return 0;
}

}  // namespace kestrix
