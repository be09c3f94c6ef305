#pragma once
// The page's side of the browser services beyond the engine's: functions of js/http.js,
// js/links.js, js/share.js and js/notify.js, linked in as Emscripten libraries. Texts are UTF-8;
// a returned char* is the caller's to free.
extern "C" {
// http.js
void hamsterHttpGet(double id, const char* url, double connectMs, double totalMs, double maxBytes);
// One finished request, if any: 1 and its id, status (-1: none arrived), error (0 or a text) and
// body (0 or malloc'd bytes of bodySize), all the caller's; 0 when none has finished.
int hamsterHttpTake(double* id, int* status, char** error, char** body, int* bodySize);
void hamsterHttpForget(double id);
// links.js
char* hamsterPageOrigin();
int hamsterUrlOpen(const char* url);
int hamsterFileDownload(const char* path, const char* name);
// share.js
int hamsterShareAvailable();
void hamsterShareStart(const char* text, const char* url, const char* imagePath);
int hamsterShareTakeFallback();
// notify.js
void hamsterNotifyInit();
int hamsterNotifyPermission();
void hamsterNotifyAt(int id, double fireAtUtcMs, const char* title, const char* body, const char* icon);
void hamsterNotifyClearAll();
}
