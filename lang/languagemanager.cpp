// The bilingual string provider: picks the current language's part of a string entry or a TEXT resource.
#include "lang/languagemanager.h"

#include "platform/kernel/kernel.h"
#include "platform/owl/window.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Looks up text for one language out of entries that hold several. A manager keeps its own module,
// buffer and number of languages, but the current language is shared, so SetLanguage on one
// manager changes what all of them return. String entries are loaded into the buffer and cut in
// place by GetStringPtr; TEXT resources are scanned by CopyText and copied to the caller. Init
// must supply a language count, from the ini file, before a default-constructed manager can yield
// text.
short TC_LanguageManager::CurrentLanguage = 0;

namespace {

constexpr std::size_t kBufferSize = 500;
constexpr int kLoadSize = 499;  // at most 498 characters and the terminator
constexpr int kMaxParts = 11;
constexpr char kSeparator[] = " ___ ";
// sizeof counts the terminator too, so one is taken off, leaving 5.
constexpr std::size_t kSeparatorLength = sizeof kSeparator - 1;
constexpr char kSectionEnd = '\\';
constexpr const char* kSection = "Language";
constexpr const char* kCaption = "LanguageManager";
constexpr const char* kNotInitialized = "Sorry, LanguageManager is not initialized";
constexpr const char* kNoModule = "You must specify a Module";
constexpr const char* kTooFewLanguages = "You must specify at least 2 languages";

// Where GetStringPtr notes the parts of an entry; scratch within one call.
char* g_parts[kMaxParts];

void ShowBox(const std::string& text, const char* caption) {
  MessageBox(0, text.c_str(), caption, MB_OK);
}

// Values outside the range stop at its ends: 40000 becomes 32767 instead of wrapping to a negative
// number.
short ToInt16(long value) {
  return static_cast<short>(std::clamp<long>(value, -32768, 32767));
}

std::unique_ptr<char[]> NewBuffer() {
  auto buffer = std::make_unique<char[]>(kBufferSize);
  buffer[0] = '\0';
  return buffer;
}

}  // namespace

// Leaves the module null and the language count at 0, which the lookups take as not initialized.
TC_LanguageManager::TC_LanguageManager() : buffer_(NewBuffer()) {}

TC_LanguageManager::TC_LanguageManager(TModule* module, int numberOfLanguages, int currentLanguage)
    : module_(module), buffer_(NewBuffer()), NumberOfLanguages(ToInt16(numberOfLanguages)) {
  if (numberOfLanguages <= 1) ShowBox(kTooFewLanguages, "Error");
  // A negative argument leaves the shared language as other managers set it.
  if (currentLanguage >= 0) CurrentLanguage = ToInt16(currentLanguage);
}

TC_LanguageManager::TC_LanguageManager(TModule* module, const char* iniFile) : buffer_(NewBuffer()) {
  Init(module, iniFile);
}

TC_LanguageManager::~TC_LanguageManager() = default;

void TC_LanguageManager::Init(TModule* module, const char* iniFile) {
  module_ = module;
  int languages = static_cast<int>(GetPrivateProfileInt(kSection, "NumberOfLanguages", 2, iniFile));
  int current = static_cast<int>(GetPrivateProfileInt(kSection, "CurrentLanguage", 0, iniFile));
  bool tooFew = languages <= 1;
  if (tooFew) {
    ShowBox(kTooFewLanguages, "Error");
    languages = 2;
  }
  // A negative language from a broken ini would index before the parts.
  bool outOfRange = current < 0 || current >= languages;
  if (outOfRange) current = 0;
  NumberOfLanguages = ToInt16(languages);
  CurrentLanguage = ToInt16(current);
  // Corrected values go back to the ini file, so the next start reads valid ones. With 2 languages
  // and current language 5, the language becomes 0 and "00" is written.
  if (tooFew || outOfRange) UpdateIni(iniFile);
}

void TC_LanguageManager::UpdateIni(const char* iniFile) {
  char text[16];
  std::snprintf(text, sizeof text, "%02i", NumberOfLanguages);
  WritePrivateProfileString(kSection, "NumberOfLanguages", text, iniFile);
  std::snprintf(text, sizeof text, "%02i", CurrentLanguage);
  WritePrivateProfileString(kSection, "CurrentLanguage", text, iniFile);
}

// A value outside this manager's own range is ignored without a message.
void TC_LanguageManager::SetLanguage(int language) {
  if (language >= 0 && language < NumberOfLanguages) CurrentLanguage = ToInt16(language);
}

int TC_LanguageManager::GetLanguage() const { return CurrentLanguage; }

// The shared language may have been set through a manager with more languages: with current
// language 3 and 2 languages here, the answer is 0.
int TC_LanguageManager::LanguageIndex(int languages) const {
  int current = CurrentLanguage;
  return current >= 0 && current < languages ? current : 0;
}

// Cuts the loaded entry in place and returns a pointer into the buffer, valid until the next
// lookup overwrites it. With 2 languages, "Yes ___ Ja" becomes "Yes" and "Ja", and language 1
// gives "Ja". A second call on the same entry would stop at the first cut and give "Yes", so the
// entry must be loaded anew each time.
char* TC_LanguageManager::GetStringPtr() const {
  char* buffer = buffer_.get();
  if (NumberOfLanguages == 0) {
    ::CopyText(buffer, kBufferSize, kNotInitialized);
    return buffer;
  }
  // Only 11 languages can be split; a count below 1 splits off the first part.
  int count = std::clamp<int>(NumberOfLanguages, 1, kMaxParts);
  char* pos = buffer;
  for (int i = 0; i < count; ++i) {
    g_parts[i] = pos;
    // This also runs for the last wanted part, so anything after a further separator is cut off.
    char* separator = std::strstr(pos, kSeparator);
    if (separator) {
      *separator = '\0';
      pos = separator + kSeparatorLength;
    } else if (i < count - 1) {
      // The entry has fewer parts than there are languages. The buffer now ends at the first cut,
      // so the first part is the answer whatever the current language is.
      return buffer;
    }
  }
  return g_parts[LanguageIndex(count)];
}

// Returns a copy, so the result outlives later lookups that reuse the buffer. Failures show a box
// and still yield a printable placeholder.
std::string TC_LanguageManager::operator[](unsigned int id) const {
  char* buffer = buffer_.get();
  ::CopyText(buffer, kBufferSize, "None");
  if (!module_) {
    ShowBox(kNoModule, kCaption);
    return "None";
  }
  if (LoadString(module_->GetInstance(), id, buffer, kLoadSize) <= 0) {
    ShowBox("StringId " + std::to_string(id) + " not found.\nCheck source for Module " +
                module_->GetName(),
            kCaption);
    ::CopyText(buffer, kBufferSize, "<None>");
    return "<None>";
  }
  return GetStringPtr();
}

// Returns the section's length including the terminator, or 0 on failure. A null destination just
// measures, so a caller can ask for the size first; the destination must have room for that many
// bytes. For "Yes\Ja\" and language 1 the section is "Ja" and the result is 3.
int TC_LanguageManager::CopyText(TResId resource, char* destination) {
  if (NumberOfLanguages == 0) {
    ShowBox(kNotInitialized, kCaption);
    return 0;
  }
  if (!module_) {
    ShowBox(kNoModule, kCaption);
    return 0;
  }
  HINSTANCE instance = module_->GetInstance();
  HRSRC found = FindResource(instance, resource, "TEXT");
  if (!found) {
    std::string name = resource.IsString() ? "\"" + std::string(static_cast<LPCSTR>(resource)) + "\""
                                           : std::to_string(resource.Number());
    ShowBox("Text Resource " + name + " not found.\nCheck source for Module " + module_->GetName(),
            kCaption);
    return 0;
  }
  HGLOBAL handle = LoadResource(instance, found);
  if (!handle) {
    ShowBox("Unable to load Resource", kCaption);
    return 0;
  }
  const char* data = static_cast<const char*>(LockResource(handle));
  if (!data) {
    ShowBox("Unable to lock Resource", kCaption);
    FreeResource(handle);
    return 0;
  }
  // Every exit after a successful lock must call this, unlocking before freeing.
  auto release = [handle] {
    UnlockResource(handle);
    FreeResource(handle);
  };
  // The resource ends at its size: it need not end with a zero, nor with a backslash.
  const char* end = data + SizeofResource(instance, found);
  const char* pos = data;
  const char* section = data;
  const char* sectionEnd = data;
  // Walks over the sections up to the wanted one. Each needs its closing backslash, even the last;
  // after the final one pos equals end, the search covers zero bytes and the language is reported
  // as missing.
  for (int k = 0; k <= LanguageIndex(NumberOfLanguages); ++k) {
    section = pos;
    sectionEnd = static_cast<const char*>(std::memchr(pos, kSectionEnd, static_cast<std::size_t>(end - pos)));
    if (!sectionEnd) {
      ShowBox("Entry for language not found", kCaption);
      release();
      return 0;
    }
    pos = sectionEnd + 1;
  }
  std::size_t length = static_cast<std::size_t>(sectionEnd - section);
  if (destination) {
    std::memcpy(destination, section, length);
    destination[length] = '\0';
  }
  release();
  // The cap leaves room for the added 1, so the sum fits in an int.
  return static_cast<int>(std::min<std::size_t>(length, 0x7FFFFFFE)) + 1;
}

void TC_LanguageManager::TranslateCaption(TWindow* dialog, unsigned int id) {
  if (!dialog) return;
  dialog->SetCaption((*this)[id].c_str());
}

void TC_LanguageManager::TranslateStatic(TWindow* dialog, unsigned int controlId, unsigned int stringId) {
  if (!dialog) return;
  // A stringId of 0 means that the string has the same number as the control. The local copy keeps
  // the text alive while the message is sent.
  std::string text = (*this)[stringId ? stringId : controlId];
  dialog->SendDlgItemMessage(static_cast<int>(controlId), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(text.c_str()));
}

// Hands back the previous module so that the caller can restore it later. The manager doesn't own
// either one.
TModule* TC_LanguageManager::ChangeModule(TModule* module) {
  TModule* previous = module_;
  module_ = module;
  return previous;
}
