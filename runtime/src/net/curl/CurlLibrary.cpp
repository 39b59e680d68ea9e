/*
 * Binds libcurl at run time and forwards calls to it through a table of function pointers.
 * loadCurl() fills the one table, which curl() creates on first use, and the wrappers in curllib
 * read their pointer from it on each call. The wrappers do not check for null, so a successful
 * loadCurl() has to come first.
 */
#include "CurlLibrary.h"

#include "../../core/LazyLibrary.h"

namespace rt {

namespace {

constexpr const char* SONAME = "libcurl.so.4";

// decltype takes each signature from curl.h without calling or linking the function. The two
// variadic entries use the pointer types that the header's templates call through.
struct Curl {
  LazyLibrary library{SONAME};
  // True once every pointer below is resolved. After a failed load some pointers may be set and
  // others null, so this flag decides, not a single pointer.
  bool loaded = false;
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_global_cleanup) globalCleanup = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  curllib::SetOption setOption = nullptr;
  curllib::GetInfo getInfo = nullptr;
  decltype(&::curl_slist_append) slistAppend = nullptr;
  decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&::curl_multi_init) multiInit = nullptr;
  decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
  decltype(&::curl_multi_add_handle) multiAdd = nullptr;
  decltype(&::curl_multi_remove_handle) multiRemove = nullptr;
  decltype(&::curl_multi_perform) multiPerform = nullptr;
  decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&::curl_multi_timeout) multiTimeout = nullptr;
  decltype(&::curl_multi_poll) multiPoll = nullptr;
  decltype(&::curl_multi_strerror) multiStrerror = nullptr;
};

Curl& curl() {
  // Kept open for the process: libcurl's TLS libraries may have registered exit handlers.
  static Curl* instance = new Curl;
  return *instance;
}

}  // namespace

// A repeated call after success returns at once and leaves error untouched. After a failure loaded
// stays false, so the next call goes through the whole chain again.
bool loadCurl(std::string& error) {
  Curl& c = curl();
  if (c.loaded) return true;
  LazyLibrary& l = c.library;
  // The && chain stops at the first name that does not resolve, and error() is read straight after
  // that.
  c.loaded = l.resolve(c.globalInit, "curl_global_init") && l.resolve(c.globalCleanup, "curl_global_cleanup") &&
             l.resolve(c.easyInit, "curl_easy_init") && l.resolve(c.easyCleanup, "curl_easy_cleanup") &&
             l.resolve(c.easyStrerror, "curl_easy_strerror") && l.resolve(c.setOption, "curl_easy_setopt") &&
             l.resolve(c.getInfo, "curl_easy_getinfo") && l.resolve(c.slistAppend, "curl_slist_append") &&
             l.resolve(c.slistFreeAll, "curl_slist_free_all") && l.resolve(c.multiInit, "curl_multi_init") &&
             l.resolve(c.multiCleanup, "curl_multi_cleanup") && l.resolve(c.multiAdd, "curl_multi_add_handle") &&
             l.resolve(c.multiRemove, "curl_multi_remove_handle") &&
             l.resolve(c.multiPerform, "curl_multi_perform") && l.resolve(c.multiInfoRead, "curl_multi_info_read") &&
             l.resolve(c.multiTimeout, "curl_multi_timeout") && l.resolve(c.multiPoll, "curl_multi_poll") &&
             l.resolve(c.multiStrerror, "curl_multi_strerror");
  if (!c.loaded) error = l.error();
  return c.loaded;
}

namespace curllib {

// These two hand out the raw pointer because a variadic call cannot be passed on by an ordinary
// wrapper; the templates in the header supply the typed argument.
SetOption setOptionFunction() { return curl().setOption; }
GetInfo getInfoFunction() { return curl().getInfo; }
CURLcode curl_global_init(long flags) { return curl().globalInit(flags); }
void curl_global_cleanup() { curl().globalCleanup(); }
CURL* curl_easy_init() { return curl().easyInit(); }
void curl_easy_cleanup(CURL* easy) { curl().easyCleanup(easy); }
const char* curl_easy_strerror(CURLcode code) { return curl().easyStrerror(code); }
// Returns the new head of the list. On null the old list is still valid and still the caller's to
// free.
curl_slist* curl_slist_append(curl_slist* list, const char* text) { return curl().slistAppend(list, text); }
void curl_slist_free_all(curl_slist* list) { curl().slistFreeAll(list); }
CURLM* curl_multi_init() { return curl().multiInit(); }
CURLMcode curl_multi_cleanup(CURLM* multi) { return curl().multiCleanup(multi); }
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) { return curl().multiAdd(multi, easy); }
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) { return curl().multiRemove(multi, easy); }
CURLMcode curl_multi_perform(CURLM* multi, int* running) { return curl().multiPerform(multi, running); }
// The message belongs to libcurl and does not outlive the removal of its easy handle, so copy what
// is needed first.
CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) { return curl().multiInfoRead(multi, queued); }
CURLMcode curl_multi_timeout(CURLM* multi, long* ms) { return curl().multiTimeout(multi, ms); }
CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready) {
  return curl().multiPoll(multi, extra, count, timeoutMs, ready);
}
const char* curl_multi_strerror(CURLMcode code) { return curl().multiStrerror(code); }

}  // namespace curllib
}  // namespace rt
