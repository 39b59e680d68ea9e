#pragma once
// libcurl, opened when the first HTTP request is sent instead of at process start: it brings some
// twenty-five libraries of its own (TLS, Kerberos, LDAP, SSH, HTTP/2), megabytes resident, which runs
// that never go online do not need. The functions carry libcurl's own names in namespace
// rt::curllib and forward to the library; call them only after loadCurl() succeeded. Loop thread only.
#include <curl/curl.h>

#include <string>

namespace rt {

// Opens the library and resolves every function below; false with the reason when it cannot.
bool loadCurl(std::string& error);

namespace curllib {

using SetOption = CURLcode (*)(CURL*, CURLoption, ...);
using GetInfo = CURLcode (*)(CURL*, CURLINFO, ...);
SetOption setOptionFunction();
GetInfo getInfoFunction();

CURLcode curl_global_init(long flags);
void curl_global_cleanup();
CURL* curl_easy_init();
void curl_easy_cleanup(CURL* easy);
const char* curl_easy_strerror(CURLcode code);
// One argument of the option's type, passed on as libcurl's own variadic call takes it.
template <class T>
CURLcode curl_easy_setopt(CURL* easy, CURLoption option, T value) {
  return setOptionFunction()(easy, option, value);
}
template <class T>
CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, T out) {
  return getInfoFunction()(easy, info, out);
}
curl_slist* curl_slist_append(curl_slist* list, const char* text);
void curl_slist_free_all(curl_slist* list);
CURLM* curl_multi_init();
CURLMcode curl_multi_cleanup(CURLM* multi);
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy);
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy);
CURLMcode curl_multi_perform(CURLM* multi, int* running);
CURLMsg* curl_multi_info_read(CURLM* multi, int* queued);
CURLMcode curl_multi_timeout(CURLM* multi, long* ms);
CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready);
const char* curl_multi_strerror(CURLMcode code);

}  // namespace curllib
}  // namespace rt
