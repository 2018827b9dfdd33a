// The speech recognition engine the front-end drives: databases, users, contexts and a recogniser that posts its results to a window, over PocketSphinx.
#include "speech/asrapi.h"

#include "speech/resample.h"
#include "speech/wordlist.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

/*
 * How the recogniser's settings map onto the decoder's:
 *   Accuracy   0..10000  beam width: -beam 1e-(40 + Accuracy * 40 / 10000)
 *   Acceptance 1000..9000 grammar weight: -lw Acceptance / 1000
 *   Rejection  0..150    how much a close second best lowers the confidence:
 *                        the n-best scores are weighed as exp(diff / (10 + Rejection))
 *   Garbage    0..150    the share (percent, at most all) of everyday words put
 *                        against the context's words; a garbage word wins = no result
 *   TSCount    100..2000 ms of trailing silence that end a word: -vad_postspeech TSCount / 10
 *   TimeOut    4..20     seconds of sound without speech after a start: time-out error
 *   gain       on: -agc max, off: -agc none
 * The line's sound is 8000 samples a second; the model wants 16000 and has
 * its own filter bank for that rate, so the sound is resampled up, not the
 * front end reconfigured.
 */

namespace {

// Recognises spoken words in a telephone line's sound and reports to a window by messages. A
// caller opens a database, then a context and a recogniser, sets words, activates, opens
// acquisition and starts. From then on asrRecAddWaveBuffer upsamples each buffer into pending and
// posts kWork to a hidden window, which decodes one slice per message, so the task's other
// messages get their turn. A pause after speech, a stop or a full utterance brings a second pass
// over all the sound; silence up to the time-out brings an error. All state lives in g_engine
// under number handles.
constexpr const char* kIni = "ASRAPI.INI";
constexpr const char* kDatabase = "Telephone 8kHz";
constexpr UINT kWork = WM_USER + 0x40;     // to the engine's own window: decode a slice
// A quarter of a second of sound: 4000 / 16000.
constexpr DWORD kSlice = 4000;             // samples (at 16000 a second) decoded per message
// 480000 samples, or 30 seconds. DecodeSlice uses the same limit for the length of an utterance.
constexpr DWORD kMaxPending = 16000 * 30;  // sound waiting to be decoded, at most
constexpr std::size_t kKeptResults = 16;

struct Context {
  DWORD db = 0;
  std::string name;
  std::string language;
  std::string model;       // acoustic model folder
  std::string dictionary;  // pronunciation dictionary
  std::vector<vocry::TWord> words;
  // Part of the decoder's key, so new words force a rebuild even when the handle and the settings
  // are the same.
  int version = 0;  // counts word changes
};

// record points into text and confidence of the same object, so a Result must stay where it was
// made; the queue therefore holds it by unique_ptr.
struct Result {
  TSAsrResult record{};
  std::string text;
  UINT16 confidence = 0;
};

// Owns decoder and config through plain pointers, without a destructor: FreeDecoder must run
// before the map element is erased.
struct Recogniser {
  HWND client = 0;  // where the engine's messages go
  HWND work = 0;    // the engine's own window in the creating task
  UINT16 state = ASRSTATE_BOOT;
  // Indexed by the ASRPARAM_ ids.
  INT16 params[6] = {400, 1000, 50, 50, 1000, 4};
  bool agc = false;
  bool acqOpen = false;
  PCMWAVEFORMAT format{};
  DWORD active = 0;
  ps_decoder_t* decoder = nullptr;
  cmd_ln_t* config = nullptr;
  std::string builtFor;  // the settings and words the decoder was made with
  vocry::TUpsampler upsampler;
  std::deque<int16_t> pending;
  std::vector<int16_t> utterance;  // everything decoded since the start
  // True while a kWork message is under way, so at most one waits per recogniser.
  bool workPosted = false;
  bool inUtterance = false;
  // Stays true until the next start; silence counts as the end of a word only once this is set.
  bool speechSeen = false;
  // Measures the time-out in sound decoded, not in clock time.
  DWORD samplesSinceStart = 0;
  UINT16 level = 0;
  std::deque<std::unique_ptr<Result>> results;
};

struct Engine {
  std::map<DWORD, std::string> databases;  // handle: directory
  std::map<DWORD, Context> contexts;
  // A std::map keeps its elements in place, so a pointer from Find survives the creation of other
  // recognisers.
  std::map<UINT16, Recogniser> recognisers;
  DWORD next = 100;
} g_engine;

// The first handle is 101. The limit 0xFFF0 lets asrRecCreate narrow a handle to 16 bits; past it
// the numbers start again at 100. 0 is not given out, because callers take it for failure.
DWORD NextHandle() {
  if (++g_engine.next > 0xFFF0) g_engine.next = 100;
  return g_engine.next;
}

bool IsDirectory(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool IsFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DatabaseDirectory() {
  return ProfileString("ASRAPI", "DatabaseDirectory", "/usr/share/pocketsphinx/model", kIni);
}

// The one user there is; the context calls refuse any other name.
std::string User() { return ProfileString("ASRAPI", "User", "Telva", kIni); }

// name -> language of the database's contexts.
std::vector<std::pair<std::string, std::string>> Contexts() {
  std::vector<std::pair<std::string, std::string>> out;
  std::string keys = vocry::SectionKeys("Contexts", kIni, 4096);
  // Names follow each other, each closed by a zero: in "English\0German\0" English starts at 0 and
  // German at 8. An empty name ends the list.
  for (std::size_t at = 0; at < keys.size();) {
    std::size_t end = keys.find('\0', at);
    if (end == std::string::npos) end = keys.size();
    std::string key = keys.substr(at, end - at);
    at = end + 1;
    if (key.empty()) break;
    out.emplace_back(key, ProfileString("Contexts", key.c_str(), "", kIni));
  }
  // Without any entry two contexts are assumed; asrContextOpen still refuses one whose model files
  // are missing.
  if (out.empty()) out = {{"English", "en-us"}, {"German", "de-de"}};
  return out;
}

// Zero-ended names, the list ended by an empty one, into buffer or its size into *size.
int PutList(const std::vector<std::string>& names, char* buffer, int* size) {
  // {"Telva"} makes 7 bytes: five letters, the name's zero and the list's. A null buffer asks for
  // that size, and a buffer that is too small is left untouched.
  std::string all;
  for (const std::string& n : names) all += n + '\0';
  all += '\0';
  if (!buffer) {
    *size = static_cast<int>(all.size());
    return 0;
  }
  if (*size < static_cast<int>(all.size())) return ASRERR_BUFFERSMALL;
  std::memcpy(buffer, all.data(), all.size());
  return 0;
}

Recogniser* Find(UINT16 rec) {
  auto it = g_engine.recognisers.find(rec);
  return it == g_engine.recognisers.end() ? nullptr : &it->second;
}

// The messages in use are WM_USER + 0 for an error, + 1 for a state and + 2 for a result. A null
// client drops them.
void Post(Recogniser& r, UINT msg, WPARAM w, LPARAM l) {
  if (r.client) PostMessage(r.client, msg, w, l);
}

void SetState(Recogniser& r, UINT16 state) {
  // Only changes are posted, so a client does not hear the same state twice in a row.
  if (r.state == state) return;
  r.state = state;
  Post(r, WM_USER + 1, 0, state);
}

// Clearing builtFor makes the next Decoder call build anew, and clearing inUtterance keeps
// EndUtterance off the freed decoder.
void FreeDecoder(Recogniser& r) {
  if (r.decoder) ps_free(r.decoder);
  if (r.config) cmd_ln_free_r(r.config);
  r.decoder = nullptr;
  r.config = nullptr;
  r.builtFor.clear();
  r.inUtterance = false;
}

// A decoder for the active context's words at the current settings; the one
// there is kept while neither changed.
bool Decoder(Recogniser& r) {
  auto it = g_engine.contexts.find(r.active);
  if (it == g_engine.contexts.end() || it->second.words.empty()) return false;
  const Context& c = it->second;
  // The key covers what the decoder is built from, with the version standing for the words.
  // Rejection and TimeOut are in it too, although they are only read later, so changing them also
  // leads to a rebuild.
  std::string key = c.model + "|" + std::to_string(r.active) + "|" + std::to_string(c.version) + "|" +
                    std::to_string(r.agc);
  for (INT16 p : r.params) key += "|" + std::to_string(p);
  if (r.decoder && key == r.builtFor) return true;
  FreeDecoder(r);
  std::vector<std::string> garbage = vocry::GarbageWords(c.words, std::min<int>(r.params[ASRPARAM_GARBAGE], 100));
  // A copy, because LookUpPhones takes the words by pointer to work on them, while the context is
  // const here.
  std::vector<vocry::TWord> words = c.words;
  std::vector<std::pair<std::string, std::string>> garbagePhones;
  std::string unknown;
  if (!vocry::LookUpPhones(c.dictionary, &words, garbage, &garbagePhones, &unknown)) return false;
  char beam[32], lw[32], post[16];
  // Accuracy 400 gives 40 + 400 * 40 / 10000 = 41, so 1e-41; 10000 gives 1e-80. The product has to
  // come first, as 400 / 10000 is 0 in whole numbers.
  std::snprintf(beam, sizeof beam, "1e-%d", 40 + r.params[ASRPARAM_ACCURACY] * 40 / 10000);
  std::snprintf(lw, sizeof lw, "%.3f", r.params[ASRPARAM_ACCEPTANCE] / 1000.0);
  // The decoder counts frames of 10 ms, so 1000 ms become 100. Below 10 ms the division gives 0,
  // which is raised to 1.
  std::snprintf(post, sizeof post, "%d", std::max(1, r.params[ASRPARAM_TSCOUNT] / 10));
  r.config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", c.model.c_str(), "-logfn", "/dev/null", "-beam", beam,
                         "-lw", lw, "-vad_postspeech", post, "-agc", r.agc ? "max" : "none", nullptr);
  if (!r.config) return false;
  r.decoder = ps_init(r.config);
  if (!r.decoder) {
    FreeDecoder(r);
    return false;
  }
  std::vector<std::string> garbageNames;
  for (std::size_t i = 0; i < words.size(); ++i)
    ps_add_word(r.decoder, words[i].text.c_str(), words[i].phones.c_str(), FALSE);
  for (auto& [name, phones] : garbagePhones) {
    ps_add_word(r.decoder, name.c_str(), phones.c_str(), FALSE);
    garbageNames.push_back(name);
  }
  // The last word updates the decoder's tables.
  ps_add_word(r.decoder, words.back().text.c_str(), words.back().phones.c_str(), TRUE);
  // Both kinds of word compete in one grammar; a garbage word that wins is told apart by IsGarbage
  // in EndUtterance.
  std::string grammar = vocry::BuildGrammar(words, garbageNames);
  if (ps_set_jsgf_string(r.decoder, "context", grammar.c_str()) != 0 || ps_set_search(r.decoder, "context") != 0) {
    FreeDecoder(r);
    return false;
  }
  // Set last, so a decoder that failed half-way is not taken for a ready one.
  r.builtFor = key;
  return true;
}

// The share of the n-best list that says the best word, in hundredths of a percent.
UINT16 Confidence(Recogniser& r, const std::string& best) {
  ps_nbest_t* nb = ps_nbest(r.decoder);
  // Without a list there is no rival to weigh, so the confidence is full.
  if (!nb) return 10000;
  // Rejection 50 makes this 60. Two hypotheses whose scores lie 60 apart then weigh 1 and exp(-1)
  // = 0.368; if the better one is the answer, the result is 1 / 1.368, or 7311.
  double temperature = 10.0 + r.params[ASRPARAM_REJECTION];
  std::vector<std::pair<std::string, int32>> list;
  for (int n = 0; nb && n < 10; nb = ps_nbest_next(nb), ++n) {
    int32 score = 0;
    const char* hyp = ps_nbest_hyp(nb, &score);
    std::string h = hyp ? hyp : "";
    while (!h.empty() && h.back() == ' ') h.pop_back();
    while (!h.empty() && h.front() == ' ') h.erase(0, 1);
    list.emplace_back(h, score);
  }
  // Walking to the end of the list releases the iterator; one stopped after ten entries has to be
  // freed by hand.
  if (nb) ps_nbest_free(nb);
  if (list.empty()) return 10000;
  int32 top = list.front().second;
  // Scores are taken relative to the highest, so each weight is at most 1 and exp cannot overflow.
  for (auto& e : list) top = std::max(top, e.second);
  double mine = 0, all = 0;
  for (auto& [h, s] : list) {
    double w = std::exp((s - top) / temperature);
    all += w;
    if (h == best) mine += w;
  }
  return all > 0 ? static_cast<UINT16>(std::lround(10000.0 * mine / all)) : 0;
}

// With report false the utterance is dropped without a second pass or a result. The state still
// goes through PROCESSING to IDLE, which is the state asrRecStart requires.
void EndUtterance(Recogniser& r, bool report) {
  if (!r.inUtterance) return;
  r.inUtterance = false;
  SetState(r, ASRSTATE_PROCESSING);
  ps_end_utt(r.decoder);
  // The live pass found where the word ends; the answer comes from a pass over
  // the whole utterance, whose cepstral mean is its own.
  int32 score = 0;
  const char* hyp = nullptr;
  if (report && !r.utterance.empty() && ps_start_utt(r.decoder) == 0) {
    // The last argument says that this is the whole utterance, so the decoder can normalise over
    // all of it; the live pass in DecodeSlice gives FALSE there.
    ps_process_raw(r.decoder, r.utterance.data(), r.utterance.size(), FALSE, TRUE);
    ps_end_utt(r.decoder);
    hyp = ps_get_hyp(r.decoder, &score);
  }
  r.utterance.clear();
  // Copied, since hyp belongs to the decoder.
  std::string text = hyp ? hyp : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Sound that arrived behind the end of the word is discarded, not kept for the next start.
  r.pending.clear();
  SetState(r, ASRSTATE_IDLE);
  // No word, or a garbage word: nothing of the context was said.
  if (text.empty() || text.find(' ') != std::string::npos || vocry::IsGarbage(text)) return;
  auto result = std::make_unique<Result>();
  result->text = text;
  result->confidence = Confidence(r, text);
  result->record.kind = 1;
  result->record.reserved = static_cast<DWORD>(score);
  result->record.text = result->text.c_str();
  result->record.confidence = &result->confidence;
  // The client gets a bare pointer. It stays valid until 16 newer results have been made or the
  // recogniser is destroyed, so a client must copy what it wants to keep.
  Post(r, WM_USER + 2, 0, reinterpret_cast<LPARAM>(&result->record));
  r.results.push_back(std::move(result));
  if (r.results.size() > kKeptResults) r.results.pop_front();
}

void DecodeSlice(Recogniser& r) {
  // Slices still queued when a run has ended are thrown away instead of reaching a decoder without
  // an open utterance.
  if (r.state != ASRSTATE_RUN || !r.inUtterance) {
    r.pending.clear();
    return;
  }
  std::vector<int16_t> slice;
  while (!r.pending.empty() && slice.size() < kSlice) {
    slice.push_back(r.pending.front());
    r.pending.pop_front();
  }
  if (slice.empty()) return;
  ps_process_raw(r.decoder, slice.data(), slice.size(), FALSE, FALSE);
  r.utterance.insert(r.utterance.end(), slice.begin(), slice.end());
  r.samplesSinceStart += static_cast<DWORD>(slice.size());
  bool inSpeech = ps_get_in_speech(r.decoder);
  if (inSpeech) r.speechSeen = true;
  // Speech that never ends is answered once the utterance is as long as the engine keeps.
  if ((r.speechSeen && !inSpeech) || r.utterance.size() >= kMaxPending) {
    EndUtterance(r, true);
  } else if (!r.speechSeen && r.samplesSinceStart >= static_cast<DWORD>(r.params[ASRPARAM_TIMEOUT]) * 16000u) {
    // With TimeOut 4 the limit is 64000 samples, or 16 full slices without speech. The utterance
    // is closed first, so the client finds the recogniser back in IDLE when the error arrives.
    EndUtterance(r, false);
    Post(r, WM_USER + 0, ASRERR_TIMEOUT, r.params[ASRPARAM_TIMEOUT]);
  }
}

// 10000 waiting samples take three messages, of 4000, 4000 and 2000, as WorkProc calls this again
// after each slice. If the post fails, the flag stays false and the next buffer tries again.
void PostWork(UINT16 rec, Recogniser& r) {
  if (r.workPosted || r.pending.empty()) return;
  r.workPosted = PostMessage(r.work, kWork, rec, 0);
}

LRESULT CALLBACK WorkProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg != kWork) return DefWindowProc(hwnd, msg, w, l);
  UINT16 rec = static_cast<UINT16>(w);
  Recogniser* r = Find(rec);
  // The message names its recogniser by number only; comparing the window as well keeps work for
  // one recogniser from reaching another.
  if (!r || r->work != hwnd) return 0;
  // Cleared before PostWork, which would otherwise see a message still under way and break the
  // chain.
  r->workPosted = false;
  DecodeSlice(*r);
  PostWork(rec, *r);
  return 0;
}

HWND MakeWorkWindow() {
  WNDCLASS existing;
  // The class is registered once and then shared by later recognisers.
  if (!GetClassInfo(0, "VocryEngine", &existing)) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = WorkProc;
    wc.lpszClassName = "VocryEngine";
    if (!RegisterClass(&wc)) return 0;
  }
  return CreateWindow("VocryEngine", "Vocry engine", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

}  // namespace

int asrDbList(char* buffer, int size) {
  if (!buffer || size <= 0) return ASRERR_FAILED;
  if (DatabaseDirectory().empty()) return ASRERR_FAILED;
  // 14 characters and two zeros make 16: one zero ends the name, the other the list.
  int need = static_cast<int>(std::strlen(kDatabase)) + 2;
  if (size < need) return ASRERR_BUFFERSMALL;
  std::memset(buffer, 0, need);
  std::memcpy(buffer, kDatabase, need - 2);
  return 0;
}

DWORD asrDbOpen(const char* name) {
  std::string dir = DatabaseDirectory();
  if (!name || std::strcmp(name, kDatabase) != 0 || dir.empty() || !IsDirectory(dir)) return 0;
  DWORD h = NextHandle();
  // Kept with the handle, so contexts opened later use this directory even if the setting changes
  // meanwhile.
  g_engine.databases[h] = dir;
  return h;
}

// Takes the database's contexts along, so their handles end here too. erase returns the next
// element, which keeps the loop's iterator valid.
void asrDbClose(DWORD db) {
  g_engine.databases.erase(db);
  for (auto it = g_engine.contexts.begin(); it != g_engine.contexts.end();)
    it = it->second.db == db ? g_engine.contexts.erase(it) : std::next(it);
}

UINT16 asrRecCreate(DWORD db, const char* system, HWND window) {
  if (!g_engine.databases.count(db) || !system) return 0;
  HWND work = MakeWorkWindow();
  if (!work) return 0;
  UINT16 h = static_cast<UINT16>(NextHandle());
  Recogniser& r = g_engine.recognisers[h];
  // Has to be set before SetState, or the first state message would have nowhere to go.
  r.client = window;
  r.work = work;
  SetState(r, ASRSTATE_EMPTYIDLE);
  return h;
}

// Decoder and window must go before the element, which holds the only references to them. The
// records of its results end with it, including those a client has not read yet.
void asrRecDestroy(UINT16 rec) {
  Recogniser* r = Find(rec);
  if (!r) return;
  FreeDecoder(*r);
  DestroyWindow(r->work);
  g_engine.recognisers.erase(rec);
}

int asrUserList(DWORD db, int kind, char* buffer, int* size) {
  if (!g_engine.databases.count(db) || kind != 2 || !size) return ASRERR_FAILED;
  return PutList({User()}, buffer, size);
}

int asrContextList(DWORD db, const char* user, char* buffer, int* size) {
  if (!g_engine.databases.count(db) || !user || User() != user || !size) return ASRERR_FAILED;
  std::vector<std::string> names;
  for (auto& [name, language] : Contexts()) names.push_back(name);
  return PutList(names, buffer, size);
}

int asrContextCount(DWORD db, const char* user, int* count) {
  if (!g_engine.databases.count(db) || !user || User() != user || !count) return ASRERR_FAILED;
  *count = static_cast<int>(Contexts().size());
  return 0;
}

DWORD asrContextOpen(DWORD db, const char* user, const char* name, int) {
  auto dbIt = g_engine.databases.find(db);
  if (dbIt == g_engine.databases.end() || !user || User() != user || !name) return 0;
  for (auto& [contextName, language] : Contexts()) {
    if (contextName != name) continue;
    // A language folder name only, never a path.
    if (language.empty() || language.find('/') != std::string::npos || language.find("..") != std::string::npos)
      return 0;
    Context c;
    c.db = db;
    c.name = name;
    c.language = language;
    // For en-us this is the folder en-us/en-us below the database's directory, with the dictionary
    // at en-us/cmudict-en-us.dict.
    c.model = dbIt->second + "/" + language + "/" + language;
    c.dictionary = dbIt->second + "/" + language + "/cmudict-" + language + ".dict";
    if (!IsFile(c.model + "/mdef") || !IsFile(c.dictionary)) return 0;  // no model for this language
    DWORD h = NextHandle();
    g_engine.contexts[h] = std::move(c);
    return h;
  }
  return 0;
}

void asrContextClose(DWORD context) {
  g_engine.contexts.erase(context);
  for (auto& [h, r] : g_engine.recognisers)
    if (r.active == context) {
      // A running recognition is dropped without a result. EMPTYIDLE has to follow the abort,
      // which itself leaves IDLE.
      asrRecAbort(h);
      r.active = 0;
      SetState(r, ASRSTATE_EMPTYIDLE);
    }
}

// Takes one context, or none to deactivate. An unknown recogniser gets ASRERR_STATE like a running
// one. A context without words leads to EMPTY, from which asrRecStart refuses to run; the decoder
// itself is only made at the start.
int asrRecActivate(UINT16 rec, const DWORD* list, int count) {
  Recogniser* r = Find(rec);
  if (!r || r->state == ASRSTATE_RUN) return ASRERR_STATE;
  if (count == 0) {
    r->active = 0;
    FreeDecoder(*r);
    SetState(*r, ASRSTATE_EMPTYIDLE);
    return 0;
  }
  if (count != 1 || !list) return ASRERR_FAILED;
  auto it = g_engine.contexts.find(list[0]);
  if (it == g_engine.contexts.end()) return ASRERR_FAILED;
  r->active = list[0];
  SetState(*r, it->second.words.empty() ? ASRSTATE_EMPTY : ASRSTATE_IDLE);
  return 0;
}

void asrRecSetMode(UINT16, int) {}

// Ids beyond the array are ignored. Beam, grammar weight, garbage and trailing silence take effect
// at the next asrRecStart, when the key differs; TimeOut and Rejection are read afresh at each
// use.
void asrRecSetParam(UINT16 rec, UINT16 id, INT16 value, int) {
  Recogniser* r = Find(rec);
  if (r && id < std::size(r->params)) r->params[id] = value;
}

int asrRecAgc(UINT16 rec, BOOL on) {
  Recogniser* r = Find(rec);
  if (!r) return ASRERR_FAILED;
  r->agc = on != 0;
  return 0;
}

int asrRecAcqOpen(UINT16 rec, const PCMWAVEFORMAT* f) {
  Recogniser* r = Find(rec);
  if (!r || !f) return ASRERR_FAILED;
  // The derived fields must agree with the rest: 16-bit sound needs 2 bytes a block and 2 * 8000 =
  // 16000 bytes a second.
  bool ok = f->wf.wFormatTag == WAVE_FORMAT_PCM && f->wf.nChannels == 1 && f->wf.nSamplesPerSec == 8000 &&
            ((f->wBitsPerSample == 8 && f->wf.nBlockAlign == 1 && f->wf.nAvgBytesPerSec == 8000) ||
             (f->wBitsPerSample == 16 && f->wf.nBlockAlign == 2 && f->wf.nAvgBytesPerSec == 16000));
  if (!ok) return ASRERR_FORMAT;
  r->format = *f;
  r->acqOpen = true;
  r->upsampler.Reset();
  return 0;
}

// Does not end a running recognition: asrRecStop can still answer from what is already in
// utterance.
int asrRecAcqClose(UINT16 rec) {
  Recogniser* r = Find(rec);
  if (!r || !r->acqOpen) return ASRERR_FAILED;
  r->acqOpen = false;
  r->pending.clear();
  return 0;
}

int asrRecAddWaveBuffer(UINT16 rec, const char* data, DWORD length) {
  Recogniser* r = Find(rec);
  if (!r || !r->acqOpen || (!data && length)) return ASRERR_FAILED;
  bool eight = r->format.wBitsPerSample == 8;
  // An odd last byte of 16-bit sound is left out.
  DWORD n = eight ? length : length / 2;
  std::vector<int16_t> in(n);
  const auto* b = reinterpret_cast<const unsigned char*>(data);
  int peak = 0;
  for (DWORD i = 0; i < n; ++i) {
    // 8-bit sound is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    // 16-bit sound comes with the low byte first.
    in[i] = eight ? static_cast<int16_t>((b[i] - 128) * 256) : static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    // Widened to int, because the magnitude of -32768 does not fit 16 signed bits.
    peak = std::max(peak, std::abs(static_cast<int>(in[i])));
  }
  // A peak of 16384 gives 50. This comes before the state check, so the level also moves while no
  // recognition runs.
  r->level = static_cast<UINT16>(peak * 100 / 32768);
  // Sound heard while nobody listens is not kept.
  if (r->state != ASRSTATE_RUN) return 0;
  // Upsampling makes two samples of each one, hence 2 * n. A buffer that does not fit is refused
  // whole, before the upsampler has seen it.
  if (r->pending.size() + 2 * n > kMaxPending) return ASRERR_FAILED;
  std::vector<int16_t> out = r->upsampler.Process(in);
  r->pending.insert(r->pending.end(), out.begin(), out.end());
  PostWork(rec, *r);
  return 0;
}

// An unknown recogniser reads as 0. level may be null, as the value is returned too.
int asrRecGetLevel(UINT16 rec, UINT16* level) {
  Recogniser* r = Find(rec);
  UINT16 l = r ? r->level : 0;
  if (level) *level = l;
  return l;
}

int asrRecStart(UINT16 rec, HWND window) {
  Recogniser* r = Find(rec);
  if (!r || r->state != ASRSTATE_IDLE || !r->acqOpen) return ASRERR_STATE;
  if (!Decoder(*r)) {
    Post(*r, WM_USER + 0, ASRERR_DECODER, 0);
    return ASRERR_DECODER;
  }
  // Later messages go to this window; null keeps the one in use.
  if (window) r->client = window;
  if (ps_start_utt(r->decoder) != 0) return ASRERR_DECODER;
  r->inUtterance = true;
  r->speechSeen = false;
  // The traces of the last run are cleared before RUN, the state in which asrRecAddWaveBuffer
  // begins to collect sound.
  r->samplesSinceStart = 0;
  r->pending.clear();
  r->utterance.clear();
  r->upsampler.Reset();
  SetState(*r, ASRSTATE_RUN);
  return 0;
}

void asrRecStop(UINT16 rec) {
  Recogniser* r = Find(rec);
  if (!r || r->state != ASRSTATE_RUN) return;
  // What was heard up to now is decoded and answered.
  while (!r->pending.empty() && r->inUtterance) DecodeSlice(*r);
  // Returns at once if a slice above already ended the utterance, so there is no second answer.
  EndUtterance(*r, true);
}

void asrRecAbort(UINT16 rec) {
  Recogniser* r = Find(rec);
  if (!r || r->state != ASRSTATE_RUN) return;
  EndUtterance(*r, false);
}

int asrRecGetState(UINT16 rec, UINT16* state) {
  Recogniser* r = Find(rec);
  if (!r || !state) return ASRERR_FAILED;
  *state = r->state;
  return 0;
}

int asrRecGetActiveWords(UINT16 rec, DWORD context, char* buffer, int size) {
  auto it = g_engine.contexts.find(context);
  if (!Find(rec) || it == g_engine.contexts.end() || !buffer || size <= 0) return ASRERR_FAILED;
  std::vector<std::string> words;
  for (const vocry::TWord& w : it->second.words) words.push_back(w.text);
  return PutList(words, buffer, &size);
}

int asrRecSetActiveWords(UINT16 rec, DWORD context, const char* list) {
  Recogniser* r = Find(rec);
  auto it = g_engine.contexts.find(context);
  if (!r || it == g_engine.contexts.end() || !list) return ASRERR_FAILED;
  if (r->state == ASRSTATE_RUN) return ASRERR_STATE;
  // The list ends with an empty entry; never read past a megabyte.
  std::size_t n = 0;
  // For "ab\0\0" the loop passes a, b and the first zero, then stops at n = 3 on a zero that
  // follows a zero, so the view is "ab\0". A list that begins with a zero gives n = 0.
  constexpr std::size_t kMaxBytes = 1u << 20;
  while (n + 1 < kMaxBytes && !(list[n] == 0 && (n == 0 || list[n - 1] == 0))) ++n;
  std::vector<vocry::TWord> words;
  int rc = vocry::ParseWordList(std::string_view(list, n), &words);
  if (rc != 0) return rc;
  std::vector<std::pair<std::string, std::string>> garbage;
  std::string unknown;
  if (!vocry::LookUpPhones(it->second.dictionary, &words, {}, &garbage, &unknown)) return ASRERR_UNKNOWNWORD;
  // Reached only when the list parsed and its words were found, so a refused list leaves the old
  // words in force.
  it->second.words = std::move(words);
  ++it->second.version;
  // Lifts an active context out of EMPTY, so that asrRecStart becomes possible.
  if (r->active == context) SetState(*r, ASRSTATE_IDLE);
  return 0;
}

int asrErrorText(WPARAM code, LPARAM detail, char* buffer, int* size) {
  static const char* const kTexts[] = {
      "No error",
      "The engine failed",
      "The context has no words",
      "The context has too many words",
      "A word is not known",
      "A word's phones are not the model's",
      "The buffer is too small",
      "Not possible in this state",
      "No speech before the time-out",
      "The decoder could not be made for the context's words",
      "The sound's format is not one the engine takes",
  };
  if (!size) return ASRERR_FAILED;
  std::string text = code < std::size(kTexts) ? kTexts[code] : "Unknown error";
  // detail is the LPARAM posted with the error: 4 adds " of 4 s".
  if (code == ASRERR_TIMEOUT) text += " of " + std::to_string(static_cast<long>(detail)) + " s";
  // Counts the closing zero, so "No error" needs 9. As in PutList, a null buffer asks for the
  // size.
  int need = static_cast<int>(text.size()) + 1;
  if (!buffer) {
    *size = need;
    return 0;
  }
  if (*size < need) return ASRERR_BUFFERSMALL;
  std::memcpy(buffer, text.c_str(), need);
  return 0;
}
